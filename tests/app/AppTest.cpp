// Runs the eggscend executable as a user would and checks what it writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "tests/sdk/remoteconfig/LoopbackServer.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode;
    std::string output;  // stdout and stderr
};

// Runs a shell command line (`prefix` before the executable), its output collected.
RunResult Eggscend(const std::string& arguments, const std::string& prefix = "") {
    // A run that hangs is ended (exit 124) rather than holding the suite.
    std::string command = prefix + "timeout -s KILL 120 " + std::string(EGGSCEND_BINARY) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Starts the executable in the background, its output going to `log`.
pid_t StartEggscend(const std::string& log, std::vector<std::string> arguments) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    // A test that is killed or times out takes its game with it (no game left playing for ever).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1) _exit(127);
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    std::vector<char*> argv{const_cast<char*>(EGGSCEND_BINARY)};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(EGGSCEND_BINARY, argv.data());
    _exit(127);
}

struct AppTest : TestFolder {
    AppTest() : TestFolder("eggscend-app-") {}
};

TEST_F(AppTest, HeadlessRunWritesValidTraceLinesWithTheSceneLoad) {
    RunResult run = Eggscend("--headless --seconds 5 --trace " + Path("t.jsonl") + " --data-dir " + Path("data"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream trace(Path("t.jsonl"));
    std::string line;
    int lines = 0;
    bool sceneLoaded = false;
    double lastT = 0.0;
    while (std::getline(trace, line)) {
        ++lines;
        auto json = nlohmann::json::parse(line);  // throws on an invalid line
        ASSERT_TRUE(json.contains("t") && json.contains("frame") && json.contains("event")) << line;
        EXPECT_GE(json["t"].get<double>(), lastT);
        lastT = json["t"].get<double>();
        sceneLoaded |= json["event"] == "scene_loaded";
    }
    EXPECT_GT(lines, 0);
    EXPECT_TRUE(sceneLoaded);
    EXPECT_LE(lastT, 5.0);
}

// --gles and EGGSCEND_GLES=1 draw on an OpenGL ES context; without them it is desktop OpenGL.
TEST_F(AppTest, GlesOptionOrVariableDrawsTheScreenshotOnOpenGLES) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    struct Case {
        const char* variable;  // EGGSCEND_GLES, or null
        const char* option;
        bool es;
    };
    for (const Case& c : {Case{nullptr, "", false}, Case{nullptr, "--gles", true}, Case{"1", "", true},
                          Case{"0", "", false}}) {
        if (c.variable) setenv("EGGSCEND_GLES", c.variable, 1);
        else unsetenv("EGGSCEND_GLES");
        std::string what = std::string(c.option) + " EGGSCEND_GLES=" + (c.variable ? c.variable : "(unset)");
        RunResult run = Eggscend(std::string(c.option) + " --screenshot " + Path("s.png") + " --seconds 0.1 --data-dir " +
                                 Path("data"));
        if (run.exitCode == 3) GTEST_SKIP() << "no OpenGL window here: " << run.output;
        EXPECT_EQ(run.exitCode, 0) << what << "\n" << run.output;
        EXPECT_TRUE(fs::exists(Path("s.png"))) << what;
        EXPECT_EQ(run.output.find("OpenGL ES") != std::string::npos, c.es) << what << "\n" << run.output;
        fs::remove(Path("s.png"));
    }
    unsetenv("EGGSCEND_GLES");
}

// In a window a script runs before each frame as headless does, and --step makes every frame the
// same length: a scene load at 0.5 game seconds comes on frame 30 of 1/60 s.
TEST_F(AppTest, ScriptDrivesAWindowAtAFixedStep) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::ofstream(Path("s.jsonl")) << "{\"wait\": 0.5}\n{\"load_scene\": \"PlayerShop\"}\n";
    RunResult run = Eggscend("--script " + Path("s.jsonl") + " --step 0.016666667 --seconds 1 --mute --screenshot " +
                             Path("s.png") + " --trace " + Path("t.jsonl") + " --data-dir " + Path("data"));
    if (run.exitCode == 3) GTEST_SKIP() << "no OpenGL window here: " << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream trace(Path("t.jsonl"));
    std::optional<long long> shopFrame;
    for (std::string line; std::getline(trace, line);) {
        auto json = nlohmann::json::parse(line);
        if (json["event"] == "scene_loaded" && json["name"] == "PlayerShop") shopFrame = json["frame"].get<long long>();
    }
    ASSERT_TRUE(shopFrame) << "the script's scene load never came";
    EXPECT_NEAR(static_cast<double>(*shopFrame), 31.0, 1.0);
}

