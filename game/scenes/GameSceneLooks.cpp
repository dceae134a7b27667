#include "game/scenes/GameSceneLooks.h"

#include <cmath>
#include <memory>
#include <string>
#include <tuple>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/flow/GameManager.h"
#include "game/flow/SoundToggle.h"
#include "game/level/BlobShadow.h"
#include "game/level/FailureFeedback.h"
#include "game/level/SwipeHint.h"
#include "game/scenes/GameTuning.h"
#include "game/scenes/UiBuilders.h"

using namespace engine;
using namespace GameTuning;
using namespace UiBuilders;

namespace {

constexpr float kScrimHeight = 520.0f;  // reference pixels: down past the rewarded-diamonds offer
constexpr int kScrimBands = 16;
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

}  // namespace

void AddHudScrim(GameObject* canvas) {
    // The UI draws flat shapes: a stack of bands, each fainter than the one above it, steps down
    // to clear. Each band has the alpha that the bands hanging from the top edge used to add up
    // to there, but every pixel is blended once instead of up to sixteen times.
    GameObject* scrim = Control("HudScrim", canvas, kTopLeft, {540, kScrimHeight * 0.5f}, {4000, kScrimHeight});
    const float bandHeight = kScrimHeight / kScrimBands;
    for (int i = 0; i < kScrimBands; ++i) {
        Color color = kOverlayColor;
        color.a = 1.0f - std::pow(1.0f - kScrimAlpha, static_cast<float>(kScrimBands - i) / kScrimBands);
        AddImage(Control("ScrimBand", scrim, {0.5f, 0.0f}, {0, bandHeight * (static_cast<float>(i) + 0.5f)},
                         {4000, bandHeight}),
                 ImageShape::Rectangle, color);
    }
}

void AddFinishDiscLooks(GameObject* finish) {
    // The rings never change, so every scene load shares one set of meshes.
    auto ringMesh = [](float inner, float outer, float thickness) {
        return Meshes::RingSector(inner, outer, thickness, 0.0f, 360.0f, 48);
    };
    static const MeshPtr disc = ringMesh(kPoleRadius, kSectorOuterRadius + 0.2f, 0.06f);
    static const MeshPtr rim = ringMesh(kSectorOuterRadius + 0.2f, kSectorOuterRadius + 0.4f, 0.1f);
    static const MeshPtr stripe = ringMesh(1.35f, 1.5f, 0.08f);
    auto ring = [](GameObject* object, const MeshPtr& mesh, Color color) {
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
        auto material = std::make_shared<Material>(object->name, color);
        material->shading = Shading::Unlit;
        renderer->SetMaterial(std::move(material));
    };
    ring(finish, disc, kFinishColor);
    ring(GameObject::Create("FinishRim", &finish->transform()), rim, Colors::white);
    ring(GameObject::Create("FinishStripe", &finish->transform()), stripe, Colors::white);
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
    feedback->manager = &gm;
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

    // The hint's hand swipes.
    if (GameObject* hand = FindChild(gm.holdToRotate, "Hand")) hand->AddComponent<SwipeHint>();

    // The sound switch, in the bottom corner opposite the privacy control, clear of the egg's
    // bounce: part of the title screen, it goes with the title.
    auto* toggle = gm.gameObject().AddComponent<SoundToggle>();
    GameObject* button = AddButton("SoundButton", gm.title, kCentre, kSoundButtonCentre - kTitleCentre, {220, 76},
                                   "SOUND ON", 30,
                                   Rgb(255, 255, 255, 200), [toggle] { toggle->Toggle(); });
    toggle->label = FindChild(button, "Label")->GetComponent<Text>();
    toggle->Show();
}
