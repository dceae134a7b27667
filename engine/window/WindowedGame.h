#pragma once
// The windowed driver one frame at a time: RunWindowed loops over it; benches step it themselves.
// While open it owns the engine's drawing hooks and the GUI and sound backends.
#include <functional>
#include <memory>
#include <string>

#include "engine/window/Window.h"
#include "engine/window/WindowDriver.h"
#include "engine/window/OpenALAudio.h"
#include "engine/window/DebugGUI.h"
#include "engine/window/SceneRenderer.h"
#include "engine/window/UIRenderer.h"
#include "engine/window/WindowPause.h"

namespace engine {

class WindowedGame {
public:
    explicit WindowedGame(Engine& engine) : engine_(engine) {}
    ~WindowedGame();
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    // Opens the window, GL, fonts and sound and installs the hooks; false with a one-line reason.
    bool Open(const WindowOptions& options, std::string& error);
    // Runs one frame (events, the engine's frame with drawing, the screenshot when due, the swap);
    // false when the run is over.
    bool Frame(const std::function<void()>& beforeFrame = {});
    int exitCode() const { return exitCode_; }
    // Seconds played on the unscaled clock: the game's own pause counts, a background window's does not.
    double elapsed() const { return elapsed_; }

    // True while the window is in the background (see WindowPause): frames draw, the clock stands.
    bool paused() const { return pause_.paused(); }
    // The window is hidden, as its driver reports it (a browser tab hidden before SDL's own
    // event could reach a frame): paused until the driver reports it shown.
    void HideWindow() { pause_.On(WindowPause::Event::Hidden); }

    Window& window() { return *window_; }
    SceneRenderer& sceneRenderer() { return *scene_; }
    const FlatLayers& flatLayers() const { return flatLayers_; }  // of the last frame

private:
    bool ReplayFrame();
    // The steps of a frame, in the order Frame takes them.
    float MeasureStep();
    bool BackgroundFrame();
    bool QuitTaken();
    void NoteTheFirstFrame();
    void LogAGlError();
    bool ShowTheFrame();
    void Close();
    bool GlErrorDue();
    // Closes a run that ends before its time; a screenshot run then fails, saying why.
    void EndBeforeTheScreenshot(const std::string& why);

    Engine& engine_;
    WindowOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<SceneRenderer> scene_;
    UIFonts fonts_;
    UIRenderer ui_{fonts_};
    FlatLayers flatLayers_;  // the UI's flat layers of the frame being drawn
    DebugGUI gui_{fonts_};
    std::unique_ptr<OpenALAudio> audio_;
    std::function<void()> oldBeginDraw_, oldEndDraw_;
    unsigned long long lastCounter_ = 0;
    double elapsed_ = 0.0;
    bool firstFrameDrawn_ = false;
    int exitCode_ = 0;
    bool open_ = false;
    bool overlayUp_ = false;  // a modal overlay was up in the last frame: it has the input
    bool glErrorLogged_ = false;
    int framesSinceGlErrorCheck_ = 0;
    WindowPause pause_;  // fed by an SDL event watch while open
};

}  // namespace engine
