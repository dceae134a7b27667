// Levels of every size (the argument is the saved level: 10 has 50 platforms, 100 has 245, 1000
// has 2,045): building the Game scene, its first two frames (the tower is generated and joins the
// physics world), one frame
// of play while the tower turns under the bouncing body, and a bare Bullet step on the same
// colliders for comparison. Each cost should grow no faster than the platforms.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/device/Application.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRecords.h"
#include "game/data/GameData.h"
#include "game/level/Platform.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/GameTuning.h"

// Every allocation through operator new is counted, so that the generation bench can tell how many
// a tower costs per platform (allocating and freeing are a large share of building one). Each
// thread counts its own, without a locked instruction that would add to what is measured.
namespace {
thread_local long long allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void Levels(benchmark::internal::Benchmark* b) {
    for (int level : {10, 100, 500, 1000}) b->Arg(level);
}

// A throwaway data folder and an engine with the Game scene registered.
struct World {
    explicit World(int level) {
        engine::Debug::SetEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "eggscend-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        engine::Application::SetDataPath(folder);
        GameData::ResetForTests();
        GameData::gameDataStore().level = level;
        engine::Time::Reset();
        engine::Random::InitState(1);
        // Input is process-wide: a drag still held from the run before would turn the new tower
        // from its first frame, drop the body, and turn the next press into a restart.
        engine::Input::Reset();
        engine = std::make_unique<engine::Engine>();
        RegisterGameScenes();
    }
    ~World() {
        engine.reset();
        GameData::ResetForTests();
        engine::Application::SetDataPath("");
        std::filesystem::remove_all(folder);
    }
    void Load() { engine->LoadSceneNow(kGameSceneBuildIndex); }
    // Every storey with its pieces, as the body finds the tower at the top of its climb: the
    // play frame is measured against the whole tower's colliders and looks.
    void Climbed() {
        engine->Frame(kFrame);
        for (Platform* platform : engine->FindObjectsOfType<Platform>()) platform->MakePieces();
    }

    std::string folder;
    std::unique_ptr<engine::Engine> engine;
};

void BM_LoadGameScene(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    world.Load();
    world.engine->Frame(kFrame);  // with a tower, so each load also unloads one
    for (auto _ : state) world.Load();
}
BENCHMARK(BM_LoadGameScene)->Apply(Levels)->Unit(benchmark::kMicrosecond);

// The first two frames of an attempt: the tower is generated in the first, and its colliders
// join the physics world at the second's step. The second frame's own time is reported apart
// (`second_us`, mean), since a slow one is a hitch of its own.
void BM_GenerateLevel(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    long long made = 0;
    double second = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        world.Load();
        state.ResumeTiming();
        long long before = allocations;
        world.engine->Frame(kFrame);
        auto start = std::chrono::steady_clock::now();
        world.engine->Frame(kFrame);
        second += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        made += allocations - before;
    }
    auto platforms = static_cast<double>(world.engine->FindObjectsOfType<Platform>().size());
    auto runs = static_cast<double>(state.iterations());
    state.counters["platforms"] = platforms;
    state.counters["allocs/platform"] = static_cast<double>(made) / runs / platforms;
    state.counters["second_us"] = second / runs;
}
BENCHMARK(BM_GenerateLevel)->Apply(Levels)->Unit(benchmark::kMicrosecond);

// A scene with nothing in it: loading it unloads the Game scene and its tower, and no more.
constexpr int kEmptySceneBuildIndex = 90;

// Building a tower and clearing it away: the attempt's first two frames (the tower generated, its
// colliders joining the world), then the unload of the Game scene that holds it, as a retry or the
// next level begins with. Not inlined, so that callgrind can count these calls alone
// (--toggle-collect=BuildAndClearTower).
[[gnu::noinline]] void BuildAndClearTower(World& world) {
    world.engine->Frame(kFrame);
    world.engine->Frame(kFrame);
    world.engine->LoadSceneNow(kEmptySceneBuildIndex);
}

// The scene build before it (the camera, the interface, the body) is the scene load's row, not
// timed here.
void BM_BuildAndClearLevel(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    world.engine->RegisterScene("Empty", kEmptySceneBuildIndex, [] {});
    for (auto _ : state) {
        state.PauseTiming();
        world.Load();
        state.ResumeTiming();
        BuildAndClearTower(world);
    }
}
BENCHMARK(BM_BuildAndClearLevel)->Apply(Levels)->Unit(benchmark::kMicrosecond);

