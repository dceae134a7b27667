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
    StepSeconds(0.35f);
    // Only the readiness's report of the (unset) consent choice; the two events were dropped.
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

TEST_F(AnalyticsManagerTest, MilestonesOfLevelsAndAdsAreSentAtTheirCountsOnly) {
    StartReady();
    struct Case {
        int levels;
        std::vector<std::string> sent;
    };
    const Case levels[] = {{1, {"level_up"}},
                           {10, {"completed_levels_10", "level_up"}},
                           {11, {"level_up"}},
                           {25, {"completed_levels_25", "level_up"}},
                           {100, {"completed_levels_100", "level_up"}},
                           {101, {"level_up"}}};
    for (const Case& c : levels) {
        events.clear();
        AnalyticsManager::LogEvent_LevelComplete(c.levels);
        EXPECT_EQ(Sent(), c.sent) << c.levels;
        EXPECT_EQ(Events("analytics_event").back()["params"], nlohmann::json::parse("[[\"level\"," + std::to_string(c.levels) + "]]"));
    }
    const Case ads[] = {{10, {"ads_count_10"}}, {15, {}}, {60, {"ads_count_60"}}, {70, {}}, {0, {}}};
    for (const Case& c : ads) {
        events.clear();
        AnalyticsManager::LogEvent_AdsCount(c.levels);
        EXPECT_EQ(Sent(), c.sent) << c.levels;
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
