// The presentation parts keep their state headless: materials, animators, particles, the main camera.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {
// Drives the components by hand: each test hangs them on fresh game objects, steps the engine by a
// fixed sixtieth of a second and reads the state back through their accessors. GoogleTest builds a
// new fixture, and with it a new engine, for every test. Because the step is fixed, a frame count
// stands for a time: 6 frames are 0.1 s and 30 are 0.5 s, and the expected values are worked out
// from that.
constexpr float kStep = 1.0f / 60.0f;

struct PresentationStateTest : ::testing::Test {
    // Runs after the engine member is built and before the test body, so no test starts on a clock
    // that an earlier one has moved.
    void SetUp() override { Time::Reset(); }
    Engine engine;
};

TEST_F(PresentationStateTest, EachRendererChangesOnlyItsOwnMaterialInstance) {
    auto shared = std::make_shared<Material>("Platform", Colors::white);
    auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
    a->SetMaterial(shared);
    b->SetMaterial(shared);
    // The non-const access through material() is what splits a off from the shared material; b is
    // read through sharedMaterial() below, so that looking at it asks for no instance.
    a->material().SetColor("_Color", Colors::red);
    EXPECT_EQ(a->material().GetColor("_Color"), Colors::red);
    EXPECT_EQ(b->sharedMaterial()->GetColor("_Color"), Colors::white);
    EXPECT_EQ(shared->GetColor("_Color"), Colors::white);
    // Handing a renderer a material shows that very material again.
    a->SetMaterial(shared);
    EXPECT_EQ(a->sharedMaterial(), shared);
    // Renderers never given a material start from one plain white material, and part from it too.
    auto* c = GameObject::Create("C")->AddComponent<MeshRenderer>();
    // c is coloured before d exists, so a change that leaked into the common default would show on
    // d.
    c->material().SetColor("_Color", Colors::red);
    auto* d = GameObject::Create("D")->AddComponent<MeshRenderer>();
    EXPECT_EQ(d->sharedMaterial()->GetColor("_Color"), Colors::white);
    EXPECT_EQ(d->material().GetColor("_Color"), Colors::white);
}

TEST_F(PresentationStateTest, AnimatorPlaysTheClipOfATriggerAndSettlesAtItsEnd) {
    GameObject* object = GameObject::Create("Platform");
    auto* animator = object->AddComponent<Animator>();
    // A clip is its name, its length in seconds and its tracks; a track is a property with keys of
    // time and value. Here the width peaks at 1.2 after 0.1 s and is back to 1 at 0.2 s.
    animator->clips.push_back({"Bounce", 0.2f, {{AnimatedProperty::Scale, {{0.0f, {1, 1, 1}}, {0.1f, {1.2f, 0.8f, 1.2f}}, {0.2f, {1, 1, 1}}}}}});
    engine.Frame(kStep);
    animator->SetTrigger("Bounce");
    animator->SetTrigger("Unknown");  // counted, plays nothing
    EXPECT_EQ(animator->TriggerCount("Bounce"), 1);
    EXPECT_EQ(animator->lastTrigger(), "Unknown");
    // Six frames bring the clip to about its middle key, 1.2; the bound of 1.05 leaves room for a
    // frame's difference. Ten more make 16 frames, about 0.27 s, past the 0.2 s end.
    for (int i = 0; i < 6; ++i) engine.Frame(kStep);
    EXPECT_GT(object->transform().localScale.x, 1.05f);
    for (int i = 0; i < 10; ++i) engine.Frame(kStep);
    EXPECT_FALSE(animator->playing());
    EXPECT_NEAR(object->transform().localScale.x, 1.0f, 1e-5f);
}

