/*
 * Checks scene changes and templates against two small registered scenes whose Marker values, 1
 * and 2, tell which scene an object came from. A requested load takes effect only while frames
 * run, so each test asks for it, steps the engine, and then looks at the active scene and at what
 * survived. The template test builds objects through a callback and checks that the prototype
 * stays out of the running game.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

using namespace engine;

namespace {
constexpr float kStep = 1.0f / 60.0f;

struct Marker : Component {
    int value = 0;
};

struct SceneTest : ::testing::Test {
    void SetUp() override {
        Debug::SetEcho(false);
        Time::Reset();
        engine.RegisterScene("First", 0, [] { GameObject::Create("InFirst")->AddComponent<Marker>()->value = 1; });
        engine.RegisterScene("Second", 1, [] { GameObject::Create("InSecond")->AddComponent<Marker>()->value = 2; });
        // Loads at once, unlike SceneManager::LoadScene, so every test begins inside "First"
        // without running a frame.
        engine.LoadSceneNow(0);
    }
    Engine engine;
};

TEST_F(SceneTest, LoadSceneReplacesTheSceneAtTheEndOfTheFrameKeepingKeptObjects) {
    GameObject* kept = GameObject::Create("Kept");
    kept->AddComponent<Marker>()->value = 9;
    // A child of the kept object, never named to DontDestroyOnLoad itself, to show that the whole
    // hierarchy is kept.
    GameObject::Create("KeptChild", &kept->transform());
    DontDestroyOnLoad(kept);

    SceneManager::LoadScene("Second");
    // The request alone changes nothing: the old scene is still active until the frame has run.
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    engine.Frame(kStep);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    std::vector<int> values;
    for (Marker* m : engine.FindObjectsOfType<Marker>()) values.push_back(m->value);
    std::sort(values.begin(), values.end());
    // 2 comes from the new scene and 9 from the kept object; 1 is missing because "InFirst" went
    // with its scene. Sorting first keeps the check free of the order in which objects are found.
    EXPECT_EQ(values, (std::vector<int>{2, 9}));
    EXPECT_EQ(engine.persistentScene().objects().size(), 2u);  // with its child
}

TEST_F(SceneTest, BackgroundLoadCompletesFramesLaterWhileTheOldSceneRuns) {
    auto operation = SceneManager::LoadSceneAsync("Second");
    engine.Frame(kStep);
    EXPECT_FALSE(operation->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    // The bound of five frames makes a load that never completes fail the test instead of hanging
    // it.
    for (int i = 0; i < 5 && !operation->isDone; ++i) engine.Frame(kStep);
    EXPECT_TRUE(operation->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
}

TEST_F(SceneTest, SceneLoadIsTraced) {
    std::vector<std::string> loaded;
    // The listener writes to a local by reference, so it is removed before the test returns.
    int id = Trace::AddListener([&](const Trace::Fields& line) {
        if (line["event"] == "scene_loaded") loaded.push_back(line["name"].get<std::string>() + "#" +
                                                              std::to_string(line["buildIndex"].get<int>()));
    });
    SceneManager::LoadScene(1);
    engine.Frame(kStep);
    Trace::RemoveListener(id);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Second#1"}));
}

struct Counter : Component {
    // Shared by all instances, so it counts every Awake in the process; the test sets it to zero
    // before it counts.
    static inline int awakes = 0;
    int price = 0;
    void Awake() override { ++awakes; }
};

TEST_F(SceneTest, TemplatesMakeFreshCopiesAndAPrototypeThatNeverRuns) {
    Counter::awakes = 0;
    Template hat("Hat", [] {
        GameObject* root = GameObject::Create("Hat");
        root->AddComponent<Counter>()->price = 50;
        root->transform().localRotation = Transform::EulerToQuat({0.0f, 90.0f, 0.0f});
        GameObject::Create("Brim", &root->transform());
        return root;
    });
    // The builder has run, since the price is there, yet Awake has not been called and a search of
    // the engine does not find the part.
    EXPECT_EQ(hat.prototype().GetComponent<Counter>()->price, 50);
    EXPECT_EQ(Counter::awakes, 0);
    EXPECT_EQ(engine.FindObjectOfType<Counter>(), nullptr);

    GameObject* parent = GameObject::Create("Parent");
    parent->transform().localPosition = {10.0f, 0.0f, 0.0f};
    // The position is in world space even with a parent: world x is 1 under a parent at x = 10, so
    // local x becomes -9.
    GameObject* a = Instantiate(hat, {1.0f, 2.0f, 3.0f}, glm::quat(1, 0, 0, 0), &parent->transform());
    GameObject* b = Instantiate(hat);
    EXPECT_NE(a, b);
    // One Awake for each of the two copies, and still none for the prototype.
    EXPECT_EQ(Counter::awakes, 2);
    EXPECT_EQ(a->transform().parent(), &parent->transform());
    EXPECT_NEAR(a->transform().position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(a->transform().localPosition.x, -9.0f, 1e-5f);
    // Made without a placement, this copy keeps the 90 degree turn that the builder gave its root,
    // and its child too.
    EXPECT_NEAR(b->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(b->transform().childCount(), 1);
}

}  // namespace
