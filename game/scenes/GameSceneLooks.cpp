#include "game/scenes/GameSceneLooks.h"

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/flow/SoundToggle.h"
#include "game/level/BlobShadow.h"
#include "game/level/FailureFeedback.h"
#include "game/level/FinishCelebration.h"
#include "game/level/SwipeHint.h"
#include "game/scenes/GameTuning.h"
#include "game/scenes/UiBuilders.h"

using namespace engine;
using namespace GameTuning;
using namespace UiBuilders;

namespace {

constexpr float kScrimHeight = 520.0f;  // reference pixels: down past the rewarded-diamonds offer
constexpr float kScrimAlpha = 0.42f;

GameObject* FindChild(GameObject* parent, const std::string& name) {
    for (Transform* child : parent->transform().children()) {
        if (child->gameObject().name == name) return &child->gameObject();
        if (GameObject* found = FindChild(&child->gameObject(), name)) return found;
    }
    return nullptr;
}

ParticleSystem* AddBurst(GameObject* object, int count, Color from, Color to, float speed, float size, float life,
                         glm::vec3 gravity) {
    auto* particles = object->AddComponent<ParticleSystem>();
    particles->burstCount = count;
    particles->startColor = from;
    particles->endColor = to;
    particles->startSpeed = speed;
    particles->startSize = size;
    particles->endSize = size * 0.6f;
    particles->startLifetime = life;
    particles->gravity = gravity;
    return particles;
}

// Relative luminance of a colour (sRGB), for the contrast of a digit on its circle.
float Luminance(Color c) {
    auto channel = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

// Keeps a level number readable on its circle: the light digit on a deep circle, the dark one
// on a light circle (the next level's circle takes the current level's colour at the finish).
class CircleInk : public Component {
public:
    Image* circle = nullptr;
    Text* digit = nullptr;
    void LateUpdate() override {
        // The circle's colour changes once a level: its luminance is worked out again only then.
        if (!known_ || circle->color != circleColor_) {
            known_ = true;
            circleColor_ = circle->color;
            ink_ = Luminance(circleColor_) > 0.3f ? kUiInkColor : Colors::white;
        }
        Color ink = ink_;
        ink.a = digit->color.a;
        digit->color = ink;
    }

private:
    bool known_ = false;
    Color circleColor_{};
    Color ink_{};
};

// Draws the egg and its hat over the platforms: rising, the egg passes up through the slab above
// it, which would otherwise cut it in two.
// Its renderers are gathered again only when something was added below an object (a hat put on).
class EggOverPlatforms : public Component {
public:
    void LateUpdate() override {
        if (gathered_ && GameObject::structureChanges() == seen_) return;
        gathered_ = true;
        seen_ = GameObject::structureChanges();
        std::vector<MeshRenderer*> renderers;
        gameObject().GetComponentsInChildren(renderers);
        for (MeshRenderer* renderer : renderers) renderer->drawOnTop = true;
    }

private:
    bool gathered_ = false;
    unsigned long long seen_ = 0;
};

}  // namespace

void AddHudScrim(GameObject* canvas) {
    // One smooth gradient, drawn once: a stack of flat bands showed its steps on the sky.
    GameObject* scrim = Control("HudScrim", canvas, kTopLeft, {540, kScrimHeight * 0.5f}, {4000, kScrimHeight});
    Color top = kOverlayColor, bottom = kOverlayColor;
    top.a = kScrimAlpha;
    bottom.a = 0.0f;
    AddImage(scrim, ImageShape::VerticalGradient, top)->gradientEnd = bottom;
}

void AddFinishDiscLooks(GameObject* finish) {
    // The rings never change, so every scene load shares one set of meshes. The disc and its
    // stripe leave a gap where the egg climbs through; the gate fills it once the level is done.
    auto ringMesh = [](float inner, float outer, float thickness, float from, float to) {
        return Meshes::RingSector(inner, outer, thickness, from, to, 48);
    };
    constexpr float gap = kFinishGapHalfWidth, outer = kSectorOuterRadius + 0.2f;
    static const MeshPtr disc = ringMesh(kPoleRadius, outer, 0.06f, gap, 360.0f - gap);
    static const MeshPtr rim = ringMesh(outer, kSectorOuterRadius + 0.4f, 0.1f, 0.0f, 360.0f);
    static const MeshPtr stripe = ringMesh(1.35f, 1.5f, 0.08f, gap, 360.0f - gap);
    static const MeshPtr gateDisc = ringMesh(kPoleRadius, outer, 0.06f, -gap, gap);
    static const MeshPtr gateStripe = ringMesh(1.35f, 1.5f, 0.08f, -gap, gap);
    static const MeshPtr halo = ringMesh(kSectorOuterRadius + 0.5f, kSectorOuterRadius + 0.7f, 0.04f, 0.0f, 360.0f);
    auto ring = [](GameObject* object, const MeshPtr& mesh, Color color) {
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
        auto material = std::make_shared<Material>(object->name, color);
        material->shading = Shading::Unlit;
        renderer->SetMaterial(std::move(material));
        return renderer;
    };
    auto* celebration = finish->AddComponent<FinishCelebration>();
    GameObject* looks = GameObject::Create("FinishDisc", &finish->transform());
    celebration->disc = looks;
    celebration->face = ring(GameObject::Create("FinishFace", &looks->transform()), disc, kFinishColor);
    ring(GameObject::Create("FinishRim", &looks->transform()), rim, Colors::white);
    ring(GameObject::Create("FinishStripe", &looks->transform()), stripe, Colors::white);
    GameObject* gate = GameObject::Create("FinishGate", &looks->transform());
    ring(gate, gateDisc, kFinishLitColor);
    ring(GameObject::Create("FinishGateStripe", &gate->transform()), gateStripe, Colors::white);
    gate->SetActive(false);
    celebration->gate = gate;
    GameObject* glow = GameObject::Create("FinishHalo", &looks->transform());
    ring(glow, halo, kFinishLitColor);
    glow->SetActive(false);
    celebration->halo = glow;
    celebration->sound = finish->AddComponent<AudioSource>();
    celebration->sound->clip = "celebrate";
    celebration->sparkle = AddBurst(GameObject::Create("FinishSparkle", &looks->transform()), 70, kFinishLitColor,
                                    Rgb(255, 255, 255, 0), 4.5f, 0.12f, 1.1f, {0.0f, -3.0f, 0.0f});
    celebration->eggHalfHeight = kEggHeight * 0.5f;
}

void BuildCompleteCard(GameObject* canvas, GameManager& gm) {
    // Built see-through: the controller's "Show" fades every part of it in.
    constexpr Color clear{1, 1, 1, 0};
    GameObject* card = Control("LevelDoneText", canvas, kTopLeft, {540, 1230}, {760, 460});
    AddImage(card, ImageShape::RoundedRectangle, {kPanelColor.r, kPanelColor.g, kPanelColor.b, 0.0f})->cornerRadius =
        48.0f;
    AddText(Control("CompleteTitle", card, kCentre, {0, -150}, {720, 100}), "LEVEL COMPLETE!", 76, true,
            {kFinishColor.r, kFinishColor.g, kFinishColor.b, 0.0f});
    Text* diamonds = AddText(Control("CompleteDiamonds", card, kCentre, {-20, -30}, {200, 100}), "+0", 84, true, clear);
    diamonds->alignment = TextAlignment::Right;
    AddImage(Control("CompleteDiamondIcon", card, kCentre, {120, -30}, {60, 70}), ImageShape::Diamond,
             {kDiamondColor.r, kDiamondColor.g, kDiamondColor.b, 0.0f});
    Text* next = AddText(Control("CompleteNext", card, kCentre, {0, 70}, {720, 70}), "", 46, true, clear);
    gm.levelDoneText = card->AddComponent<Animator>();
    gm.levelDoneText->clips.push_back(AlphaClip("Show", 0.0f, 1.0f, 0.3f, false));
    auto* numbers = card->AddComponent<CompleteCard>();
    numbers->attempt = &gm.GetAttempt();
    numbers->nextLevelNumber = gm.rightText;
    numbers->diamondsText = diamonds;
    numbers->nextLevelText = next;

    // Over the card's foot, shown when a tap may load the next level.
    gm.tapToContinue = Control("TapToContinue", canvas, kTopLeft, {540, 1400}, {720, 90});
    AddText(gm.tapToContinue, "TAP TO CONTINUE", 58);
}

GameObject* BuildFailureCard(GameObject* canvas) {
    GameObject* card = Control("TapToRestart", canvas, kTopLeft, {540, 1050}, {760, 420});
    AddImage(card, ImageShape::RoundedRectangle, kPanelColor)->cornerRadius = 48.0f;
    AddText(Control("FailureTitle", card, kCentre, {0, -140}, {700, 80}), "SO CLOSE!", 60, true, kFinishColor);
    AddText(Control("FailurePercent", card, kCentre, {0, -40}, {700, 120}), "0%", 110);
    AddText(Control("FailurePlatforms", card, kCentre, {0, 50}, {700, 60}), "", 40, true, Rgb(220, 220, 235));
    AddText(Control("FailureTap", card, kCentre, {0, 140}, {700, 90}), "TAP TO RESTART", 64);
    return card;
}

void AddGameSceneLooks(GameManager& gm, CameraController* cameraController) {
    // The crack: shell bits flung out and falling, a puff that drifts up, the crack's sound.
    GameObject* crack = GameObject::Create("EggCrack");
    auto* feedback = crack->AddComponent<FailureFeedback>();
    feedback->attempt = &gm.GetAttempt();
    feedback->body = gm.player;
    feedback->finishLine = gm.finishLine;
    feedback->tapToRestart = gm.tapToRestart;
    feedback->title = gm.title;
    feedback->startButtons = gm.startButtons;
    feedback->privacyButton = gm.privacyButton;
    feedback->cameraController = cameraController;
    feedback->effect = crack;
    GameObject* shell = GameObject::Create("ShellBurst", &crack->transform());
    feedback->shellBurst = AddBurst(shell, 26, kEggColor, Rgb(255, 250, 235, 0), 5.0f, 0.16f, 0.9f, {0, -kGravity, 0});
    GameObject* puff = GameObject::Create("Puff", &crack->transform());
    feedback->puff = AddBurst(puff, 18, Rgb(255, 255, 255, 200), Rgb(255, 255, 255, 0), 1.2f, 0.45f, 0.8f, {0, 1.5f, 0});
    feedback->crackSound = crack->AddComponent<AudioSource>();
    feedback->crackSound->clip = "crack";
    feedback->titleText = FindChild(gm.tapToRestart, "FailureTitle")->GetComponent<Text>();
    feedback->percentText = FindChild(gm.tapToRestart, "FailurePercent")->GetComponent<Text>();
    feedback->platformsText = FindChild(gm.tapToRestart, "FailurePlatforms")->GetComponent<Text>();

    // The shadow: a dark core in a fainter halo, on the platform under the egg, wider than the
    // landing ring so it does not read as part of it.
    static const MeshPtr core = Meshes::RingSector(0.0f, 0.4f, 0.004f, 0.0f, 360.0f, 28);
    static const MeshPtr halo = Meshes::RingSector(0.0f, 0.58f, 0.002f, 0.0f, 360.0f, 28);
    auto shade = [](Color color) {
        auto m = std::make_shared<Material>("Shadow", color);
        m->shading = Shading::Unlit;
        return MaterialPtr(m);
    };
    static const MaterialPtr coreShade = shade(Rgb(30, 20, 60, 110)), haloShade = shade(Rgb(30, 20, 60, 60));
    GameObject* shadow = GameObject::Create("EggShadow");
    GameObject* shadowDisc = GameObject::Create("ShadowDisc", &shadow->transform());
    for (auto [mesh, material, lift] : {std::tuple{core, coreShade, 0.004f}, std::tuple{halo, haloShade, 0.0f}}) {
        GameObject* layer = GameObject::Create("ShadowLayer", &shadowDisc->transform());
        layer->transform().localPosition = {0.0f, lift, 0.0f};
        auto* renderer = layer->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
        renderer->SetMaterial(material);
    }
    auto* blob = shadow->AddComponent<BlobShadow>();
    blob->body = gm.player;
    blob->disc = shadowDisc;
    blob->sectorHalfWidth = kSectorHalfWidth;
    blob->innerRadius = kSectorInnerRadius;
    blob->outerRadius = kSectorOuterRadius;
    blob->platformTop = kSectorThickness * 0.5f;

    for (auto [circle, digit] : {std::pair{gm.leftCircle, gm.leftText}, std::pair{gm.rightCircle, gm.rightText}}) {
        auto* ink = digit->gameObject().AddComponent<CircleInk>();
        ink->circle = circle;
        ink->digit = digit;
    }

    gm.player->AddComponent<EggOverPlatforms>();

    auto* celebration = gm.finishLine->GetComponent<FinishCelebration>();
    celebration->attempt = &gm.GetAttempt();
    celebration->body = gm.player;

    // The hint's hand swipes.
    if (GameObject* hand = FindChild(gm.holdToRotate, "Hand")) hand->AddComponent<SwipeHint>();

    // The sound switch, in the bottom corner opposite the privacy control, clear of the egg's
    // bounce: one of the title's controls, it comes and goes with the menu.
    auto* toggle = gm.gameObject().AddComponent<SoundToggle>();
    const glm::vec2 menuCentre = gm.startButtons->GetComponent<RectTransform>()->anchoredPosition;
    GameObject* button = AddButton("SoundButton", gm.startButtons, kCentre, kSoundButtonCentre - menuCentre, {220, 76},
                                   "SOUND ON", 30,
                                   Rgb(255, 255, 255, 200), [toggle] { toggle->Toggle(); });
    toggle->label = FindChild(button, "Label")->GetComponent<Text>();
    toggle->Show();
}
