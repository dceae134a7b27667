// --record and --replay as a user runs them: a run recorded headless or in a window under Xvfb
// plays again headless to the same state hashes, and a recording changed anywhere that matters
// stops the replay at that frame with exit code 8, naming the group; and a window at a fixed step
// repeats a headless run.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "TestFolder.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode;
    std::string output;
};

RunResult Shell(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

RunResult Game(const std::string& arguments, const std::string& prefix = "") {
    return Shell(prefix + "timeout -s KILL 120 " + std::string(EGGSCEND_BINARY) + " " + arguments);
}

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

void Write(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream file(path);
    for (const std::string& line : lines) file << line << "\n";
}

struct ReplayTest : TestFolder {
    ReplayTest() : TestFolder("eggscend-replay-") {}
};

// The index of the first line holding `text` after line `from`.
size_t LineWith(const std::vector<std::string>& lines, const std::string& text, size_t from = 1) {
    for (size_t i = from; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos) return i;
    }
    return lines.size();
}

// The human-model bot's level from a saved game: the replay starts from the recorded folder's
// files (a replay from a fresh folder would build another tower), and each kind of change to the
// recording parts from it where it was made.
TEST_F(ReplayTest, ARecordedRunReplaysAndEveryChangeStopsItWithEightAtItsFrameAndGroup) {
    std::ofstream(Path("start.jsonl")) << "{\"set_record\": {\"coins\": 30, \"level\": 3}}\n{\"wait\": 0.2}\n";
    // The player's device seals the saves with its key; the developer's replays them.
    const std::string player = "EGGSCEND_DEVICE_ID=players-phone-0001 ", developer = "EGGSCEND_DEVICE_ID=desk-0002 ";
    ASSERT_EQ(Game("--headless --scene Game --seed 2 --data-dir " + Path("data") + " --script " + Path("start.jsonl"), player).exitCode, 0);
    RunResult recorded = Game("--headless --autoplay human --levels 1 --seed 9 --hash-every 30 --data-dir " + Path("data") +
                             " --record " + Path("r.replay"), player);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    auto lines = Lines(Path("r.replay"));
    auto header = nlohmann::json::parse(lines.at(0));
    EXPECT_EQ(header["replay"], 2);
    EXPECT_EQ(header["seed"], 9);
    EXPECT_TRUE(header["data"].contains("gamedata.dat"));
    EXPECT_FALSE(header["data"].contains("eggscend.lock"));

    RunResult replayed = Game("--replay " + Path("r.replay"), developer);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("replay matched"), std::string::npos) << replayed.output;
    EXPECT_EQ(replayed.output.find("Save file unusable"), std::string::npos) << replayed.output;

    size_t press = LineWith(lines, "\"down\"");
    size_t hash = LineWith(lines, "\"hash\"", press);
    ASSERT_LT(hash, lines.size());
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> change;
        std::string message;
    };
    const Case cases[] = {
        {"another seed", [](auto& l) { l[0].replace(l[0].find("\"seed\":9"), 8, "\"seed\":8"); }, "group random differs"},
        {"a recorded group's hash", [&](auto& l) {
             auto line = nlohmann::ordered_json::parse(l[hash]);
             line["hash"][0][2][2] = "0000000000000000";  // the third group, the body's
             l[hash] = line.dump();
         }, "group body differs (recorded 0000000000000000"},
        {"no saved game", [](auto& l) {
             auto first = nlohmann::ordered_json::parse(l[0]);
             first["data"] = nlohmann::ordered_json::object();
             l[0] = first.dump();
         }, "differs"},
        {"a press moved", [&](auto& l) { l[press].replace(l[press].find("\"down\",") + 7, 1, "9"); }, "differs"},
        {"a hash left out", [&](auto& l) {
             auto line = nlohmann::ordered_json::parse(l[hash]);
             line.erase("hash");
             l[hash] = line.empty() ? R"({"n":1})" : line.dump();
         }, "the replay traced a state hash that the recording did not"},
        {"a hash too many", [&](auto& l) {
             auto line = nlohmann::ordered_json::parse(l[hash]);
             line["hash"].push_back(line["hash"][0]);
             l[hash] = line.dump();
         }, "the recording traced a state hash that the replay did not"},
    };
    for (const Case& c : cases) {
        auto changed = lines;
        c.change(changed);
        Write(Path("changed.replay"), changed);
        RunResult run = Game("--replay " + Path("changed.replay"), developer);
        EXPECT_EQ(run.exitCode, 8) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find("differs from its recording at frame "), std::string::npos) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << "\n" << run.output;
    }
}