// The least work for the same tower: its random draws in the game's order for every storey (the
// diamond where one may go, the pad for each without one, the turn and its side), kept as four
// numbers a storey, and the colliders the game makes at the start (those within reach of the
// body) in one compound that shares one hull shape, its tree built as the game builds it, joining
// a world and leaving it. No scene, no trace, no looks.
class BareBuild {
public:
    explicit BareBuild(int level) {
        World game(level);
        game.Load();
        game.engine->Frame(kFrame);
        game.engine->Frame(kFrame);
        std::vector<Platform*> storeys = game.engine->FindObjectsOfType<Platform>();
        levelSize = static_cast<int>(storeys.size());
        for (Platform* storey : storeys) {
            if (!storey->hasPieces()) continue;
            auto* collider = storey->transform().Find("Collider")->gameObject().GetComponent<engine::ConvexCollider>();
            if (hull.empty()) hull = collider->points;
            glm::vec3 p = storey->transform().localPosition;
            glm::quat q = storey->transform().localRotation;
            placements.emplace_back(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
        }
    }

    [[gnu::noinline]] void BuildAndClear() {
        struct Storey {
            bool diamond, pad;
            int turn, side;
        };
        std::vector<Storey> plan(static_cast<size_t>(levelSize));
        bool below = false;
        for (int i = 0; i < levelSize; ++i) {
            Storey& s = plan[static_cast<size_t>(i)];
            s.diamond = i != 0 && !below && engine::Random::Range(0, diamondChance) == 0;
            s.pad = !s.diamond && engine::Random::Range(0, bouncePadChance) == 0;
            s.turn = engine::Random::Range(10, 130);
            s.side = engine::Random::Range(0, 2);
            below = s.diamond;
        }
        benchmark::DoNotOptimize(plan.data());

        btConvexHullShape shape;
        for (const glm::vec3& v : hull) shape.addPoint(btVector3(v.x, v.y, v.z), false);
        shape.setMargin(0.01f);
        shape.recalcLocalAabb();
        engine::ColliderCompound tower(false, static_cast<int>(placements.size()));
        for (const btTransform& placement : placements) tower.addChildShape(placement, &shape);
        tower.BuildTree();
        btDefaultMotionState motion;
        btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(0, &motion, &tower));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        world.addRigidBody(&body);
        world.removeRigidBody(&body);
    }

