// The game's pause: the game clock, physics, and the parts that do not run while paused all
// wait; the unscaled clock, new parts' Start and the parts over the game go on. Sources are
// polled at the start of each frame, and every change is traced.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/app/EngineReset.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Pause.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {
constexpr float kStep = 1.0f / 60.0f;

class Counter : public Component {
public:
    int updates = 0, lateUpdates = 0, timedSteps = 0, frameSteps = 0;
    void Start() override {
        StartCoroutine(Timed());
        StartCoroutine(EveryFrame());
    }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
    Routine Timed() {
        for (;;) {
            co_await WaitForSeconds(0.1f);
            ++timedSteps;
        }
    }
    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame();
            ++frameSteps;
        }
    }
};

struct PauseTest : ::testing::Test {
    PauseTest() {
        Debug::SetEcho(false);
        ResetForTests();
        listener = Trace::AddListener([this](const Trace::Fields& line) {
            if (line["event"] == "game_pause") pauses.push_back(line);
        });
        game = GameObject::Create("Game")->AddComponent<Counter>();
        card = GameObject::Create("Card")->AddComponent<Counter>();
        card->runsWhilePaused = true;
        Frames(1);
    }
    ~PauseTest() override {
        Trace::RemoveListener(listener);
        Pause::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kStep);
    }
    Engine engine;
    Counter* game = nullptr;
    Counter* card = nullptr;
    std::vector<Trace::Fields> pauses;
    int listener = 0;
};

TEST_F(PauseTest, PausedFramesHoldTheGameAndItsClockWhileTheUnscaledClockAndTheCardRunOn) {
    Frames(30);
    struct {
        int updates, lateUpdates, timedSteps, frameSteps;
    } before{game->updates, game->lateUpdates, game->timedSteps, game->frameSteps};
    int cardUpdates = card->updates, cardTimed = card->timedSteps;
    long long steps = PhysicsWorld::Current().stepCount();
    double gameTime = Time::time, unscaled = Time::unscaledTime;

    Pause::SetPaused(true);
    Frames(60);
    EXPECT_EQ(game->updates, before.updates);
    EXPECT_EQ(game->lateUpdates, before.lateUpdates);
    EXPECT_EQ(game->timedSteps, before.timedSteps);
    EXPECT_EQ(game->frameSteps, before.frameSteps);
    EXPECT_EQ(PhysicsWorld::Current().stepCount(), steps);
    EXPECT_DOUBLE_EQ(Time::time, gameTime);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.0f);
    EXPECT_NEAR(Time::unscaledTime - unscaled, 1.0, 1e-6);
    EXPECT_EQ(card->updates, cardUpdates + 60);
    // The card's own timed steps wait on the game clock, which stands; its frame steps go on.
    EXPECT_EQ(card->timedSteps, cardTimed);
    EXPECT_GE(card->frameSteps, 60);
    // A part made while paused starts, and then waits like the others.
    auto* late = GameObject::Create("Late")->AddComponent<Counter>();
    Frames(2);
    EXPECT_TRUE(late->updates == 0 && late->frameSteps == 0);

    Pause::SetPaused(false);
    Frames(6);  // 0.1 s: one timed step
    EXPECT_EQ(game->updates, before.updates + 6);
    EXPECT_EQ(game->timedSteps, before.timedSteps + 1);
    EXPECT_GT(PhysicsWorld::Current().stepCount(), steps);
    EXPECT_GT(Time::time, gameTime);
}

TEST_F(PauseTest, ASourceIsPolledAtEachFrameStartAndEveryChangeIsTraced) {
    std::atomic<bool> adShown{false};  // as a worker thread would set it
    int id = Pause::AddSource("full_screen_ad", [&] { return adShown.load(); });
    adShown = true;
    int updates = game->updates;
    Frames(3);
    EXPECT_TRUE(Pause::paused());
    EXPECT_EQ(game->updates, updates);
    Pause::SetPaused(true);  // the game's own pause on top: still one pause
    adShown = false;
    Frames(2);
    EXPECT_TRUE(Pause::paused());
    Pause::SetPaused(false);
    Frames(1);
    EXPECT_FALSE(Pause::paused());
    EXPECT_EQ(game->updates, updates + 1);
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_EQ(pauses[0]["paused"], true);
    EXPECT_EQ(pauses[0]["by"], Trace::Fields::array({"full_screen_ad"}));
    EXPECT_EQ(pauses[1]["paused"], false);

    Pause::RemoveSource(id);
    adShown = true;
    Frames(1);
    EXPECT_FALSE(Pause::paused());
}

}  // namespace
