// The desktop analytics SDK: the dependency check on its worker thread after a delay of game
// time, its result as a setting, continuations attached before and after it finished, and the
// event log (names, parameters in order, no torn line).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "sdk/analytics/DesktopAnalytics.h"
#include "tests/sdk/TestHost.h"

namespace {

using namespace sdk::analytics;

// Lowers this process's file size limit for its lifetime; a write past it fails (EFBIG) instead
// of raising the signal that would end the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(off_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(bytes);
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldSignal_)(int) = SIG_DFL;
};

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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

// Also a continuation attached after the end runs on the worker, and, like the check itself
// with no delay, at the next frame's hand-over: never beside the frame, wherever it then was.
TEST(DesktopAnalyticsTest, AContinuationAttachedAfterTheEndStillRunsOnTheWorkerAtTheNextFrame) {
    sdktest::TestHost test;
    DesktopAnalytics analytics(test.host());
    auto task = analytics.CheckAndFixDependenciesAsync();
    test.Frame(0.3);
    ASSERT_TRUE(task->IsCompleted());
    analytics.SetSettings({true, 0.0});
    auto atOnce = analytics.CheckAndFixDependenciesAsync();
    std::atomic<bool> onWorker = false;
    std::atomic<int> calls = 0;
    task->ContinueWith([&](const DependencyTask&) {
        onWorker = analytics.worker().IsWorkerThread();
        ++calls;
    });
    // Time for a worker that ran them beside the frame to do so.
    for (int spin = 0; spin < 100 && calls == 0 && !atOnce->IsCompleted(); ++spin)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(atOnce->IsCompleted());
    test.Frame(0.32);
    EXPECT_TRUE(atOnce->IsCompleted());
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

// A whole log line of exactly `length` bytes, its newline included.
std::string WholeLineOf(size_t length) {
    std::string head = R"({"name":"cpa_1","params":[["item_name",")", tail = "\"]]}\n";
    return head + std::string(length - head.size() - tail.size(), 'w') + tail;
}

// The repair reads the log backwards a block at a time: wherever the last newline falls against
// those blocks (the first byte of one, the last byte of one, the log's first byte), every byte up
// to it stays, nothing after it does, and the next line starts a line of its own.
TEST(DesktopAnalyticsTest, ALineCutShortByACrashIsDroppedBeforeTheNextIsAppended) {
    const std::string whole = R"({"name":"cpa_1","params":[]})" "\n";
    const std::string longWhole = R"({"name":"cpa_2","params":[["item_name",")" + std::string(6000, 'x') + "\"]]}\n";
    const struct {
        const char* name;
        std::string before;
    } cases[] = {
        {"a short torn line", whole + R"({"name":"completed_le)"},
        {"a torn line longer than a block", whole + std::string(9000, 'y')},
        {"a whole line longer than a block, then a torn one", whole + longWhole + "{\"na"},
        {"nothing but a torn line", std::string(5000, 'z')},
        {"only whole lines", whole + longWhole},
        {"a torn tail of a block less one byte", WholeLineOf(100) + std::string(4095, 'y')},
        {"a torn tail of exactly a block", WholeLineOf(100) + std::string(4096, 'y')},
        {"a torn tail of a block and one byte", WholeLineOf(100) + std::string(4097, 'y')},
        {"a whole line of a block, then a torn one of a block", WholeLineOf(4096) + std::string(4096, 'y')},
        {"the log's first byte the only newline", "\n" + std::string(4096, 'y')},
        {"two blocks without a newline", std::string(8192, 'z')},
        {"a single torn byte", "x"},
        {"a single newline", "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sdktest::TestHost test;
        std::string path = test.folder() + "/analytics.jsonl";
        std::ofstream(path, std::ios::binary) << c.before;
        DesktopAnalytics analytics(test.host());
        analytics.LogEvent("cpa_0");
        size_t lastNewline = c.before.rfind('\n');
        std::string kept = lastNewline == std::string::npos ? "" : c.before.substr(0, lastNewline + 1);
        std::string after = FileText(path);
        ASSERT_EQ(after.substr(0, kept.size()), kept);
        std::string added = after.substr(kept.size());
        ASSERT_FALSE(added.empty());
        EXPECT_EQ(added.find('\n'), added.size() - 1) << "one line added after the kept bytes";
        EXPECT_EQ(nlohmann::json::parse(added)["name"], "cpa_0");
    }
}

// A write cut short (here by the file size limit, as a full disk would) leaves a torn line that is
// cut away before the next one is appended, so the line after a short write starts a line.
TEST(DesktopAnalyticsTest, ALineCutShortByAFailedWriteIsDroppedBeforeTheNextLine) {
    sdktest::TestHost test;
    DesktopAnalytics analytics(test.host());
    analytics.LogEvent("cpa_1");
    const off_t whole = static_cast<off_t>(std::filesystem::file_size(analytics.logPath()));
    {
        FileSizeLimit limit(whole + 10);  // room for ten bytes of the next line
        analytics.LogEvent(EventSpendVirtualCurrency, {{ParameterItemName, std::string(200, 'h')}});
    }
    ASSERT_EQ(std::filesystem::file_size(analytics.logPath()), static_cast<uintmax_t>(whole + 10)) << "a short write";
    analytics.LogEvent("cpa_0");
    auto lines = ReadLog(analytics.logPath());  // throws on a torn line
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "cpa_1");
    EXPECT_EQ(lines[1]["name"], "cpa_0");
}

