// The Game scene: camera rig, the turning level holder with its pole, the body, the level
// generator with its colours and themes, the controller with its sounds and effects, and the UI.
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/GameManager.h"
#include "game/data/SceneName.h"
#include "game/level/CameraController.h"
#include "game/level/SpinBand.h"
#include "game/level/LevelGenerator.h"
#include "game/level/LevelTheme.h"
#include "game/level/RotateLevel.h"
#include "game/scenes/GameSceneLooks.h"
#include "game/scenes/GameSceneUi.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/GameTuning.h"
#include "game/scenes/ConsentDialogTemplate.h"
#include "game/scenes/HatTemplates.h"
#include "game/scenes/LevelPieces.h"

using namespace engine;
using namespace GameTuning;

namespace {

// A unit-high pole (scaled to the tower's height by the generator) that reaches a little below
// the lowest platform, so the tower stands on something.
MeshPtr PoleMesh() {
    // Built once, on the first call, and shared by every later load of the scene.
    static const MeshPtr mesh = [] {
        // Works on a copy, so the shift below leaves the mesh that Cylinder returned untouched.
        auto pole = std::make_shared<Mesh>(*Meshes::Cylinder(kPoleRadius, 1.0f + kPoleBelowShare, 24));
        // The cylinder is made kPoleBelowShare taller than one unit and then lowered by that same
        // amount, so one unit stays above the origin and the extra hangs under it. Scaling the
        // pole's height scales the hanging part too.
        for (glm::vec3& p : pole->positions) p.y -= kPoleBelowShare;
        // The positions were edited directly, so the bounds copied with the mesh still describe
        // the cylinder before the shift.
        pole->RecalculateBounds();
        return MeshPtr(pole);
    }();
    return mesh;
}

// Each call makes a new material named after the object, so tuning one renderer's material, as the
// pole's rim is, leaves the others alone even when they share a mesh.
MeshRenderer* AddRenderer(GameObject* object, MeshPtr mesh, Color color) {
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->SetMaterial(std::make_shared<Material>(object->name, color));
    return renderer;
}

// Puts the source on its own new child of the parent, so several sounds can hang under one object,
// and returns it for the caller to keep.
AudioSource* AddSound(const char* name, Transform* parent, const char* clip) {
    auto* source = GameObject::Create(name, parent)->AddComponent<AudioSource>();
    source->clip = clip;
    return source;
}

// Slow specks behind the tower; the controller raises their rate with progress.
ParticleSystem* AddBackgroundParticles(Transform* rig) {
    GameObject* object = GameObject::Create("BackgroundParticles", rig);
    // A place relative to the rig, so the emitter travels with it as the camera climbs.
    object->transform().localPosition = {0.0f, 2.0f, 6.0f};
    auto* particles = object->AddComponent<ParticleSystem>();
    particles->looping = true;
    particles->burstCount = 0;
    // With no burst and a rate of zero nothing is emitted at first, though the system loops;
    // specks appear once the rate is raised.
    particles->emissionRateOverTime = 0.0f;
    particles->startLifetime = 5.0f;
    particles->startSpeed = 0.3f;
    particles->startSize = 0.1f;
    particles->endSize = 0.1f;
    particles->startColor = {1.0f, 1.0f, 1.0f, 0.6f};
    particles->emitBoxSize = {12.0f, 14.0f, 2.0f};
    return particles;
}

// A burst of colourful bits falling from the top of the view.
ParticleSystem* AddConfetti(Transform* rig) {
    GameObject* object = GameObject::Create("Confetti", rig);
    // High above the rig's origin and on the opposite side of it in depth from the background
    // specks.
    object->transform().localPosition = {0.0f, 8.0f, -2.0f};
    auto* particles = object->AddComponent<ParticleSystem>();
    particles->burstCount = 160;
    particles->startLifetime = 2.5f;
    particles->startSpeed = 5.0f;
    particles->startSize = 0.14f;
    particles->endSize = 0.1f;
    // Gold to rose: warm all the way (rose to cyan passed through grey).
    particles->startColor = kFinishColor;
    particles->endColor = kCurrentLevelColor;
    // Over a lifetime of 2.5 seconds this pull alone moves a bit 0.5 * 5 * 2.5 * 2.5, about 15.6
    // units down, well past the 8 units it starts above the rig's origin.
    particles->gravity = {0.0f, -5.0f, 0.0f};
    particles->emitBoxSize = {6.0f, 0.5f, 1.0f};
    return particles;
}

void BuildGameScene() {
    Scene& scene = SceneManager::GetActiveScene();
    PhysicsWorld::Current().SetGravity({0.0f, -kGravity, 0.0f});
    const Template* platformTemplate = AddPlatformTemplate(scene);
    const Template* plusTemplate = AddPlusEffectTemplate(scene);

    GameObject* rig = GameObject::Create("CameraRig");
    GameObject* cameraObject = GameObject::Create("Main Camera", &rig->transform());
    cameraObject->tag = "MainCamera";
    cameraObject->AddComponent<Camera>()->fieldOfView = kCameraFieldOfView;
    cameraObject->transform().localPosition = kCameraLocalPosition;
    cameraObject->transform().LookAt(kCameraLookAt);
    auto* cameraController = rig->AddComponent<CameraController>();
    cameraController->offset = kCameraOffset;
    cameraController->movespeed = kCameraMovespeed;
    cameraController->cameraTransform = cameraObject;

    // The whole tower is one kinematic compound under the holder, turned by the drag.
    GameObject* holder = GameObject::Create("LevelHolder");
    auto* holderBody = holder->AddComponent<Rigidbody>();
    holderBody->useGravity = false;
    holderBody->SetKinematic(true);
    auto* rotate = holder->AddComponent<RotateLevel>();
    rotate->turnPerScreenWidth = kTurnPerScreenWidth;
    rotate->sensitivity = kTurnPerScreenWidth / kReferenceScreenWidth;
    GameObject* pole = GameObject::Create("Pole", &holder->transform());
    // A rim of light keeps the pole's outline against the evening sky, even for the navy theme.
    AddRenderer(pole, PoleMesh(), Colors::white)->material().rim = 0.35f;
    GameObject* finish = GameObject::Create("FinishLine");
    AddFinishDiscLooks(finish);

    rig->AddComponent<SpinBand>()->levelHolder = holder;

    GameObject* body = BuildPlayerBody(AddHatTemplates(scene));
    body->transform().localPosition = {0.0f, kBodyStartHeight, -kBodyDistance};
    cameraController->player = body;

    GameObject* generatorObject = GameObject::Create("LevelGenerator");
    auto* generator = generatorObject->AddComponent<LevelGenerator>();
    generator->platform = platformTemplate;
    generator->parent = holder;
    generator->pole = pole;
    generator->finishLine = finish;
    generator->yOffset = kPlatformSpacing;
    generator->startHeight = kStartHeight;
    generator->startRotation = kStartRotation;
    generator->backgroundColors.assign(std::begin(kBackgroundColors), std::end(kBackgroundColors));
    GameObject* themes = GameObject::Create("LevelThemes");
    for (const Theme& theme : kThemes) {
        auto* levelTheme = GameObject::Create("LevelTheme", &themes->transform())->AddComponent<LevelTheme>();
        levelTheme->poleColor = theme.pole;
        levelTheme->platformConnectionPartColor = theme.connection;
        generator->levelThemes.push_back(levelTheme);
    }

    GameObject* managerObject = GameObject::Create("GameManager");
    auto* manager = managerObject->AddComponent<GameManager>();
    manager->finishLine = finish;
    manager->player = body;
    generator->body = body;
    // The controller's progress runs over the tower's platforms.
    generator->levelBuilt.Add([manager](int levelSize) { manager->SetTotalHeight(levelSize); });
    manager->levelHolder = holder;
    manager->plusEffect = plusTemplate;
    manager->consentDialogPrefab = AddConsentDialogTemplate(scene);
    manager->backgroundAlphaSpeed = kBackgroundAlphaSpeed;
    manager->waitTimeSecondChance = kWaitTimeSecondChance;
    manager->tapSettleSeconds = kPressSettleSeconds;
    manager->backgroundParticles = AddBackgroundParticles(&rig->transform());
    manager->confetti = AddConfetti(&rig->transform());
    manager->jumpAudio = AddSound("JumpAudio", &managerObject->transform(), "bounce");
    manager->victory = AddSound("Victory", &managerObject->transform(), "victory");
    BuildGameSceneUi(*manager);
    AddGameSceneLooks(*manager, cameraController);
}

}  // namespace

void RegisterGameScenes() {
    // Only hands over the builder. BuildGameScene works on the active scene, so the new scene must
    // already be active when it is called.
    SceneManager::Register(SceneName::Game, kGameSceneBuildIndex, BuildGameScene);
    RegisterPlayerShopScene();
}
