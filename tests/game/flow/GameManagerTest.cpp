// The Game scene controller in the real Game scene: success and fall tests at their bounds,
// new best bounces, progress, the title across attempts, the tap that loads the scene again.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/HandOver.h"
#include "engine/device/DiskWriter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/data/PlaySession.h"
#include "game/shop/DiamondTally.h"
#include "game/scenes/GameTuning.h"
#include "platform/services/AnalyticsManager.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

class GameManagerTest : public gametest::GameSceneTest {
protected:
    void SetUp() override {
        LoadGame();
        gm = Find<GameManager>();
    }

    // Holds the body still at a height in front of the tower (a held body touches nothing).
    void PlaceBody(float y) {
        engine::GameObject* body = Object("Player");
        body->GetComponent<engine::Rigidbody>()->SetKinematic(true);
        body->transform().SetPosition({0.0f, y, -1.45f});
    }
    float FinishY() { return Object("FinishLine")->transform().position().y; }
    int Ends(bool success) {
        int n = 0;
        for (auto& end : Events("level_end")) n += end["success"] == success;
        return n;
    }
    // The attempt fails, and the card has been up long enough for a tap to act on it.
    void Fail() {
        PlaceBody(-10.0f);
        Step();
        StepSeconds(GameTuning::kPressSettleSeconds);
    }
    void Succeed() {
        PlaceBody(FinishY() + 1.0f);
        Step();
        StepSeconds(2.0f + GameTuning::kPressSettleSeconds + 0.05f);
    }
    int Loads() { return static_cast<int>(Events("scene_loaded").size()); }
    // The controller of the scene loaded last.
    void Reloaded() {
        Step();
        gm = Find<GameManager>();
    }
    glm::vec2 CentreOf(const std::string& name) { return engine::ScreenRectOf(*Object(name)).center(); }
    engine::AudioSource& JumpAudio() { return *Object("JumpAudio")->GetComponent<engine::AudioSource>(); }

    GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, AFreshInstallShowsLevelsZeroAndOne) {
    EXPECT_EQ(Object("LeftText")->GetComponent<engine::Text>()->text(), "0");
    EXPECT_EQ(Object("RightText")->GetComponent<engine::Text>()->text(), "1");
    EXPECT_EQ(Object("DiamondCount")->GetComponent<engine::Text>()->text(), "0");
    EXPECT_FALSE(IsActive("ProgressIndicator"));
    for (const char* shown : {"Title", "StartButtons", "PrivacyButton", "HoldToRotate"}) EXPECT_TRUE(IsActive(shown)) << shown;
    for (const char* hidden : {"TapToRestart", "TapToContinue", "SecondChance", "RateUsPanel", "RewardedAdCoinsButton"})
        EXPECT_FALSE(IsActive(hidden)) << hidden;
}

TEST_F(GameManagerTest, SucceedsOnlyAboveTheFinishLine) {
    PlaceBody(FinishY());
    Step(3);
    EXPECT_FALSE(gm->isGameOver());

    PlaceBody(FinishY() + 0.001f);
    Step();
    ASSERT_EQ(Ends(true), 1);
    EXPECT_EQ(Events("level_end")[0]["level"], 0);
    // The body stays 1.5 seconds, then goes.
    StepSeconds(1.45f);
    EXPECT_TRUE(IsActive("Player"));
    Step(4);
    EXPECT_FALSE(IsActive("Player"));
}

struct FallCase {
    float bestLanding;  // height of the last new best bounce (none when 0)
    float bodyHeight;
    bool fails;
};

std::ostream& operator<<(std::ostream& out, const FallCase& c) {
    return out << "best " << c.bestLanding << ", body " << c.bodyHeight;
}