TEST_F(PresentationStateTest, AnimatorsSharingClipsEachPlayThemOnTheirOwnObjectAndOwnClipsComeFirst) {
    AnimationClip grow{"Bounce", 0.2f, {{AnimatedProperty::Scale, {{0.0f, {1, 1, 1}}, {0.1f, {1.2f, 0.8f, 1.2f}}, {0.2f, {1, 1, 1}}}}}};
    // Builds a vector holding one copy of the clip; it is const, so no animator can change it for
    // the others through this pointer.
    auto shared = std::make_shared<const std::vector<AnimationClip>>(1, grow);
    auto* a = GameObject::Create("A")->AddComponent<Animator>();
    auto* b = GameObject::Create("B")->AddComponent<Animator>();
    a->sharedClips = shared;
    b->sharedClips = shared;
    // Same name as the shared clip but another property, so the result tells which one played: b
    // rises while its scale stays at exactly 1.
    b->clips.push_back({"Bounce", 0.2f, {{AnimatedProperty::Position, {{0.0f, {0, 0, 0}}, {0.1f, {0, 1, 0}}, {0.2f, {0, 0, 0}}}}}});
    engine.Frame(kStep);
    a->SetTrigger("Bounce");
    b->SetTrigger("Bounce");
    for (int i = 0; i < 6; ++i) engine.Frame(kStep);
    EXPECT_GT(a->transform().localScale.x, 1.05f);
    EXPECT_EQ(b->transform().localScale.x, 1.0f);
    EXPECT_GT(b->transform().localPosition.y, 0.5f);
    for (int i = 0; i < 10; ++i) engine.Frame(kStep);
    EXPECT_FALSE(a->playing());
    EXPECT_NEAR(a->transform().localScale.x, 1.0f, 1e-5f);
}

TEST_F(PresentationStateTest, ParticleBurstsAndEmissionRate) {
    auto* particles = GameObject::Create("Confetti")->AddComponent<ParticleSystem>();
    particles->burstCount = 10;
    particles->startLifetime = 1.0f;
    engine.Frame(kStep);
    particles->Play();
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_EQ(particles->particles().size(), 10u);
    particles->emissionRateOverTime = 2.0f;  // two a second
    // 30 frames are 0.5 s, which at two a second adds one particle to the ten of the burst, all
    // still within their 1 s lifetime.
    for (int i = 0; i < 30; ++i) engine.Frame(kStep);
    EXPECT_EQ(particles->particles().size(), 11u);
    // Now 1.5 s after the burst: its ten are gone, and emission has made at most three, at about
    // 0.5, 1.0 and 1.5 s.
    for (int i = 0; i < 60; ++i) engine.Frame(kStep);
    EXPECT_LE(particles->particles().size(), 3u);  // the burst has died away
}

// The list the renderer walks holds exactly the systems that hold particles: a burst joins it,
// an idle system never does, a burst that died away or a destroyed system leaves it.
TEST_F(PresentationStateTest, OnlySystemsHoldingParticlesAreListed) {
    auto make = [](const char* name) {
        auto* system = GameObject::Create(name)->AddComponent<ParticleSystem>();
        system->startLifetime = 0.5f;
        return system;
    };
    ParticleSystem* first = make("First");
    ParticleSystem* idle = make("Idle");
    ParticleSystem* last = make("Last");
    auto listed = [] {
        std::set<ParticleSystem*> out(ParticleSystem::WithParticles().begin(), ParticleSystem::WithParticles().end());
        // A set drops duplicates, so a smaller size than the list's means some system was entered
        // twice.
        EXPECT_EQ(out.size(), ParticleSystem::WithParticles().size()) << "listed twice";
        return out;
    };
    engine.Frame(kStep);
    EXPECT_TRUE(listed().empty());
    first->Play();
    last->Play();
    engine.Frame(kStep);
    EXPECT_EQ(listed(), (std::set<ParticleSystem*>{first, last}));
    // After the next frame the pointer `last` must not be followed; the checks below no longer use
    // it.
    Destroy(&last->gameObject());
    engine.Frame(kStep);
    EXPECT_EQ(listed(), (std::set<ParticleSystem*>{first}));
    // 40 frames are about 0.67 s, longer than the 0.5 s lifetime set in make.
    for (int i = 0; i < 40; ++i) engine.Frame(kStep);
    EXPECT_TRUE(first->particles().empty());
    EXPECT_TRUE(listed().empty());
    first->Play();
    // No frame runs in between: Play itself must put the system back on the list.
    EXPECT_EQ(listed(), (std::set<ParticleSystem*>{first}));
    EXPECT_TRUE(idle->particles().empty());
}

TEST_F(PresentationStateTest, MainCameraIsTheTaggedOne) {
    // Made first and left untagged, so picking simply the first camera would fail the test.
    GameObject::Create("Side")->AddComponent<Camera>();
    GameObject* main = GameObject::Create("Main Camera");
    main->tag = "MainCamera";
    auto* camera = main->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);
    main->SetActive(false);
    // With the tagged camera inactive the answer is null; the active side camera does not step in.
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
