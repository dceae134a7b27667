// The review prompts on the desktop review client: the four request rules in order, one request
// and one launch per run, the level stored at every finished launch, "srd" sent, and the pacing
// settings from the remote configuration.
#include <gtest/gtest.h>

#include <limits>

#include "engine/app/ScriptCommands.h"
#include "engine/device/PlayerPrefs.h"
#include "game/data/GameData.h"
#include "game/data/PlaySession.h"
#include "game/flow/GameManager.h"
#include "platform/services/AnalyticsManager.h"
#include "platform/services/AppReviewManager.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

using DorvPlatform::AppReviewManager;

class AppReviewManagerTest : public gametest::GameSceneTest {
protected:
    AppReviewManagerTest() { RegisterServiceCommands(); }
    // Sets the review client's error codes, as a script does.
    static void ReviewSdk(const nlohmann::json& value) {
        ASSERT_EQ(engine::ScriptCommands::Find("review_sdk")->check(value), "");
        ASSERT_EQ(engine::ScriptCommands::Find("review_sdk")->run(value), "");
    }
    // A level completion as the Game scene makes it: the new level saved, the request, then the
    // run's count raised.
    void Complete(int newLevel) {
        SetSavedLevel(newLevel);
        AppReviewManager::RequestReviewDialog();
        PlaySession::SetCountsForTests(PlaySession::GetLevelsCompletedSessionCount() + 1, 0);
        StepSeconds(0.5f);  // the request's latency
    }
    size_t Requests() const { return StepsNamed("request"); }
    size_t StepsNamed(const std::string& step) const {
        size_t n = 0;
        for (auto& line : Events("review")) n += line["step"] == step;
        return n;
    }
    // A new run of the application: the per-run state starts again, the stored level stays.
    void Restart() {
        int last = engine::PlayerPrefs::GetInt(AppReviewManager::k_lastReviewLevel);
        EndServices();
        DorvPlatform::ResetForTests();
        PlaySession::ResetForTests();
        ComposeServices(TestServiceSettings(engine::Application::persistentDataPath()));
        engine::PlayerPrefs::SetInt(AppReviewManager::k_lastReviewLevel, last);
        events.clear();
    }
    void LaunchAndFinish() {
        AppReviewManager::ShowReviewDialog();
        StepSeconds(1.1f);  // headless, the dialog ends after a second
    }
};

TEST_F(AppReviewManagerTest, TheRequestComesAtTheThirdCompletionOfARunFromTheMinimumLevel) {
    struct Case {
        int firstNewLevel;
        int requestAtCompletion;  // 0: none in five completions
    };
    // From 14 the saved level reaches 15 at the second completion, still too early in the run;
    // from 13 the third completion is the first at the minimum level itself.
    for (Case c : {Case{10, 0}, Case{13, 3}, Case{14, 3}, Case{15, 3}, Case{40, 3}}) {
        Restart();
        int at = 0;
        for (int i = 1; i <= 5 && !at; ++i) {
            Complete(c.firstNewLevel + i - 1);
            if (Requests() > 0) at = i;
        }
        EXPECT_EQ(at, c.requestAtCompletion) << c.firstNewLevel;
    }
}

TEST_F(AppReviewManagerTest, ALevelFourteenPlayerNeverGetsARequest) {
    for (int i = 0; i < 6; ++i) Complete(14);
    EXPECT_EQ(Requests(), 0u);
    EXPECT_FALSE(AppReviewManager::IsReviewDialogReady());
}

TEST_F(AppReviewManagerTest, AFinishedLaunchStoresTheLevelSendsSrdAndHoldsOffForTheInterval) {
    DorvPlatform::AnalyticsManager::Initialize();
    for (int level = 28; level <= 30; ++level) Complete(level);
    ASSERT_TRUE(AppReviewManager::IsReviewDialogReady());
    LaunchAndFinish();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(AppReviewManager::k_lastReviewLevel), 30);
    EXPECT_EQ(StepsNamed("finished"), 1u);
    auto sent = Events("analytics_event");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()["name"], "srd");
    EXPECT_FALSE(AppReviewManager::IsReviewDialogReady());

    Restart();
    for (int level = 45; level <= 49; ++level) Complete(level);  // below 30 + 20
    EXPECT_EQ(Requests(), 0u);
    Complete(50);
    EXPECT_EQ(Requests(), 1u);
}

// The interval runs from any stored level, the first level included.
TEST_F(AppReviewManagerTest, AReviewFinishedAtLevelOneHoldsOffTheNextForTheInterval) {
    AppReviewManager::reviewMinimalLevelsCompleted = 0;
    engine::PlayerPrefs::SetInt(AppReviewManager::k_lastReviewLevel, 1);
    for (int level = 18; level <= 20; ++level) Complete(level);  // below 1 + 20
    EXPECT_EQ(Requests(), 0u);
    Complete(21);
    EXPECT_EQ(Requests(), 1u);
}

// The largest interval (the prompt switched off remotely) holds off every later request: the
// level it adds to never wraps round to one already passed.
TEST_F(AppReviewManagerTest, TheLargestIntervalHoldsOffEveryLaterRequest) {
    AppReviewManager::reviewLevelInterval = std::numeric_limits<int>::max();
    engine::PlayerPrefs::SetInt(AppReviewManager::k_lastReviewLevel, 30);
    for (int level = 40; level <= 44; ++level) Complete(level);
    EXPECT_EQ(Requests(), 0u);
}

TEST_F(AppReviewManagerTest, AFailedRequestBlocksTheRestOfTheRunAndTheNextRunMayAskAgain) {
    ReviewSdk({{"requestError", 3}});
    for (int level = 20; level <= 25; ++level) Complete(level);
    EXPECT_EQ(Requests(), 1u);
    ASSERT_EQ(Events("review").back()["step"], "ready");
    EXPECT_EQ(Events("review").back()["code"], 3);
    EXPECT_FALSE(AppReviewManager::IsReviewDialogReady());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(AppReviewManager::k_lastReviewLevel), 0);

    Restart();  // the review client answers again
    for (int level = 26; level <= 28; ++level) Complete(level);
    EXPECT_EQ(Requests(), 1u);
    EXPECT_TRUE(AppReviewManager::IsReviewDialogReady());
}

TEST_F(AppReviewManagerTest, ShowingTwiceLaunchesOnceAndAFailedLaunchStillCountsAsShown) {
    ReviewSdk({{"launchError", 2}});
    for (int level = 15; level <= 17; ++level) Complete(level);
    AppReviewManager::ShowReviewDialog();
    AppReviewManager::ShowReviewDialog();
    StepSeconds(1.5f);
    EXPECT_EQ(StepsNamed("launch"), 1u);
    EXPECT_EQ(StepsNamed("finished"), 1u);
    EXPECT_EQ(Events("review").back()["code"], 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(AppReviewManager::k_lastReviewLevel), 17);
    for (int level = 18; level <= 40; ++level) Complete(level);
    EXPECT_EQ(Requests(), 1u);  // one request per run
}

}  // namespace
