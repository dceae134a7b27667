// What the game has acknowledged is on the disk at that moment: the game is killed (SIGKILL) the
// moment its trace shows a level's "level_up", a hat's "hat_bought" or the consent dialog's closing,
// on a disk whose every flush takes 0, 20 (a phone's) or 200 ms, and the next start finds it. And
// SIGTERM, SIGINT and SIGHUP are quit requests: the game exits normally, with the consent choice and
// the ads count on the disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "TestFolder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The game as a child process, its trace followed line by line as it is written.
class Game {
public:
    Game(const std::vector<std::string>& arguments, int fsyncDelayMs, const std::string& trace)
        : trace_(trace) {
        fs::remove(trace);  // never a line of an earlier run
        pid_ = fork();
        if (pid_ != 0) return;
        // A test that is killed or times out takes its game with it (no game left playing for ever).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() == 1) _exit(127);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        setenv("LD_PRELOAD", EGGSCEND_SLOW_FSYNC, 1);
        setenv("EGGSCEND_FSYNC_DELAY_MS", std::to_string(fsyncDelayMs).c_str(), 1);
        setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);  // the slow disk comes before ASan's runtime
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::vector<char*> argv{const_cast<char*>(EGGSCEND_BINARY)};
        for (const std::string& each : arguments) argv.push_back(const_cast<char*>(each.c_str()));
        argv.push_back(nullptr);
        execv(EGGSCEND_BINARY, argv.data());
        _exit(127);
    }
    ~Game() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // The first line of the trace that `wanted` accepts, once it is written; none when the game
    // ended first.
    std::optional<json> WaitFor(const std::function<bool(const json&)>& wanted) {
        for (;;) {
            bool ended = Ended();  // before the read: its lines are all there then
            if (auto line = NextLine()) {
                if (wanted(*line)) return line;
                continue;
            }
            if (ended) return std::nullopt;
            usleep(200);
        }
    }
    void Signal(int signal) { kill(pid_, signal); }
    int Wait() {
        if (!status_) {
            int status = 0;
            waitpid(pid_, &status, 0);
            status_ = status;
        }
        return *status_;
    }

private:
    bool Ended() {
        if (status_) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        status_ = status;
        return true;
    }
    std::optional<json> NextLine() {
        std::ifstream in(trace_);
        in.seekg(static_cast<std::streamoff>(read_));
        std::string line;
        if (!std::getline(in, line) || in.eof()) return std::nullopt;  // none yet, or not whole yet
        read_ += line.size() + 1;
        return json::parse(line);
    }

    std::string trace_;
    std::size_t read_ = 0;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

json ReadJsonFile(const fs::path& path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, false);
}

// The record a new start loads: the save_loaded line of a short run on the same data folder.
json LoadedRecord(const fs::path& data, const fs::path& trace) {
    Game game({"--headless", "--scene", "Game", "--frames", "3", "--trace", trace.string(), "--data-dir", data.string()},
              0, trace.string());
    auto loaded = game.WaitFor([](const json& line) { return line["event"] == "save_loaded" || line["event"] == "save_fresh"; });
    game.Wait();
    return loaded.value_or(json::object());
}

struct KeptTest : TestFolder {
    KeptTest() : TestFolder("eggscend-kept-") {}
};

constexpr int kFsyncDelays[] = {0, 20, 200};

TEST_F(KeptTest, ALevelReportedIsSavedWhateverTheDisk) {
    for (int delay : kFsyncDelays) {
        SCOPED_TRACE("fsync + " + std::to_string(delay) + " ms");
        fs::path data = dir / ("level-" + std::to_string(delay)), trace = dir / "t.jsonl";
        int reported = 0;
        {
            // From the first start (the bot declines consent) to the first level's report.
            Game game({"--headless", "--autoplay", "--levels", "3", "--seed", "3", "--trace", trace.string(),
                       "--data-dir", data.string()},
                      delay, trace.string());
            auto levelUp = game.WaitFor(
                [](const json& line) { return line["event"] == "analytics_event" && line["name"] == "level_up"; });
            ASSERT_TRUE(levelUp);
            game.Signal(SIGKILL);
            game.Wait();
            reported = (*levelUp)["params"][0][1];
        }
        json loaded = LoadedRecord(data, dir / "t2.jsonl");
        EXPECT_EQ(loaded["event"], "save_loaded") << loaded;
        EXPECT_GE(loaded.value("level", -1), reported) << loaded;
    }
}

