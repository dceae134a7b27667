// The Start scene: a splash while the services start (the tower turning slowly, the egg bouncing
// on its lowest platform, the title), the StartScene controller, and the consent dialog template.
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/data/SceneName.h"
#include "game/flow/StartScene.h"
#include "game/level/Rotate.h"
#include "game/scenes/ConsentDialogTemplate.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/GameTuning.h"
#include "game/scenes/LevelPieces.h"
#include "game/scenes/UiBuilders.h"

using namespace engine;
using namespace GameTuning;
using namespace UiBuilders;

namespace {

constexpr float kBounceHeight = 1.6f;
constexpr float kBouncePeriod = 0.9f;  // one hop, seconds

// The splash egg's hop: a parabola over the platform, squashed a little as it lands.
class SplashHop : public Component {
public:
    GameObject* mesh = nullptr;
    float groundY = 0.0f;

    void Update() override {
        float phase = std::fmod(static_cast<float>(Time::time), kBouncePeriod) / kBouncePeriod;  // 0..1
        float up = 4.0f * phase * (1.0f - phase);                                                  // 0..1..0
        transform().localPosition.y = groundY + kBounceHeight * up;
        float squash = up < 0.12f ? (0.12f - up) * 1.4f : 0.0f;
        if (mesh) mesh->transform().localScale = {1.0f + squash, 1.0f - squash, 1.0f + squash};
    }
};

MeshRenderer* AddRenderer(GameObject* object, MeshPtr mesh, Color color, float rim = 0.2f) {
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->mesh = std::move(mesh);
    auto material = std::make_shared<Material>(object->name, color);
    material->rim = rim;
    renderer->SetMaterial(material);
    return renderer;
}

// The tower: the pole and a few platforms; the lowest lies under the egg, the ones above turn
// slowly, as the player would turn them.
void BuildTower() {
    GameObject* tower = GameObject::Create("SplashTower");
    const Theme& theme = kThemes[0];
    GameObject* pole = GameObject::Create("SplashPole", &tower->transform());
    pole->transform().localPosition = {0.0f, -1.0f, 0.0f};
    AddRenderer(pole, Meshes::Cylinder(kPoleRadius, 16.0f, 24), theme.pole, 0.35f);
    GameObject* upper = GameObject::Create("SplashUpper", &tower->transform());
    upper->AddComponent<Rotate>()->rotation = {0.0f, 18.0f, 0.0f};
    const float turns[] = {180.0f, 60.0f, 290.0f, 140.0f, 10.0f};
    for (int i = 0; i < 5; ++i) {
        GameObject* platform = GameObject::Create("SplashPlatform", i == 0 ? &tower->transform() : &upper->transform());
        platform->transform().localPosition = {0.0f, kPlatformSpacing * static_cast<float>(i), 0.0f};
        platform->transform().SetLocalEulerAngles({0.0f, turns[i], 0.0f});
        AddRenderer(platform,
                    Meshes::RingSector(kSectorInnerRadius, kSectorOuterRadius, kSectorThickness, -kSectorHalfWidth * 1.6f,
                                       kSectorHalfWidth * 1.6f, 24),
                    kPlatformColor, 0.3f);
    }
}

void BuildStartScene() {
    Scene& scene = SceneManager::GetActiveScene();

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = kCameraFieldOfView;
    camera->backgroundColor = kBackgroundColors[0];
    cameraObject->transform().localPosition = {0.0f, 4.4f, -11.0f};
    cameraObject->transform().LookAt({0.0f, 3.0f, 0.0f});

    BuildTower();
    // The egg hops on the spot in front of the tower; the tower turns behind it.
    BodyLooks egg = BuildBodyLooks("SplashEgg");
    egg.root->transform().localPosition = {0.0f, 0.0f, -kBodyDistance};
    auto* hop = egg.root->AddComponent<SplashHop>();
    hop->mesh = egg.mesh;
    hop->groundY = kSectorThickness * 0.5f + kEggHeight * 0.5f;

    GameObject* canvas = Control("Canvas", nullptr, kCentre, {0, 0}, RectTransform::kReferenceResolution);
    AddImage(Control("SplashSky", canvas, kCentre, {0, 0}, {4000, 4000}), ImageShape::Rectangle,
             Rgb(38, 22, 78, 70))->behindWorld = true;
    GameObject* title = Control("SplashTitle", canvas, kTopLeft, {540, 400}, {1000, 240});
    AddShadowedText(title, "EGGSCEND", 160);
    AddShadowedText(Control("SplashTagline", title, kCentre, {0, 130}, {1000, 70}), "Bounce to the top of the tower", 48);
    AddShadowedText(Control("SplashLoading", canvas, kTopLeft, {540, 1760}, {800, 70}), "Getting things ready...", 40,
                    false);

    auto* controller = GameObject::Create("StartScene")->AddComponent<StartScene>();
    controller->consentDialogPrefab = AddConsentDialogTemplate(scene);
}

}  // namespace

void RegisterStartScene() { SceneManager::Register(SceneName::Start, kStartSceneBuildIndex, BuildStartScene); }
