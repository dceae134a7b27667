#include "engine/window/WindowDriver.h"

#include <cstdio>
#include <cstdlib>

#include "engine/window/WindowedGame.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/core/HandOver.h"
#include "engine/core/Time.h"
#include "engine/device/Application.h"
#include "engine/device/PageStorage.h"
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
namespace {
// The game in the page, for the loop's frames and the page's calls below.
struct PageLoop {
    WindowedGame game;
    std::function<void()> beforeFrame;
    double seconds;
    float fixedStep;
    bool stopped = false;
};
PageLoop* loop = nullptr;

void PageFrame() {
    if (loop->stopped) return;
    // At a fixed step the writers' outcomes land at fixed moments of the clock, as headless; the
    // page's thread may not wait for them (a save is done once IndexedDB has it, which needs this
    // thread's event loop), so the frame that would wait is held back to a later animation frame.
    if (loop->fixedStep > 0.0f && HandOver::WouldWaitAt(Time::unscaledTime + loop->fixedStep)) return;
    // A tab is closed without a quit: the preferences are written as they change (PlayerPrefs).
    bool playing = loop->game.Frame(loop->beforeFrame);
    if (playing && (loop->seconds <= 0.0 || loop->game.elapsed() + 1e-6 < loop->seconds)) return;
    loop->stopped = true;
    emscripten_cancel_main_loop();
    std::printf("eggscend: the game stopped after %.3f game seconds\n", loop->game.elapsed());
}
}  // namespace

// In a browser tab the page owns the loop: one frame per animation frame, and main's stack (the
// engine, the services) stays in place under it. After `seconds` the loop stops with the last
// frame left on the canvas, so a page can be compared with the desktop's screenshot.
int RunWindowed(Engine& engine, const WindowOptions& asked, std::function<void()> beforeFrame) {
    // The page's canvas through SDL's own browser driver; WebGL 2 is OpenGL ES 3.0. Keys reach
    // the game only while the canvas has the focus (web/index.html leaves the rest to the browser).
    setenv("SDL_VIDEODRIVER", "emscripten", 0);
    setenv("SDL_EMSCRIPTEN_KEYBOARD_ELEMENT", "#canvas", 0);
    KeepWritesInPage();
    WindowOptions options = asked;
    options.gles = true;
    options.seconds = 0.0f;
    loop = new PageLoop{WindowedGame(engine), std::move(beforeFrame), asked.seconds, asked.fixedStep};
    if (!OpenOrSay(loop->game, options)) return kNoWindowExitCode;
    emscripten_set_main_loop(PageFrame, 0, true);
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

int RunReplayWindowed(Engine& engine, const WindowOptions& asked, std::function<float()> nextFrame) {
#ifdef __EMSCRIPTEN__
    (void)engine, (void)asked, (void)nextFrame;
    std::fprintf(stderr, "eggscend: a page replays headless only\n");
    return kNoWindowExitCode;
#else
    WindowOptions options = asked;
    options.replayFrame = std::move(nextFrame);
    WindowedGame game(engine);
    if (!OpenOrSay(game, options)) return kNoWindowExitCode;
    while (game.Frame()) {
    }
    return game.exitCode();
#endif
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
// The page's calls (web/pre.js). A tab is closed without a quit, and a hidden one runs no frames.

// Keeps what a quit would keep (the record, the preferences): the quit's saves without the quit.
extern "C" EMSCRIPTEN_KEEPALIVE void eggscend_keep_progress() { engine::Application::RequestQuit(); }

// The tab was hidden: one frame now opens the game's pause card, since the hidden tab runs no
// more; then what a quit keeps is kept. The window's own "shown" event ends the pause.
extern "C" EMSCRIPTEN_KEEPALIVE void eggscend_page_hidden() {
    if (!engine::loop) return;
    engine::loop->game.HideWindow();
    engine::PageFrame();
    eggscend_keep_progress();
}
#endif
