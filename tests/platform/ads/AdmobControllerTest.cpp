// The ad network controller on the SDK stand-in: consent at start-up and later, the failure codes,
// the unit sequence with fall-back and delayed retries, and the rewarded outcome.
#include <gtest/gtest.h>

#include "engine/core/MainThread.h"
#include "platform/services/ConsentManager.h"
#include "tests/platform/ads/AdsTest.h"

namespace {

using adstest::AdmobController;
using adstest::AdsManager;
using DorvPlatform::ConsentManager;
using DorvPlatform::ConsentStatus;
using Fields = engine::Trace::Fields;

class AdmobControllerTest : public adstest::AdsTest {};

TEST(ConvertFailedToLoadErrorMessage, TrimsUpperCasesAndJoinsWithUnderscores) {
    const std::pair<const char*, const char*> cases[] = {
        {" No fill ", "NO_FILL"},
        {"nO FiLl", "NO_FILL"},
        {"internal error", "INTERNAL_ERROR"},
        {"\tInvalid Request\n", "INVALID_REQUEST"},
        {" network Error ", "NETWORK_ERROR"},
        {"No  fill", "NO__FILL"},  // two blanks: matches no code
        {"", ""},
    };
    for (auto& [message, code] : cases) EXPECT_EQ(AdmobController::ConvertFailedToLoadErrorMessage(message), code) << message;
}

// Consent at start-up decides the mediated network's flag and the global configuration; each
// request follows the consent of its moment, and a later choice leaves the configuration alone.
struct ConsentCase {
    const char* stored;  // nullptr: no choice stored
    bool flag, configured;
    bool later;  // the choice made after the start
};

// Each case by what it is: the test names stay the same from build to build (a name made of the
// case's bytes would change with every link and match no test when run by name).
void PrintTo(const ConsentCase& c, std::ostream* out) {
    *out << (c.stored ? c.stored : "none") << "_then_" << (c.later ? "accept" : "deny");
}

class ConsentTableTest : public adstest::AdsTest, public ::testing::WithParamInterface<ConsentCase> {};

// Read from what the SDK received, not from the controller's own trace: a request built and then
// not sent (or another sent) must show.
TEST_P(ConsentTableTest, ConsentShapesTheStartAndEveryRequest) {
    using sdk::ads::MaxAdContentRating;
    using sdk::ads::TagForChildDirectedTreatment;
    const ConsentCase& c = GetParam();
    const std::map<std::string, std::string> limited = {{"npa", "1"}, {"rdp", "1"}}, none;
    if (c.stored) ConsentManager::SetAdvertisementConsent(std::string(c.stored) == "accept");
    Start();
    EXPECT_EQ(StandIn().appLovinConsent(), std::optional<bool>(c.flag));
    ASSERT_EQ(Lines("ad_mediation_consent").size(), 1u);
    EXPECT_EQ(StandIn().iOSAppPauseOnBackground(), std::optional<bool>(true));  // whatever the consent
    auto configurations = StandIn().receivedConfigurations();
    ASSERT_EQ(configurations.size(), c.configured ? 1u : 0u);
    if (c.configured) {
        EXPECT_EQ(configurations[0].tagForChildDirectedTreatment, TagForChildDirectedTreatment::True);
        EXPECT_EQ(configurations[0].maxAdContentRating, MaxAdContentRating::G);
    }
    auto first = StandIn().receivedRequests();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].kind, sdk::ads::AdKind::Rewarded);  // the rewarded ad is asked for first
    EXPECT_EQ(first[0].adUnitId, DorvPlatform::AdUnits::Rewarded[2]);
    EXPECT_EQ(first[1].adUnitId, DorvPlatform::AdUnits::Interstitial[2]);
    for (auto& request : first) {
        EXPECT_EQ(request.extras, c.flag ? none : limited);
        EXPECT_EQ(request.childDirected, c.flag ? std::nullopt : std::optional<bool>(true));  // no tag with consent
        // The configuration is set before the first request goes out.
        EXPECT_EQ(request.configuration.tagForChildDirectedTreatment,
                  c.configured ? TagForChildDirectedTreatment::True : TagForChildDirectedTreatment::Unspecified);
    }

    ConsentManager::SetAdvertisementConsent(c.later);
    EXPECT_EQ(Controller().GetConsent(), c.later ? ConsentStatus::Accept : ConsentStatus::Deny);
    EXPECT_EQ(StandIn().appLovinConsent(), std::optional<bool>(c.later));
    Controller().LoadRewardedVideo();
    auto last = Requests("rewarded").back();
    EXPECT_EQ(last.extras, c.later ? none : limited);
    EXPECT_EQ(last.childDirected, c.later ? std::nullopt : std::optional<bool>(true));
    Step(60);
    EXPECT_EQ(StandIn().receivedConfigurations().size(), c.configured ? 1u : 0u);  // untouched
}

