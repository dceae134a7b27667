/*
 * Assembles the platforms, the floating plus effect and the egg out of engine objects, and wires
 * their parts into the components that drive them. The two template functions register builders
 * with a scene; the platform's builder makes a bare object and leaves its pieces to a second
 * function that runs later. The egg is built in two layers, looks first and then physics and play,
 * so the looks can also stand alone. Meshes and most materials are created once and shared by
 * every copy, so changing one of these in place changes all its users.
 */
#include "game/scenes/LevelPieces.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/Platform.h"
#include "game/level/Player.h"
#include "game/level/PlusNumber.h"
#include "game/level/PlusText.h"
#include "game/level/Rotate.h"
#include "game/scenes/GameTuning.h"
#include "portablemath/PortableMath.h"
#include "game/shop/PlayerOutFit.h"

using namespace engine;
using namespace GameTuning;

namespace {

// Where the body meets a platform, in the platform's own space: its angle 0 at the body's distance.
constexpr glm::vec3 kLandingSpot{0.0f, 0.0f, kBodyDistance};
// The sector is centred on its own height, so its top is at 0.3 / 2 = 0.15; whatever rests on a
// platform adds this to its y.
constexpr float kSectorTop = kSectorThickness * 0.5f;

// Meshes never change, so every scene load shares one set.
struct PieceMeshes {
    MeshPtr sector = Meshes::RingSector(kSectorInnerRadius, kSectorOuterRadius, kSectorThickness, -kSectorHalfWidth,
                                        kSectorHalfWidth, 16);
    // Runs from radius 0.40 to 0.60, which is 0.05 inside both the pole (0.45) and the sector
    // (0.55), so no gap shows at either end. Being 0.18 thick against the sector's 0.3, it keeps
    // its faces off the sector's where they overlap.
    MeshPtr connection = Meshes::RingSector(kPoleRadius - 0.05f, kSectorInnerRadius + 0.05f, kSectorThickness * 0.6f,
                                            -kConnectionHalfWidth, kConnectionHalfWidth, 4);
    MeshPtr circle = Meshes::RingSector(0.3f, 0.38f, 0.02f, 0.0f, 360.0f, 32);
    MeshPtr diamond = Meshes::Sphere(0.18f, 2, 4);  // an octahedron: a cut gem
    MeshPtr bouncePad = Meshes::Cylinder(0.3f, 0.12f, 20);
    MeshPtr egg = Meshes::Egg(kEggRadius, kEggHeight);
    MeshPtr plusBar = Meshes::Box({0.36f, 0.1f, 0.05f});
    MeshPtr digitBar = Meshes::Box({0.07f, 0.22f, 0.05f});
};

// The set is made on the first call, not at program start, and lives until the program ends, so
// the reference can be kept.
const PieceMeshes& Shared() {
    static const PieceMeshes meshes;
    return meshes;
}

MeshRenderer* AddRenderer(GameObject* object, const MeshPtr& mesh, MaterialPtr material) {
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->SetMaterial(std::move(material));
    return renderer;
}

// The hull of the sector's outline, top and bottom: one convex collider per platform, so a
// landing is one contact (the inner arc's small dent toward the pole is filled in).
std::vector<glm::vec3> SectorHull() {
    // Ends with 22 points: 9 steps with 2 outer points each, plus 4 inner corners.
    std::vector<glm::vec3> points;
    constexpr int kSteps = 8;
    for (int i = 0; i <= kSteps; ++i) {
        // Nine angles from -25 to 25 degrees, 6.25 apart, both ends included. The flat faces
        // between them cut less than 0.004 off the outer arc at radius 2.3.
        float degrees = -kSectorHalfWidth + 2.0f * kSectorHalfWidth * static_cast<float>(i) / kSteps;
        float a = glm::radians(degrees);
        // Angle 0 points along +z, the same convention kLandingSpot relies on; the collider and
        // the landing spot must agree on it.
        glm::vec3 direction{portablemath::Sin(a), 0.0f, portablemath::Cos(a)};
        for (float y : {-kSectorTop, kSectorTop}) {
            points.push_back(direction * kSectorOuterRadius + glm::vec3(0.0f, y, 0.0f));
            // The inner arc needs just its two ends: points between them would lie inside the hull
            // and change nothing.
            if (i == 0 || i == kSteps) points.push_back(direction * kSectorInnerRadius + glm::vec3(0.0f, y, 0.0f));
        }
    }
    return points;
}

// The end colour keeps the start's red, green and blue with zero alpha, so particles fade out
// without shifting hue. They fall with the same gravity as the body.
ParticleSystem* AddBurst(GameObject* object, int count, Color color, float speed, float size) {
    auto* particles = object->AddComponent<ParticleSystem>();
    particles->burstCount = count;
    particles->startColor = color;
    particles->endColor = {color.r, color.g, color.b, 0.0f};
    particles->startSpeed = speed;
    particles->startSize = size;
    particles->startLifetime = 0.5f;
    particles->gravity = {0.0f, -kGravity, 0.0f};
    return particles;
}

// Dips by 0.15 and flattens to 0.85 of the height within 0.08 s, then recovers by 0.3 s. It starts
// and ends at zero offset and unit scale, the resting pose of the object it plays on, so a
// finished bounce leaves nothing displaced.
AnimationClip BounceClip() {
    AnimationClip clip{"Bounce", 0.3f, {}, false};
    clip.tracks.push_back({AnimatedProperty::Position,
                           {{0.0f, {0, 0, 0}}, {0.08f, {0, -0.15f, 0}}, {0.3f, {0, 0, 0}}}});
    clip.tracks.push_back({AnimatedProperty::Scale,
                           {{0.0f, {1, 1, 1}}, {0.08f, {1.04f, 0.85f, 1.04f}}, {0.3f, {1, 1, 1}}}});
    return clip;
}

// Grows the ring in x and z alone, so it spreads flat over the platform: its outer radius goes
// from 0.38 to about 0.72 and back.
AnimationClip CirclePulseClip() {
    AnimationClip clip{"Play", 0.4f, {}, false};
    clip.tracks.push_back({AnimatedProperty::Scale, {{0.0f, {1, 1, 1}}, {0.15f, {1.9f, 1, 1.9f}}, {0.4f, {1, 1, 1}}}});
    return clip;
}

// A storey's pieces under its object: the looks, the effects, the sounds and the collider.
void AddPlatformPieces(Platform& storey) {
    // Run this once per storey: it appends to the renderer list and creates children without
    // checking for earlier ones, so a second run would double everything.
    const PieceMeshes& meshes = Shared();
    // These materials are created with the first storey and shared by all later ones. To change
    // the look of a single storey, give its renderer another material rather than editing one of
    // these.
    static const MaterialPtr platformMaterial = [] {
        auto m = std::make_shared<Material>("Platform", kPlatformColor);
        m->rim = 0.15f;  // bright edges part a platform from the one behind it
        return m;
    }();
    static const MaterialPtr connectionMaterial = std::make_shared<Material>("Connection", Colors::white);
    static const MaterialPtr circleMaterial = [] {
        auto m = std::make_shared<Material>("Circle", kLandingRingColor);
        m->shading = Shading::Unlit;
        return m;
    }();
    static const MaterialPtr diamondMaterial = [] {
        auto m = std::make_shared<Material>("Diamond", kDiamondColor);
        m->rim = 0.6f;
        return m;
    }();
    static const MaterialPtr padMaterial = std::make_shared<Material>("BouncePad", kBouncePadColor);

    GameObject* root = &storey.gameObject();
    Platform* platform = &storey;

    // What should move with the bounce goes under this object. The collider and the particle
    // objects hang from the root instead, so the surface the body lands on stays still while the
    // picture dips.
    GameObject* visual = GameObject::Create("Visual", &root->transform());
    platform->bounceAnim = visual->AddComponent<Animator>();
    // Built once; every platform's animators play the same clips.
    static const auto bounceClips = std::make_shared<const std::vector<AnimationClip>>(1, BounceClip());
    static const auto pulseClips = std::make_shared<const std::vector<AnimationClip>>(1, CirclePulseClip());
    platform->bounceAnim->sharedClips = bounceClips;
    // The list receives the sector alone; the connection and the ring have their own fields, so
    // code that walks the list does not reach them.
    platform->renderers.push_back(AddRenderer(visual, meshes.sector, platformMaterial));

    GameObject* connection = GameObject::Create("ConnectionPart", &visual->transform());
    platform->connectionPart = AddRenderer(connection, meshes.connection, connectionMaterial);

    GameObject* circle = GameObject::Create("Circle", &visual->transform());
    // The ring is 0.02 thick, so its underside ends up 0.002 above the platform's top; level with
    // it, the two surfaces would flicker against each other.
    circle->transform().localPosition = kLandingSpot + glm::vec3(0.0f, kSectorTop + 0.012f, 0.0f);
    platform->circle = circle->AddComponent<Animator>();
    platform->circle->sharedClips = pulseClips;
    platform->circleImage = AddRenderer(circle, meshes.circle, circleMaterial);

    GameObject* diamond = GameObject::Create("Diamond", &visual->transform());
    // The scaled gem reaches 0.18 * 1.75 = 0.315 below its centre, so its lower tip floats 0.085
    // above the platform.
    diamond->transform().localPosition = kLandingSpot + glm::vec3(0.0f, kSectorTop + 0.4f, 0.0f);
    diamond->transform().localScale = {1.25f, 1.75f, 1.25f};  // a gem that reads at phone size
    AddRenderer(diamond, meshes.diamond, diamondMaterial);
    auto* spin = diamond->AddComponent<Rotate>();
    spin->rotation = {0.0f, 120.0f, 0.0f};
    // Made standing still: the camera's band (SpinBand) starts it as its storey comes into view.
    spin->SetEnabled(false);
    platform->diamondHolder = diamond;

    GameObject* pad = GameObject::Create("BouncePad", &visual->transform());
    pad->transform().localPosition = kLandingSpot + glm::vec3(0.0f, kSectorTop, 0.0f);
    AddRenderer(pad, meshes.bouncePad, padMaterial);
    // The pad and the diamond are both made for every storey, at the same spot, and both are left
    // active here; showing the right one is up to whoever uses these two fields.
    platform->bouncePad = pad;

    GameObject* shell = GameObject::Create("ShellParticles", &root->transform());
    platform->shellParticles = AddBurst(shell, 10, Colors::white, 2.5f, 0.12f);

    GameObject* sparkle = GameObject::Create("DiamondParticles", &root->transform());
    // Copying the gem's local position works because the visual rests at the root's origin.
    // Hanging from the root, the burst does not depend on the gem staying active.
    sparkle->transform().localPosition = diamond->transform().localPosition;
    platform->diamondParticles = AddBurst(sparkle, 20, kDiamondColor, 3.0f, 0.1f);

    platform->bouncePadSound = root->AddComponent<AudioSource>();
    platform->bouncePadSound->clip = "bouncepad";
    platform->diamondSound = root->AddComponent<AudioSource>();
    platform->diamondSound->clip = "diamond";

    // The solid part the body lands on; its height is the platform's, so "from above" means
    // the body's centre is above the platform's middle.
    GameObject* collider = GameObject::Create("Collider", &root->transform());
    // The tag is on this child, not on the root, so code that finds a collider by tag has to go up
    // to the parent to reach the Platform component.
    collider->tag = "Platform";
    static const std::vector<glm::vec3> hull = SectorHull();
    collider->AddComponent<ConvexCollider>()->points = hull;
}

// A storey is its object and its part; the pieces follow at its first frame, or when the
// generator makes them as the body nears.
GameObject* BuildPlatform() {
    GameObject* root = GameObject::Create("Platform");
    // The function is stored, not called. Until it runs the storey has no collider, renderers or
    // sounds, so anything that uses those fields must come after it.
    root->AddComponent<Platform>()->pieceBuilder = AddPlatformPieces;
    return root;
}

GameObject* BuildPlusEffect() {
    static const MaterialPtr material = [] {
        auto m = std::make_shared<Material>("Plus", Colors::white);
        m->shading = Shading::Unlit;
        return m;
    }();
    GameObject* root = GameObject::Create("PlusEffect");
    auto* plus = root->AddComponent<PlusText>();
    plus->movespeed = kPlusMovespeed;
    plus->lifetime = kPlusLifetime;
    // The plus left of its number, so the pair is centred where the plus alone was.
    GameObject* across = GameObject::Create("Across", &root->transform());
    across->transform().localPosition = {0.2f, 0.0f, 0.0f};  // +x shows on the viewer's left
    AddRenderer(across, Shared().plusBar, material);
    GameObject* upright = GameObject::Create("Upright", &root->transform());
    upright->transform().localPosition = {0.2f, 0.0f, 0.0f};
    // The same bar turned a quarter about z: its 0.36 width becomes the height of the plus.
    upright->transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    AddRenderer(upright, Shared().plusBar, material);
    auto* number = root->AddComponent<PlusNumber>();
    // No digits are built here; the number component gets the bar and the material to make them
    // from, and the shared material keeps them matching the plus.
    number->segment = Shared().digitBar;
    number->material = material;
    number->firstDigitX = 0.12f;
    return root;
}

}  // namespace

