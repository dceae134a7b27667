// One physics step of a level-sized tower: a kinematic body with about a thousand box colliders,
// turned every step, and a trigger sphere falling through it.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

// With kPiecesPerPlatform this gives 250 * 4 = 1000 box colliders, and with kSpacing it sets the
// tower's depth, so changing it alters both the size of the compound and how far the ball falls
// before it is put back.
constexpr int kPlatforms = 250;
constexpr int kPiecesPerPlatform = 4;
constexpr float kSpacing = 2.0f;

struct Tower {
    GameObject* holder = nullptr;
    GameObject* ball = nullptr;
    int contacts = 0;
};

class ContactCounter : public Component {
public:
    // Dereferenced without a null check, so it must be set before the first Simulate. It points
    // into the caller's Tower, which is why the counter is attached after BuildTower has returned
    // its value.
    int* contacts = nullptr;
    void OnTriggerEnter(Collider&) override { ++*contacts; }
};

Tower BuildTower() {
    Tower tower;
    tower.holder = GameObject::Create("LevelHolder");
    tower.holder->AddComponent<Rigidbody>()->SetKinematic(true);
    for (int p = 0; p < kPlatforms; ++p) {
        GameObject* platform = GameObject::Create("Platform" + std::to_string(p), &tower.holder->transform());
        platform->transform().localPosition = {0.0f, -kSpacing * static_cast<float>(p), 0.0f};
        platform->transform().SetLocalEulerAngles({0.0f, 47.0f * static_cast<float>(p), 0.0f});
        for (int k = 0; k < kPiecesPerPlatform; ++k) {
            GameObject* piece = GameObject::Create("Piece", &platform->transform());
            piece->tag = "Platform";
            piece->transform().SetLocalEulerAngles({0.0f, 60.0f * static_cast<float>(k), 0.0f});
            auto* box = piece->AddComponent<BoxCollider>();
            box->size = {1.6f, 0.3f, 1.0f};
            // The offset moves each box 2 units from the platform's axis, so the piece's turn
            // swings it round the tower: pieces 0 to 3 sit at 0, 60, 120 and 180 degrees. The ball
            // starts at x = 2, above that same ring.
            box->center = {2.0f, 0.0f, 0.0f};
        }
    }
    tower.ball = GameObject::Create("Ball");
    tower.ball->transform().localPosition = {2.0f, 1.0f, 0.0f};
    tower.ball->AddComponent<Rigidbody>();
    auto* sphere = tower.ball->AddComponent<SphereCollider>();
    sphere->radius = 0.25f;
    // As a trigger the ball reports overlaps without being stopped by the boxes, so it can fall
    // the whole height.
    sphere->isTrigger = true;
    return tower;
}

void BM_TurningTowerStep(benchmark::State& state) {
    Debug::SetEcho(false);
    Time::Reset();
    Engine engine;
    Tower tower = BuildTower();
    tower.ball->AddComponent<ContactCounter>()->contacts = &tower.contacts;
    PhysicsWorld& world = PhysicsWorld::Current();
    // 250 platforms at 2 units give -500, which is 2 below the last platform at -498.
    const float bottom = -kSpacing * static_cast<float>(kPlatforms);
    world.Simulate(Time::fixedDeltaTime);  // builds the compound outside the timed loop
    for (auto _ : state) {
        tower.holder->transform().Rotate({0.0f, 2.0f, 0.0f});
        world.Simulate(Time::fixedDeltaTime);
        if (tower.ball->transform().position().y < bottom) {
            state.PauseTiming();
            // Without clearing the velocity, the ball would start its next fall at the speed it
            // had gathered in the last one. The reset is kept out of the measured time.
            tower.ball->GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 0.0f});
            tower.ball->transform().SetPosition({2.0f, 1.0f, 0.0f});
            state.ResumeTiming();
        }
    }
    state.counters["bodies"] = world.bodyCount();
    // A plain total, not a rate or a per-iteration average, so it grows with the number of
    // iterations. It also includes any contacts from the untimed first step.
    state.counters["contacts"] = benchmark::Counter(tower.contacts);
}
BENCHMARK(BM_TurningTowerStep)->Unit(benchmark::kMicrosecond);

}  // namespace