class FallBoundTest : public GameManagerTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallBoundTest, FailsOnlyMoreThanFourAndAHalfBelowTheLastBestBounce) {
    gm->SetTotalHeight(10);
    if (GetParam().bestLanding > 0.0f) gm->Jumped({0, GetParam().bestLanding, -1.45f}, 2, 5.0f, 100.0f);
    PlaceBody(GetParam().bodyHeight);
    Step();
    EXPECT_EQ(Ends(false), GetParam().fails ? 1 : 0);
    EXPECT_EQ(IsActive("Player"), !GetParam().fails);  // deactivated in the same frame
    EXPECT_EQ(IsActive("TapToRestart"), GetParam().fails);
}

INSTANTIATE_TEST_SUITE_P(Bounds, FallBoundTest,
                         ::testing::Values(FallCase{0.0f, -4.5f, false}, FallCase{0.0f, -4.501f, true},
                                           FallCase{5.5f, 1.0f, false}, FallCase{5.5f, 0.999f, true}));

TEST_F(GameManagerTest, NewBestBouncesCompoundThePitchAndOtherLandingsResetIt) {
    gm->SetTotalHeight(10);
    for (float y : {1.0f, 3.5f, 6.0f}) gm->Jumped({0, y, -1.45f}, 1, 0.0f, 0.0f);
    EXPECT_NEAR(JumpAudio().pitch, 1.05f * 1.05f * 1.05f, 1e-5f);
    EXPECT_EQ(JumpAudio().playCount(), 3);

    gm->Jumped({0, 6.19f, -1.45f}, 2, 2.5f, 0.0f);  // less than 0.2 above the best
    EXPECT_FLOAT_EQ(JumpAudio().pitch, 1.0f);
    EXPECT_EQ(JumpAudio().playCount(), 4);
    EXPECT_FLOAT_EQ(gm->GetLastHeight(), 6.0f);
    EXPECT_EQ(gm->GetLastPlatformIndex(), 1);

    gm->Jumped({0, 6.2f, -1.45f}, 3, 5.0f, 0.0f);  // exactly 0.2 above: a new best
    EXPECT_FLOAT_EQ(JumpAudio().pitch, 1.05f);
    EXPECT_FLOAT_EQ(gm->GetLastHeight(), 6.2f);
    auto landings = Events("landing");
    ASSERT_EQ(landings.size(), 5u);
    EXPECT_EQ(landings[3]["newBest"], false);
    EXPECT_EQ(landings[4]["newBest"], true);
    EXPECT_EQ(landings[4]["platformIndex"], 3);
}

TEST_F(GameManagerTest, ProgressOfPlatformTenOfTwentyIsHalf) {
    gm->SetTotalHeight(20);
    gm->Jumped({0.0f, 25.5f, -1.45f}, 10, 25.0f, 40.0f);
    EXPECT_FLOAT_EQ(Object("ProgressBar")->GetComponent<engine::Image>()->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(gm->GetBackgroundAlpha(), 0.35f);
    EXPECT_FLOAT_EQ(Object("BackgroundParticles")->GetComponent<engine::ParticleSystem>()->emissionRateOverTime, 2.0f);
    engine::GameObject* plus = Object("PlusEffect");
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->transform().parent(), nullptr);
    const glm::vec3 at = plus->transform().position();  // beside the body, along x only
    EXPECT_NEAR(at.x, 0.7f, 1e-5f);
    EXPECT_NEAR(at.y, 25.5f, 1e-5f);
    EXPECT_NEAR(at.z, -1.45f, 1e-5f);

    // The overlay darkens toward the target by its speed, and stops within one step past it.
    auto* overlay = Object("BackgroundOverlay")->GetComponent<engine::Image>();
    float before = overlay->color.a;
    Step();
    EXPECT_NEAR(overlay->color.a - before, gm->backgroundAlphaSpeed * gametest::kFrame, 1e-5f);
    StepSeconds(5.0f);
    EXPECT_GE(overlay->color.a, 0.35f);
    EXPECT_LE(overlay->color.a, 0.35f + gm->backgroundAlphaSpeed * gametest::kFrame + 1e-5f);
}

