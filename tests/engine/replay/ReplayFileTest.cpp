// The replay file keeps every frame exactly (times by their bits, every kind of input, what
// changed and what did not), a replay lands the recorded hand-overs on their frames however long
// the work takes, and a data folder comes back file for file, never outside its folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/HandOver.h"
#include "engine/core/Time.h"
#include "engine/replay/DataFolderCopy.h"
#include "engine/replay/ReplayFile.h"

namespace {
using namespace engine;
using namespace engine::replay;
namespace fs = std::filesystem;

fs::path Fresh(const char* name) {
    fs::path dir = fs::temp_directory_path() / (std::string("eggscend-replayfile-") + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

bool SameEvent(const InputEvent& a, const InputEvent& b) {
    return a.kind == b.kind && a.fingerId == b.fingerId && a.phase == b.phase && a.position == b.position;
}

TEST(ReplayFile, EveryFrameReadsBackAsWritten) {
    fs::path dir = Fresh("frames");
    Header header;
    header.build = "test";
    header.seed = 0xfedcba9876543210ull;
    header.options = {{"screen", {1080, 1920}}};
    header.dataFolder = {{"gamedata.dat", std::string("\0\x01\xff bytes", 9)}, {"sub/prefs.json", "{}"}};
    auto frame = [](float dt) {
        Frame f;
        f.dt = dt;
        f.width = 1080;
        f.height = 1920;
        return f;
    };
    std::vector<Frame> frames(12, frame(1.0f / 60.0f));  // runs of frames with nothing new
    frames[2].input = {{InputEvent::Kind::PointerDown, 0, TouchPhase::Began, {1.5f, 2.25f}},
                       {InputEvent::Kind::PointerMove, 0, TouchPhase::Began, {0.1f, 1e-7f}},
                       {InputEvent::Kind::PointerUp, 0, TouchPhase::Began, {-3.0f, 4.0f}},
                       {InputEvent::Kind::Touch, 2, TouchPhase::Canceled, {7.0f, 8.0f}},
                       {InputEvent::Kind::Back, 0, TouchPhase::Began, {}}};
    frames[3].dt = 0.0123456789f;  // a window's measured time: only the time is new
    frames[4].dt = 0.0f;           // a background frame
    frames[4].focused = false;
    for (size_t i = 5; i < frames.size(); ++i) frames[i].focused = false;
    frames[6].width = 720;
    frames[6].height = 1280;
    for (size_t i = 7; i < frames.size(); ++i) frames[i].width = 720, frames[i].height = 1280;
    frames[8].landed = 2;
    frames[9].commands = {{"set_record", {{"coins", 5}}}, {"load_scene", "Game"}};
    frames[9].outcomes = {"card_closed", "rating_3"};
    frames[9].fetched = {{true, R"({"assignmentId":"a","settings":{}})"}, {false, "timed out"}};
    frames[10].hashes = {{10, "level_end", "00000000000000aa", {{"clock", "01"}, {"random", "02"}}}};
    for (float dt : {0.004f, 0.0051f, 0.05f}) {  // a window's uneven frames in a row, the last at the end
        frames.push_back(frames.back());
        frames.back().hashes.clear();
        frames.back().dt = dt;
    }
    {
        Writer writer;
        std::string error;
        ASSERT_TRUE(writer.Open((dir / "r.replay").string(), header, error)) << error;
        for (const Frame& f : frames) writer.Add(f);
        ASSERT_TRUE(writer.Close(error)) << error;
    }
    // The window's uneven frames in a row, with nothing else new, share one line of their times.
    {
        std::ifstream file(dir / "r.replay");
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "\"3b83126f3ba71de73d4ccccd\""), lines.end())
            << "three frames' times on one line";
    }
    std::string error;
    auto read = Read((dir / "r.replay").string(), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->header.seed, header.seed);
    EXPECT_EQ(read->header.dataFolder, header.dataFolder);
    ASSERT_EQ(read->frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const Frame &a = frames[i], &b = read->frames[i];
        EXPECT_EQ(std::bit_cast<uint32_t>(a.dt), std::bit_cast<uint32_t>(b.dt));
        ASSERT_EQ(a.input.size(), b.input.size());
        for (size_t k = 0; k < a.input.size(); ++k) EXPECT_TRUE(SameEvent(a.input[k], b.input[k])) << k;
        EXPECT_EQ(a.focused, b.focused);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.landed, b.landed);
        EXPECT_EQ(a.commands, b.commands);
        EXPECT_EQ(a.outcomes, b.outcomes);
        EXPECT_EQ(a.fetched, b.fetched);
        ASSERT_EQ(a.hashes.size(), b.hashes.size());
        for (size_t k = 0; k < a.hashes.size(); ++k) {
            EXPECT_EQ(a.hashes[k].at, b.hashes[k].at);
            EXPECT_EQ(a.hashes[k].hash, b.hashes[k].hash);
            EXPECT_EQ(b.hashes[k].groups.size(), 2u);
            EXPECT_EQ(b.hashes[k].groups[1].second, "02");
        }
    }
    fs::remove_all(dir);
}

