// Runs the eggscend executable as a user would and checks what it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode;
    std::string output;  // stdout and stderr
};

RunResult Eggscend(const std::string& arguments) {
    std::string command = std::string(EGGSCEND_BINARY) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

struct AppTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              (std::string("eggscend-app-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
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
        {"--headless --gles", "--gles needs a window, not --headless"},
        {"--headless --screen 10by20", "--screen needs WxH"},
        {"--headless --step 0.02", "--step is for a window"},
        {"--step 2", "--step needs a number of seconds above 0 and at most 1"},
        {"--headless --script " + Path("missing.jsonl"), "cannot read the script"},
        {"--headless --script " + Path("bad.jsonl"), "script line 2: unknown command \"fly\""},
        {"--headless --scene Nowhere", "no scene named Nowhere"},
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

TEST_F(AppTest, LevelsNotReachedBeforeTheLimitEndWithFour) {
    RunResult run = Eggscend("--headless --autoplay --levels 2 --seconds 20 --seed 1 --scene Game --data-dir " +
                             Path("data"));
    EXPECT_EQ(run.exitCode, 4) << run.output;
    EXPECT_NE(run.output.find("before 2 completed levels"), std::string::npos) << run.output;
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
