// The Game scene's offers that involve rewarded ads, on the composed ad SDK stand-in: the second
// chance (when it is offered, its countdown, the restore through real physics), the rewarded
// diamonds and their interval across scene loads, and the interstitial shortly after each load.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "app/AdsComposition.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/data/PlaySession.h"
#include "game/flow/ResumeBeat.h"
#include "game/level/Platform.h"
#include "game/level/RotateLevel.h"
#include "game/shop/PlayerShop.h"
#include "platform/ads/AdsManager.h"
#include "platform/services/AppReviewManager.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

using sdk::ads::AdKind;

class SecondChanceTest : public gametest::GameSceneTest {
protected:
    // The Game scene at `level`, run until the SDK is up and a rewarded ad has loaded.
    void LoadAt(int level) {
        SetSavedLevel(level);
        LoadGame();
        StepSeconds(1.2f);
        gm = Find<GameManager>();
    }
    engine::GameObject* Body() { return Object("Player"); }
    engine::Rigidbody* BodyRb() { return Body()->GetComponent<engine::Rigidbody>(); }
    void HoldBody(float y) {
        BodyRb()->SetKinematic(true);
        Body()->transform().SetPosition({0.0f, y, -1.45f});
    }
    // A new best bounce on platform `index` at height 18, as the body reports it.
    void BestBounceOn(int index) {
        gm->SetTotalHeight(30);
        gm->Jumped({0.0f, 18.0f, -1.45f}, index, 17.5f, 40.0f);
    }
    // Held there for the frame of the test, then a dynamic body again, as a falling one is.
    void FallBelowTheLimit() {
        HoldBody(gm->GetLastHeight() - 4.6f);
        Step();
        BodyRb()->SetKinematic(false);
    }
    float Ring() { return Object("SecondChanceTimer")->GetComponent<engine::Image>()->fillAmount; }
    const Platform* PlatformAt(int index) {
        for (const Platform* p : engine().FindObjectsOfType<Platform>())
            if (p->platformIndex == index) return p;
        return nullptr;
    }
    engine::Transform& Level() { return Find<RotateLevel>()->transform(); }
    double Now() const { return engine::Time::time; }
    // Frames until a log line with `text` appears; false after `seconds`.
    bool RunUntilLog(const std::string& text, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            for (auto& line : Events("log"))
                if (line["text"] == text) return true;
            Step();
        }
        return false;
    }

    GameManager* gm = nullptr;
};

TEST_F(SecondChanceTest, OfferedOnlyFromPlatformFiveAtLevelThreeWithARewardedAdLoaded) {
    struct Case {
        const char* name;
        int level, platform;
        bool adFills, offered;
    };
    const Case cases[] = {
        {"no ad loaded", 3, 9, false, false},  // first: once loaded, an ad stays loaded across scenes
        {"platform 4", 3, 4, true, false},
        {"platform 5", 3, 5, true, true},
        {"saved level 2", 2, 9, true, false},
    };
    for (const Case& c : cases) {
        AdsStandIn()->SetLoadOutcomes(AdKind::Rewarded, std::vector<std::string>(c.adFills ? 0 : 3, "No fill"));
        LoadAt(c.level);
        BestBounceOn(c.platform);
        FallBelowTheLimit();
        EXPECT_EQ(IsActive("SecondChance"), c.offered) << c.name;
        EXPECT_EQ(IsActive("TapToRestart"), !c.offered) << c.name;
    }
}

TEST_F(SecondChanceTest, TheRingEmptiesOverTheCountdownThenTheAttemptEnds) {
    LoadAt(3);
    ASSERT_FLOAT_EQ(gm->waitTimeSecondChance, 5.0f);
    BestBounceOn(6);
    FallBelowTheLimit();
    ASSERT_TRUE(IsActive("SecondChance"));
    int failures = PlaySession::GetLevelsFailedSessionCount();
    Step(120);  // 2 s
    EXPECT_NEAR(Ring(), (5.0f - 2.0f) / 5.0f, 1e-4f);
    Step(179);  // just under 5 s
    EXPECT_TRUE(IsActive("SecondChance"));
    EXPECT_NEAR(Ring(), 1.0f / 300.0f, 1e-4f);
    Step(2);  // the frame times now sum to more than 5 s
    EXPECT_FALSE(IsActive("SecondChance"));
    EXPECT_TRUE(IsActive("TapToRestart"));
    EXPECT_EQ(PlaySession::GetLevelsFailedSessionCount(), failures + 1);
}

