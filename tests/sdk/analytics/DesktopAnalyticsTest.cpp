// The desktop analytics SDK: the dependency check on its worker thread after a delay of game
// time, its result as a setting, continuations attached before and after it finished, and the
// event log (names, parameters in order, no torn line).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "sdk/analytics/DesktopAnalytics.h"
#include "tests/sdk/TestHost.h"

namespace {

using namespace sdk::analytics;

std::vector<nlohmann::json> ReadLog(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(DesktopAnalyticsTest, TheCheckFinishesOnTheWorkerAfterItsDelayWithTheConfiguredResult) {
    struct Case {
        bool available;
        double delay;
        DependencyStatus expected;
    };
    for (Case c : {Case{true, 0.3, DependencyStatus::Available}, Case{false, 0.3, DependencyStatus::UnavailableOther},
                   Case{true, 1.0, DependencyStatus::Available}}) {
        sdktest::TestHost test;
        DesktopAnalytics analytics(test.host(), {c.available, c.delay});
        test.Frame(0.5);
        auto task = analytics.CheckAndFixDependenciesAsync();  // started at 0.5
        std::atomic<int> calls = 0;
        std::atomic<bool> onWorker = false;
        std::atomic<DependencyStatus> seen = DependencyStatus::UnavailableDisabled;
        task->ContinueWith([&](const DependencyTask& t) {
            onWorker = analytics.worker().IsWorkerThread();
            seen = t.Result();
            ++calls;
        });
        test.Frame(0.5 + c.delay - 0.02);
        EXPECT_FALSE(task->IsCompleted()) << c.delay;
        EXPECT_EQ(calls, 0);
        test.Frame(0.5 + c.delay);
        EXPECT_TRUE(task->IsCompleted());
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(onWorker);
        EXPECT_EQ(seen.load(), c.expected);
        test.Frame(5.0);
        EXPECT_EQ(calls, 1);  // once only
    }
}

TEST(DesktopAnalyticsTest, AContinuationAttachedAfterTheEndStillRunsOnTheWorker) {
    sdktest::TestHost test;
    DesktopAnalytics analytics(test.host());
    auto task = analytics.CheckAndFixDependenciesAsync();
    test.Frame(0.3);
    ASSERT_TRUE(task->IsCompleted());
    std::atomic<bool> onWorker = false;
    std::atomic<int> calls = 0;
    task->ContinueWith([&](const DependencyTask&) {
        onWorker = analytics.worker().IsWorkerThread();
        ++calls;
    });
    test.Frame(0.32);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onWorker);
}

TEST(DesktopAnalyticsTest, SettingsApplyToChecksStartedAfterThem) {
    sdktest::TestHost test;
    DesktopAnalytics analytics(test.host());
    auto before = analytics.CheckAndFixDependenciesAsync();
    analytics.SetSettings({false, 0.1});
    auto after = analytics.CheckAndFixDependenciesAsync();
    test.Frame(0.1);
    EXPECT_FALSE(before->IsCompleted());
    ASSERT_TRUE(after->IsCompleted());
    EXPECT_EQ(after->Result(), DependencyStatus::UnavailableOther);
    test.Frame(0.3);
    EXPECT_EQ(before->Result(), DependencyStatus::Available);
}

TEST(DesktopAnalyticsTest, EventsAreAppendedWithTheirParametersInOrder) {
    sdktest::TestHost test;
    DesktopAnalytics analytics(test.host());
    test.now = 2.5;
    analytics.LogEvent("srd");
    analytics.LogEvent(EventSpendVirtualCurrency, {{ParameterItemName, "hat_crown"}, {ParameterValue, int64_t{1} << 40}});
    analytics.LogEvent(EventLevelUp, {{ParameterLevel, 7}});
    auto lines = ReadLog(analytics.logPath());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "srd");
    EXPECT_EQ(lines[0]["params"], nlohmann::json::array());
    EXPECT_DOUBLE_EQ(lines[0]["t"].get<double>(), 2.5);
    EXPECT_EQ(lines[1]["name"], "spend_virtual_currency");
    EXPECT_EQ(lines[1]["params"], nlohmann::json::parse(R"([["item_name","hat_crown"],["value",1099511627776]])"));
    EXPECT_EQ(lines[2]["params"], nlohmann::json::parse(R"([["level",7]])"));
    EXPECT_TRUE(lines[2]["time"].is_number_integer());
}

