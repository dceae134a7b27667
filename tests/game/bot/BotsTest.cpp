// The bots' owner runs the bot that plays once per physics step, however short the frames, and
// hands the screen over cleanly: a tap's release takes the next frame alone, a finger still on a
// drag is lifted when another bot, or nobody, takes over, and the human-model bot's new settings
// restart its random stream while it plays.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/bot/Bots.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

using gametest::GameSceneTest;
using Kind = engine::InputEvent::Kind;

class BotsTest : public GameSceneTest {
protected:
    // Runs one frame of `seconds`; returns what the bots injected before it.
    std::vector<Kind> Frame(float seconds = gametest::kFrame) {
        bots().BeforeFrame();
        std::vector<Kind> injected;
        for (const engine::InputEvent& event : engine::Input::pendingEvents()) injected.push_back(event.kind);
        engine().Frame(seconds);
        return injected;
    }
    // The platforms the body landed on in `seconds` of play.
    std::vector<int> Landings(float seconds) {
        size_t seen = events.size();
        for (int frame = 0; frame < static_cast<int>(seconds / gametest::kFrame); ++frame) Frame();
        std::vector<int> platforms;
        for (; seen < events.size(); ++seen) {
            if (events[seen]["event"] == "landing") platforms.push_back(events[seen]["platformIndex"].get<int>());
        }
        return platforms;
    }
};

TEST_F(BotsTest, ATapsReleaseTakesTheNextFrameAlone) {
    SetSavedLevel(6);
    LoadGame(2);
    bots().Choose(Bots::Choice::Lose);  // every attempt fails and is restarted by a tap
    const std::vector<Kind> press{Kind::PointerDown}, release{Kind::PointerUp};
    int taps = 0;
    std::vector<Kind> before;
    for (int frame = 0; frame < static_cast<int>(30.0f / gametest::kFrame); ++frame) {
        std::vector<Kind> now = Frame();
        for (size_t i = 0; i + 1 < now.size(); ++i) ASSERT_NE(now[i], Kind::PointerUp) << "frame " << frame;
        taps += before == press && now == release;
        before = now;
    }
    EXPECT_GE(taps, 4);
}

TEST_F(BotsTest, AFingerOnADragIsLiftedWhenAnotherBotOrNobodyTakesOver) {
    struct Case {
        Bots::Choice from, to;
    };
    const Case cases[] = {{Bots::Choice::Win, Bots::Choice::Off},
                          {Bots::Choice::Win, Bots::Choice::Human},
                          {Bots::Choice::Human, Bots::Choice::Off}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from) * 10 + static_cast<int>(c.to));
        SetSavedLevel(3);
        LoadGame(1);
        bots().Choose(c.from);
        int held = 0;  // frames the pointer has been down: a drag, not a tap
        for (int frame = 0; frame < static_cast<int>(30.0f / gametest::kFrame) && held < 3; ++frame) {
            Frame();
            held = engine::Input::GetMouseButton(0) ? held + 1 : 0;
        }
        ASSERT_EQ(held, 3) << "no drag";
        bots().Choose(c.to);
        Frame();
        EXPECT_FALSE(engine::Input::GetMouseButton(0));
        EndSession();
        StartSession();
    }
}

// In a window frames can be far shorter than a physics step: the bot still acts once per step
// (a tap's release aside, which comes in the next frame whatever its length).
TEST_F(BotsTest, FramesShorterThanAPhysicsStepGetOneActionPerStep) {
    SetSavedLevel(2);
    LoadGame(3);
    bots().Choose(Bots::Choice::Win);
    long long actedIn = -1;  // the physics step of the last frame with input
    int acted = 0;
    for (int frame = 0; frame < static_cast<int>(20.0f / gametest::kFrame) * 4; ++frame) {
        long long step = engine::PhysicsWorld::Current().stepCount();
        std::vector<Kind> injected = Frame(gametest::kFrame / 4.0f);
        if (injected.empty() || injected == std::vector<Kind>{Kind::PointerUp}) continue;
        ASSERT_NE(step, actedIn) << "frame " << frame;
        actedIn = step;
        ++acted;
    }
    EXPECT_GT(acted, 50);
}

TEST_F(BotsTest, NewHumanSettingsWhileItPlaysRestartItsRandomStream) {
    HumanBot::Settings settings;
    settings.seed = 5;
    SetSavedLevel(6);
    LoadGame(4);
    bots().SetHumanSettings(settings);
    bots().Choose(Bots::Choice::Human);
    std::vector<int> seeded = Landings(40.0f);
    EndSession();
    StartSession();

    HumanBot::Settings other = settings;
    other.seed = 6;
    SetSavedLevel(6);
    LoadGame(4);
    bots().SetHumanSettings(other);
    bots().Choose(Bots::Choice::Human);
    bots().SetHumanSettings(settings);  // as a script's human_bot line after --autoplay human
    ASSERT_GT(seeded.size(), 10u);
    EXPECT_EQ(Landings(40.0f), seeded);
}

}  // namespace
