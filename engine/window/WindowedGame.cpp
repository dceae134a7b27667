#include "engine/window/WindowedGame.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/window/ModalOverlay.h"

namespace engine {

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
        ui_.Draw(ImGui::GetBackgroundDrawList(), &window_->backdrop());
        scene_->Clear(size.x, size.y);
        window_->RenderBackdrop();
        scene_->DrawWorld(size.x, size.y);
    };
    engine_.endDraw = [this] {
        overlayUp_ = ModalOverlays::DrawAll();
        window_->EndGuiFrame();
    };
    GUI::SetBackend(&gui_);
    if (!audio_->silent()) AudioSource::SetBackend(audio_.get());
    Application::SetOpensUrls(true);
    lastCounter_ = SDL_GetPerformanceCounter();
    return true;
}

void WindowedGame::Close() {
    if (!open_) return;
    open_ = false;
    engine_.beginDraw = std::move(oldBeginDraw_);
    engine_.endDraw = std::move(oldEndDraw_);
    GUI::SetBackend(nullptr);
    AudioSource::SetBackend(nullptr);
    Application::SetOpensUrls(false);
    audio_.reset();
    scene_.reset();  // its GL objects go while the context still exists
    window_.reset();
}

bool WindowedGame::Frame(const std::function<void()>& beforeFrame) {
    if (!open_) return false;
    unsigned long long now = SDL_GetPerformanceCounter();
    double measured = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    float dt = options_.fixedStep > 0.0f ? options_.fixedStep
                                          : std::clamp(static_cast<float>(measured), 1e-4f, options_.maxFrameTime);

    if (!window_->PumpEvents(!overlayUp_)) {
        Close();
        return false;
    }
    glm::ivec2 size = window_->drawableSize();
    Screen::SetSize(size.x, size.y);
    if (beforeFrame) beforeFrame();
    engine_.Frame(dt);
    elapsed_ += dt;
    // A call outside what the context offers (a desktop-only enum on ES, say) leaves an error
    // behind: said once per window.
    if (GLenum glError = gl::api.GetError(); glError != GL_NO_ERROR && !glErrorLogged_) {
        glErrorLogged_ = true;
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", glError);
        Debug::LogError(std::string("OpenGL error ") + code + " while drawing the frame");
    }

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

}  // namespace engine