TEST_F(GameManagerTest, TheTitleStaysHiddenOverRetriesUntilALevelIsCompleted) {
    gm->HideTitle();
    EXPECT_EQ(Object("Title")->GetComponent<engine::Animator>()->TriggerCount("Hide"), 1);
    EXPECT_TRUE(IsActive("ProgressIndicator"));
    for (const char* hidden : {"StartButtons", "PrivacyButton", "HoldToRotate"}) EXPECT_FALSE(IsActive(hidden)) << hidden;
    gm->HideTitle();
    EXPECT_EQ(Object("Title")->GetComponent<engine::Animator>()->TriggerCount("Hide"), 1);

    // A retry opens without the title; one that fails before any high landing keeps it so.
    for (int retry = 0; retry < 2; ++retry) {
        Fail();
        Tap(OpenPoint());
        Reloaded();
        EXPECT_FALSE(IsActive("Title")) << retry;
        EXPECT_FALSE(IsActive("PrivacyButton")) << retry;
        EXPECT_TRUE(IsActive("StartButtons")) << retry;
        EXPECT_TRUE(PlaySession::GetHideTitleOnStart());
    }

    // A completed level brings the title back for the next one.
    Succeed();
    Tap(OpenPoint());
    Reloaded();
    EXPECT_TRUE(IsActive("Title"));
    EXPECT_TRUE(IsActive("PrivacyButton"));
    EXPECT_FALSE(PlaySession::GetHideTitleOnStart());
}

TEST_F(GameManagerTest, APressOnAControlDoesNotRestart) {
    Fail();
    // The failure card clears the menu away; the rule holds for any control that is up, so the
    // test brings the privacy control back.
    Object("PrivacyButton")->SetActive(true);
    int loads = Loads();
    Tap(CentreOf("PrivacyButton"));  // opens the consent dialog
    Step();
    EXPECT_EQ(Loads(), loads);
    Tap(OpenPoint());  // on the dialog's backdrop
    Tap(CentreOf("ConsentDeclineButton"));  // the choice closes it, once on the disk
    Step(3);
    EXPECT_EQ(Loads(), loads);
    Tap(OpenPoint());
    EXPECT_EQ(Loads(), loads + 1);
}

// A tap prompt takes a press only once it has been up for a person's reaction time: a tap that
// lands as it appears was aimed at what was there before (a late "No thanks", a steering thumb).
TEST_F(GameManagerTest, APressAsThePromptAppearsDoesNotLoadTheScene) {
    struct Case {
        bool success;
        int framesAfterThePrompt;
        bool loads;
    };
    const int settle = static_cast<int>(GameTuning::kPressSettleSeconds * 60.0f + 0.5f);
    const Case cases[] = {{false, 0, false}, {false, settle - 2, false}, {false, settle, true},
                          {true, 0, false},  {true, settle - 2, false},  {true, settle, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.success ? "continue" : "restart") << " after "
                                          << c.framesAfterThePrompt << " frames");
        LoadGame();
        gm = Find<GameManager>();
        PlaceBody(c.success ? FinishY() + 1.0f : -10.0f);
        const char* prompt = c.success ? "TapToContinue" : "TapToRestart";
        for (int i = 0; i < 900 && !IsActive(prompt); ++i) Step();  // an interstitial may come first
        ASSERT_TRUE(IsActive(prompt));
        Step(c.framesAfterThePrompt);
        int loads = Loads();
        Tap(OpenPoint());
        EXPECT_EQ(Loads(), loads + (c.loads ? 1 : 0));
    }
}