INSTANTIATE_TEST_SUITE_P(StartedWith, ConsentTableTest,
                         ::testing::Values(ConsentCase{nullptr, false, true, true}, ConsentCase{"deny", false, true, true},
                                           ConsentCase{"accept", true, false, false}));

// A second start of the controller takes the new consent and debug switch, and starts nothing.
TEST_F(AdmobControllerTest, ALaterStartOnlyRefreshesTheConsentAndTheSwitch) {
    Start();
    size_t configurations = StandIn().receivedConfigurations().size();
    size_t loads = StandIn().receivedRequests().size();
    size_t flags = Lines("ad_mediation_consent").size();
    Controller().Initialize(ConsentStatus::Deny, true);
    Step(70);
    EXPECT_EQ(Controller().GetConsent(), ConsentStatus::Deny);
    EXPECT_EQ(Lines("ad_mediation_consent").size(), flags);
    EXPECT_EQ(Lines("ad_sdk", {{"step", "start"}}).size(), 1u);
    EXPECT_EQ(StandIn().receivedConfigurations().size(), configurations);
    EXPECT_EQ(StandIn().receivedRequests().size(), loads);
    Controller().LoadRewardedVideo();
    EXPECT_EQ(Lines("log", {{"text", "Admob Start Loading Rewarded Video - 2"}}).size(), 1u);
}