// The scene takes ownership of the template; the returned pointer is a borrowed handle for making
// copies and must not be used after the scene drops it.
const Template* AddPlatformTemplate(Scene& scene) {
    return scene.AddTemplate(std::make_unique<Template>("Platform", BuildPlatform));
}

const Template* AddPlusEffectTemplate(Scene& scene) {
    return scene.AddTemplate(std::make_unique<Template>("PlusEffect", BuildPlusEffect));
}

// Makes the egg without physics or play and returns handles to its parts. The mesh is a child of
// the root so that it can be stretched without distorting the root, which carries the body's
// collider.
BodyLooks BuildBodyLooks(const char* name, Transform* parent) {
    auto eggMaterial = [](const char* pattern) {
        auto m = std::make_shared<Material>("Egg", kEggColor);
        m->rim = 0.3f;
        m->pattern = pattern;
        return m;
    };

    BodyLooks looks;
    looks.root = GameObject::Create(name, parent);
    // Its forward axis (where the face is drawn) looks back at the camera.
    looks.root->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    looks.mesh = GameObject::Create("Mesh", &looks.root->transform());
    looks.faceRenderer = looks.mesh->AddComponent<MeshRenderer>();
    looks.faceRenderer->mesh = Shared().egg;
    // The order matters: index 0 is the scared face and index 1 the happy one. The next line
    // starts the egg happy by index, and the player receives the same list.
    looks.faces = {eggMaterial("face_scared"), eggMaterial("face_happy")};
    looks.faceRenderer->SetMaterial(looks.faces[1]);
    // A child of the mesh rather than the root, so a hat follows the shell as it stretches.
    looks.hatPosition = GameObject::Create("HatPosition", &looks.mesh->transform());
    looks.hatPosition->transform().localPosition = {0.0f, kHatAnchorHeight, 0.0f};
    return looks;
}