TEST_F(GameManagerTest, ACompletedLevelSavesAndTheFirstPressAfterThePromptLoadsTheNext) {
    DorvPlatform::AnalyticsManager::Initialize();
    StepSeconds(0.35f);  // analytics ready: the completion is reported with the new level
    events.clear();
    PlaceBody(FinishY() + 1.0f);
    Step();
    int loads = Loads();
    for (int i = 0; i < 5; ++i) {
        StepSeconds(0.35f);
        Tap(OpenPoint());  // within the 2 seconds before the prompt
    }
    EXPECT_EQ(Loads(), loads);
    EXPECT_FALSE(IsActive("TapToContinue"));
    StepSeconds(0.2f);
    EXPECT_TRUE(IsActive("TapToContinue"));
    StepSeconds(GameTuning::kPressSettleSeconds);
    EXPECT_EQ(GameData::GetLevel(), 1);
    EXPECT_EQ(PlaySession::GetLevelsCompletedSessionCount(), 1);
    ASSERT_EQ(Events("analytics_event").size(), 1u);
    EXPECT_EQ(Events("analytics_event")[0]["name"], "level_up");
    EXPECT_EQ(Events("analytics_event")[0]["params"], nlohmann::json::parse(R"([["level",1]])"));

    Tap(OpenPoint());
    EXPECT_EQ(Loads(), loads + 1);
    Reloaded();
    EXPECT_EQ(Object("LeftText")->GetComponent<engine::Text>()->text(), "1");
    EXPECT_EQ(Object("RightText")->GetComponent<engine::Text>()->text(), "2");
    EXPECT_EQ(Events("level_built").back()["level"], 1);
}

// Nothing tells of a completed level before its save is on the disk: with the disk held (as a
// slow phone's flush would), frames go on, and the report, the review request, the counters and
// the card all wait; once the files are kept they follow in that order, the card still 2.0 s after
// the finish when the disk was quick enough.
TEST_F(GameManagerTest, WhatFollowsALevelsSaveWaitsUntilTheSaveIsOnTheDisk) {
    DorvPlatform::AnalyticsManager::Initialize();
    StepSeconds(0.35f);
    engine::HandOver::SetRealTime(true);  // as in the window: no frame waits for the held disk
    std::mutex mutex;
    std::condition_variable written;
    std::function<void(const std::string&)> keep;
    engine::DiskWriter::SetKeepStep([&](std::function<void(const std::string&)> kept) {
        std::lock_guard lock(mutex);
        keep = std::move(kept);
        written.notify_all();
    });
    events.clear();
    PlaceBody(FinishY() + 1.0f);
    Step();
    StepSeconds(3.0f);
    ASSERT_EQ(Events("save_queued").size(), 1u);
    EXPECT_TRUE(Events("analytics_event").empty());
    EXPECT_EQ(PlaySession::GetLevelsCompletedSessionCount(), 0);
    EXPECT_FALSE(IsActive("TapToContinue"));
    EXPECT_FALSE(gm->isWaitingForTap());
    {
        // Written (the writer may still be at it after these quick frames); kept from here on.
        std::unique_lock lock(mutex);
        written.wait(lock, [&] { return static_cast<bool>(keep); });
        engine::DiskWriter::SetKeepStep(nullptr);
        keep("");
    }
    Step();
    EXPECT_EQ(PlaySession::GetLevelsCompletedSessionCount(), 1);
    ASSERT_EQ(Events("analytics_event").size(), 1u);
    EXPECT_EQ(Events("analytics_event")[0]["name"], "level_up");
    std::vector<std::string> order;
    for (auto& line : events) {
        std::string name = line["event"];
        if (name == "save_written" || name == "analytics_event") order.push_back(name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"save_written", "analytics_event"}));
    EXPECT_TRUE(IsActive("TapToContinue")) << "the disk took longer than the card's wait: shown at once";
    engine::HandOver::SetRealTime(false);
}