// "No thanks" ends the offer on the frame of the press, as the countdown's end does: the prompt
// to restart, the failure counted, no ad; a tap then restarts the level.
TEST_F(SecondChanceTest, NoThanksEndsTheCountdownAtOnce) {
    LoadAt(3);
    BestBounceOn(6);
    FallBelowTheLimit();
    ASSERT_TRUE(IsActive("SecondChance"));
    int failures = PlaySession::GetLevelsFailedSessionCount();
    Step(30);
    Press("SecondChanceNoThanksButton");
    EXPECT_FALSE(IsActive("SecondChance"));
    EXPECT_TRUE(IsActive("TapToRestart"));
    EXPECT_TRUE(gm->isWaitingForTap());
    EXPECT_EQ(PlaySession::GetLevelsFailedSessionCount(), failures + 1);
    Step(400);  // past where the countdown would have ended: nothing is counted twice
    EXPECT_EQ(PlaySession::GetLevelsFailedSessionCount(), failures + 1);
    EXPECT_TRUE(Events("ad_show").empty() || Events("ad_show").back()["kind"] != "rewarded");
    size_t loads = Events("scene_loaded").size();
    Tap(OpenPoint());
    EXPECT_EQ(Events("scene_loaded").size(), loads + 1);
}

// The body lands for real on a platform of a turned level, so the turn it reports is what the
// player body hands over; the restore must bring that platform back under the body wherever the
// level was turned since.
TEST_F(SecondChanceTest, AnEarnedRewardPutsTheBodyBackAboveItsPlatformAndItLandsThere) {
    LoadAt(3);
    const Platform* target = PlatformAt(6);
    ASSERT_TRUE(target);
    float turn = target->transform().localEulerAngles().y;
    float platformY = target->transform().position().y;
    ASSERT_GT(std::abs(std::remainder(turn, 180.0f)), 10.0f) << "choose a seed whose platform 6 is turned";
    Level().SetEulerAngles({0.0f, 180.0f - turn, 0.0f});
    HoldBody(platformY + 1.0f);
    Step();
    BodyRb()->SetKinematic(false);
    StepSeconds(0.5f);
    ASSERT_EQ(gm->GetLastPlatformIndex(), 6);

    Level().SetEulerAngles({0.0f, 250.0f, 0.0f});  // the player turned on, then fell
    FallBelowTheLimit();
    ASSERT_TRUE(IsActive("SecondChance"));
    Press("SecondChanceButton");
    ASSERT_TRUE(RunUntilLog("SecondChance", 4.0f));
    double started = Now();
    EXPECT_FALSE(gm->isGameOver());
    EXPECT_NEAR(std::remainder(Level().eulerAngles().y - (180.0f - turn), 360.0f), 0.0f, 0.01f);
    EXPECT_NEAR(Body()->transform().position().y, platformY + 1.0f, 1e-4f);
    EXPECT_FALSE(Body()->activeSelf());
    EXPECT_TRUE(Find<RotateLevel>()->isInputDisabled());

    while (Now() < started + 0.1 - 1e-6) {
        EXPECT_FALSE(Body()->activeSelf()) << Now() - started;
        Step();
    }
    EXPECT_TRUE(Body()->activeSelf());
    EXPECT_TRUE(BodyRb()->isKinematic());
    while (Now() < started + 0.25 - 1e-6) {
        EXPECT_TRUE(BodyRb()->isKinematic()) << Now() - started;
        EXPECT_NEAR(Body()->transform().position().y, platformY + 1.0f, 1e-4f);
        Step();
    }
    EXPECT_FALSE(BodyRb()->isKinematic());
    EXPECT_FALSE(Find<RotateLevel>()->isInputDisabled());
    EXPECT_NEAR(BodyRb()->velocity().y, 0.0f, 0.5f);  // from rest, not with the speed of its fall

    size_t landings = Events("landing").size();
    StepSeconds(1.0f);
    auto all = Events("landing");
    ASSERT_GT(all.size(), landings);
    EXPECT_EQ(all[landings]["platformIndex"], 6);
    EXPECT_FALSE(gm->isGameOver());
}

