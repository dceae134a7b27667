#include "engine/window/WindowedGame.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/window/ModalOverlay.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
// Sees the window's and the app's events as SDL queues them, before the window pumps them.
int WatchPauseEvents(void* userdata, SDL_Event* event) {
    auto* pause = static_cast<WindowPause*>(userdata);
    using E = WindowPause::Event;
    if (event->type == SDL_APP_WILLENTERBACKGROUND) pause->On(E::Background);
    if (event->type == SDL_APP_DIDENTERFOREGROUND) pause->On(E::Foreground);
    if (event->type != SDL_WINDOWEVENT) return 1;
    switch (event->window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: pause->On(E::FocusGained); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: pause->On(E::FocusLost); break;
        case SDL_WINDOWEVENT_MINIMIZED: pause->On(E::Minimized); break;
        case SDL_WINDOWEVENT_RESTORED: pause->On(E::Restored); break;
        case SDL_WINDOWEVENT_HIDDEN: pause->On(E::Hidden); break;
        case SDL_WINDOWEVENT_SHOWN: pause->On(E::Shown); break;
        default: break;
    }
    return 1;
}
}  // namespace

WindowedGame::~WindowedGame() { Close(); }

bool WindowedGame::Open(const WindowOptions& options, std::string& error) {
    options_ = options;
    WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.vsync = options.vsync;
    settings.gles = options.gles;
    settings.allowOffscreen = !options.screenshotPath.empty();
    window_ = Window::Open(settings, error);
    if (!window_) return false;
    scene_ = std::make_unique<SceneRenderer>();
    if (!scene_->Init()) {
        error = "the OpenGL driver does not compile the game's shaders";
        scene_.reset();
        window_.reset();
        return false;
    }
    fonts_.Load();
    audio_ = std::make_unique<OpenALAudio>(options.mute);

    open_ = true;
    oldBeginDraw_ = std::move(engine_.beginDraw);
    oldEndDraw_ = std::move(engine_.endDraw);
    // Before the parts' OnGUI: the clear, the behind-world UI, the scene; the rest of the
    // retained UI goes to ImGui's background list, the debug GUI comes during OnGUI, and ImGui
    // renders both after it.
    engine_.beginDraw = [this] {
        glm::ivec2 size = window_->drawableSize();
        window_->BeginGuiFrame();
        gui_.BeginFrame();
        ClearTint clearTint;
        ui_.Draw(ImGui::GetBackgroundDrawList(), &window_->backdrop(), &clearTint, &flatLayers_);
        scene_->Clear(size.x, size.y, clearTint);
        window_->RenderBackdrop();
        scene_->DrawWorld(size.x, size.y);
        scene_->DrawFlatLayers(size.x, size.y, flatLayers_);
    };
    engine_.endDraw = [this] {
        overlayUp_ = ModalOverlays::DrawAll();
        window_->EndGuiFrame();
    };
    GUI::SetBackend(&gui_);
    if (!audio_->silent()) AudioSource::SetBackend(audio_.get());
    Application::SetOpensUrls(true);
    // A screenshot run plays its seconds whatever has the focus.
    pause_ = WindowPause{};
    if (options.screenshotPath.empty()) SDL_AddEventWatch(WatchPauseEvents, &pause_);
#ifdef __EMSCRIPTEN__
    // A page that has the focus as the game starts got it before SDL listened: its first blur pauses.
    if (EM_ASM_INT({ return document.hasFocus() ? 1 : 0; })) pause_.On(WindowPause::Event::FocusGained);
#endif
    lastCounter_ = SDL_GetPerformanceCounter();
    return true;
}

void WindowedGame::Close() {
    if (!open_) return;
    open_ = false;
    SDL_DelEventWatch(WatchPauseEvents, &pause_);
    engine_.beginDraw = std::move(oldBeginDraw_);
    engine_.endDraw = std::move(oldEndDraw_);
    GUI::SetBackend(nullptr);
    AudioSource::SetBackend(nullptr);
    Application::SetOpensUrls(false);
    audio_.reset();
    scene_.reset();  // its GL objects go while the context still exists
    window_.reset();
}

// A requested screenshot is written or the run fails saying why, never a silent success.
void WindowedGame::EndBeforeTheScreenshot(const std::string& why) {
    if (!options_.screenshotPath.empty()) {
        Debug::LogError("Screenshot: " + why + " before " + options_.screenshotPath + " was taken");
        exitCode_ = 1;
    }
    Close();
}

