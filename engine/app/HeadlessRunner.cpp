/*
 * Drives the engine at a fixed step: each turn checks the limits, advances the script so its input
 * is in place, runs one frame, then looks for a quit or a stop.
 */
#include "engine/app/HeadlessRunner.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/device/Application.h"

namespace engine {

HeadlessResult RunHeadless(Engine& engine, HeadlessOptions& options) {
    Time::fixedDeltaTime = options.step;
    bool limited = options.seconds > 0.0 || options.frames > 0;
    long long framesRun = 0;
    for (;;) {
        // The small margin absorbs rounding in the summed clock, which could otherwise cost an
        // extra frame.
        if (options.seconds > 0.0 && Time::unscaledTime + 1e-9 >= options.seconds) break;
        if (options.frames > 0 && framesRun >= options.frames) break;
        if (options.script) {
            Script::Status status = options.script->Advance();
            if (status == Script::Status::TimedOut) {
                Application::RequestQuit();
                return {3, options.script->failure()};
            }
            if (options.script->quitRequested()) {
                options.script->ClearQuitRequest();
                // While a quit hold waits for work, the quit is taken after the frames that finish it.
                if (Application::QuitHeld()) Application::Quit();
                else if (Application::RequestQuit()) return {};
            }
            // With a limit set, a finished script does not end the run: frames go on until the
            // limit.
            if (status == Script::Status::Finished && !limited) break;
        }
        if (options.beforeFrame) options.beforeFrame();
        engine.Frame(options.step);
        ++framesRun;
        // A refused quit is already used up, so the run simply goes on.
        if (Application::TakeQuit() && Application::RequestQuit()) return {};
        if (options.shouldStop && options.shouldStop()) break;
    }
    Application::RequestQuit();
    return {};
}

}  // namespace engine