TEST_F(SecondChanceTest, WithoutTheRewardOrOnASecondFallTheAttemptEnds) {
    LoadAt(3);
    BestBounceOn(7);
    AdsStandIn()->SetNextShow(AdKind::Rewarded, {1.0, std::nullopt, std::nullopt});  // closed before a reward
    FallBelowTheLimit();
    int failures = PlaySession::GetLevelsFailedSessionCount();
    Press("SecondChanceButton");
    // From the press to the failure card the screen is never a bare tower: the ad, then, while
    // the controller waits for a late reward, the card with its waiting sign instead of its offer.
    bool waitedAfterTheAd = false;
    for (int frame = 0; frame < 300 && !IsActive("TapToRestart"); ++frame) {
        bool ad = DorvPlatform::AdsManager::IsShowingFullScreenAd();
        EXPECT_TRUE(ad || (IsActive("SecondChanceWaiting") && !IsActive("SecondChanceChoice"))) << "frame " << frame;
        waitedAfterTheAd = waitedAfterTheAd || !ad;
        Step();
    }
    EXPECT_TRUE(waitedAfterTheAd);
    ASSERT_TRUE(IsActive("TapToRestart"));
    EXPECT_FALSE(IsActive("SecondChance"));
    auto logs = Events("log");
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](auto& line) { return line["text"] == "NoSecondChance"; }));
    StepSeconds(0.5f);  // the attempt stays over: one failure, one end
    EXPECT_TRUE(gm->isGameOver());
    EXPECT_EQ(PlaySession::GetLevelsFailedSessionCount(), failures + 1);
    EXPECT_EQ(Events("level_end").size(), 1u);

    Tap(OpenPoint());  // the next attempt: an earned second chance, then a second fall
    Step();
    gm = Find<GameManager>();
    StepSeconds(1.0f);
    BestBounceOn(7);
    FallBelowTheLimit();
    Press("SecondChanceButton");
    ASSERT_TRUE(RunUntilLog("OnRewardedAdSecondChanceCompleteMethod True", 4.0f));
    StepSeconds(1.0f + ResumeBeat::kSeconds);
    // A rewarded ad is loaded again, so only the one offer per attempt stands in the way.
    ASSERT_TRUE(DorvPlatform::AdsManager::Instance().IsRewardedAdReady());
    FallBelowTheLimit();
    EXPECT_FALSE(IsActive("SecondChance"));
    EXPECT_TRUE(IsActive("TapToRestart"));
}

// The card appears under a thumb that was steering: a tap that lands in its first moments was
// aimed at the tower and takes neither answer; once the card has been seen, a tap answers.
TEST_F(SecondChanceTest, ATapAsTheCardAppearsTakesNeitherAnswer) {
    LoadAt(3);
    BestBounceOn(7);
    FallBelowTheLimit();
    ASSERT_TRUE(IsActive("SecondChance"));
    for (const char* control : {"SecondChanceButton", "SecondChanceNoThanksButton"}) {
        Tap(engine::ScreenRectOf(*Object(control)).center());
        EXPECT_TRUE(gm->isOfferingSecondChance()) << control;
    }
    EXPECT_TRUE(Events("ad_show").empty());
    Press("SecondChanceNoThanksButton");
    EXPECT_FALSE(IsActive("SecondChance"));
    EXPECT_TRUE(IsActive("TapToRestart"));
}

