#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
constexpr float kStep = 1.0f / 60.0f;

struct LifecycleTest : ::testing::Test {
    void SetUp() override {
        Debug::SetEcho(false);
        Time::Reset();
    }
    HookLog log;  // outlives the engine, whose teardown still calls hooks
    Engine engine;

    // Creates the object as a build does, so its fields are set before Awake.
    Recorder* Make(const char* name, Transform* parent = nullptr) {
        engine.BeginBuild(&engine.creationScene());
        auto* r = GameObject::Create(name, parent)->AddComponent<Recorder>();
        r->log = &log;
        engine.EndBuild();
        return r;
    }
    // A scene whose builder makes objects A and B; Awake must wait for both.
    void LoadTwoObjectScene() {
        engine.RegisterScene("Two", 0, [this] {
            Make("A");
            Make("B");
        });
        engine.LoadSceneNow(0);
    }
};

TEST_F(LifecycleTest, AwakeOfEveryObjectRunsBeforeAnyStartAndFrameOrderHolds) {
    LoadTwoObjectScene();
    ASSERT_EQ(log.lines, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    log.lines.clear();
    engine.Frame(kStep);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate",
                                                   "B.LateUpdate", "A.OnGUI", "B.OnGUI"}));
    log.lines.clear();
    engine.Frame(kStep);
    EXPECT_EQ(log.Count("A.Start"), 0);
    EXPECT_EQ(log.Count("A.Update"), 1);
}

TEST_F(LifecycleTest, InactiveObjectsGetNoCallsUntilActivated) {
    engine.RegisterScene("S", 0, [this] {
        Recorder* parent = Make("P");
        parent->gameObject().SetActive(false);
        Make("C", &parent->transform());
    });
    engine.LoadSceneNow(0);
    engine.Frame(kStep);
    EXPECT_TRUE(log.lines.empty());

    auto* p = engine.activeScene().objects()[0].get();
    p->SetActive(true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
    log.lines.clear();
    p->SetActive(false);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"P.OnDisable", "C.OnDisable"}));
    log.lines.clear();
    p->SetActive(true);  // Awake only once
    EXPECT_EQ(log.lines, (std::vector<std::string>{"P.OnEnable", "C.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledPartGetsNoUpdateButStaysAwake) {
    LoadTwoObjectScene();
    engine.Frame(kStep);
    auto* a = engine.activeScene().objects()[0]->GetComponent<Recorder>();
    log.lines.clear();
    a->SetEnabled(false);
    engine.Frame(kStep);
    EXPECT_EQ(log.Count("A.OnDisable"), 1);
    EXPECT_EQ(log.Count("A.Update"), 0);
    EXPECT_EQ(log.Count("B.Update"), 1);
    a->SetEnabled(true);
    EXPECT_EQ(log.Count("A.OnEnable"), 1);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameWithChildren) {
    Recorder* parent = Make("P");
    Make("C", &parent->transform());
    engine.Frame(kStep);
    log.lines.clear();

    Destroy(&parent->gameObject());
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), parent);  // still there this frame
    engine.Frame(kStep);
    EXPECT_EQ(log.Count("P.Update"), 1);
    EXPECT_EQ(log.Count("P.OnDisable"), 1);
    EXPECT_EQ(log.Count("C.OnDestroy"), 1);
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_TRUE(engine.activeScene().objects().empty());
}

// Destroying any mix of old and new objects leaves the others, and only them, in the finders and
// the scene, in the order they were made.
struct DestroyCase {
    const char* name;
    std::vector<std::string> destroyed;
    std::vector<std::string> left;
};
void PrintTo(const DestroyCase& c, std::ostream* out) { *out << c.name; }

struct LifecycleDestroyTest : LifecycleTest, ::testing::WithParamInterface<DestroyCase> {};

TEST_P(LifecycleDestroyTest, TheOthersStayInTheOrderTheyWereMade) {
    const DestroyCase& c = GetParam();
    std::vector<Recorder*> made;
    for (const char* name : {"O0", "O1", "O2", "O3", "O4"}) made.push_back(Make(name));
    Make("O4c", &made[4]->transform());
    made.push_back(Make("O5"));
    engine.Frame(kStep);
    for (Recorder* r : engine.FindObjectsOfType<Recorder>(true)) {
        if (std::find(c.destroyed.begin(), c.destroyed.end(), r->Name()) != c.destroyed.end()) Destroy(&r->gameObject());
    }
    engine.Frame(kStep);
    std::vector<std::string> found, objects;
    for (Recorder* r : engine.FindObjectsOfType<Recorder>(true)) found.push_back(r->Name());
    for (auto& object : engine.activeScene().objects()) objects.push_back(object->name);
    EXPECT_EQ(found, c.left);
    EXPECT_EQ(objects, c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, LifecycleDestroyTest,
    ::testing::Values(DestroyCase{"Oldest", {"O0"}, {"O1", "O2", "O3", "O4", "O4c", "O5"}},
                      DestroyCase{"Newest", {"O5"}, {"O0", "O1", "O2", "O3", "O4", "O4c"}},
                      DestroyCase{"OldAndNew", {"O1", "O5"}, {"O0", "O2", "O3", "O4", "O4c"}},
                      DestroyCase{"ParentWithChild", {"O4"}, {"O0", "O1", "O2", "O3", "O5"}},
                      DestroyCase{"ChildAndOldest", {"O4c", "O0"}, {"O1", "O2", "O3", "O4", "O5"}},
                      DestroyCase{"All", {"O0", "O1", "O2", "O3", "O4", "O5"}, {}}),
    [](const ::testing::TestParamInfo<DestroyCase>& info) { return std::string(info.param.name); });

// A leaving hook that adds a part to its own object: the part goes with the object (a part left
// listed would point into a freed object; the address sanitizer sees it).
TEST_F(LifecycleTest, APartAddedByALeavingHookGoesWithItsObject) {
    struct Marker : Component {};
    struct Adder : Component {
        void OnDestroy() override { gameObject().AddComponent<Marker>(); }
    };
    engine.BeginBuild(&engine.creationScene());
    GameObject* leaving = GameObject::Create("Leaving");
    leaving->AddComponent<Adder>();
    engine.EndBuild();
    Make("Newer");
    engine.Frame(kStep);
    Destroy(leaving);
    engine.Frame(kStep);
    EXPECT_TRUE(engine.FindObjectsOfType<Adder>(true).empty());
    EXPECT_TRUE(engine.FindObjectsOfType<Marker>(true).empty());
    EXPECT_EQ(engine.FindObjectsOfType<Component>(true).size(), 1u);
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        HookLog* log;
        bool spawned = false;
        void Update() override {
            if (spawned) return;
            spawned = true;
            Engine::Current().BeginBuild(&Engine::Current().creationScene());
            GameObject::Create("New")->AddComponent<Recorder>()->log = log;
            Engine::Current().EndBuild();
        }
    };
    engine.BeginBuild(&engine.creationScene());
    GameObject::Create("S")->AddComponent<Spawner>()->log = &log;
    engine.EndBuild();
    engine.Frame(kStep);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"New.Awake", "New.OnEnable"}));
    log.lines.clear();
    engine.Frame(kStep);
    EXPECT_EQ(log.lines.front(), "New.Start");
}