// A screenshot run whose window goes before its time (closed, or the process asked to stop) has
// no picture to show: it exits non-zero and says why, never 0 without the file.
TEST_F(AppTest, AScreenshotRunClosedBeforeItsTimeFailsSayingWhy) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string shot = Path("s.png"), log = Path("out.txt"), data = Path("data");
    pid_t pid = StartEggscend(log, {"--screenshot", shot, "--seconds", "120", "--data-dir", data});
    ASSERT_GE(pid, 0);
    auto output = [&] {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    int status = 0;
    bool exited = false;
    // Until the window is up (its first log line); a loaded machine may take seconds.
    for (int i = 0; i < 1200 && output().find("Window:") == std::string::npos; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        usleep(50000);
    }
    if (exited && WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "no OpenGL window here";
    ASSERT_FALSE(exited) << output();
    kill(pid, SIGTERM);  // a quit request, as the back key's
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal instead of closing its window\n" << output();
    EXPECT_EQ(WEXITSTATUS(status), 1) << output();
    EXPECT_NE(output().find("Screenshot: the game quit before " + shot + " was taken"), std::string::npos)
        << output();
    EXPECT_FALSE(fs::exists(shot));
}

// The game itself may quit before the picture's time (the back key in the Game scene): no picture
// then either, and the run fails saying so.
// The game quits by its back key or by a script's quit, in a window as headless.
TEST_F(AppTest, AScreenshotRunThatTheGameQuitsBeforeItsTimeFailsSayingWhy) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (const char* command : {"back", "quit"}) {
        std::ofstream(Path("end.jsonl")) << "{\"wait\": 0.2}\n{\"" << command << "\": true}\n";
        const std::string shot = Path((std::string(command) + ".png").c_str());
        RunResult run = Eggscend("--scene Game --script " + Path("end.jsonl") + " --step 0.016666667 --seconds 2" +
                                 " --mute --screenshot " + shot + " --data-dir " + Path("data"));
        if (run.exitCode == 3) GTEST_SKIP() << "no OpenGL window here: " << run.output;
        EXPECT_EQ(run.exitCode, 1) << command << ": " << run.output;
        EXPECT_NE(run.output.find("Screenshot: the game quit before " + shot + " was taken"), std::string::npos)
            << command << ": " << run.output;
        EXPECT_FALSE(fs::exists(shot)) << command;
    }
}

// For pictures, a script drives the window up to the screenshot: here it opens the shop, and the
// trace says so before the picture is written.
TEST_F(AppTest, AScriptDrivesTheWindowUpToTheScreenshot) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::ofstream(Path("shop.jsonl")) << "{\"load_scene\": \"PlayerShop\"}\n";
    RunResult run = Eggscend("--scene Game --script " + Path("shop.jsonl") + " --screenshot " + Path("s.png") +
                             " --seconds 0.3 --mute --trace " + Path("t.jsonl") + " --data-dir " + Path("data"));
    if (run.exitCode == 3) GTEST_SKIP() << "no OpenGL window here: " << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::exists(Path("s.png")));
    std::ifstream trace(Path("t.jsonl"));
    bool shop = false;
    for (std::string line; std::getline(trace, line);)
        shop = shop || line.find("\"scene_loaded\",\"name\":\"PlayerShop\"") != std::string::npos;
    EXPECT_TRUE(shop);
}