TEST_F(SecondChanceTest, TheDiamondsOfferWaitsThreeHundredSecondsAcrossSceneLoads) {
    LoadAt(3);
    EXPECT_FALSE(IsActive("RewardedAdCoinsButton"));  // no ad had loaded at the scene's first frame
    LoadGame();
    ASSERT_TRUE(IsActive("RewardedAdCoinsButton"));
    EXPECT_TRUE(IsActive("RewardedAdCoinsAdMark")) << "it says that it plays an ad";
    engine::Time::time = 100.0;
    int coins = GameData::GetCoins();
    Press("RewardedAdCoinsButton");
    EXPECT_FALSE(IsActive("RewardedAdCoinsButton"));
    StepSeconds(3.5f);  // the ad plays to its reward
    EXPECT_EQ(GameData::GetCoins(), coins + 20);
    // The reward sound played and the count rolled up through the numbers between to the new count.
    bool rewardSound = false;
    for (auto& line : Events("audio")) rewardSound = rewardSound || line["object"] == "Diamonds";
    EXPECT_TRUE(rewardSound);
    std::vector<int> shown;
    for (auto& line : Events("ui_text"))
        if (line["object"] == "DiamondCount") shown.push_back(std::stoi(line["text"].get<std::string>()));
    auto rollStart = std::find(shown.begin(), shown.end(), coins);
    ASSERT_NE(rollStart, shown.end());
    EXPECT_GT(std::count_if(rollStart, shown.end(), [&](int n) { return n > coins && n < coins + 20; }), 2);
    EXPECT_EQ(shown.back(), coins + 20);

    for (double at : {150.0, 399.5, 400.5}) {
        engine::Time::time = at;
        LoadGame();
        Step(60);  // a rewarded ad is loaded again
        EXPECT_EQ(IsActive("RewardedAdCoinsButton"), at >= 400.0) << at;
    }
    // Taking the offer elsewhere (the hat shop) starts the same interval.
    engine::Time::time = 500.0;
    PlaySession::UpdateLastRewardedAdCoinsTime();
    LoadGame();
    EXPECT_FALSE(IsActive("RewardedAdCoinsButton"));
    // Taken within the first second of the run, the offer still counts as taken.
    engine::Time::time = 0.5;
    PlaySession::UpdateLastRewardedAdCoinsTime();
    engine::Time::time = 200.0;
    EXPECT_FALSE(PlaySession::IsRewardedAdCoinsReady());
    engine::Time::time = 300.5;
    EXPECT_TRUE(PlaySession::IsRewardedAdCoinsReady());
}