TEST_F(LifecycleTest, FindersAndTags) {
    Recorder* a = Make("A");
    a->gameObject().tag = "Platform";
    Recorder* b = Make("B", &a->transform());
    EXPECT_TRUE(a->gameObject().CompareTag("Platform"));
    EXPECT_EQ(b->gameObject().GetComponentInParent<Recorder>(), b);
    EXPECT_EQ(a->transform().Find("B"), &b->transform());
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>().size(), 2u);
    a->gameObject().SetActive(false);
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(true), a);
}

}  // namespace

namespace {
// Sleeps after its first Update until woken, as idle animators do.
class Napper : public Component {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        SetTicking(false);
    }
    void Wake() { SetTicking(true); }
};

TEST_F(LifecycleTest, ASleepingPartGetsNoUpdatesUntilWoken) {
    auto* napper = GameObject::Create("N")->AddComponent<Napper>();
    for (int i = 0; i < 5; ++i) engine.Frame(kStep);
    EXPECT_EQ(napper->updates, 1);
    napper->Wake();
    napper->Wake();  // twice: still one Update a frame
    engine.Frame(kStep);
    EXPECT_EQ(napper->updates, 2);
    engine.Frame(kStep);
    EXPECT_EQ(napper->updates, 2);
}
}  // namespace

namespace {
// Parts leave the frame passes while their object is inactive or they are disabled, and come back
// by every path: reactivation, enabling, and a part disabled before it ever started.
TEST_F(LifecycleTest, PartsRejoinTheFramePassesWhenActivatedOrEnabled) {
    Recorder* a = Make("A");
    Recorder* b = Make("B");
    b->SetEnabled(false);  // never started yet
    engine.Frame(kStep);
    a->gameObject().SetActive(false);
    for (int i = 0; i < 3; ++i) engine.Frame(kStep);  // long enough for the passes to drop both
    log.lines.clear();
    a->gameObject().SetActive(true);
    b->SetEnabled(true);
    engine.Frame(kStep);
    EXPECT_EQ(log.Count("A.Start"), 0);
    EXPECT_EQ(log.Count("B.Start"), 1);
    EXPECT_EQ(log.Count("A.Update"), 1);
    EXPECT_EQ(log.Count("B.Update"), 1);
    EXPECT_EQ(log.Count("A.LateUpdate"), 1);
    a->SetEnabled(false);
    engine.Frame(kStep);
    a->SetEnabled(true);
    log.lines.clear();
    engine.Frame(kStep);
    EXPECT_EQ(log.Count("A.Update"), 1) << "enabled again, updated once a frame";
}

// A callback an SDK keeps (a rewarded ad's outcome) reaches its part while the part lives and
// does nothing once the part is gone, whether the object was destroyed or its scene replaced.
TEST_F(LifecycleTest, WhileAliveCallsOnlyWhileThePartLives) {
    engine.RegisterScene("Two", 0, [this] {
        Make("A");
        Make("B");
    });
    engine.RegisterScene("Other", 1, [] {});
    for (bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "scene replaced" : "object destroyed");
        engine.LoadSceneNow(0);
        engine.Frame(kStep);
        std::vector<int> outcomes;
        Recorder* a = engine.FindObjectOfType<Recorder>();
        auto outcome = a->WhileAlive([&outcomes](int value) { outcomes.push_back(value); });
        auto copy = outcome;
        outcome(1);
        copy(2);
        if (reload) {
            engine.LoadSceneNow(1);
        } else {
            Destroy(&a->gameObject());
            outcome(3);  // destroyed at the end of the frame: still there now
            engine.Frame(kStep);
        }
        outcome(4);
        copy(5);
        EXPECT_EQ(outcomes, (reload ? std::vector<int>{1, 2} : std::vector<int>{1, 2, 3}));
    }
}
}  // namespace