GameObject* BuildPlayerBody(const std::vector<const Template*>& hats, Transform* parent) {
    BodyLooks looks = BuildBodyLooks("Player", parent);
    GameObject* body = looks.root;
    body->tag = "Player";
    auto* rb = body->AddComponent<Rigidbody>();
    auto* sphere = body->AddComponent<SphereCollider>();
    // Contact begins with the body's centre 0.34 above a platform's top, which is 0.15 + 0.34 =
    // 0.49 above the platform's middle.
    sphere->radius = kBodyRadius;
    // A trigger reports the overlap but is not pushed back by it, so the rebound has to come from
    // the player's jump speeds set below.
    sphere->isTrigger = true;

    auto* player = body->AddComponent<Player>();
    player->rb = rb;
    player->jumpForce = kJumpForce;
    player->bouncePadJumpForce = kBouncePadJumpForce;
    player->mesh = looks.mesh;
    // At the normal jump speed the effect is 11 * 0.015 = 0.165, within the limit of 0.2; a bounce
    // pad's 14.1 gives about 0.21, just past it. Changing either jump speed shifts this balance.
    player->meshEffect = kMeshEffect;
    player->meshEffectSpeed = kMeshEffectSpeed;
    player->meshEffectLimit = kMeshEffectLimit;
    // Despite its name the field takes half the egg's height, 0.35, the distance from its centre
    // to its foot.
    player->eggHeight = kEggHeight * 0.5f;
    player->eggMat = std::make_shared<Material>("Painted", kPaintedColor);  // what a landing paints
    player->faces = looks.faces;
    player->faceRenderer = looks.faceRenderer;
    player->faceChangeVelocity = kFaceChangeVelocity;

    auto* outfit = body->AddComponent<PlayerOutFit>();
    // The list holds plain pointers to templates owned elsewhere, so those templates must live as
    // long as the body can still change hats.
    outfit->playerHats = hats;
    outfit->hatPosition = looks.hatPosition;
    return body;
}
