#pragma once
// The game in a real window: SDL2 + OpenGL drawing, ImGui UI and debug GUI, OpenAL sound, mouse
// and touch input, screenshots. The app's main builds the engine and its scenes, then calls
// RunWindowed.
#include <functional>
#include <string>

namespace engine {

class Engine;

struct WindowOptions {
    int width = 540, height = 960;  // window size in screen units (portrait by default)
    std::string screenshotPath;     // set: play `seconds`, write that frame as PNG, return 0
    // Seconds to play, as WindowedGame::elapsed() counts them; 0 runs until the window is closed.
    float seconds = 0.0f;
    bool mute = false;              // no sound device at all
    bool vsync = true;
    float fixedStep = 0.0f;         // 0: measured frame time (clamped); else this step every frame
    float maxFrameTime = 1.0f / 20.0f;  // the clamp, so a stall never launches the body
    bool gles = false;              // an OpenGL ES 3.0 context, as phones have
    // A replay's frames: sets the frame's recorded input, focus and screen and returns its time,
    // or a negative number when the replay is over. The window then takes no input of its own.
    std::function<float()> replayFrame;
};

// Runs the engine's frame loop in a window until it is closed (the application's quit request
// allows it), `seconds` have passed or the screenshot is written. `beforeFrame` runs before each
// frame (a bot injects its input there). Returns the exit code: 0 on success; where no window or
// OpenGL context can be opened it prints one line saying so and pointing to --headless and
// returns 3; a screenshot that cannot be written returns 1.
int RunWindowed(Engine& engine, const WindowOptions& options, std::function<void()> beforeFrame = {});

// Plays a replay's frames in a window (options.replayFrame is set from `nextFrame`) until it is
// over or the window is closed; the exit code as RunWindowed's.
int RunReplayWindowed(Engine& engine, const WindowOptions& options, std::function<float()> nextFrame);

inline constexpr int kNoWindowExitCode = 3;

}  // namespace engine