TEST_F(KeptTest, AHatReportedBoughtIsSavedWhateverTheDisk) {
    const fs::path script = dir / "buy.script";
    std::ofstream(script) << R"({"set_record": {"coins": 50}}
{"wait": 0.2}
{"press": "ShopRightButton"}
{"until": {"event": "shop_view", "locked": true}, "timeout": 5}
{"press": "ShopUnlockButton"}
{"wait": 100}
)";
    for (int delay : kFsyncDelays) {
        SCOPED_TRACE("fsync + " + std::to_string(delay) + " ms");
        fs::path data = dir / ("hat-" + std::to_string(delay)), trace = dir / "t.jsonl";
        int coins = -1;
        {
            Game game({"--headless", "--scene", "PlayerShop", "--seed", "1", "--script", script.string(), "--trace",
                       trace.string(), "--data-dir", data.string()},
                      delay, trace.string());
            auto bought = game.WaitFor([](const json& line) { return line["event"] == "hat_bought"; });
            ASSERT_TRUE(bought);
            game.Signal(SIGKILL);
            game.Wait();
            coins = (*bought)["coins"];
        }
        json loaded = LoadedRecord(data, dir / "t2.jsonl");
        EXPECT_EQ(loaded.value("coins", -1), coins) << loaded;
    }
}

TEST_F(KeptTest, AConsentChoiceWhoseDialogClosedIsStoredWhateverTheDisk) {
    for (int delay : kFsyncDelays) {
        SCOPED_TRACE("fsync + " + std::to_string(delay) + " ms");
        fs::path data = dir / ("consent-" + std::to_string(delay)), trace = dir / "t.jsonl";
        {
            Game game({"--headless", "--autoplay", "--seed", "1", "--seconds", "1000", "--trace", trace.string(),
                       "--data-dir", data.string()},
                      delay, trace.string());
            ASSERT_TRUE(game.WaitFor([](const json& line) { return line["event"] == "consent_closed"; }));
            game.Signal(SIGKILL);
            game.Wait();
        }
        json prefs = ReadJsonFile(data / "prefs.json");
        EXPECT_EQ(prefs.value("DORV_Consent_Ads", 0), 2) << prefs;  // the bots decline
        EXPECT_EQ(prefs.value("DORV_Consent_Version", 0), 1) << prefs;
    }
}

// A signal is a quit request, headless and in a window: the game ends normally; the preferences it
// holds (the consent choice, the count of ads shown) are on the disk, and so are the diamonds it
// held in memory only (the quit's save). Headless it is sent once an ad has been counted; in the
// window, which plays in real time, once the bot has picked up a diamond.
TEST_F(KeptTest, TermIntAndHupQuitAndKeepThePreferencesAndTheRecord) {
    for (bool window : {false, true}) {
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string(window ? "window, " : "headless, ") + strsignal(signal));
            fs::path data = dir / ("signal-" + std::to_string(window) + "-" + std::to_string(signal));
            fs::path trace = dir / "t.jsonl";
            std::vector<std::string> arguments{"--autoplay", "--seed", "1", "--seconds", "100000", "--trace",
                                               trace.string(), "--data-dir", data.string()};
            if (!window) arguments.insert(arguments.begin(), "--headless");
            Game game(arguments, 20, trace.string());
            int diamonds = 0, ads = 0;
            auto reached = game.WaitFor([&](const json& line) {
                if (line["event"] == "ui_text" && line["object"] == "DiamondCount") diamonds = std::stoi(line["text"].get<std::string>());
                if (line["event"] == "ads_count") ads = line["total"];
                return window ? diamonds > 0 : ads > 0;
            });
            if (!reached && window) {
                int status = game.Wait();
                if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "no OpenGL window here";
            }
            ASSERT_TRUE(reached);
            game.Signal(signal);
            int status = game.Wait();
            ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal";
            EXPECT_EQ(WEXITSTATUS(status), 0);
            json prefs = ReadJsonFile(data / "prefs.json");
            EXPECT_EQ(prefs.value("DORV_Consent_Ads", 0), 2) << prefs;
            EXPECT_GE(prefs.value("DORV_AdsManager_AdsCount", 0), ads) << prefs;
            EXPECT_GE(LoadedRecord(data, dir / "t2.jsonl").value("coins", -1), diamonds);
        }
    }
}

}  // namespace
