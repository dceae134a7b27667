// capture: pictures of the Game scene at chosen moments of a deterministic run, for the docs.
//
//   capture --out DIR [--level L] [--seed N] [--bot human|win|none] [--size WxH]
//           [--shot NAME@SECONDS]... [--failure-shot NAME@DELAY] [--frames NAME@FROM:TO:STEP]
//
// The run is headless at the fixed step, so it plays the same every time; at each moment one
// frame is drawn in a window (offscreen, or Xvfb) and written as DIR/NAME.png. --failure-shot
// stops the bot at the first failure (so the card stays up) and draws DELAY seconds later;
// --frames writes NAME-000.png, NAME-001.png, ... every STEP seconds from FROM to TO, for an
// animated capture.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Composition.h"
#include "engine/app/EngineReset.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/window/WindowDriver.h"
#include "engine/window/WindowedGame.h"
#include "game/GameReset.h"
#include "game/bot/Bots.h"
#include "game/data/GameData.h"
#include "game/scenes/GameScenes.h"
#include "platform/PlatformReset.h"

namespace {

// Plays one seeded run of the Game scene without a window and draws single frames of it at the
// requested times. main turns the options into a list of shots, builds the engine, services and
// bots on a temporary data folder, then steps the game by kStep until a shot is due. DrawFrame
// opens a window on that same engine for the one frame, in place of a headless step. A trace
// listener adds the failure shot to the list when the first failed level ends, since its time is
// known only then.
constexpr float kStep = 1.0f / 60.0f;

struct Shot {
    std::string name;
    // Game time in seconds; a negative value means the shot is passed over.
    double at;
};

// Gives the window a life of one fixed step on the running engine and has it save the picture to
// `path`. Returns false when the window cannot open or ends with a nonzero code; main then sets
// its exit code to 1 and goes on with the other shots.
bool DrawFrame(engine::Engine& engine, Bots& bots, const std::string& path, int width, int height) {
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.screenshotPath = path;
    options.seconds = kStep;
    options.fixedStep = kStep;
    options.vsync = false;
    options.mute = true;
    engine::WindowedGame game(engine);
    std::string error;
    if (!game.Open(options, error)) {
        std::fprintf(stderr, "capture: no window: %s\n", error.c_str());
        return false;
    }
    // The bot gets its turn before a drawn frame as it does before a headless one, so a shot does
    // not cost it a move.
    while (game.Frame([&bots] { bots.BeforeFrame(); })) {
    }
    return game.exitCode() == 0;
}

bool SplitAt(const std::string& text, std::string& name, std::string& rest) {
    auto at = text.find('@');
    if (at == std::string::npos) return false;
    name = text.substr(0, at);
    rest = text.substr(at + 1);
    return !name.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, bot = "human", failureName;
    int level = 0, width = 540, height = 960;
    unsigned long long seed = 1;
    double failureDelay = -1.0;
    std::vector<Shot> shots;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i], value = argv[i + 1], name, rest;
        if (option == "--out") out = value;
        else if (option == "--level") level = std::atoi(value.c_str());
        else if (option == "--seed") seed = std::strtoull(value.c_str(), nullptr, 10);
        else if (option == "--bot") bot = value;
        else if (option == "--size") std::sscanf(value.c_str(), "%dx%d", &width, &height);
        else if (option == "--shot" && SplitAt(value, name, rest)) shots.push_back({name, std::atof(rest.c_str())});
        else if (option == "--failure-shot" && SplitAt(value, name, rest)) {
            failureName = name;
            failureDelay = std::atof(rest.c_str());
        } else if (option == "--frames" && SplitAt(value, name, rest)) {
            double from = 0, to = 0, step = 0;
            if (std::sscanf(rest.c_str(), "%lf:%lf:%lf", &from, &to, &step) != 3 || step <= 0) return 2;
            int n = 0;
            // The small tolerance keeps the last frame when the sum overshoots: 0:0.3:0.1 reaches
            // 0.30000000000000004 and still yields four shots, -000 to -003.
            for (double t = from; t <= to + 1e-9; t += step) {
                char index[16];
                std::snprintf(index, sizeof index, "-%03d", n++);
                shots.push_back({name + index, t});
            }
        } else {
            std::fprintf(stderr, "capture: bad option %s %s\n", option.c_str(), value.c_str());
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: capture --out DIR [--level L] [--seed N] [--bot human|win|none] [--size WxH]\n"
                             "               [--shot NAME@SECONDS]... [--failure-shot NAME@DELAY] [--frames NAME@FROM:TO:STEP]\n");
        return 2;
    }
    std::filesystem::create_directories(out);
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);

    std::string folder = (std::filesystem::temp_directory_path() / "eggscend-capture-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    engine::Application::SetDataPath(folder);
    engine::ResetForTests();
    ResetGameForTests();
    DorvPlatform::ResetForTests();
    engine::Debug::SetEcho(false);
    double failedAt = -1.0;
    // Declared before the listener, which captures it, but filled only once the engine exists.
    std::optional<Bots> bots;  // while the engine stands
    int listener = engine::Trace::AddListener([&](const engine::Trace::Fields& line) {
        // Only the first failure counts. One at 12.5 s with a delay of 1.5 adds a shot at 14 s.
        if (line["event"] == "level_end" && line["success"] == false && failedAt < 0.0 && !failureName.empty()) {
            failedAt = engine::Time::time;
            if (bots) bots->Choose(Bots::Choice::Off);
            shots.push_back({failureName, failedAt + failureDelay});
        }
    });
    int code = 0;
    {
        engine::Engine engine;
        ComposeServices(TestServiceSettings(folder));
        RegisterGameScenes();
        engine::Screen::SetSize(width, height);
        engine::Random::InitState(seed);
        HumanBot::Settings settings;
        settings.seed = seed;
        bots.emplace();
        bots->SetHumanSettings(settings);
        if (bot == "human") bots->Choose(Bots::Choice::Human);
        if (bot == "win") bots->Choose(Bots::Choice::Win);
        GameData::gameDataStore().level = level;
        engine.LoadSceneNow(kGameSceneBuildIndex);
        size_t taken = 0;
        // The limit ends a run whose awaited failure never comes.
        while (engine::Time::time < 600.0) {
            bool drew = false;
            for (const Shot& shot : shots) {
                // A shot is due at the first step not before its time, so 1.01 is drawn at about
                // 1.017; the tolerance absorbs rounding in the summed steps.
                if (shot.at < 0.0 || engine::Time::time + 1e-6 < shot.at) continue;
                std::string path = out + "/" + shot.name + ".png";
                if (!DrawFrame(engine, *bots, path, width, height)) code = 1;
                std::printf("%s at %.2f s\n", path.c_str(), engine::Time::time);
                const_cast<Shot&>(shot).at = -1.0;
                ++taken;
                drew = true;
                break;
            }
            // An empty or finished list is not enough while a failure shot is still to be added.
            if (taken == shots.size() && (failureName.empty() || failedAt >= 0.0)) break;
            if (!drew) {
                bots->BeforeFrame();
                engine.Frame(kStep);
            }
        }
        // The bots and services go before the engine, which this block's end destroys.
        bots.reset();
        EndServices();
    }
    engine::Trace::RemoveListener(listener);
    std::filesystem::remove_all(folder);
    return code;
}