// A replay's frame: the recorded input, focus, screen and time instead of the window's own.
bool WindowedGame::ReplayFrame() {
    if (!window_->PumpEvents(false)) {
        Close();
        return false;
    }
    float dt = options_.replayFrame();
    if (dt < 0.0f) {
        Close();
        return false;
    }
    engine_.Frame(dt);
    elapsed_ += dt;
    audio_->Poll();
    window_->Swap();
    return true;
}

// The frame's length: the fixed step when one is set, else the time measured since the last
// frame, clamped so that a stall never launches the body.
float WindowedGame::MeasureStep() {
    unsigned long long now = SDL_GetPerformanceCounter();
    double measured = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    return options_.fixedStep > 0.0f ? options_.fixedStep
                                     : std::clamp(static_cast<float>(measured), 1e-4f, options_.maxFrameTime);
}

// The quit the game asked for, when the quit handlers allow it: the run ends.
bool WindowedGame::QuitTaken() {
    if (!Application::TakeQuit() || !Application::RequestQuit()) return false;
    EndBeforeTheScreenshot("the game quit");
    return true;
}

// A frame while the window is in the background: drawn, but the clock stands.
bool WindowedGame::BackgroundFrame() {
    engine_.Frame(0.0f);
    window_->Swap();
    // A background window may be asked to quit too (a signal, the session's end).
    if (QuitTaken()) return false;
#ifndef __EMSCRIPTEN__
    SDL_Delay(30);  // a background window need not draw at full rate (a page's are paced by the browser)
#endif
    return true;
}

// The start-up's end, as seen from outside: the first frame drawn to the last pixel.
void WindowedGame::NoteTheFirstFrame() {
    if (firstFrameDrawn_) return;
    firstFrameDrawn_ = true;
    gl::api.Finish();
    Trace::Emit("first_frame_drawn");
}

// WebGL answers glGetError only once the browser's GPU process has run every command before it:
// asked every frame, the page would wait for each frame's drawing instead of going on with the
// next. An error stays set until it is read, so asking once a second there still tells of it.
bool WindowedGame::GlErrorDue() {
#ifdef __EMSCRIPTEN__
    constexpr int kFramesPerGlErrorCheck = 60;
#else
    constexpr int kFramesPerGlErrorCheck = 1;
#endif
    if (++framesSinceGlErrorCheck_ < kFramesPerGlErrorCheck) return false;
    framesSinceGlErrorCheck_ = 0;
    return true;
}

// A call outside what the context offers (a desktop-only enum on ES, say) leaves an error
// behind: said once per window.
void WindowedGame::LogAGlError() {
    if (!GlErrorDue()) return;
    GLenum glError = gl::api.GetError();
    if (glError == GL_NO_ERROR || glErrorLogged_) return;
    glErrorLogged_ = true;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", glError);
    Debug::LogError(std::string("OpenGL error ") + code + " while drawing the frame");
}

// Shows the drawn frame, or writes it as the screenshot when that is due; false when the run is
// over (the screenshot taken, the seconds played).
bool WindowedGame::ShowTheFrame() {
    bool timeUp = options_.seconds > 0.0f && elapsed_ + 1e-6 >= options_.seconds;
    if (!options_.screenshotPath.empty() && (timeUp || options_.seconds <= 0.0f)) {
        std::string error;
        if (window_->SaveScreenshot(options_.screenshotPath, error)) {
            Debug::Log("Screenshot written to " + options_.screenshotPath);
        } else {
            Debug::LogError("Screenshot: " + error);
            exitCode_ = 1;
        }
        Close();
        return false;
    }
    window_->Swap();
    if (timeUp) {
        Close();
        return false;
    }
    return true;
}

bool WindowedGame::Frame(const std::function<void()>& beforeFrame) {
    if (!open_) return false;
    if (options_.replayFrame) return ReplayFrame();
    float dt = MeasureStep();
    // Paused, the game takes no input (a held drag is let go) and its frames take no time.
    if (!window_->PumpEvents(!overlayUp_ && !pause_.paused())) {
        EndBeforeTheScreenshot("the window closed");
        return false;
    }
    glm::ivec2 size = window_->drawableSize();
    Screen::SetSize(size.x, size.y);
    Application::SetFocused(!pause_.paused());  // the game shows its pause card when it loses the focus
    if (pause_.paused()) return BackgroundFrame();

    if (beforeFrame) beforeFrame();
    engine_.Frame(dt);
    elapsed_ += dt;
    if (QuitTaken()) return false;
    NoteTheFirstFrame();
    audio_->Poll();
    LogAGlError();
    return ShowTheFrame();
}

}  // namespace engine