TEST_F(AppTest, BadOptionsAndFilesExitWithTwoAndWriteNothing) {
    std::ofstream(Path("bad.jsonl")) << "{\"wait\": 1}\n{\"fly\": true}\n";
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"--headless --seconds nope", "--seconds needs a finite number of seconds above 0"},
        {"--headless --seconds inf", "--seconds needs a finite number of seconds above 0"},
        {"--headless --bogus", "unknown option --bogus"},
        {"--headless --hash-every -1", "--hash-every needs a whole number of frames"},
        {"--headless --gles", "--gles needs a window, not --headless"},
        {"--headless --screen 10by20", "--screen needs WxH"},
        {"--headless --step 0.02", "--step is for a window"},
        {"--step 2", "--step needs a number of seconds above 0 and at most 1"},
        {"--headless --script " + Path("missing.jsonl"), "cannot read the script"},
        {"--headless --script " + Path("bad.jsonl"), "script line 2: unknown command \"fly\""},
        {"--headless --scene Nowhere", "no scene named Nowhere"},
        {"--script " + Path("bad.jsonl"), "script line 2: unknown command \"fly\""},  // a window's, checked first too
        {"--headless --trace " + Path("no/such/folder/t.jsonl"), "cannot write the trace"},
    };
    for (const Case& c : cases) {
        std::string arguments = c.arguments + " --data-dir " + Path("data");
        if (c.arguments.find("--trace") == std::string::npos) arguments += " --trace " + Path("t.jsonl");
        RunResult run = Eggscend(arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
        EXPECT_FALSE(fs::exists(Path("t.jsonl"))) << c.arguments;
        EXPECT_FALSE(fs::exists(Path("data"))) << c.arguments;
    }
}

// A data folder that cannot be made is logged and play goes on; names that cannot be a folder stop
// the run before it starts; a folder at the old temporary name is no longer in the way.
TEST_F(AppTest, DataFolderProblemsNeverCrash) {
    std::ofstream(Path("file")) << "x";
    RunResult blocked = Eggscend("--headless --frames 2 --scene Game --data-dir " + Path("file/sub"));
    EXPECT_EQ(blocked.exitCode, 0) << blocked.output;
    EXPECT_NE(blocked.output.find("Progress cannot be saved"), std::string::npos) << blocked.output;

    fs::create_directories(Path("data/gamedata.dat.tmp"));
    RunResult folder = Eggscend("--headless --frames 2 --scene Game --data-dir " + Path("data"));
    EXPECT_EQ(folder.exitCode, 0) << folder.output;
    EXPECT_TRUE(fs::exists(Path("data/gamedata.dat")));

    RunResult empty = Eggscend("--headless --frames 2 --data-dir ''");
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_NE(empty.output.find("--data-dir needs a folder"), std::string::npos) << empty.output;

    const char* previous = std::getenv("EGGSCEND_DATA_DIR");
    std::string kept = previous ? previous : "";
    setenv("EGGSCEND_DATA_DIR", Path("file").c_str(), 1);
    RunResult environment = Eggscend("--headless --frames 2");
    if (previous) setenv("EGGSCEND_DATA_DIR", kept.c_str(), 1);
    else unsetenv("EGGSCEND_DATA_DIR");
    EXPECT_EQ(environment.exitCode, 2);
    EXPECT_NE(environment.output.find("EGGSCEND_DATA_DIR " + Path("file") + " is not a folder"), std::string::npos)
        << environment.output;
}

// Every file of the data folder replaced by something odd: the game starts, plays, saves and ends
// by itself as usual, and writes nothing through a planted link.
TEST_F(AppTest, OddDataFilesNeitherCrashNorHangNorWriteThroughALink) {
    const std::string seed = Path("seed");
    RunResult first = Eggscend("--headless --autoplay --levels 1 --seconds 1000 --seed 1 --scene Game --data-dir " + seed);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::ofstream(seed + "/remoteconfig.json") << R"({"assignmentId":"a-1","settings":{}})";
    std::ofstream(seed + "/prefs.json") << R"({"DORV_Consent_Ads":2})";
    std::ofstream(seed + "/analytics.jsonl") << R"({"name":"first","params":[]})" "\n";
    const char* files[] = {"gamedata.dat", "gamedata.dat.check", "gamedata.dat.bak", "gamedata.dat.bak.check",
                           "prefs.json", "remoteconfig.json", "analytics.jsonl", "eggscend.lock"};
    const std::string victim = Path("victim");
    const struct {
        const char* name;
        std::function<void(const std::string& path)> plant;
    } kinds[] = {
        {"folder", [](const std::string& path) { fs::create_directory(path); }},
        {"FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"link to an endless device", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
        {"link to a victim", [&](const std::string& path) { fs::create_symlink(victim, path); }},
        {"hard link to a victim", [&](const std::string& path) { fs::create_hard_link(victim, path); }},
    };
    const std::string victimText = "victim line\nunterminated";
    for (const char* file : files) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(file) + " as " + kind.name);
            const std::string data = Path("data");
            fs::remove_all(data);
            fs::copy(seed, data);
            const std::string path = data + "/" + file;
            fs::remove(path);
            std::ofstream(victim, std::ios::trunc) << victimText;
            kind.plant(path);
            RunResult run = Eggscend("--headless --autoplay --seed 1 --seconds 30 --data-dir " + data);
            EXPECT_EQ(run.exitCode, 0) << run.output;
            std::ifstream in(victim);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), victimText);
        }
    }
}

