#include "engine/window/WindowDriver.h"

#include <cstdio>
#include <cstdlib>

#include "engine/window/WindowedGame.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
bool OpenOrSay(WindowedGame& game, const WindowOptions& options) {
    std::string error;
    if (game.Open(options, error)) return true;
    std::fprintf(stderr, "eggscend: cannot open the game window: %s; run with --headless to play without one\n",
                 error.c_str());
    return false;
}
}  // namespace

#ifdef __EMSCRIPTEN__
// In a browser tab the page owns the loop: one frame per animation frame, and main's stack (the
// engine, the services) stays in place under it. After `seconds` the loop stops with the last
// frame left on the canvas, so a page can be compared with the desktop's screenshot.
int RunWindowed(Engine& engine, const WindowOptions& asked, std::function<void()> beforeFrame) {
    // The page's canvas through SDL's own browser driver; WebGL 2 is OpenGL ES 3.0.
    setenv("SDL_VIDEODRIVER", "emscripten", 0);
    WindowOptions options = asked;
    options.gles = true;
    options.seconds = 0.0f;
    struct Loop {
        WindowedGame game;
        std::function<void()> beforeFrame;
        double seconds;
    };
    static Loop* loop = nullptr;
    loop = new Loop{WindowedGame(engine), std::move(beforeFrame), asked.seconds};
    if (!OpenOrSay(loop->game, options)) return kNoWindowExitCode;
    emscripten_set_main_loop(
        [] {
            // A tab is closed without a quit: the preferences are written as they change (PlayerPrefs).
            bool playing = loop->game.Frame(loop->beforeFrame);
            if (playing && (loop->seconds <= 0.0 || loop->game.elapsed() + 1e-6 < loop->seconds)) return;
            emscripten_cancel_main_loop();
            std::printf("eggscend: the game stopped after %.3f game seconds\n", loop->game.elapsed());
        },
        0, true);
    return 0;  // not reached: the loop above never returns to main
}
#else
int RunWindowed(Engine& engine, const WindowOptions& options, std::function<void()> beforeFrame) {
    WindowedGame game(engine);
    if (!OpenOrSay(game, options)) return kNoWindowExitCode;
    while (game.Frame(beforeFrame)) {
    }
    return game.exitCode();
}
#endif

}  // namespace engine
