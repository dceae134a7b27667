#pragma once
// What the examples that can show a window share: each plays its scene headless for a few game
// seconds by default, then checks that it did what it shows; with --window it plays in a window
// until the window is closed (or for --seconds S; --screenshot FILE saves the last frame as PNG).
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "engine/window/WindowDriver.h"

namespace example {

struct Run {
    bool window = false;
    double seconds = 0.0;  // in a window: play this long (0: until it is closed)
    std::string screenshot;
};

inline Run ParseRun(int argc, char** argv) {
    Run run;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--window") {
            run.window = true;
        } else if (option == "--seconds" && i + 1 < argc) {
            run.seconds = std::atof(argv[++i]);
        } else if (option == "--screenshot" && i + 1 < argc) {
            run.window = true;
            run.screenshot = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--window] [--seconds S] [--screenshot FILE]\n", argv[0]);
            std::exit(2);
        }
    }
    return run;
}

// Loads the registered scene 0, plays it, and returns the exit code: 1 when `check` fails.
inline int Play(engine::Engine& engine, const Run& run, double headlessSeconds, std::function<void()> beforeFrame,
                const std::function<bool()>& check) {
    engine.LoadSceneNow(0);
    if (run.window) {
        engine::WindowOptions options;
        options.seconds = static_cast<float>(run.seconds);
        options.screenshotPath = run.screenshot;
        return engine::RunWindowed(engine, options, std::move(beforeFrame));
    }
    engine::HeadlessOptions options;
    options.seconds = headlessSeconds;  // the length the check is made for
    options.beforeFrame = std::move(beforeFrame);
    engine::HeadlessResult result = engine::RunHeadless(engine, options);
    if (result.exitCode != 0) return result.exitCode;
    return check() ? 0 : 1;
}

}  // namespace example