TEST(DesktopAnalyticsTest, ALineCutShortByACrashIsDroppedBeforeTheNextIsAppended) {
    const std::string whole = R"({"name":"cpa_1","params":[]})" "\n";
    const std::string longWhole = R"({"name":"cpa_2","params":[["item_name",")" + std::string(6000, 'x') + "\"]]}\n";
    const struct {
        const char* name;
        std::string before;
        std::vector<std::string> kept;
    } cases[] = {
        {"a short torn line", whole + R"({"name":"completed_le)", {"cpa_1"}},
        {"a torn line longer than a block", whole + std::string(9000, 'y'), {"cpa_1"}},
        {"a whole line longer than a block, then a torn one", whole + longWhole + "{\"na", {"cpa_1", "cpa_2"}},
        {"nothing but a torn line", std::string(5000, 'z'), {}},
        {"only whole lines", whole + longWhole, {"cpa_1", "cpa_2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sdktest::TestHost test;
        std::string path = test.folder() + "/analytics.jsonl";
        std::ofstream(path, std::ios::binary) << c.before;
        DesktopAnalytics analytics(test.host());
        analytics.LogEvent("cpa_0");
        auto lines = ReadLog(path);  // throws on a torn line
        ASSERT_EQ(lines.size(), c.kept.size() + 1);
        for (size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(lines[i]["name"], c.kept[i]);
        EXPECT_EQ(lines.back()["name"], "cpa_0");
    }
}

// The log is this user's only, and whatever is planted at its name (a link to another file, a
// FIFO) is neither written through nor waited on: those lines are lost, the game goes on.
TEST(DesktopAnalyticsTest, TheLogIsPrivateAndNeverWrittenThroughWhatIsPlantedAtItsName) {
    {
        sdktest::TestHost test;
        DesktopAnalytics analytics(test.host());
        analytics.LogEvent("cpa_0");
        EXPECT_EQ(std::filesystem::status(analytics.logPath()).permissions(), std::filesystem::perms(0600));
    }
    const std::string victimText = "first line\nunterminated";
    for (const char* planted : {"link", "fifo"}) {
        SCOPED_TRACE(planted);
        sdktest::TestHost test;
        std::string victim = test.folder() + "/victim.txt";
        std::ofstream(victim, std::ios::binary) << victimText;
        std::string path = test.folder() + "/analytics.jsonl";
        if (planted == std::string("link")) std::filesystem::create_symlink(victim, path);
        else ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        DesktopAnalytics analytics(test.host());
        analytics.LogEvent("cpa_0");
        std::ifstream in(victim, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), victimText);
    }
}

// Thread sanitizer: checks finishing on the worker with real-time jitter while the main thread
// attaches continuations and reads results.
TEST(DesktopAnalyticsTest, ChecksFinishSafelyWithAsynchronousDelivery) {
    sdktest::TestHost test;
    DesktopAnalytics analytics(test.host(), {true, 0.0});
    analytics.worker().SetAsynchronous(true, 200);
    std::atomic<int> done = 0;
    std::vector<std::shared_ptr<DependencyTask>> tasks;
    for (int i = 0; i < 50; ++i) {
        auto task = analytics.CheckAndFixDependenciesAsync();
        test.Frame(i / 60.0);
        task->ContinueWith([&](const DependencyTask& t) { done += t.Result() == DependencyStatus::Available; });
        tasks.push_back(task);
    }
    for (int i = 0; i < 2000 && done < 50; ++i) {
        test.Frame(1.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(done, 50);
}

}  // namespace