// The remote configuration's answer is in the recording: the replay plays it again with the server
// gone, and a recording without it parts from the run where the answer's pacing takes effect.
TEST_F(ReplayTest, TheServersAnswerIsRecordedSoTheReplayNeedsNoServer) {
    std::ofstream(Path("answer.json")) << R"({"assignmentId": "t", "settings": {"adsMinimalTimeInterval": 7}})";
    RunResult recorded = Game("--headless --autoplay --levels 1 --seed 2 --data-dir " + Path("data") +
                                  " --remote-config file://" + Path("answer.json") + " --record " + Path("r.replay"),
                              "EGGSCEND_DEVICE_ID=desk-0002 ");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    fs::remove(Path("answer.json"));
    auto lines = Lines(Path("r.replay"));
    size_t fetched = LineWith(lines, "\"fetch\"");
    ASSERT_LT(fetched, lines.size());
    auto answer = nlohmann::json::parse(lines[fetched])["fetch"];
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0][0], true);
    EXPECT_EQ(nlohmann::json::parse(answer[0][1].get<std::string>())["settings"]["adsMinimalTimeInterval"], 7);
    RunResult replayed = Game("--replay " + Path("r.replay"));
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    auto line = nlohmann::ordered_json::parse(lines[fetched]);
    line.erase("fetch");
    lines[fetched] = line.dump();
    Write(Path("unanswered.replay"), lines);
    RunResult unanswered = Game("--replay " + Path("unanswered.replay"));
    EXPECT_EQ(unanswered.exitCode, 8) << unanswered.output;
    EXPECT_NE(unanswered.output.find("group pacing differs"), std::string::npos) << unanswered.output;
}

// A person's pace in a real window: held taps and drags entering through the window's own input,
// measured (uneven) frame times, the saves landing when done; replayed headless, hash for hash.
TEST_F(ReplayTest, AWindowedSessionUnderXvfbReplaysHeadlessAndInAWindow) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run here";
    std::ofstream(Path("s.jsonl"))
        << "{\"wait\": 0.4}\n"
           "{\"touch\": {\"from\": [270, 750], \"to\": [270, 750], \"seconds\": 0, \"hold\": 0.2}}\n"
           "{\"wait\": 0.5}\n"
           "{\"drag\": {\"from\": [130, 650], \"to\": [410, 660], \"seconds\": 0.4, \"hold\": 0.08}}\n"
           "{\"wait\": 3.5}\n{\"quit\": true}\n";
    // An interstitial's card at 1.5 s, which closes itself (as with --autoplay) after its 2 s.
    RunResult recorded = Game("--scene Game --seed 4 --mute --autoplay --data-dir " + Path("data") + " --script " +
                                 Path("s.jsonl") + " --record " + Path("w.replay"),
                             "ALSOFT_DRIVERS=null EGGSCEND_ADS_DEMO=interstitial@1.5 xvfb-run -a ");
    if (recorded.exitCode == 3) GTEST_SKIP() << "no OpenGL window under Xvfb: " << recorded.output;
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    auto lines = Lines(Path("w.replay"));
    std::set<std::string> times;
    bool touched = false;
    for (const std::string& line : lines) {
        if (line.front() == '"') {  // frames with only their times, 8 hex digits each
            for (size_t at = 1; at + 8 < line.size(); at += 8) times.insert(line.substr(at, 8));
        }
        touched = touched || line.find("\"touch\"") != std::string::npos || line.find("\"down\"") != std::string::npos;
    }
    EXPECT_GT(times.size(), 3u) << "the window's frame times were not kept as measured";
    EXPECT_TRUE(touched);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("\"out\":[\"card_closed\"]") != std::string::npos;
    })) << "the card's close was not recorded";
    EXPECT_TRUE(nlohmann::json::parse(lines.at(0))["options"]["windowed"].get<bool>());
    RunResult replayed = Game("--replay " + Path("w.replay"));
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    // And drawn in a window again, at the recorded times, taking no input of the window's own.
    RunResult drawn = Game("--replay " + Path("w.replay") + " --window 270x480 --mute", "ALSOFT_DRIVERS=null xvfb-run -a ");
    EXPECT_EQ(drawn.exitCode, 0) << drawn.output;
    EXPECT_NE(drawn.output.find("replay matched"), std::string::npos) << drawn.output;
}