// A recording notes how many outcomes landed in each frame; its replay lands that many on that
// frame, waiting for work that is not done yet, even before the clock would have it due.
TEST(ReplayHandOver, AQuotaLandsTheRecordedCountOnItsFrameWaitingForTheWork) {
    Time::Reset();
    Engine engine;
    engine.Frame(1.0f / 60.0f);
    std::vector<int> landed;
    HandOver::Ticket first = HandOver::Expect(), second = HandOver::Expect();
    std::thread slow([&, first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        HandOver::Finish(first, [&] { landed.push_back(1); });
    });
    HandOver::Finish(second, [&] { landed.push_back(2); });
    auto before = HandOver::landedAtFrames();
    HandOver::SetQuota(1);
    engine.Frame(0.0f);  // no game time passes: on the clock nothing would be due
    EXPECT_EQ(landed, std::vector<int>{1});
    EXPECT_EQ(HandOver::landedAtFrames() - before, 1u);
    HandOver::SetQuota(0);
    engine.Frame(1.0f);  // long past due, yet the recording landed nothing here
    EXPECT_EQ(landed, std::vector<int>{1});
    HandOver::SetQuota(std::nullopt);
    engine.Frame(0.0f);  // the clock decides again
    EXPECT_EQ(landed, (std::vector<int>{1, 2}));
    slow.join();
}

TEST(ReplayDataFolder, ComesBackFileForFileAndNeverWritesOutsideItsFolder) {
    fs::path dir = Fresh("folder");
    fs::create_directories(dir / "from/cache");
    std::ofstream(dir / "from/gamedata.dat") << "save";
    std::ofstream(dir / "from/cache/config.json") << "{}";
    std::ofstream(dir / "from/eggscend.lock") << "123";
    std::map<std::string, std::string> files;
    std::string error;
    ASSERT_TRUE(SnapshotFolder((dir / "from").string(), "eggscend.lock", files, error)) << error;
    EXPECT_EQ(files, (std::map<std::string, std::string>{{"cache/config.json", "{}"}, {"gamedata.dat", "save"}}));
    ASSERT_TRUE(RestoreFolder(files, (dir / "to").string(), error)) << error;
    std::ifstream restored(dir / "to/cache/config.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(restored), {}), "{}");
    EXPECT_FALSE(RestoreFolder(files, (dir / "to").string(), error)) << "a folder with files is not fresh";
    for (const char* name : {"../escaped", "/tmp/escaped", "a/../../escaped", "./x", ""}) {
        EXPECT_FALSE(RestoreFolder({{name, "x"}}, (dir / "fresh").string(), error)) << name;
        EXPECT_NE(error.find("outside its data folder"), std::string::npos) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "escaped"));
    fs::remove_all(dir);
}

}  // namespace