TEST_F(GameManagerTest, OnSuccessTheNextCircleTakesTheCurrentColour) {
    auto* left = Object("LeftCircle")->GetComponent<engine::Image>();
    auto* right = Object("RightCircle")->GetComponent<engine::Image>();
    ASSERT_NE(left->color, right->color);
    gm->HideTitle();
    PlaceBody(FinishY() + 1.0f);
    Step();
    EXPECT_EQ(right->color, left->color);
    EXPECT_TRUE(IsActive("RightBackground"));
    EXPECT_FALSE(IsActive("ProgressIndicator"));
    EXPECT_EQ(Object("LevelDoneText")->GetComponent<engine::Animator>()->TriggerCount("Show"), 1);
    EXPECT_EQ(Object("Victory")->GetComponent<engine::AudioSource>()->playCount(), 1);
    EXPECT_EQ(Object("Confetti")->GetComponent<engine::ParticleSystem>()->playCount(), 1);
}

TEST_F(GameManagerTest, DiamondsOfAFailedAttemptStayInTheRecord) {
    gm->AddCoins(3);
    Fail();
    Tap(OpenPoint());
    Reloaded();
    EXPECT_EQ(GameData::GetCoins(), 3);
    EXPECT_EQ(Object("DiamondCount")->GetComponent<engine::Text>()->text(), "3");
}

// The counter follows the record, whoever adds to it: a diamond picked up ticks it over at once,
// diamonds that come in one go (a reward) roll up from the count before, and a scene that is
// gone no longer listens.
TEST_F(GameManagerTest, TheDiamondCounterFollowsTheRecordAndRollsForAHandful) {
    auto* counter = Object("DiamondCount")->GetComponent<engine::Text>();
    auto* tally = counter->gameObject().GetComponent<DiamondTally>();
    ASSERT_NE(tally, nullptr);
    GameData::AddCoins(1);  // as a platform's diamond does
    EXPECT_EQ(counter->text(), "1");
    EXPECT_FALSE(tally->rolling());
    GameData::AddCoins(20);  // as the rewarded diamonds do
    EXPECT_TRUE(tally->rolling());
    EXPECT_EQ(counter->text(), "1") << "the roll starts from the count before";
    StepSeconds(1.0f);
    EXPECT_FALSE(tally->rolling());
    EXPECT_EQ(counter->text(), "21");

    size_t listeners = GameData::CoinsChanged().Size();
    Fail();
    Tap(OpenPoint());
    Reloaded();
    EXPECT_EQ(GameData::CoinsChanged().Size(), listeners) << "the scene before still listens";
}

TEST_F(GameManagerTest, FailuresAreCountedUntilTheNextCompletedLevel) {
    for (int i = 0; i < 2; ++i) {
        Fail();
        Tap(OpenPoint());
        Reloaded();
    }
    EXPECT_EQ(PlaySession::GetLevelsFailedSessionCount(), 2);
    Succeed();
    EXPECT_EQ(PlaySession::GetLevelsFailedSessionCount(), 0);
    EXPECT_EQ(PlaySession::GetLevelsCompletedSessionCount(), 1);
}

// Without a loaded rewarded advertisement neither the second chance nor the diamonds are offered.
TEST_F(GameManagerTest, WithoutARewardedAdvertisementNothingIsOffered) {
    SetSavedLevel(3);
    Fail();
    Tap(OpenPoint());
    Reloaded();
    EXPECT_FALSE(IsActive("RewardedAdCoinsButton"));
    gm->SetTotalHeight(30);
    gm->Jumped({0.0f, 18.0f, -1.45f}, 7, 17.5f, 180.0f);
    gm->HideTitle();  // in play: the progress shows until the attempt ends
    ASSERT_TRUE(IsActive("ProgressIndicator"));
    PlaceBody(18.0f - 4.6f);
    Step();
    EXPECT_FALSE(IsActive("SecondChance"));
    EXPECT_TRUE(IsActive("TapToRestart"));
    EXPECT_FALSE(IsActive("ProgressIndicator"));
    EXPECT_FALSE(PlaySession::IsRewardedAdCoinsReady());
}

}  // namespace