// Text goes into the log as it is, UTF-8; a byte that is not UTF-8 (a hat id from a broken save)
// becomes U+FFFD and never costs the event, nor throws into the game.
TEST(DesktopAnalyticsTest, TextIsLoggedAsUtf8AndABrokenByteNeverLosesTheEvent) {
    sdktest::TestHost test;
    DesktopAnalytics analytics(test.host());
    EXPECT_NO_THROW(analytics.LogEvent(EventSpendVirtualCurrency, {{ParameterItemName, "chapeau_\xc3\xa9t\xe9\xff"}}));
    std::string text = FileText(analytics.logPath());
    EXPECT_NE(text.find("chapeau_\xc3\xa9t\xef\xbf\xbd"), std::string::npos) << text;
    auto lines = ReadLog(analytics.logPath());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "spend_virtual_currency");
}

// The log is this user's only, and whatever is planted at its name (a link to another file, hard
// or symbolic, a FIFO, a folder) is neither written through nor waited on: those lines are lost, the game goes on.
TEST(DesktopAnalyticsTest, TheLogIsPrivateAndNeverWrittenThroughWhatIsPlantedAtItsName) {
    {
        sdktest::TestHost test;
        DesktopAnalytics analytics(test.host());
        analytics.LogEvent("cpa_0");
        EXPECT_EQ(std::filesystem::status(analytics.logPath()).permissions(), std::filesystem::perms(0600));
    }
    const std::string victimText = "first line\nunterminated";
    for (const std::string planted : {"link", "hard link", "fifo", "folder"}) {
        SCOPED_TRACE(planted);
        sdktest::TestHost test;
        std::string victim = test.folder() + "/victim.txt";
        std::ofstream(victim, std::ios::binary) << victimText;
        std::string path = test.folder() + "/analytics.jsonl";
        int reader = -1;  // the FIFO's other end: it would hold whatever was written into the FIFO
        if (planted == "link") {
            std::filesystem::create_symlink(victim, path);
        } else if (planted == "hard link") {
            std::filesystem::create_hard_link(victim, path);
        } else if (planted == "fifo") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
        } else {
            std::filesystem::create_directory(path);
        }
        DesktopAnalytics analytics(test.host());
        EXPECT_NO_THROW(analytics.LogEvent("cpa_0"));
        EXPECT_EQ(FileText(victim), victimText);
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing written into the FIFO";
            ::close(reader);
        }
        EXPECT_EQ(std::filesystem::symlink_status(path).type(),
                  planted == "link"        ? std::filesystem::file_type::symlink
                  : planted == "hard link" ? std::filesystem::file_type::regular
                  : planted == "fifo" ? std::filesystem::file_type::fifo
                                      : std::filesystem::file_type::directory);
    }
}

// The log stays under its cap: a line that would pass it moves the log to analytics.jsonl.1 and
// starts a new one, so the two hold the latest lines, whole and in order, with none lost at the
// change. Where the older log cannot be replaced (a folder at its name), the log starts over.
TEST(DesktopAnalyticsTest, TheLogIsCappedAndRotatedKeepingTheLatestLinesWhole) {
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "older log blocked" : "rotating");
        sdktest::TestHost test;
        DesktopAnalyticsSettings settings;
        settings.logCap = 400;
        DesktopAnalytics analytics(test.host(), settings);
        const std::string older = analytics.logPath() + ".1";
        if (blocked) std::filesystem::create_directories(older + "/inside");
        for (int level = 1; level <= 40; ++level) analytics.LogEvent(EventLevelUp, {{ParameterLevel, level}});
        EXPECT_LE(std::filesystem::file_size(analytics.logPath()), 400u);
        std::vector<nlohmann::json> lines = blocked ? std::vector<nlohmann::json>{} : ReadLog(older);
        // The older log was full when it was moved: it keeps its lines.
        if (!blocked) {
            EXPECT_GT(std::filesystem::file_size(older), 300u);
            EXPECT_LE(std::filesystem::file_size(older), 400u);
        }
        for (auto& line : ReadLog(analytics.logPath())) lines.push_back(line);
        ASSERT_GE(lines.size(), 3u);
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i]["params"][0][1], 40 - static_cast<int>(lines.size() - 1 - i)) << i;
        }
    }
}

// A log that the next line fills exactly to its cap is not rotated yet; the line after is.
TEST(DesktopAnalyticsTest, ALineThatFillsTheLogExactlyToItsCapStaysInIt) {
    sdktest::TestHost test;
    DesktopAnalytics analytics(test.host());
    analytics.LogEvent("srd");
    const auto line = std::filesystem::file_size(analytics.logPath());
    DesktopAnalyticsSettings settings;
    settings.logCap = 3 * line;
    analytics.SetSettings(settings);
    analytics.LogEvent("srd");
    analytics.LogEvent("srd");
    EXPECT_EQ(std::filesystem::file_size(analytics.logPath()), 3 * line);
    EXPECT_FALSE(std::filesystem::exists(analytics.logPath() + ".1"));
    analytics.LogEvent("srd");
    EXPECT_EQ(std::filesystem::file_size(analytics.logPath()), line);
    EXPECT_EQ(std::filesystem::file_size(analytics.logPath() + ".1"), 3 * line);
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
