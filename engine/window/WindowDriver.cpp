#include "engine/window/WindowDriver.h"

#include <cstdio>

#include "engine/window/WindowedGame.h"

namespace engine {

int RunWindowed(Engine& engine, const WindowOptions& options, std::function<void()> beforeFrame) {
    WindowedGame game(engine);
    std::string error;
    if (!game.Open(options, error)) {
        std::fprintf(stderr, "eggscend: cannot open the game window: %s; run with --headless to play without one\n",
                     error.c_str());
        return kNoWindowExitCode;
    }
    while (game.Frame(beforeFrame)) {
    }
    return game.exitCode();
}

}  // namespace engine
