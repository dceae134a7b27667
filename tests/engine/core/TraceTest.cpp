// The trace and the log from other threads and with bytes that are not UTF-8.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace {
using namespace engine;

// Lines emitted off the main thread wait until Engine::Frame hands them to the listeners, in the
// order they were emitted.
TEST(TraceTest, LinesFromOtherThreadsReachListenersOnTheMainThreadAtTheNextFrame) {
    Time::Reset();
    Debug::SetEcho(false);
    auto engine = std::make_unique<Engine>();
    std::vector<std::string> seen;
    // Turns false for good as soon as one line is heard on another thread.
    bool onMain = true;
    int id = Trace::AddListener([&](const Trace::Fields& line) {
        onMain = onMain && MainThread::IsMainThread();
        // A log line is noted by its text and the others by their event, so the worker's last line
        // can be told from the hundred before it.
        seen.push_back(line["event"] == "log" ? line["text"].get<std::string>() : line["event"].get<std::string>());
    });
    std::thread worker([] {
        for (int i = 0; i < 100; ++i) Trace::Emit("from_worker", {{"i", i}});
        Debug::Log("logged on the worker");
    });
    // Joined before the check, so every line has been emitted by then: an empty list shows that
    // they wait for the frame, not that the worker is late.
    worker.join();
    EXPECT_TRUE(seen.empty());
    engine->Frame(1.0f / 60);
    Trace::RemoveListener(id);
    Debug::SetEcho(true);
    // The worker's 100 events and its one log line; the frame itself adds none.
    ASSERT_EQ(seen.size(), 101u);
    EXPECT_EQ(seen.front(), "from_worker");
    EXPECT_EQ(seen.back(), "logged on the worker");
    EXPECT_TRUE(onMain);
}

TEST(TraceTest, EnabledWhileAFileOrAListenerIsThere) {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "eggscend-trace-enabled.jsonl";
    // Needs a trace with no file and no listener left from an earlier test, as both are shared by
    // the whole process.
    EXPECT_FALSE(Trace::Enabled());
    int id = Trace::AddListener([](const Trace::Fields&) {});
    EXPECT_TRUE(Trace::Enabled());
    // The file is opened while the listener is still there, so that after its removal the trace
    // stays enabled through the file alone.
    ASSERT_TRUE(Trace::Open(path.string()));
    Trace::RemoveListener(id);
    EXPECT_TRUE(Trace::Enabled());
    Trace::Close();
    EXPECT_FALSE(Trace::Enabled());
    // Open does not create the missing folder; it returns false and leaves the trace disabled.
    EXPECT_FALSE(Trace::Open((std::filesystem::temp_directory_path() / "no-such-folder" / "t.jsonl").string()));
    EXPECT_FALSE(Trace::Enabled());
    std::filesystem::remove(path);
}

// A listener of named lines gets those alone and makes no other line wanted; a listener of every
// line, or the file, wants them all.
TEST(TraceTest, AListenerOfNamedLinesGetsThoseAloneAndWantsNoOther) {
    Time::Reset();
    auto engine = std::make_unique<Engine>();
    std::vector<std::string> seen;
    int named = Trace::AddListener({"tower", "landing"}, [&](const Trace::Fields& line) { seen.push_back(line["event"]); });
    // Enabled stands for lines of every name, so a listener of two names leaves it false. Wants
    // answers for a single name.
    EXPECT_FALSE(Trace::Enabled());
    EXPECT_TRUE(Trace::Wants("tower"));
    EXPECT_TRUE(Trace::Wants("landing"));
    EXPECT_FALSE(Trace::Wants("log"));
    // "towers" shows that a name has to match as a whole, not by its beginning.
    for (const char* event : {"tower", "log", "landing", "towers"}) Trace::Emit(event);
    EXPECT_EQ(seen, (std::vector<std::string>{"tower", "landing"}));

    int all = Trace::AddListener([](const Trace::Fields&) {});
    EXPECT_TRUE(Trace::Wants("log"));
    // Heard by the new listener alone: the named one still gets only its own, so seen stays at
    // two.
    Trace::Emit("log");
    EXPECT_EQ(seen.size(), 2u);
    Trace::RemoveListener(all);
    Trace::RemoveListener(named);
    EXPECT_FALSE(Trace::Wants("tower"));
    Trace::Emit("tower");
    EXPECT_EQ(seen.size(), 2u);
}

TEST(TraceTest, BytesThatAreNotUtf8AreReplacedInTheFile) {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "eggscend-trace-bytes.jsonl";
    ASSERT_TRUE(Trace::Open(path.string()));
    // The bytes ff and fe occur nowhere in valid UTF-8, and nlohmann::json throws on them when it
    // writes text in its default strict mode, so the trace has to replace them.
    Trace::Emit("warning", {{"text", std::string("bad \xff\xfe bytes")}});
    Trace::Emit("after", {});
    Trace::Close();
    std::ifstream file(path);
    std::vector<nlohmann::json> lines;
    // The parse throws on a line that is not valid JSON, so reading the file back also checks that
    // each line is whole.
    for (std::string line; std::getline(file, line);) lines.push_back(nlohmann::json::parse(line));
    std::filesystem::remove(path);
    ASSERT_EQ(lines.size(), 2u);
    // Only the text before the bad bytes is compared, which leaves open what stands in their
    // place.
    EXPECT_EQ(lines[0]["text"].get<std::string>().substr(0, 4), "bad ");
    EXPECT_EQ(lines[1]["event"], "after");
}

TEST(TraceTest, ANewTraceFileIsReadableByThisUserOnly) {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("eggscend-trace-mode-" + std::to_string(::getpid()) + ".jsonl");
    // Removed first so that Open has to create the file: one already there would bring its own
    // permissions.
    std::filesystem::remove(path);
    ASSERT_TRUE(Trace::Open(path.string()));
    Trace::Close();
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0600));
    std::filesystem::remove(path);
}

// A line that cannot be written (a full disk) closes the trace there and says why; the lines
// before it stay whole, a listener still hears every line, and a new trace starts clean.
TEST(TraceTest, AFailedWriteEndsTheFileThereAndSaysWhy) {
    // On Linux this device opens like a file but fails each write for want of space, so the
    // failure comes with the first line and not with Open.
    ASSERT_TRUE(Trace::Open("/dev/full"));
    EXPECT_EQ(Trace::WriteFailure(), "");
    std::vector<std::string> heard;
    int id = Trace::AddListener([&](const Trace::Fields& line) { heard.push_back(line["event"]); });
    Trace::Emit("first", {});
    Trace::Emit("second", {});
    EXPECT_EQ(Trace::WriteFailure(), "/dev/full: No space left on device");
    // The second line is heard although the file was given up at the first.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    // The listener goes before the check, as it would keep the trace enabled by itself.
    Trace::RemoveListener(id);
    EXPECT_FALSE(Trace::Enabled()) << "the failed file is closed";

    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("eggscend-trace-after-" + std::to_string(::getpid()) + ".jsonl");
    ASSERT_TRUE(Trace::Open(path.string()));
    // Opening a new file clears the failure of the last one.
    EXPECT_EQ(Trace::WriteFailure(), "");
    Trace::Emit("kept", {});
    Trace::Close();
    EXPECT_EQ(Trace::WriteFailure(), "");
    std::ifstream file(path);
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    EXPECT_EQ(nlohmann::json::parse(line)["event"], "kept");
    std::filesystem::remove(path);
}

}  // namespace