TEST_F(AdmobControllerTest, NoFillFallsDownTheUnitsAtOnceThenRetriesTheLastUnitLater) {
    StandIn().SetLoadOutcomes(sdk::ads::AdKind::Interstitial, {"No fill", "No fill", " no FILL "});
    Start();
    Step(60);  // two more latencies
    EXPECT_EQ(RequestIndices("interstitial"), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(Controller().GetCurrentRetryInterstitial(), 1);
    EXPECT_EQ(Controller().GetInterstitialAdUnitIndex(), 2);
    FrameAt(Now() + 29.0);
    EXPECT_EQ(RequestIndices("interstitial").size(), 3u);
    FrameAt(Now() + 1.5);  // 30 s after the flag
    EXPECT_EQ(RequestIndices("interstitial"), (std::vector<int>{2, 1, 0, 2}));
    Step(40);
    EXPECT_TRUE(Controller().IsInterstitialAdReady());
    EXPECT_EQ(Controller().GetCurrentRetryInterstitial(), 0);
}

// Both kinds, every fall-back code and two others, read as the unit ids the SDK was asked for.
TEST_F(AdmobControllerTest, EachFallBackCodeAsksTheNextUnitAtOnceAndAnyOtherTheSameUnitLater) {
    struct Case {
        const char* message;
        bool fallsBack;
    };
    const Case cases[] = {
        {"No fill", true}, {" internal ERROR", true}, {"Invalid request", true},
        {"Network Error", false}, {"No fill yet", false},
    };
    for (sdk::ads::AdKind kind : {sdk::ads::AdKind::Interstitial, sdk::ads::AdKind::Rewarded}) {
        const std::string name = sdk::ads::AdKindName(kind);
        for (const Case& c : cases) {
            SCOPED_TRACE(name + ": " + c.message);
            EndSession();
            StartSession();
            StandIn().SetLoadOutcomes(kind, {c.message});
            Start();
            Step(40);
            EXPECT_EQ(RequestIndices(name), c.fallsBack ? (std::vector<int>{2, 1}) : (std::vector<int>{2}));
            FrameAt(Now() + 30.5);
            Step(40);
            EXPECT_EQ(RequestIndices(name), c.fallsBack ? (std::vector<int>{2, 1}) : (std::vector<int>{2, 2}));
            EXPECT_EQ(kind == sdk::ads::AdKind::Rewarded ? Controller().IsRewardedAdReady() : Controller().IsInterstitialAdReady(), true);
        }
    }
}

TEST_F(AdmobControllerTest, OtherFailuresRetryTheSameUnitExceptUnitZeroWhichGoesBackToTheTop) {
    // Unit 2 fails with a network error, is retried; then no fill takes it to 1, a network error
    // there retries 1; no fill to 0, and a network error at 0 retries unit 2.
    StandIn().SetLoadOutcomes(sdk::ads::AdKind::Rewarded,
                              {"Network Error", "No fill", "Network Error", "Internal error", "Network Error"});
    Start();
    for (int retry = 0; retry < 3; ++retry) {
        FrameAt(Now() + 30.5);
        Step(90);
    }
    EXPECT_EQ(RequestIndices("rewarded"), (std::vector<int>{2, 2, 1, 1, 0, 2}));
    EXPECT_EQ(Lines("ad_event", {{"kind", "rewarded"}, {"type", "failed_to_load"}})[0]["message"], "Network Error");
    Step(40);
    EXPECT_TRUE(Controller().IsRewardedAdReady());
    EXPECT_EQ(Controller().GetCurrentRetryRewardedVideo(), 0);
}

TEST_F(AdmobControllerTest, AfterAHundredDelayedRetriesTheKindStaysUnloaded) {
    StandIn().SetLatency(0.0);
    StandIn().SetLoadOutcomes(sdk::ads::AdKind::Interstitial, std::vector<std::string>(200, "Network Error"));
    Start();
    for (int retry = 1; retry <= 100; ++retry) {
        FrameAt(Now() + 30.1);  // the reload, and its failure at once
        Step();
        ASSERT_EQ(RequestIndices("interstitial").size(), static_cast<size_t>(retry + 1));
    }
    EXPECT_EQ(Controller().GetCurrentRetryInterstitial(), 100);
    FrameAt(Now() + 300);
    Step(3);
    EXPECT_EQ(RequestIndices("interstitial").size(), 101u);  // the 101st failure scheduled nothing
    EXPECT_FALSE(Controller().IsInterstitialAdReady());
    EXPECT_TRUE(Controller().IsRewardedAdReady());  // the other kind is its own
}

TEST_F(AdmobControllerTest, AfterAnInterstitialClosesTheNextLoadAsksTheLastUnit) {
    StandIn().SetLoadOutcomes(sdk::ads::AdKind::Interstitial, {"No fill"});
    Start();
    Step(40);
    ASSERT_TRUE(Controller().IsInterstitialAdReady());
    EXPECT_EQ(Controller().GetInterstitialAdUnitIndex(), 1);  // unit 1 served it
    Controller().ShowInterstitialAd();
    EXPECT_TRUE(AdsManager::IsShowingFullScreenAd());
    RunUntil(Now() + 2.1);
    EXPECT_FALSE(AdsManager::IsShowingFullScreenAd());
    EXPECT_EQ(RequestIndices("interstitial"), (std::vector<int>{2, 1, 2}));

    // One that fails to show is used up the same way.
    RunUntil(Now() + 1.0);
    StandIn().SetNextShow(sdk::ads::AdKind::Interstitial, {std::nullopt, std::nullopt, "Ad expired"});
    Controller().ShowInterstitialAd();
    RunUntil(Now() + 1.0);
    EXPECT_EQ(RequestIndices("interstitial"), (std::vector<int>{2, 1, 2, 2}));
    EXPECT_TRUE(Controller().IsInterstitialAdReady());
    // And from unit 1 too: the next load asks the last unit.
    StandIn().SetLoadOutcomes(sdk::ads::AdKind::Interstitial, {"No fill"});
    Controller().LoadInterstitial();
    RunUntil(Now() + 1.0);
    ASSERT_EQ(Controller().GetInterstitialAdUnitIndex(), 1);
    StandIn().SetNextShow(sdk::ads::AdKind::Interstitial, {std::nullopt, std::nullopt, "Ad expired"});
    Controller().ShowInterstitialAd();
    RunUntil(Now() + 1.0);
    EXPECT_EQ(RequestIndices("interstitial"), (std::vector<int>{2, 1, 2, 2, 2, 1, 2}));
    EXPECT_EQ(Lines("ad_event", {{"kind", "interstitial"}, {"type", "failed_to_show"}}).size(), 2u);
}

class RewardedOutcomeTest : public adstest::AdsTest {
protected:
    struct Outcome {
        int calls = 0;
        bool earned = false;
        double at = 0.0;  // game time of the (last) call
        bool onMainThread = false;
    };
    // Shows a loaded rewarded ad with `plan` and runs until well after any outcome.
    Outcome Show(sdk::ads::ShowPlan plan) {
        if (!Controller().IsRewardedAdReady()) Step(60);
        StandIn().SetNextShow(sdk::ads::AdKind::Rewarded, plan);
        auto outcome = std::make_shared<Outcome>();
        shownAt = Now();
        Controller().ShowRewardedAd([this, outcome](bool earned) {
            outcome->calls += 1;
            outcome->earned = earned;
            outcome->at = Now();
            outcome->onMainThread = engine::MainThread::IsMainThread();
        });
        RunUntil(Now() + 8.0);
        return *outcome;
    }
    double shownAt = 0.0;
};

TEST_F(RewardedOutcomeTest, TheRewardCountsWhenItComesUpToASecondAfterTheClose) {
    Start();
    struct Case {
        const char* name;
        sdk::ads::ShowPlan plan;
        bool earned;
        double latestAfterShow;  // the callback comes by then
    };
    const Case cases[] = {
        {"reward before close", {2.0, 1.5, std::nullopt}, true, 2.0 + 0.05},  // no wait of 0.1 s
        {"reward 0.5 s after close", {1.0, 1.5, std::nullopt}, true, 1.5 + 0.15},
        {"reward 0.97 s after close", {1.0, 1.97, std::nullopt}, true, 1.97 + 0.15},
        {"reward 1.08 s after close", {1.0, 2.08, std::nullopt}, false, 1.0 + 1.25},  // the wait is ten tenths
        {"reward 2 s after close", {1.0, 3.0, std::nullopt}, false, 1.0 + 1.25},
        {"closed early", {1.0, std::nullopt, std::nullopt}, false, 1.0 + 1.25},
        {"fails to show", {std::nullopt, std::nullopt, "Internal"}, false, 1.3},
        {"fails to show and closes", {0.0, std::nullopt, "Internal"}, false, 1.3},
        {"fails to show, closes later", {0.5, std::nullopt, "Internal"}, false, 1.3},
    };
    for (const Case& c : cases) {
        size_t loads = RequestIndices("rewarded").size();
        Outcome outcome = Show(c.plan);
        EXPECT_EQ(outcome.calls, 1) << c.name;
        EXPECT_EQ(outcome.earned, c.earned) << c.name;
        EXPECT_TRUE(outcome.onMainThread) << c.name;
        EXPECT_LE(outcome.at - shownAt, c.latestAfterShow) << c.name;
        EXPECT_GE(RequestIndices("rewarded").size(), loads + 1) << c.name;  // the next one loads
        EXPECT_EQ(Controller().GetRewardedAdUnitIndex(), 2) << c.name;
    }
    EXPECT_EQ(Lines("ad_show", {{"kind", "rewarded"}}).size(), std::size(cases));
}

TEST_F(RewardedOutcomeTest, ACloseAndAFailureToShowBeforeTheStepStartOneCheck) {
    Start();
    size_t loads = RequestIndices("rewarded").size();
    Outcome outcome = Show({0.0, std::nullopt, "Internal"});
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(RequestIndices("rewarded").size(), loads + 1);  // one check, one reload
}

TEST_F(RewardedOutcomeTest, NothingLoadedAnswersFalseBeforeReturning) {
    StandIn().SetLoadOutcomes(sdk::ads::AdKind::Rewarded, {"No fill", "No fill", "No fill"});
    Start();
    Step(60);
    int calls = 0;
    Controller().ShowRewardedAd([&](bool earned) {
        ++calls;
        EXPECT_FALSE(earned);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(AdsManager::IsShowingFullScreenAd());
}

}  // namespace
