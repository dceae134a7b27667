/*
 * Builds a fixed scene for rendering: a tower of ring sectors round a pole, an egg with its shadow
 * and sparks, a few diamonds and a HUD. Registering only stores a builder with the engine; the
 * objects are created when that builder runs, the world first and the UI last. Heights in the
 * world derive from the level count, so the camera, egg and effects follow the top of the tower
 * when the platform count changes. The demo flag affects nothing but the camera.
 */
#include "TowerScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace bench {
namespace {

constexpr int kSectorsPerLevel = 7;
// Integer division drops an incomplete level: a count of 100 would give 14 levels and 98
// platforms.
constexpr int kLevels = kPlatforms / kSectorsPerLevel;
constexpr float kLevelHeight = 0.9f;
constexpr float kTowerHeight = kLevels * kLevelHeight;

// Returns the object rather than the rect, so that Label and Shape can each add their own graphic
// to it.
GameObject* Ui(const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    GameObject* o = GameObject::Create(name);
    auto* rect = o->AddComponent<RectTransform>();
    rect->anchor = anchor;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return o;
}

Text* Label(const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const char* text, int fontSize,
            Color color) {
    auto* t = Ui(name, anchor, position, size)->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    t->bold = true;
    t->color = color;
    return t;
}

Image* Shape(const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size, ImageShape shape, Color color) {
    auto* image = Ui(name, anchor, position, size)->AddComponent<Image>();
    image->shape = shape;
    image->color = color;
    return image;
}

void BuildUi() {
    Color white = Colors::white;
    // The evening tint behind the tower, as in the game: the frame pays for the backdrop pass.
    auto* dusk = Shape("Dusk", {0.5f, 0.5f}, {0, 0}, {4000, 4000}, ImageShape::Rectangle, Rgb(38, 22, 78, 90));
    dusk->behindWorld = true;
    Shape("LevelBadgeFrom", {0.5f, 0.0f}, {-330, 130}, {120, 120}, ImageShape::Circle, Rgb(255, 150, 60));
    Label("LevelFrom", {0.5f, 0.0f}, {-330, 130}, {120, 120}, "12", 64, white);
    Shape("LevelBadgeTo", {0.5f, 0.0f}, {330, 130}, {120, 120}, ImageShape::Circle, Rgb(255, 255, 255, 110));
    Label("LevelTo", {0.5f, 0.0f}, {330, 130}, {120, 120}, "13", 64, white);
    auto* track = Shape("ProgressTrack", {0.5f, 0.0f}, {0, 130}, {500, 36}, ImageShape::RoundedRectangle,
                        Rgb(255, 255, 255, 90));
    // Half of the 36-unit height, which makes the ends full half circles; the bar below uses the
    // same radius to match.
    track->cornerRadius = 18;
    auto* bar = Shape("ProgressBar", {0.5f, 0.0f}, {0, 130}, {500, 36}, ImageShape::RoundedRectangle, Rgb(255, 150, 60));
    bar->cornerRadius = 18;
    bar->fillMethod = FillMethod::Horizontal;
    // The bar has the same anchor, position and size as the track, so the fill alone sets its
    // visible length: 0.62 of 500 is 310 units.
    bar->fillAmount = 0.62f;
    Shape("DiamondIcon", {1.0f, 0.0f}, {-170, 250}, {54, 70}, ImageShape::Diamond, Rgb(90, 230, 255));
    auto* coins = Label("Diamonds", {1.0f, 0.0f}, {-80, 250}, {120, 80}, "37", 56, white);
    coins->alignment = TextAlignment::Left;
    Shape("Hand", {0.5f, 1.0f}, {60, -330}, {150, 190}, ImageShape::Hand, Rgb(255, 255, 255, 230));
    Label("Hint", {0.5f, 1.0f}, {0, -180}, {900, 90}, "DRAG TO TURN THE TOWER", 52, white);
}

void BuildTower(bool demo) {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    auto* cam = camera->AddComponent<Camera>();
    cam->backgroundColor = Rgb(120, 178, 236);
    // The demo view stands 3.5 units above the tower's height, close in and pitched down 22
    // degrees toward the egg. The other view keeps level at half the height from 29 units away.
    if (demo) {
        camera->transform().localPosition = {0.0f, kTowerHeight + 3.5f, -8.5f};
        camera->transform().SetLocalEulerAngles({22.0f, 0.0f, 0.0f});
    } else {
        camera->transform().localPosition = {0.0f, kTowerHeight * 0.5f, -29.0f};
    }

    // Pole and platforms are children of the holder, so turning it would turn them together. The
    // egg, diamonds, shadow and sparks have no parent and would stay where they are.
    GameObject* holder = GameObject::Create("LevelHolder");
    GameObject* pole = GameObject::Create("Pole", &holder->transform());
    auto* poleRenderer = pole->AddComponent<MeshRenderer>();
    poleRenderer->mesh = Meshes::Cylinder(0.6f, kTowerHeight + 1.0f, 32);
    poleRenderer->material().SetColor("_Color", Rgb(250, 246, 240));

    // One sector mesh shared by every platform; each platform turns it with its transform.
    MeshPtr sector = Meshes::RingSector(0.6f, 2.6f, 0.35f, 0.0f, 40.0f, 24);
    const Color colors[] = {Rgb(255, 120, 150), Rgb(120, 220, 190), Rgb(255, 200, 90)};
    for (int level = 0; level < kLevels; ++level) {
        for (int s = 0; s < kSectorsPerLevel; ++s) {
            GameObject* platform = GameObject::Create("Platform", &holder->transform());
            platform->tag = "Platform";
            platform->transform().localPosition = {0.0f, static_cast<float>(level) * kLevelHeight + 0.5f, 0.0f};
            // Sectors span 40 degrees and start 51 apart, leaving gaps of 11 degrees, and 14
            // between the last (306 to 346) and the first. The 23 degrees per level keep the gaps
            // from lining up with those of the next level: level 1, sector 2 starts at 23 + 102 =
            // 125.
            platform->transform().SetLocalEulerAngles({0.0f, static_cast<float>(level * 23 + s * 51), 0.0f});
            auto* r = platform->AddComponent<MeshRenderer>();
            r->mesh = sector;
            // Neighbouring sectors differ in colour except across the last gap, where sectors 6
            // and 0 share one because 6 % 3 is 0.
            r->material().SetColor("_Color", colors[(level + s) % 3]);
        }
    }

    // The egg bounces above the top platform in front, its face (+z) turned toward the camera.
    const float topSurface = static_cast<float>(kLevels - 1) * kLevelHeight + 0.5f + 0.175f;
    // The top surface is the last level's centre plus 0.175, half the sector's 0.35 thickness. The
    // egg's centre is then raised by half its 1.05 height and a clearance of 0.6. With 14 levels
    // the surface is at 11.7 + 0.5 + 0.175 = 12.375 and the egg at 13.5.
    const glm::vec3 eggAt{0.3f, topSurface + 0.6f + 0.525f, -1.7f};
    GameObject* egg = GameObject::Create("Player");
    egg->transform().localPosition = eggAt;
    egg->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    auto* eggRenderer = egg->AddComponent<MeshRenderer>();
    eggRenderer->mesh = Meshes::Egg(0.42f, 1.05f);
    Material& eggMaterial = eggRenderer->material();
    eggMaterial.SetColor("_Color", Rgb(255, 236, 200));
    eggMaterial.pattern = "face_happy";
    eggMaterial.rim = 0.25f;

    MeshPtr gem = Meshes::Sphere(0.22f, 2, 6);
    // Each gem is 0.35 above the top of its own level: the second and third offsets are 0.35 less
    // one and two level heights of 0.9, giving -0.55 and -1.45. A new level height needs new
    // offsets here.
    const glm::vec3 gems[] = {{-1.5f, topSurface + 0.35f, -1.0f}, {1.6f, topSurface - 0.55f, -1.2f},
                              {-1.2f, topSurface - 1.45f, -1.6f}};
    for (glm::vec3 p : gems) {
        GameObject* diamond = GameObject::Create("Diamond");
        diamond->transform().localPosition = p;
        // The stretch makes the half height 0.22 * 1.4 = 0.308, which still clears the surface
        // 0.35 below the centre.
        diamond->transform().localScale = {1.0f, 1.4f, 1.0f};
        diamond->transform().SetLocalEulerAngles({0.0f, 20.0f, 0.0f});
        auto* r = diamond->AddComponent<MeshRenderer>();
        r->mesh = gem;
        r->material().SetColor("_Color", Rgb(90, 230, 255));
        r->material().pattern = "diamond";
        r->material().rim = 0.2f;
    }

    GameObject* ghost = GameObject::Create("Shadow");
    // Directly under the egg, and lifted by 0.01 because a disc in the same plane as the
    // platform's top would flicker against it in the depth test.
    ghost->transform().localPosition = {eggAt.x, topSurface + 0.01f, eggAt.z};
    auto* shadow = ghost->AddComponent<MeshRenderer>();
    shadow->mesh = Meshes::Disc(0.45f, 32);
    shadow->material().SetColor("_Color", Rgb(0, 0, 0, 60));
    shadow->material().shading = Shading::Unlit;

    GameObject* sparks = GameObject::Create("BounceSparks");
    sparks->transform().localPosition = {eggAt.x, topSurface + 0.1f, eggAt.z};
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->looping = true;
    // At this rate and a lifetime of 0.7 seconds, about 90 * 0.7 = 63 sparks are alive at once in
    // the steady state, apart from the burst. Raising either value raises the particle load of
    // each frame.
    ps->emissionRateOverTime = 90.0f;
    ps->burstCount = 30;
    ps->startSpeed = 2.2f;
    ps->startLifetime = 0.7f;
    ps->startSize = 0.2f;
    ps->endSize = 0.04f;
    ps->startColor = Rgb(255, 245, 160, 255);
    ps->endColor = Rgb(255, 140, 80, 0);
    ps->gravity = {0.0f, -4.0f, 0.0f};

    BuildUi();
}

}  // namespace

void RegisterTowerScene(bool demo) {
    // The flag is captured by value because the builder can run after this function has returned.
    // An engine must already be current when this is called.
    Engine::Current().RegisterScene("Tower", 0, [demo] { BuildTower(demo); });
}

}  // namespace bench
