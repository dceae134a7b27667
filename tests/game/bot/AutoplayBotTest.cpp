// The bot plays the real Game scene with the real physics: it must complete levels without a
// failure in "win" mode, and fail every attempt (restarting each by a tap) in "lose" mode.
#include <gtest/gtest.h>

#include "engine/app/ScriptCommands.h"
#include "game/bot/Bots.h"
#include "game/data/PlaySession.h"
#include "game/scripting/BotCommands.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

using gametest::GameSceneTest;

// Runs the game scene frame by frame under a bot and judges the run from the events it recorded. A
// test sets the seed or the saved level first, then calls Play, which loads the scene and steps
// it, and afterwards reads the level_end and scene_loaded events and the session's failure count.
class AutoplayBotTest : public GameSceneTest {
protected:
    // Plays with the bot until `levels` levels end in success or `seconds` of game time pass.
    void Play(Bots::Choice choice, int levels, float seconds) {
        bots().Choose(choice);
        LoadGame(seed);
        // The cast drops any partial frame. This cap ends the loop even when the bot never
        // completes a level.
        long long frames = static_cast<long long>(seconds / gametest::kFrame);
        int completed = 0;
        size_t seen = 0;
        for (long long i = 0; i < frames && completed < levels; ++i) {
            bots().BeforeFrame();
            engine().Frame(gametest::kFrame);
            // `seen` carries over between frames, so each event is examined once. A failed
            // level_end leaves `completed` as it was.
            for (; seen < events.size(); ++seen) {
                completed += events[seen]["event"] == "level_end" && events[seen]["success"] == true;
            }
        }
    }
    int Count(bool success) const {
        int n = 0;
        for (auto& end : Events("level_end")) n += end["success"] == success;
        return n;
    }

    // Play passes this to LoadGame, so a test has to change it before calling Play.
    uint64_t seed = 1;
};

struct WinRun {
    uint64_t seed;
    int levels;
};

// GoogleTest prints the parameter with this operator; without it, a failing case would show the
// struct as raw bytes.
std::ostream& operator<<(std::ostream& out, const WinRun& run) {
    return out << "seed " << run.seed << ", " << run.levels << " levels";
}

class AutoplayWinTest : public AutoplayBotTest, public ::testing::WithParamInterface<WinRun> {};

TEST_P(AutoplayWinTest, CompletesLevelsInOrderWithoutAFailure) {
    seed = GetParam().seed;
    int levels = GetParam().levels;
    Play(Bots::Choice::Win, levels, 4000.0f);

    auto ends = Events("level_end");
    // Stops the test before the loop can index past the end. It also catches a failed attempt,
    // which would add a level_end beyond the successes Play waits for.
    ASSERT_EQ(static_cast<int>(ends.size()), levels) << "seed " << seed;
    for (int i = 0; i < levels; ++i) {
        EXPECT_EQ(ends[static_cast<size_t>(i)]["success"], true) << "level " << i << ", seed " << seed;
        EXPECT_EQ(ends[static_cast<size_t>(i)]["level"], i);
    }
    EXPECT_EQ(PlaySession::GetLevelsFailedSessionCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplayWinTest,
                         ::testing::Values(WinRun{1, 30}, WinRun{2, 12}, WinRun{3, 12}, WinRun{4, 12}),
                         [](const auto& info) { return "Seed" + std::to_string(info.param.seed); });

TEST_F(AutoplayBotTest, LoseFailsEveryAttemptAndRestartsItByATap) {
    SetSavedLevel(6);
    // One success would end the run early, so a bot that keeps losing plays the full 30 seconds.
    Play(Bots::Choice::Lose, 1, 30.0f);

    EXPECT_EQ(Count(true), 0);
    int failures = Count(false);
    EXPECT_GE(failures, 5);
    for (auto& end : Events("level_end")) EXPECT_EQ(end["level"], 6);
    // Every failure but perhaps the last was followed by a reload of the scene.
    int loads = static_cast<int>(Events("scene_loaded").size());
    // The first load starts the run and is no restart: 5 failures need at least 4 reloads, so 5
    // loads.
    EXPECT_GE(loads - 1, failures - 1);
    EXPECT_GE(PlaySession::GetLevelsFailedSessionCount(), failures - 1);
}

TEST_F(AutoplayBotTest, ScriptCommandChoosesTheBotAndRejectsOthers) {
    RegisterBotCommands(bots());
    const auto* autoplay = engine::ScriptCommands::Find("autoplay");
    ASSERT_NE(autoplay, nullptr);
    EXPECT_EQ(autoplay->run("lose"), "");
    EXPECT_EQ(bots().choice(), Bots::Choice::Lose);
    EXPECT_EQ(autoplay->run("win"), "");
    EXPECT_EQ(bots().choice(), Bots::Choice::Win);
    EXPECT_EQ(autoplay->run("off"), "");
    EXPECT_EQ(bots().choice(), Bots::Choice::Off);
    EXPECT_NE(autoplay->check("fast"), "");
    EXPECT_NE(autoplay->check(3), "");
    // The bot is already Off here, so the refused word must leave that choice unchanged.
    EXPECT_NE(autoplay->run("fast"), "");
    EXPECT_EQ(bots().choice(), Bots::Choice::Off);
}

}  // namespace
