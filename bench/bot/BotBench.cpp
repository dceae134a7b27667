// The bot plays 30 levels of seed 1 headless, as fast as it can, in a process of its own (a fresh
// data folder each run, on the build's disk): the figure is the run's game seconds per wall second
// from the spawn to the exit, the quit's last save included ("x_real_time"). The argument is the
// delay in milliseconds that the slow-disk tool adds to every fsync (0: the plain disk, no tool),
// so the run shows what saves cost the frames where flushing a file is slow.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The game's last line: "levels completed 30, failures 0, game seconds 1831.9, wall seconds 0.45".
double GameSeconds(const std::string& output) {
    size_t at = output.rfind("game seconds ");
    return at == std::string::npos ? 0.0 : std::strtod(output.c_str() + at + 13, nullptr);
}

// Runs the game once and returns its output; the time is the spawn to the exit.
std::string RunBot(const std::string& folder, int delayMs, double& seconds) {
    std::vector<std::string> args = {EGGSCEND_GAME, "--headless", "--autoplay", "--levels", "30", "--seed", "1",
                                     "--data-dir", folder};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("LD_PRELOAD=", 0) != 0 && entry.rfind("EGGSCEND_FSYNC_DELAY_MS=", 0) != 0) env.push_back(entry);
    }
    env.push_back("ALSOFT_DRIVERS=null");
    if (delayMs > 0) {
        env.push_back(std::string("LD_PRELOAD=") + SLOW_FSYNC_LIBRARY);
        env.push_back("EGGSCEND_FSYNC_DELAY_MS=" + std::to_string(delayMs));
    }
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> out;
        for (std::string& s : strings) out.push_back(s.data());
        out.push_back(nullptr);
        return out;
    };
    std::vector<char*> argv = pointers(args), envp = pointers(env);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return output;
}

void BM_BotThirtyLevels(benchmark::State& state) {
    int delayMs = static_cast<int>(state.range(0));
    double game = 0.0, wall = 0.0;
    int run = 0;
    for (auto _ : state) {
        std::filesystem::path folder = std::filesystem::path(BOT_BENCH_WORK) / ("data-" + std::to_string(getpid()) + "-" +
                                                                                std::to_string(run++));
        std::filesystem::remove_all(folder);
        double seconds = 0.0;
        double played = GameSeconds(RunBot(folder.string(), delayMs, seconds));
        std::filesystem::remove_all(folder);
        if (played <= 0.0) {
            state.SkipWithError("the game did not finish its 30 levels");
            return;
        }
        state.SetIterationTime(seconds);
        game += played;
        wall += seconds;
    }
    state.counters["game_seconds"] = game / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = game / wall;
}
BENCHMARK(BM_BotThirtyLevels)->Arg(0)->Arg(20)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