// The rating dialog answered by a click in a real window (under Xvfb, xdotool's pointer): its stars
// reach the game through no input event, so the recording keeps them, and the replay gives them
// again in their frame: the review finishes on the recorded frame (the review is in no hash).
TEST_F(ReplayTest, ARatingGivenInAWindowIsGivenAgainInItsFrame) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xvfb-run or xdotool here";
#if defined(__SANITIZE_ADDRESS__)
    // A real-time window clicked from outside: beside other tests on two cores the sanitized game
    // missed its moments past the test's time; the default build runs it.
    GTEST_SKIP() << "a real-time window test, run in the default build";
#endif
    // From level 15 the third completed level of a run asks for the review, shown at the next level.
    std::ofstream script(Path("s.jsonl"));
    script << "{\"set_record\": {\"level\": 15}}\n{\"until\": {\"event\": \"save_written\"}}\n{\"load_scene\": \"Game\"}\n";
    for (int level = 0; level < 3; ++level) {
        script << "{\"wait\": 1}\n{\"end_attempt\": \"success\"}\n";
        if (level < 2) script << "{\"until\": {\"event\": \"scene_loaded\", \"name\": \"Game\"}, \"timeout\": 30}\n";
    }
    script << "{\"until\": {\"event\": \"review\", \"step\": \"finished\"}, \"timeout\": 60}\n{\"wait\": 0.5}\n{\"quit\": true}\n";
    script.close();
    // The fourth star of the dialog in a 540 x 960 window, pressed once the dialog is up, and again
    // each second until the review has its answer (a slow build may not have drawn the dialog yet);
    // the game ends by itself if it never does.
    std::ofstream(Path("click.sh"))
        << EGGSCEND_BINARY << " --scene Game --seed 1 --mute --autoplay --seconds 90 --data-dir " << Path("data")
        << " --script " << Path("s.jsonl") << " --trace " << Path("t.jsonl") << " --record " << Path("r.replay") << " &\n"
        << "for i in $(seq 1 600); do grep -q '\"step\":\"launch\"' " << Path("t.jsonl") << " 2>/dev/null && break; sleep 0.1; done\n"
        << "sleep 0.5; id=$(xdotool search --name Eggscend | head -1)\n"
        << "for i in $(seq 1 30); do grep -q '\"step\":\"finished\"' " << Path("t.jsonl") << " && break\n"
        << "  xdotool mousemove --window \"$id\" 345 525; sleep 0.3; xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 0.5\n"
        << "done\nwait $!\n";
    RunResult recorded = Shell("ALSOFT_DRIVERS=null timeout -s KILL 100 xvfb-run -a sh " + Path("click.sh"));
    if (recorded.exitCode == 3) GTEST_SKIP() << "no OpenGL window under Xvfb: " << recorded.output;
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    auto finished = [](const std::string& trace) {
        for (const std::string& text : Lines(trace)) {
            if (text.find("\"review\"") != std::string::npos && text.find("\"finished\"") != std::string::npos)
                return nlohmann::json::parse(text)["frame"].get<long long>();
        }
        return -1LL;
    };
    auto lines = Lines(Path("r.replay"));
    size_t answered = LineWith(lines, "\"rating_4\"");
    ASSERT_LT(answered, lines.size()) << "the answer was not recorded";
    const long long recordedFinish = finished(Path("t.jsonl"));
    ASSERT_GT(recordedFinish, 0);
    RunResult replayed = Game("--replay " + Path("r.replay") + " --trace " + Path("replayed.jsonl"));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(finished(Path("replayed.jsonl")), recordedFinish);
}