// A second game on a data folder that a running game holds stops at once, saying so, and touches
// nothing; once the first game is killed the folder is free again without any clean-up.
TEST_F(AppTest, ASecondGameOnTheSameDataFolderStopsWithSixAndTheFolderIsFreeOnceTheFirstDies) {
    const std::string data = Path("data"), trace = Path("first.jsonl"), log = Path("first.txt");
    pid_t first = StartEggscend(log, {"--headless", "--autoplay", "--seconds", "1000000", "--seed", "1", "--scene",
                                      "Game", "--data-dir", data, "--trace", trace});
    ASSERT_GE(first, 0);
    auto text = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Until the first game has saved (it holds the folder from before its first load).
    for (int i = 0; i < 1200 && text(trace).find("\"save_written\"") == std::string::npos; ++i) usleep(50000);
    ASSERT_NE(text(trace).find("\"save_written\""), std::string::npos) << text(log);

    RunResult second = Eggscend("--headless --autoplay --levels 1 --seed 2 --scene Game --data-dir " + data +
                                " --trace " + Path("second.jsonl"));
    EXPECT_EQ(second.exitCode, 6) << second.output;
    EXPECT_NE(second.output.find("the game is already running with the data folder " + data + " (process " +
                                 std::to_string(first) + ")"),
              std::string::npos)
        << second.output;
    EXPECT_FALSE(fs::exists(Path("second.jsonl")));

    kill(first, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    RunResult third = Eggscend("--headless --frames 2 --scene Game --data-dir " + data);
    EXPECT_EQ(third.exitCode, 0) << third.output;
}

// --levels N ends the run once the last level's new level is saved, so the next start goes on
// from there; a long --seconds is a limit, not an error.
TEST_F(AppTest, LevelsStopsAfterTheLastLevelIsSaved) {
    std::string data = " --scene Game --data-dir " + Path("data");
    RunResult first = Eggscend("--headless --autoplay --levels 1 --seconds 10000000 --seed 1" + data);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("levels completed 1, failures 0"), std::string::npos) << first.output;
    RunResult second = Eggscend("--headless --frames 2 --trace " + Path("t.jsonl") + data);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    std::ifstream trace(Path("t.jsonl"));
    int builtLevel = -1;
    for (std::string line; std::getline(trace, line);) {
        auto json = nlohmann::json::parse(line);
        if (json["event"] == "level_built") builtLevel = json["level"].get<int>();
    }
    EXPECT_EQ(builtLevel, 1);
}

