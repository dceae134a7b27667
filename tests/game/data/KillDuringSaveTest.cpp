// A child process saves in a loop and is killed at random points: every start after it loads the
// last completed save (or the one then on its way, when it was complete on the disk), never an
// older, a fresh or a different record. EGGSCEND_KILL_ROUNDS sets how many kills (default 200).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "SaveTestSupport.h"
#include "engine/core/Trace.h"
#include "game/data/GameData.h"

namespace {

class DataKillDuringSave : public savetest::GameDataFolderTest {
protected:
    // A kill keeps whatever the page cache holds, so a folder in memory (when there is one) tests
    // the same states as one on the disk, without waiting for flushes (EGGSCEND_KILL_ON_DISK=1
    // keeps the folder on the disk, where the flushes widen the gaps between the files' renames).
    DataKillDuringSave() {
        if (std::getenv("EGGSCEND_KILL_ON_DISK") || !std::filesystem::is_directory("/dev/shm")) return;
        std::string pattern = "/dev/shm/eggscend-kill-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) return;
        std::filesystem::remove_all(folder);
        folder = pattern;
        engine::Application::SetDataPath(folder);
    }

    // Forks a child that saves coins = level = start + 1, start + 2, ... and writes each number to
    // the pipe once its save is on the disk. Returns the child's id. The parent has no save writer
    // then (ResetForTests ended it), so the child's first save starts one of its own.
    pid_t StartSaver(int start, int pipeOut) {
        pid_t pid = fork();
        if (pid != 0) return pid;
        for (int n = start + 1;; ++n) {
            GameData::SetCoins(n);
            GameData::SetLevel(n);
            GameData::FinishSaves();
            if (write(pipeOut, &n, sizeof n) != sizeof n) _exit(3);
        }
    }
};

int Rounds() {
    const char* text = std::getenv("EGGSCEND_KILL_ROUNDS");
    return text ? std::max(1, std::atoi(text)) : 200;
}

}  // namespace

TEST_F(DataKillDuringSave, EveryFileLeftLoadsAsTheLastCompletedSave) {
    std::string from;
    int listener = engine::Trace::AddListener([&](const engine::Trace::Fields& line) {
        if (line["event"] == "save_loaded") from = line["from"];
        if (line["event"] == "save_fresh") from = "fresh";
    });
    // How long one save takes here, so the kills spread over whole saves (of another record: the
    // same one again is not written).
    GameData::SetLevel(1);
    GameData::FinishSaves();
    auto started = std::chrono::steady_clock::now();
    GameData::SetLevel(0);
    GameData::FinishSaves();
    auto save = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

    std::mt19937 random(4242);
    std::uniform_int_distribution<long long> delay(0, 3 * save.count());
    std::map<std::string, int> outcomes;
    int expected = 0;  // what the last start loaded
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        int pipes[2];
        ASSERT_EQ(pipe(pipes), 0);
        GameData::ResetForTests();  // the child starts as a new process would
        pid_t child = StartSaver(expected, pipes[1]);
        ASSERT_GT(child, 0);
        close(pipes[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        int completed = expected;
        for (int n = 0; read(pipes[0], &n, sizeof n) == sizeof n;) completed = n;
        close(pipes[0]);

        GameData::ResetForTests();
        from.clear();
        int loaded = GameData::GetCoins();
        ASSERT_EQ(GameData::GetLevel(), loaded);
        std::string outcome = loaded == completed       ? "last completed"
                              : loaded == completed + 1 ? "on its way, complete"
                              : loaded == completed - 1 ? "one before"
                                                        : "other";
        ++outcomes[outcome + " (" + from + ")"];
        ASSERT_TRUE(loaded == completed || loaded == completed + 1)
            << "round " << round << ": loaded " << loaded << " from " << from << ", last completed " << completed;
        expected = loaded;
    }
    engine::Trace::RemoveListener(listener);
    std::printf("kills %d:", rounds);
    for (const auto& [outcome, count] : outcomes) std::printf(" %s %d;", outcome.c_str(), count);
    std::printf(" saves reached %d\n", expected);

    // The next save clears what the killed writes left behind.
    GameData::SetLevel(expected + 1);
    GameData::FinishSaves();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename();
        EXPECT_TRUE(name == "gamedata.dat" || name == "gamedata.dat.check" || name == "gamedata.dat.bak" ||
                    name == "gamedata.dat.bak.check")
            << name;
    }
}