// A window at a fixed step (--step, or a script's) is on the game clock as a headless run is: on a
// slow disk its saves land on the headless run's frames, not when the disk is done, and its state
// hashes are the headless run's (the browser test holds the page to the same).
TEST_F(ReplayTest, AWindowAtAFixedStepLandsItsSavesOnTheHeadlessRunsFrames) {
    const std::string run = "--scene Game --seed 3 --seconds 3 --autoplay --hash-every 10 ";
    // The slow disk is preloaded ahead of the address sanitizer's runtime in that build.
    const std::string slowDisk = std::string("EGGSCEND_FSYNC_DELAY_MS=40 LD_PRELOAD=") + EGGSCEND_SLOW_FSYNC +
                                 " ASAN_OPTIONS=verify_asan_link_order=0 ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen ";
    // The landings and hashes before the runs' ends (only the headless run quits, with a last save).
    auto landings = [](const std::string& trace) {
        std::vector<std::string> found;
        for (const std::string& text : Lines(trace)) {
            auto line = nlohmann::json::parse(text);
            const std::string event = line["event"];
            if (line["frame"].get<long long>() >= 170) break;
            if (event == "save_written" || event == "prefs_written" || event == "state_hash")
                found.push_back(std::to_string(line["frame"].get<long long>()) + " " + event + " " + line.value("hash", ""));
        }
        return found;
    };
    RunResult headless =
        Game(run + "--headless --screen 540x960 --data-dir " + Path("h") + " --trace " + Path("h.jsonl"), slowDisk);
    ASSERT_EQ(headless.exitCode, 0) << headless.output;
    std::vector<std::string> expected = landings(Path("h.jsonl"));
    ASSERT_TRUE(std::any_of(expected.begin(), expected.end(),
                            [](const std::string& l) { return l.find("save_written") != std::string::npos; }));
    std::ofstream(Path("wait.jsonl")) << "{\"wait\": 60}\n";
    const std::vector<std::string> steps{"--step 0.016666667", "--script " + Path("wait.jsonl")};
    for (const std::string& step : steps) {
        SCOPED_TRACE(step);
        const std::string folder = Path(step.starts_with("--step") ? "stepped" : "scripted");
        RunResult window =
            Game(run + "--window 540x960 " + step + " --mute --data-dir " + folder + " --trace " + folder + ".jsonl", slowDisk);
        if (window.exitCode == 3) GTEST_SKIP() << "no offscreen OpenGL window here: " << window.output;
        ASSERT_EQ(window.exitCode, 0) << window.output;
        EXPECT_EQ(landings(folder + ".jsonl"), expected);
    }
}

// Files that are no replay of this build's format, or whose data folder would reach outside its
// folder, stop with 2 before anything runs; nothing is written where the file points.
TEST_F(ReplayTest, FilesThatAreNoReplayStopWithTwoSayingWhy) {
    const std::string header = R"({"replay":2,"build":"b","seed":1,"options":{"screen":[100,200]},"data":{}})";
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    };
    const Case cases[] = {
        {{R"({"replay":1,"seed":1,"options":{},"data":{}})", R"({"end":0})"}, "version 1; this build reads version 2"},
        {{header, R"({"fetch":[["yes","{}"]]})", R"({"end":1})"}, "a fetch's answer is not [succeeded, text]"},
        {{header, R"({"n":3})"}, "no end line"},
        {{header, R"({"n":3})", R"({"end":2})"}, "does not count the frames"},
        {{header, R"({"in":[["fly",1,2]]})", R"({"end":1})"}, "input event"},
        {{header, R"("3c8888")", R"({"end":1})"}, "8 hex digits"},
        {{header, R"("3c888889zzzzzzzz")", R"({"end":2})"}, "8 hex digits"},
        {{R"({"replay":2,"seed":1,"options":{"screen":[100,200]},"data":{"../outside":"eA=="}})", R"({"end":0})"},
         "outside its data folder"},
    };
    for (const Case& c : cases) {
        Write(Path("bad.replay"), c.lines);
        RunResult run = Game("--replay " + Path("bad.replay") + " --data-dir " + Path("fresh/data"));
        EXPECT_EQ(run.exitCode, 2) << c.message << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(Path("fresh/outside")));
        fs::remove_all(Path("fresh"));
    }
    RunResult mixed = Game("--replay " + Path("bad.replay") + " --seed 3");
    EXPECT_EQ(mixed.exitCode, 2);
    EXPECT_NE(mixed.output.find("--replay takes the run from its file"), std::string::npos) << mixed.output;
}

}  // namespace