// Saves that fail after a completed level end the run with five, saying how many completed levels
// the record holds and what the save file holds after the run's last save (a folder where the
// save file belongs; a file-size limit of 0 on a folder saved at 2 levels, which still loads). The
// saves are written off the frame, so the failure arrives some frames after the level's end (at
// the latest at the run's end, which waits for the last save): the run stops at the level reached
// by then.
TEST_F(AppTest, LevelsWhoseSaveFailsEndTheRunWithFiveSayingWhatTheDiskHolds) {
    fs::create_directories(Path("blocked/gamedata.dat"));
    RunResult blocked = Eggscend("--headless --autoplay --levels 3 --seed 1 --scene Game --data-dir " + Path("blocked"));
    EXPECT_EQ(blocked.exitCode, 5) << blocked.output;
    EXPECT_NE(blocked.output.find("could not be saved (the save file holds no record that loads): Cannot replace"),
              std::string::npos)
        << blocked.output;

    const std::string seeded = " --seed 1 --scene Game --data-dir " + Path("seeded");
    ASSERT_EQ(Eggscend("--headless --autoplay --levels 2" + seeded).exitCode, 0);
    RunResult full = Eggscend("--headless --autoplay --levels 3" + seeded, "ulimit -f 0; ");
    EXPECT_EQ(full.exitCode, 5) << full.output;
    EXPECT_NE(full.output.find("completed levels could not be saved (the save file holds 2 completed levels): "),
              std::string::npos)
        << full.output;
    // The record's count is the saved level reached (3 or 4, by when the failure arrived), not
    // this run's levels.
    auto at = full.output.find("the record of ");
    ASSERT_NE(at, std::string::npos) << full.output;
    EXPECT_GE(std::atoi(full.output.c_str() + at + std::string("the record of ").size()), 3) << full.output;
}

// A trace that cannot be written to its end (a full disk, a file-size limit) ends the run with
// seven and the reason, never with a silent success or a signal.
TEST_F(AppTest, ATraceThatCannotBeWrittenEndsTheRunWithSevenAndTheReason) {
    struct Case {
        std::string trace;
        std::string prefix;
        std::string reason;
    };
    const Case cases[] = {
        {"/dev/full", "", "/dev/full: No space left on device"},
        {Path("t.jsonl"), "ulimit -f 8; ", Path("t.jsonl") + ": File too large"},
    };
    for (const Case& c : cases) {
        RunResult run = Eggscend("--headless --autoplay --seconds 60 --seed 1 --scene Game --trace " + c.trace +
                                     " --data-dir " + Path("data"),
                                 c.prefix);
        EXPECT_EQ(run.exitCode, 7) << c.trace << "\n" << run.output;
        EXPECT_NE(run.output.find("cannot write the trace " + c.reason), std::string::npos) << run.output;
    }
}

TEST_F(AppTest, LevelsNotReachedBeforeTheLimitEndWithFour) {
    RunResult run = Eggscend("--headless --autoplay --levels 2 --seconds 20 --seed 1 --scene Game --data-dir " +
                             Path("data"));
    EXPECT_EQ(run.exitCode, 4) << run.output;
    EXPECT_NE(run.output.find("before 2 completed levels"), std::string::npos) << run.output;
}

// The state hash at its interval and after every level's end; the same seed gives the same lines.
TEST_F(AppTest, StateHashesComeAtTheIntervalAndRepeatForASeed) {
    auto hashes = [&](const std::string& name) {
        std::string trace = Path((name + ".jsonl").c_str());
        RunResult run = Eggscend("--headless --autoplay --levels 2 --seed 3 --hash-every 45 --scene Game --trace " + trace +
                                 " --data-dir " + Path(name.c_str()));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::vector<nlohmann::json> found;
        std::ifstream in(trace);
        bool afterEnd = false;
        for (std::string line; std::getline(in, line);) {
            auto json = nlohmann::json::parse(line);
            if (json["event"] == "state_hash") {
                EXPECT_EQ(json["at"] == "level_end", afterEnd) << line;
                if (json["at"] == "frame") {
                    EXPECT_EQ(json["frame"].get<long long>() % 45, 0) << line;
                }
                found.push_back(json);
            }
            afterEnd = json["event"] == "level_end";
        }
        return found;
    };
    auto first = hashes("one");
    ASSERT_GT(first.size(), 10u);
    EXPECT_EQ(std::count_if(first.begin(), first.end(), [](auto& j) { return j["at"] == "level_end"; }), 2);
    EXPECT_EQ(hashes("two"), first);
}

