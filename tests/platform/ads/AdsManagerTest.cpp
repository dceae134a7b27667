// The ads manager: its kept object, a single start, the interstitial pacing decision, rewarded
// requests and the stored total of ads shown.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <thread>

#include "engine/device/PlayerPrefs.h"
#include "game/data/PlaySession.h"
#include "platform/services/AnalyticsManager.h"
#include "platform/services/ConsentManager.h"
#include "tests/platform/ads/AdsTest.h"

namespace {

using adstest::AdsManager;

class AdsManagerTest : public adstest::AdsTest {
protected:
    // A pacing decision at game time `t` with C levels completed and F failures in this run;
    // afterwards the clock runs on until a shown interstitial has closed and the next has loaded.
    bool RequestAt(double t, int C, int F) {
        FrameAt(t);
        PlaySession::SetCountsForTests(C, F);
        size_t before = Lines("ad_show").size();
        Ads().ShowInterstitialAd();
        bool shown = Lines("ad_show").size() > before;
        EXPECT_EQ(Lines("interstitial_request").back()["shown"], shown);
        if (shown) {
            FrameAt(t + 2.5);  // closed
            FrameAt(t + 3.5);  // the next one loaded
        }
        return shown;
    }
};

int CountAdsManagerObjects(engine::Engine& engine) {
    int n = 0;
    for (auto& object : engine.persistentScene().objects()) n += object->name == "AdsManager";
    for (auto& object : engine.activeScene().objects()) n += object->name == "AdsManager";
    return n;
}

TEST_F(AdsManagerTest, OneKeptObjectSurvivesSceneLoads) {
    LoadGame();  // the controller's first frame starts it
    AdsManager* first = &AdsManager::Instance();
    EXPECT_EQ(first->gameObject().scene(), &engine().persistentScene());
    EXPECT_TRUE(first->isInitialized());
    LoadGame();
    LoadGame();
    EXPECT_EQ(&AdsManager::Instance(), first);
    EXPECT_EQ(CountAdsManagerObjects(engine()), 1);
}

TEST_F(AdsManagerTest, ASecondStartChangesNothing) {
    Start();
    Ads().Initialize();
    Step(70);
    EXPECT_EQ(Ads().gameObject().components().size(), 2u);  // the manager and one controller
    EXPECT_EQ(Lines("ad_sdk", {{"step", "start"}}).size(), 1u);
    // One fetch: its completion comes from the client's own thread in real time.
    for (int i = 0; i < 2000 && Lines("remote_config").empty(); ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Step(30);
    EXPECT_EQ(Lines("remote_config").size(), 1u);
    // One consent subscription: the mediated network's flag is set once per new choice.
    size_t flags = Lines("ad_mediation_consent").size();
    DorvPlatform::ConsentManager::SetAdvertisementConsent(true);
    EXPECT_EQ(Lines("ad_mediation_consent").size(), flags + 1);
}

// The worked example with the initial settings: saved level 5, interstitials always loaded.
TEST_F(AdsManagerTest, PacingFollowsTheWorkedExample) {
    SetSavedLevel(5);
    Start();
    struct Row {
        double t;
        int C, F;
        bool shown;
        float lastAdTime, nextAdTime;
        int nextAdLevel;
    };
    const Row rows[] = {
        {3, 0, 0, false, 0, 120, 1},     // C < 1 and 3 < 130
        {52, 1, 0, true, 52, 172, 2},    // C >= nextAdLevel
        {100, 2, 0, false, 52, 172, 2},  // 48 s since the last one
        {160, 2, 1, true, 160, 280, 3},  // 108 s since, C >= 2
        {260, 2, 2, false, 160, 280, 3}, // C < 3 and 260 < 290
        {295, 2, 3, true, 295, 415, 3},  // 295 >= 290 and C >= 2
    };
    int interstitials = 0;
    for (const Row& row : rows) {
        EXPECT_EQ(RequestAt(row.t, row.C, row.F), row.shown) << "at " << row.t;
        interstitials += row.shown;
        EXPECT_FLOAT_EQ(Ads().lastAdTime, row.lastAdTime) << "at " << row.t;
        EXPECT_FLOAT_EQ(Ads().nextAdTime, row.nextAdTime) << "at " << row.t;
        EXPECT_EQ(Ads().nextAdLevel, row.nextAdLevel) << "at " << row.t;
        EXPECT_EQ(Ads().interestrialAdsCount, interstitials) << "at " << row.t;
    }
    EXPECT_EQ(AdsManager::GetAdsCountTotal(), 3);
    EXPECT_EQ(Lines("ads_count").back()["total"], 3);
}

// The three ways an interstitial falls due, each threshold on both sides, from a fresh run
// (nextAdLevel 1, nextAdTime 120) and after an ad at 200 with two levels completed (nextAdLevel 3,
// nextAdTime 320).
TEST_F(AdsManagerTest, AnInterstitialIsDueByLevelsOrAfterTheTimeWithTwoLevelsOrThreeFailures) {
    struct Case {
        const char* name;
        bool afterAnAd;
        double t;
        int C, F;
        bool shown;
    };
    const Case cases[] = {
        {"no level, no failure, late", false, 500, 0, 0, false},
        {"one level: the level rule", false, 10, 1, 0, true},
        {"three failures, 129 s", false, 129, 0, 3, false},
        {"three failures, 130 s", false, 130, 0, 3, true},
        {"two failures, 130 s", false, 130, 0, 2, false},
        {"level rule after an ad: C 2", true, 300, 2, 0, false},
        {"level rule after an ad: C 3", true, 300, 3, 0, true},
        {"time rule, two levels, 329 s", true, 329, 2, 0, false},
        {"time rule, two levels, 330 s", true, 330, 2, 0, true},
        {"time rule, one level, 330 s", true, 330, 1, 0, false},
        {"time rule, three failures, 329 s", true, 329, 1, 3, false},
        {"time rule, three failures, 330 s", true, 330, 1, 3, true},
        {"time rule, two failures, 330 s", true, 330, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndSession();
        StartSession();
        SetSavedLevel(5);
        Start();
        if (c.afterAnAd) {
            ASSERT_TRUE(RequestAt(200, 2, 0));
            ASSERT_EQ(Ads().nextAdLevel, 3);
            ASSERT_FLOAT_EQ(Ads().nextAdTime, 320.0f);
        }
        EXPECT_EQ(RequestAt(c.t, c.C, c.F), c.shown);
    }
}

TEST_F(AdsManagerTest, SpacingIsNinetySecondsAndTheSavedLevelMustReachTwo) {
    SetSavedLevel(1);
    Start();
    EXPECT_FALSE(RequestAt(10, 5, 5));  // saved level 1
    SetSavedLevel(2);
    ASSERT_TRUE(RequestAt(20, 5, 5));
    EXPECT_FALSE(RequestAt(109, 6, 5));  // 89 s after the last, though due by level
    EXPECT_TRUE(RequestAt(110, 6, 5));   // 90 s after it
    AdsManager::adsMinimalLevelsCompleted = 0;  // as a remote configuration may set it
    SetSavedLevel(0);
    EXPECT_TRUE(RequestAt(210, 7, 5));
}

// A full-screen ad pauses the game, and the pacing counts on the game clock, which stands under
// it: after an ad that plays for 100 s of the app's clock, the spacing still wants 90 s of play
// from the moment it was shown.
TEST_F(AdsManagerTest, TheSpacingCountsOnTheGameClockThatStandsUnderALongAd) {
    SetSavedLevel(5);
    Start();
    StandIn().SetNextShow(sdk::ads::AdKind::Interstitial, {100.0, std::nullopt, std::nullopt});
    FrameAt(10);
    PlaySession::SetCountsForTests(1, 0);
    Ads().ShowInterstitialAd();
    ASSERT_EQ(Lines("ad_show").size(), 1u);
    const double shownAt = Now(), appClockAtShow = engine::Time::unscaledTime;
    for (int frame = 0; frame < 7000 && Lines("ad_event", {{"type", "closed"}}).empty(); ++frame) Step();
    ASSERT_EQ(Lines("ad_event", {{"type", "closed"}}).size(), 1u);
    EXPECT_GE(engine::Time::unscaledTime - appClockAtShow, 100.0);
    EXPECT_LT(Now() - shownAt, 1.0);  // the game stood
    RunUntil(shownAt + 2);  // the next interstitial loads
    EXPECT_FALSE(RequestAt(shownAt + 89, 5, 0));  // 189 s on the app's clock
    EXPECT_TRUE(RequestAt(shownAt + 90, 5, 0));
}

// The largest intervals (rules switched off remotely) hold off every later interstitial but for
// the spacing's: the level and the time they add up to never wrap round to ones already passed.
TEST_F(AdsManagerTest, TheLargestIntervalsSwitchTheirRulesOff) {
    AdsManager::adsNextLevelInterval_1 = std::numeric_limits<int>::max();
    AdsManager::adsTimeInterval_1 = std::numeric_limits<float>::max();
    SetSavedLevel(5);
    Start();
    ASSERT_TRUE(RequestAt(10, 1, 0));
    EXPECT_EQ(Ads().nextAdLevel, std::numeric_limits<int>::max());
    EXPECT_EQ(Ads().nextAdTime, std::numeric_limits<float>::max());
    EXPECT_FALSE(RequestAt(5000, 1000000, 50));
}

TEST_F(AdsManagerTest, TheSecondPhaseIntervalsStartAfterTheFifthInterstitial) {
    SetSavedLevel(5);
    Start();
    double t = 10;
    for (int shown = 1; shown <= 6; ++shown, t += 100) {
        ASSERT_TRUE(RequestAt(t, shown, 0)) << shown;
        // Up to the fourth, the first phase: 120 s; from the fifth on (count 5 > 4), 240 s.
        EXPECT_FLOAT_EQ(Ads().nextAdTime, static_cast<float>(t) + (shown <= 4 ? 120.0f : 240.0f)) << shown;
        EXPECT_EQ(Ads().nextAdLevel, shown + 1) << shown;  // C + 1 in both phases
    }
    // The time rule now waits 240 + 10 s: no level completed since the last one (C = 6).
    EXPECT_FALSE(RequestAt(t - 100 + 249, 6, 3));
    EXPECT_TRUE(RequestAt(t - 100 + 250, 6, 3));
}

// Each phase sets its own two intervals. With the boundary at 2 (as a remote configuration may
// set it) the first two interstitials set the _1 intervals and the third on the _2 ones; a
// rewarded ad then follows the phase too.
TEST_F(AdsManagerTest, EachPhaseSetsItsOwnIntervals) {
    AdsManager::adsMinimalTimeInterval = 10;
    AdsManager::adsTimeInterval_1 = 100;
    AdsManager::adsTimeInterval_2 = 200;
    AdsManager::adsNextLevelInterval_1 = 2;
    AdsManager::adsNextLevelInterval_2 = 5;
    AdsManager::adsCountChangeInterval_1_2 = 2;
    SetSavedLevel(5);
    Start();
    struct Row {
        double t;
        int C;
        float nextAdTime;
        int nextAdLevel;
    };
    const Row rows[] = {{10, 1, 110, 3}, {30, 3, 130, 5}, {50, 5, 250, 10}, {70, 10, 270, 15}};
    for (const Row& row : rows) {
        ASSERT_TRUE(RequestAt(row.t, row.C, 0)) << "at " << row.t;
        EXPECT_FLOAT_EQ(Ads().nextAdTime, row.nextAdTime) << "at " << row.t;
        EXPECT_EQ(Ads().nextAdLevel, row.nextAdLevel) << "at " << row.t;
    }
    FrameAt(90);
    PlaySession::SetCountsForTests(15, 0);
    Ads().ShowRewardedAd([](bool) {});
    EXPECT_FLOAT_EQ(Ads().nextAdTime, 290);
    EXPECT_EQ(Ads().nextAdLevel, 20);
    EXPECT_EQ(Ads().interestrialAdsCount, 4);
}

TEST_F(AdsManagerTest, ARewardedAdRestartsTheClockButIsNoInterstitial) {
    SetSavedLevel(5);
    Start();
    FrameAt(40);
    PlaySession::SetCountsForTests(3, 0);
    int calls = 0;
    Ads().ShowRewardedAd([&](bool) { ++calls; });
    EXPECT_EQ(calls, 0);  // later, after the ad
    RunUntil(44);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(Ads().lastAdTime, 40);
    EXPECT_EQ(Ads().nextAdLevel, 4);
    EXPECT_EQ(Ads().interestrialAdsCount, 0);
    EXPECT_EQ(AdsManager::GetAdsCountTotal(), 1);
    EXPECT_FALSE(RequestAt(129, 4, 0));  // blocked until 40 + 90
    EXPECT_TRUE(RequestAt(130, 4, 0));
}

TEST_F(AdsManagerTest, WithNothingLoadedARewardedRequestAnswersFalseBeforeReturning) {
    for (bool started : {false, true}) {
        if (started) {
            StandIn().SetInitialization(false, 0.5);  // the SDK never comes up
            Start();
        }
        int calls = 0;
        bool earned = true;
        Ads().ShowRewardedAd([&](bool e) {
            ++calls;
            earned = e;
        });
        EXPECT_EQ(calls, 1) << started;
        EXPECT_FALSE(earned) << started;
        EXPECT_FLOAT_EQ(Ads().lastAdTime, 0) << started;
        EXPECT_FALSE(Ads().IsRewardedAdReady());
    }
    EXPECT_EQ(Lines("rewarded_callback", {{"earned", false}}).size(), 2u);
    EXPECT_EQ(AdsManager::GetAdsCountTotal(), 0);
}

// A fetched configuration overwrites the settings it holds, keeps the others, and with the debug
// switch on lists all seven in order.
TEST_F(AdsManagerTest, ARemoteConfigurationSetsThePacingItHolds) {
    std::string folder = engine::Application::persistentDataPath();
    std::string file = folder + "/remote.json";
    std::ofstream(file) << R"({"assignmentId": "a-1", "settings": {"adsMinimalTimeInterval": 45.5, "adsNextLevelInterval_2": 3}})";
    EndServices();
    DorvPlatform::ResetForTests();
    ServiceSettings settings = TestServiceSettings(folder);
    settings.remoteConfigUrl = "file://" + file;
    ComposeServices(settings);
    Ads().debug = true;
    Ads().Initialize();
    for (int i = 0; i < 600 && Lines("remote_config").empty(); ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(Lines("remote_config", {{"origin", "Remote"}}).size(), 1u);
    EXPECT_FLOAT_EQ(AdsManager::adsMinimalTimeInterval, 45.5f);
    EXPECT_EQ(AdsManager::adsNextLevelInterval_2, 3);
    EXPECT_EQ(AdsManager::adsMinimalLevelsCompleted, 2);
    EXPECT_FLOAT_EQ(AdsManager::adsTimeInterval_2, 240.0f);
    std::vector<std::string> lines;
    for (auto& line : Lines("log")) {
        std::string text = line["text"];
        if (text.find("SetRemoteConfigurationToSettings") != std::string::npos || text.find(" = ") != std::string::npos)
            lines.push_back(text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"+++ SetRemoteConfigurationToSettings  +++++++",
                                               "adsMinimalTimeInterval = 45.5", "adsMinimalLevelsCompleted = 2",
                                               "adsTimeInterval_1 = 120", "adsTimeInterval_2 = 240",
                                               "adsNextLevelInterval_1 = 1", "adsNextLevelInterval_2 = 3",
                                               "adsCountChangeInterval_1_2 = 4"}));
}

TEST_F(AdsManagerTest, TheStoredTotalNeedsNoAdsManagerAndCountsOnFromItsValue) {
    engine::PlayerPrefs::SetInt("DORV_AdsManager_AdsCount", 9);
    EXPECT_EQ(AdsManager::GetAdsCountTotal(), 9);
    EXPECT_EQ(CountAdsManagerObjects(engine()), 0);
    DorvPlatform::AnalyticsManager::Initialize();
    SetSavedLevel(5);
    Start();
    ASSERT_TRUE(RequestAt(10, 1, 0));
    EXPECT_EQ(AdsManager::GetAdsCountTotal(), 10);
    EXPECT_EQ(Lines("analytics_event", {{"name", "ads_count_10"}}).size(), 1u);  // the new total is reported
}

// Started, but no interstitial loaded: a request that is due shows nothing and counts nothing.
TEST_F(AdsManagerTest, WithNoInterstitialLoadedADueRequestShowsAndCountsNothing) {
    StandIn().SetLoadOutcomes(sdk::ads::AdKind::Interstitial, {"No fill", "No fill", "No fill"});
    SetSavedLevel(5);
    Start();
    ASSERT_FALSE(Ads().IsInterstitialAdReady());
    EXPECT_FALSE(RequestAt(10, 1, 0));
    EXPECT_EQ(Ads().interestrialAdsCount, 0);
    EXPECT_FLOAT_EQ(Ads().lastAdTime, 0);
    EXPECT_EQ(AdsManager::GetAdsCountTotal(), 0);
}

}  // namespace