    size_t colliders() const { return placements.size(); }

private:
    int levelSize = 0, diamondChance = 3, bouncePadChance = 7;
    std::vector<glm::vec3> hull;
    std::vector<btTransform> placements;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

void BM_BuildFloor(benchmark::State& state) {
    BareBuild floor(static_cast<int>(state.range(0)));
    for (auto _ : state) floor.BuildAndClear();
    state.counters["colliders"] = static_cast<double>(floor.colliders());
}
BENCHMARK(BM_BuildFloor)->Apply(Levels)->Unit(benchmark::kMicrosecond);

// The body bounces on the lowest platform while a held drag swings the tower 12 degrees either
// way, so the tower's compound moves every frame as in play.
void BM_PlayFrame(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    world.Load();
    world.Climbed();
    for (int i = 0; i < 60; ++i) world.engine->Frame(kFrame);
    engine::Input::InjectPointerDown({540.0f, 1440.0f});
    world.engine->Frame(kFrame);
    int frame = 0;
    // The first frames of play, one by one: the average hides a single slow frame among them.
    constexpr int kTimed = 200;
    std::vector<double> micros;
    micros.reserve(kTimed);
    for (auto _ : state) {
        float swing = 40.0f * static_cast<float>(std::abs(frame % 160 - 80) - 40) / 40.0f;
        engine::Input::InjectPointerMove({540.0f + swing, 1440.0f});
        auto start = std::chrono::steady_clock::now();
        world.engine->Frame(kFrame);
        if (frame < kTimed) {
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        ++frame;
    }
    if (!micros.empty()) {
        state.counters["worst_us"] = *std::max_element(micros.begin(), micros.end());
        std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
    }
    // The parts of the scene; a frame visits only those with per-frame work that are awake.
    state.counters["parts"] = static_cast<double>(world.engine->FindObjectsOfType<engine::Component>(true).size());
}
BENCHMARK(BM_PlayFrame)->Apply(Levels)->Unit(benchmark::kMicrosecond);

// Bullet alone: one kinematic compound of the same hulls, turned every step, and a dynamic
// sphere without contact response falling through it, manifolds read and cleared each step. The
// sphere sits in a one-child compound, as every collider of the game does (a body's colliders are
// one compound), so the floor pays the same compound-against-compound pass over the tower's tree;
// one collision pass a step, as the game makes.
class BareTower {
public:
    explicit BareTower(int level) : world(&dispatcher, &broadphase, &solver, &configuration) {
        std::vector<std::vector<glm::vec3>> hulls;
        std::vector<btTransform> placements;
        {
            World game(level);
            game.Load();
            game.engine->Frame(kFrame);
            for (Platform* platform : game.engine->FindObjectsOfType<Platform>()) {
                platform->MakePieces();  // the whole tower's colliders, as at the top of a climb
                auto* collider = platform->transform().Find("Collider")->gameObject().GetComponent<engine::ConvexCollider>();
                hulls.push_back(collider->points);
                glm::vec3 p = platform->transform().localPosition;
                glm::quat q = platform->transform().localRotation;
                placements.emplace_back(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
            }
        }
        world.setGravity(btVector3(0, -GameTuning::kGravity, 0));
        world.setForceUpdateAllAabbs(false);
        for (size_t i = 0; i < hulls.size(); ++i) {
            auto shape = std::make_unique<btConvexHullShape>();
            for (const glm::vec3& v : hulls[i]) shape->addPoint(btVector3(v.x, v.y, v.z), false);
            shape->setMargin(0.01f);  // the game's thin platforms
            shape->recalcLocalAabb();
            tower.addChildShape(placements[i], shape.get());
            shapes.push_back(std::move(shape));
        }
        // The best balanced tree known, built untimed: the game's (halved at the medians), which
        // visits fewer boxes at 500 and 1,000 platforms than Bullet's optimizeTopDown and the same
        // at 10 and 100.
        tower.BuildTree();
        towerBody.setCollisionFlags(towerBody.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        towerBody.setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(&towerBody);

        egg.addChildShape(btTransform::getIdentity(), &sphere);
        btVector3 inertia;
        egg.calculateLocalInertia(1, inertia);
        body.setMassProps(1, inertia);
        body.updateInertiaTensor();
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        body.setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(&body);
    }
    ~BareTower() {
        benchmark::DoNotOptimize(contacts);
        world.removeRigidBody(&body);
        world.removeRigidBody(&towerBody);
    }

    void Step() {
        float swing = 12.0f * static_cast<float>(std::abs(frame % 160 - 80) - 40) / 40.0f;
        btTransform turn(btQuaternion(btVector3(0, 1, 0), btRadians(swing)));
        towerMotion.setWorldTransform(turn);
        world.stepSimulation(kFrame, 1, kFrame);
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            contacts += manifold->getNumContacts();
            manifold->clearManifold();
        }
        // Bounce from the lowest platform so the sphere keeps meeting the tower.
        if (body.getWorldTransform().getOrigin().y() < 0.5f) body.setLinearVelocity(btVector3(0, GameTuning::kJumpForce, 0));
        ++frame;
    }

private:
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<std::unique_ptr<btConvexHullShape>> shapes;
    engine::ColliderCompound tower{false};
    btDefaultMotionState towerMotion;
    btRigidBody towerBody{btRigidBody::btRigidBodyConstructionInfo(0, &towerMotion, &tower)};
    btSphereShape sphere{GameTuning::kBodyRadius};
    btCompoundShape egg;
    btDefaultMotionState bodyMotion{btTransform(btQuaternion::getIdentity(), btVector3(0, 2.2f, -1.45f))};
    btRigidBody body{btRigidBody::btRigidBodyConstructionInfo(1, &bodyMotion, &egg, btVector3(0, 0, 0))};
    int frame = 0;
    int contacts = 0;
};

void BM_BareBulletStep(benchmark::State& state) {
    BareTower floor(static_cast<int>(state.range(0)));
    for (auto _ : state) floor.Step();
}
BENCHMARK(BM_BareBulletStep)->Apply(Levels)->Unit(benchmark::kMicrosecond);

// The play frame and its floor measured by turns in the same run, 2,000 frames of one and then 2,000
// steps of the other, so that what else the machine runs weighs on both alike (on a shared
// machine the two apart, a second from each other, differed by up to a third from run to run).
// Counters: "game_us" and "floor_us", the medians of the turns' mean frame times.
void BM_PlayFrameBesideFloor(benchmark::State& state) {
    int level = static_cast<int>(state.range(0));
    BareTower floor(level);
    World world(level);
    world.Load();
    world.Climbed();
    for (int i = 0; i < 60; ++i) world.engine->Frame(kFrame);
    engine::Input::InjectPointerDown({540.0f, 1440.0f});
    world.engine->Frame(kFrame);
    constexpr int kTurn = 2000;
    std::vector<double> game, bare;
    int frame = 0;
    auto timed = [](auto&& step) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTurn; ++i) step();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kTurn;
    };
    for (auto _ : state) {
        game.push_back(timed([&] {
            float swing = 40.0f * static_cast<float>(std::abs(frame % 160 - 80) - 40) / 40.0f;
            engine::Input::InjectPointerMove({540.0f + swing, 1440.0f});
            world.engine->Frame(kFrame);
            ++frame;
        }));
        bare.push_back(timed([&] { floor.Step(); }));
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["game_us"] = median(game);
    state.counters["floor_us"] = median(bare);
}
BENCHMARK(BM_PlayFrameBesideFloor)->Apply(Levels)->Unit(benchmark::kMicrosecond);

}  // namespace