// Headless runs repeat: the bot over ten levels with ads and a remote configuration from a loopback
// server that takes a fifth of a second to answer (hundreds of headless frames), twice on the same
// seed from the same fresh data folder, writes the same trace byte for byte.
TEST_F(AppTest, TheSameSeedGivesTheSameTraceWithARemoteConfigurationServer) {
    sdktest::LoopbackServer server;
    auto traceOf = [&](const char* name) {
        fs::remove_all(dir / "data");
        RunResult run = Eggscend("--headless --autoplay --levels 10 --seed 3 --remote-config " + server.Url("/pause") +
                                 " --trace " + Path(name) + " --data-dir " + Path("data"));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string first = traceOf("one.jsonl");
    EXPECT_NE(first.find(R"("event":"remote_config","origin":"Remote")"), std::string::npos);
    EXPECT_NE(first.find(R"("event":"ad_show","kind":"interstitial")"), std::string::npos);
    EXPECT_TRUE(first == traceOf("two.jsonl")) << "the traces differ";
}

// A replay without --data-dir plays in a data folder of its own in the temporary folder: the
// folder is gone after the run, also after a run refused once the folder was made.
TEST_F(AppTest, AReplaysOwnDataFolderIsRemovedAfterTheRunAndAfterARefusal) {
    ASSERT_EQ(Eggscend("--headless --seconds 1 --record " + Path("run.replay") + " --data-dir " + Path("data")).exitCode, 0);
    struct Case {
        std::string arguments;
        int exitCode;
    };
    const Case cases[] = {
        {"", 0},
        {" --trace " + Path("no/such/folder/t.jsonl"), 2},  // refused before the engine starts
        {" --trace " + Path("data"), 2},                    // a folder: the trace cannot be opened
    };
    for (const Case& c : cases) {
        fs::remove_all(Path("tmp"));
        fs::create_directories(Path("tmp"));
        RunResult run = Eggscend("--replay " + Path("run.replay") + c.arguments, "TMPDIR=" + Path("tmp") + " ");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
        EXPECT_TRUE(fs::is_empty(Path("tmp"))) << c.arguments << ": left " << fs::directory_iterator(Path("tmp"))->path();
    }
}

TEST_F(AppTest, HelpListsTheOptions) {
    RunResult run = Eggscend("--help");
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option : {"--headless", "--script", "--trace", "--autoplay", "--screenshot", "--data-dir", "--gles"})
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
}

TEST_F(AppTest, ScriptTimeOutEndsTheRunWithThree) {
    std::ofstream(Path("wait.jsonl")) << "{\"until\": {\"event\": \"never_happens\"}, \"timeout\": 0.5}\n";
    RunResult run = Eggscend("--headless --script " + Path("wait.jsonl") + " --data-dir " + Path("data"));
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.output.find("waiting for"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("never_happens"), std::string::npos) << run.output;
}

}  // namespace

namespace {
// The lines of a trace whose moment comes from a writer thread, and what follows them.
std::vector<std::string> HandOverLines(const std::string& path) {
    static const std::set<std::string> kEvents = {"save_queued", "save_written", "save_failed", "prefs_written",
                                                  "prefs_failed", "consent_closed"};
    std::vector<std::string> lines;
    std::ifstream trace(path);
    std::string line;
    while (std::getline(trace, line)) {
        auto json = nlohmann::json::parse(line);
        bool levelUp = json["event"] == "analytics_event" && json["name"] == "level_up";
        if (levelUp || kEvents.count(json["event"].get<std::string>())) lines.push_back(line);
    }
    return lines;
}
}  // namespace

// The save writer's and the preference writer's outcomes land at moments fixed on the game clock,
// however fast the threads were: the bot's run from the start (consent, ads, three levels) gives the
// same lines, frame for frame, every time.
TEST_F(AppTest, WritersLandAtTheSameFramesInEveryHeadlessRun) {
    std::vector<std::string> first;
    for (int run = 0; run < 5; ++run) {
        fs::remove_all(Path("data"));
        RunResult result = Eggscend("--headless --autoplay --levels 3 --seed 3 --trace " + Path("t.jsonl") +
                                    " --data-dir " + Path("data"));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        std::vector<std::string> lines = HandOverLines(Path("t.jsonl"));
        ASSERT_GE(lines.size(), 9u);  // at least the three levels' saves and reports
        if (run == 0) first = lines;
        else EXPECT_EQ(lines, first) << "run " << run;
    }
}
