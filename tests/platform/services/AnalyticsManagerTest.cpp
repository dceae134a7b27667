// The analytics service on the desktop SDK: one check however often it is started, readiness on
// the worker thread, events dropped before it, milestones and parameters in order.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "platform/services/AnalyticsManager.h"
#include "sdk/analytics/DesktopAnalytics.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

using DorvPlatform::AnalyticsManager;
using DorvPlatform::ConsentStatus;

// The desktop SDK, counting checks.
class CountingAnalytics : public sdk::analytics::DesktopAnalytics {
public:
    using DesktopAnalytics::DesktopAnalytics;
    std::shared_ptr<sdk::analytics::DependencyTask> CheckAndFixDependenciesAsync() override {
        ++checks;
        return DesktopAnalytics::CheckAndFixDependenciesAsync();
    }
    std::atomic<int> checks = 0;
};

class AnalyticsManagerTest : public gametest::GameSceneTest {
protected:
    AnalyticsManagerTest() {
        analytics = std::make_unique<CountingAnalytics>(EngineHost(engine::Application::persistentDataPath()));
        AnalyticsManager::SetSdk(analytics.get());
    }
    ~AnalyticsManagerTest() override { AnalyticsManager::SetSdk(nullptr); }

    void StartReady() {
        AnalyticsManager::Initialize();
        StepSeconds(0.35f);
        ASSERT_TRUE(AnalyticsManager::isReady());
        events.clear();
    }
    // The names of the analytics events sent (from the trace).
    std::vector<std::string> Sent() const {
        std::vector<std::string> names;
        for (auto& line : Events("analytics_event")) names.push_back(line["name"]);
        return names;
    }
    std::unique_ptr<CountingAnalytics> analytics;
};

TEST_F(AnalyticsManagerTest, ASecondInitializeStartsNoSecondCheckAndReadinessComesAfterTheDelay) {
    AnalyticsManager::Initialize();
    AnalyticsManager::Initialize();
    EXPECT_TRUE(AnalyticsManager::isInitialized());
    StepSeconds(0.25f);
    EXPECT_FALSE(AnalyticsManager::isReady());
    StepSeconds(0.1f);
    EXPECT_TRUE(AnalyticsManager::isReady());
    EXPECT_EQ(analytics->checks, 1);
    ASSERT_EQ(Events("analytics_ready").size(), 1u);
    EXPECT_EQ(Events("analytics_ready")[0]["available"], true);
}

TEST_F(AnalyticsManagerTest, EventsBeforeReadinessAndAfterAFailedCheckAreDropped) {
    AnalyticsManager::LogEvent_LevelComplete(10);  // not even started
    AnalyticsManager::Initialize();
    AnalyticsManager::LogEvent_ShowReviewDialog();  // started, not ready
    AnalyticsManager::LogEvent_AdsCount(10);
    AnalyticsManager::LogEvent_ConsentStatus(ConsentStatus::Accept);
    StepSeconds(0.35f);
    // Only the readiness's report of the (unset) consent choice; the four events were dropped.
    EXPECT_EQ(Sent(), std::vector<std::string>{"cpa_0"});

    events.clear();
    std::filesystem::remove(analytics->logPath());
    EndServices();
    DorvPlatform::ResetForTests();
    analytics->SetSettings({false, 0.3});
    AnalyticsManager::SetSdk(analytics.get());
    AnalyticsManager::Initialize();
    StepSeconds(1.0f);
    EXPECT_FALSE(AnalyticsManager::isReady());
    EXPECT_EQ(Events("analytics_ready").back()["available"], false);
    AnalyticsManager::LogEvent_LevelComplete(10);
    AnalyticsManager::LogEvent_BuyHat("crown", 100);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(analytics->logPath()));
}

// Every milestone and its neighbours on both sides: the milestone event only at its count, before
// the level-up event that every completed level sends.
TEST_F(AnalyticsManagerTest, MilestonesOfLevelsAndAdsAreSentAtTheirCountsOnly) {
    StartReady();
    for (int milestone : {10, 25, 50, 75, 100}) {
        for (int levels : {milestone - 1, milestone, milestone + 1}) {
            events.clear();
            AnalyticsManager::LogEvent_LevelComplete(levels);
            std::vector<std::string> expected;
            if (levels == milestone) expected.push_back("completed_levels_" + std::to_string(milestone));
            expected.push_back("level_up");
            EXPECT_EQ(Sent(), expected) << levels;
            EXPECT_EQ(Events("analytics_event").back()["params"],
                      nlohmann::json::parse("[[\"level\"," + std::to_string(levels) + "]]"));
        }
    }
    events.clear();
    AnalyticsManager::LogEvent_LevelComplete(1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"level_up"});
    for (int milestone : {10, 20, 30, 40, 50, 60}) {
        for (int count : {milestone - 1, milestone, milestone + 1}) {
            events.clear();
            AnalyticsManager::LogEvent_AdsCount(count);
            std::vector<std::string> expected;
            if (count == milestone) expected.push_back("ads_count_" + std::to_string(milestone));
            EXPECT_EQ(Sent(), expected) << count;
        }
    }
    for (int count : {0, 15, 70}) {
        events.clear();
        AnalyticsManager::LogEvent_AdsCount(count);
        EXPECT_TRUE(Sent().empty()) << count;
    }
}

TEST_F(AnalyticsManagerTest, ConsentReviewAndPurchaseEventsWithTheirParametersInOrder) {
    StartReady();
    AnalyticsManager::LogEvent_ConsentStatus(ConsentStatus::Accept);
    AnalyticsManager::LogEvent_ConsentStatus(ConsentStatus::Deny);
    AnalyticsManager::LogEvent_ConsentStatus(ConsentStatus::Unset);
    AnalyticsManager::LogEvent_ShowReviewDialog();
    AnalyticsManager::LogEvent_BuyHat("hat_crown", 250);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"cpa_1", "cpa_0", "cpa_0", "srd", "spend_virtual_currency"}));
    EXPECT_EQ(Events("analytics_event").back()["params"], nlohmann::json::parse(R"([["item_name","hat_crown"],["value",250]])"));
    // The SDK's log holds the same, in order.
    std::ifstream in(analytics->logPath());
    std::vector<std::string> logged;
    for (std::string line; std::getline(in, line);) logged.push_back(nlohmann::json::parse(line)["name"]);
    std::vector<std::string> expected = {"cpa_0"};  // the consent report made at readiness
    for (auto& name : Sent()) expected.push_back(name);
    EXPECT_EQ(logged, expected);
}

// Thread sanitizer: readiness set on the worker with real-time jitter while the main thread logs.
TEST_F(AnalyticsManagerTest, ReadinessFromTheWorkerIsSafeBesideMainThreadEvents) {
    analytics->worker().SetAsynchronous(true, 300);
    analytics->SetSettings({true, 0.0});
    AnalyticsManager::Initialize();
    for (int i = 0; i < 200 && !AnalyticsManager::isReady(); ++i) {
        AnalyticsManager::LogEvent_LevelComplete(i);
        Step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(AnalyticsManager::isReady());
}

}  // namespace