// The diamonds offer's outcomes: only an earned reward adds 20; the control shows from saved
// level 3 with a rewarded ad loaded; the interval starts whatever the outcome.
TEST_F(SecondChanceTest, TheDiamondsOfferAddsTwentyOnlyForAnEarnedReward) {
    struct Case {
        const char* name;
        int level;
        bool adLoads;
        sdk::ads::ShowPlan plan;
        bool offered;
        int added;
    };
    const Case cases[] = {
        {"earned", 3, true, {2.0, 1.5, std::nullopt}, true, 20},
        {"closed early", 3, true, {1.0, std::nullopt, std::nullopt}, true, 0},
        {"failed to show", 3, true, {std::nullopt, std::nullopt, "Internal"}, true, 0},
        {"nothing loaded", 3, false, {}, false, 0},
        {"saved level 2", 2, true, {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndSession();
        StartSession();
        AdsStandIn()->SetLoadOutcomes(AdKind::Rewarded, std::vector<std::string>(c.adLoads ? 0 : 3, "No fill"));
        LoadAt(c.level);
        LoadGame();  // the control is decided at the scene's first frame, now with the ad loaded
        gm = Find<GameManager>();
        EXPECT_EQ(IsActive("RewardedAdCoinsButton"), c.offered);
        if (!c.offered && c.adLoads) continue;  // nothing to press
        AdsStandIn()->SetNextShow(AdKind::Rewarded, c.plan);
        int coins = GameData::GetCoins();
        engine::Time::time = 50.0;
        gm->ShowRewardedAdForCoins();
        StepSeconds(4.0f);
        EXPECT_EQ(GameData::GetCoins(), coins + c.added);
        EXPECT_EQ(gm->diamondCount->text(), std::to_string(coins + c.added));
        EXPECT_FALSE(IsActive("RewardedAdCoinsButton"));
        engine::Time::time = 349.9;  // the interval runs from the press whatever came of it
        EXPECT_FALSE(PlaySession::IsRewardedAdCoinsReady());
        engine::Time::time = 350.0;  // 300 s after it: offered again
        EXPECT_EQ(PlaySession::IsRewardedAdCoinsReady(), c.adLoads);
    }
}

// The SDK does not order the reward and the close: a reward that comes after the close, when a tap
// has already loaded the scene again, still belongs to the record, and the new scene shows it.
TEST_F(SecondChanceTest, ARewardThatComesAfterTheSceneWasLoadedAgainStillReachesTheRecord) {
    LoadAt(3);
    LoadGame();
    gm = Find<GameManager>();  // the scene loaded just now, not the one LoadAt found
    ASSERT_TRUE(IsActive("RewardedAdCoinsButton"));
    int coins = GameData::GetCoins();
    AdsStandIn()->SetNextShow(AdKind::Rewarded, {1.0, 1.7, std::nullopt});
    Press("RewardedAdCoinsButton");
    gm->EndAttempt(false);  // no best bounce: straight to the tap-to-restart prompt
    ASSERT_TRUE(gm->isWaitingForTap());
    auto closed = [&] {
        for (auto& line : Events("ad_event"))
            if (line["kind"] == "rewarded" && line["type"] == "closed") return true;
        return false;
    };
    for (int i = 0; i < 120 && !closed(); ++i) Step();
    ASSERT_TRUE(closed());
    StepSeconds(0.3f);  // the prompt, seen once the ad has gone (the reward is 0.7 s behind the close)
    size_t loads = Events("scene_loaded").size();
    Tap(OpenPoint());
    Step();
    ASSERT_EQ(Events("scene_loaded").size(), loads + 1) << "the tap should have loaded the scene again";
    GameManager* reloaded = Find<GameManager>();
    EXPECT_EQ(GameData::GetCoins(), coins);  // the reward has not come yet
    StepSeconds(1.5f);
    EXPECT_EQ(GameData::GetCoins(), coins + 20);
    EXPECT_EQ(reloaded->diamondCount->text(), std::to_string(coins + 20));
}

// The Game scene's reward that comes after a tap has opened the shop: the shop's counter, which
// showed the record as the shop opened, rolls up to the new count.
TEST_F(SecondChanceTest, ARewardThatComesAfterTheShopOpenedShowsInTheShopsCounter) {
    LoadAt(3);
    LoadGame();
    gm = Find<GameManager>();
    ASSERT_TRUE(IsActive("RewardedAdCoinsButton"));
    int coins = GameData::GetCoins();
    AdsStandIn()->SetNextShow(AdKind::Rewarded, {1.0, 1.7, std::nullopt});
    Press("RewardedAdCoinsButton");
    for (int i = 0; i < 120 && !DorvPlatform::AdsManager::IsShowingFullScreenAd(); ++i) Step();
    for (int i = 0; i < 240 && DorvPlatform::AdsManager::IsShowingFullScreenAd(); ++i) Step();
    ASSERT_EQ(GameData::GetCoins(), coins) << "the reward should come after the close";
    gm->OpenPlayerShopScene();
    Step(3);
    PlayerShop* shop = Find<PlayerShop>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->diamonds->text(), std::to_string(coins));
    StepSeconds(1.5f);
    EXPECT_EQ(GameData::GetCoins(), coins + 20);
    EXPECT_EQ(shop->diamonds->text(), std::to_string(coins + 20));
}

TEST_F(SecondChanceTest, EachLoadAsksForAnInterstitialAfterAThirdOfASecond) {
    LoadGame();
    double loadedAt = Now();
    StepSeconds(0.25f);
    EXPECT_TRUE(Events("interstitial_request").empty());
    StepSeconds(0.1f);
    auto requests = Events("interstitial_request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NEAR(requests[0]["t"].get<double>() - loadedAt, 0.3, 0.02);
    EXPECT_EQ(requests[0]["shown"], false);  // saved level 0
}

// 0.3 s after a load: the review dialog when one is ready and no attempt failed since the last
// completed level, else the interstitial rules; never both.
TEST_F(SecondChanceTest, AfterALoadTheReadyReviewOrElseTheInterstitialRules) {
    struct Case {
        const char* name;
        bool reviewReady;
        int failures;
        bool review;
    };
    const Case cases[] = {
        {"review ready, no failure", true, 0, true},
        {"review ready, after a failure", true, 1, false},
        {"no review requested", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndSession();
        StartSession();
        SetSavedLevel(20);
        if (c.reviewReady) {
            PlaySession::SetCountsForTests(2, 0);  // the third completion of the run asks
            DorvPlatform::AppReviewManager::RequestReviewDialog();
            StepSeconds(0.5f);
            ASSERT_TRUE(DorvPlatform::AppReviewManager::IsReviewDialogReady());
        }
        PlaySession::SetCountsForTests(3, c.failures);
        LoadGame();
        StepSeconds(0.4f);
        size_t launches = 0;
        for (auto& line : Events("review")) launches += line["step"] == "launch";
        EXPECT_EQ(launches, c.review ? 1u : 0u);
        EXPECT_EQ(Events("interstitial_request").size(), c.review ? 0u : 1u);
    }
}

}  // namespace
