#include "engine/window/Window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/device/Application.h"
#include "engine/input/Input.h"
#include "engine/window/GL.h"
#include "engine/window/ImGuiGLES3.h"

namespace engine {

using gl::api;

namespace {
// ImGui's OpenGL renderer for the context at hand: its desktop build or its ES 3.0 build.
struct GuiRenderer {
    bool (*init)(const char* glslVersion);
    void (*shutdown)();
    void (*newFrame)();
    void (*render)(ImDrawData* data);
    const char* glslVersion;
};
constexpr GuiRenderer kDesktopGui{ImGui_ImplOpenGL3_Init, ImGui_ImplOpenGL3_Shutdown, ImGui_ImplOpenGL3_NewFrame,
                                  ImGui_ImplOpenGL3_RenderDrawData, "#version 330 core"};
constexpr GuiRenderer kGlesGui{ImGui_ImplOpenGLES3_Init, ImGui_ImplOpenGLES3_Shutdown, ImGui_ImplOpenGLES3_NewFrame,
                               ImGui_ImplOpenGLES3_RenderDrawData, "#version 300 es"};
const GuiRenderer& Gui(bool gles) { return gles ? kGlesGui : kDesktopGui; }

// Starts SDL's video with a driver that shows the game. Left to itself, SDL falls back to an
// invisible offscreen surface when there is no display: a game nobody can see. Only screenshots
// (or an explicit SDL_VIDEODRIVER) may use it.
bool StartVideo(bool allowOffscreen, std::string& error) {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // the mouse reaches the game as touch 0 by our own rule
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "1");
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    bool explicitDriver = requested && *requested;
    bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!explicitDriver && !display) {
        if (!allowOffscreen) {
            error = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display (") + SDL_GetError() + ")";
        SDL_Quit();
        return false;
    }
    if (!explicitDriver && !allowOffscreen && std::string(SDL_GetCurrentVideoDriver()) == "offscreen") {
        error = "no display (SDL found only its offscreen driver)";
        SDL_Quit();
        return false;
    }
    return true;
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        error = "a window is already open";
        return nullptr;
    }
    if (!StartVideo(settings.allowOffscreen, error)) return nullptr;
    // From here on the window's destructor undoes what was started, SDL's video included.
    std::unique_ptr<Window> w(new Window());
    w->gles_ = settings.gles;
    w->presents_ = std::string(SDL_GetCurrentVideoDriver()) != "offscreen";
    if (!w->CreateContext(settings, error) || !w->LoadGL(settings.vsync, error) || !w->StartGui(error)) return nullptr;
    // GL_VERSION reads "4.5 (Core Profile) Mesa ..." on desktop, "OpenGL ES 3.2 Mesa ..." on ES.
    Debug::Log(std::string("Window: ") + SDL_GetCurrentVideoDriver() + (w->gles_ ? ", " : ", OpenGL ") +
               reinterpret_cast<const char*>(api.GetString(GL_VERSION)) + ", " +
               reinterpret_cast<const char*>(api.GetString(GL_RENDERER)));
    return w;
}

// The SDL window and its GL context, of the version asked for.
bool Window::CreateContext(const WindowSettings& settings, std::string& error) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles_ ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string(gles_ ? "no OpenGL ES 3.0 context (" : "no OpenGL 3.3 context (") + SDL_GetError() + ")";
        return false;
    }
    return true;
}

// The GL calls the renderers make, from a driver of the kind asked for.
bool Window::LoadGL(bool vsync, std::string& error) {
    const char* missing = nullptr;
    if (!gl::Load(&missing)) {
        error = std::string("the OpenGL driver lacks ") + missing;
        return false;
    }
    if (gl::IsES() != gles_) {
        error = std::string("asked for ") + (gles_ ? "OpenGL ES" : "desktop OpenGL") + ", the driver gave " +
                reinterpret_cast<const char*>(api.GetString(GL_VERSION));
        return false;
    }
    // Vsync may be unsupported (Xvfb, offscreen): harmless, frames are then paced by the clamp.
    if (vsync) SDL_GL_SetSwapInterval(1);
    else SDL_GL_SetSwapInterval(0);
    return true;
}

// Dear ImGui on the window and its GL context, and the backdrop list drawn before the world.
bool Window::StartGui(std::string& error) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui_ = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the game
    io.LogFilename = nullptr;
    if (!ImGui_ImplSDL2_InitForOpenGL(window_, context_) || !Gui(gles_).init(Gui(gles_).glslVersion)) {
        error = "cannot start the GUI on this OpenGL driver";
        return false;
    }
    backdrop_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    return true;
}

Window::~Window() {
    backdrop_.reset();
    if (fontTexture_) api.DeleteTextures(1, &fontTexture_);
    if (imgui_) {
        if (ImGui::GetIO().BackendRendererUserData) Gui(gles_).shutdown();
        if (ImGui::GetIO().BackendPlatformUserData) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    gl::api = gl::Api{};
    SDL_Quit();
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::vec2 Window::ToDrawable(float windowX, float windowY) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    glm::ivec2 d = drawableSize();
    return {windowX * static_cast<float>(d.x) / static_cast<float>(std::max(ww, 1)),
            windowY * static_cast<float>(d.y) / static_cast<float>(std::max(wh, 1))};
}

bool Window::PumpEvents(bool gameInput) {
    if (!gameInput) ReleaseGameInput();
    bool keepRunning = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        // Closing the (only) window makes SDL send SDL_QUIT after the window's close event: the
        // quit handlers run once per close, on that, and may refuse (the window then stays open).
        // While a quit hold waits for work, the close is the game's quit, taken once it is done.
        if (event.type == SDL_QUIT && keepRunning) {
            if (Application::QuitHeld()) Application::Quit();
            else if (Application::RequestQuit()) keepRunning = false;
        }
        if (gameInput) HandleInput(event);
    }
    return keepRunning;
}

// Presses the game holds end where the pointer last was, so nothing stays dragged under an overlay.
void Window::ReleaseGameInput() {
    for (auto& [sdlFinger, id] : fingers_) Input::InjectTouch(id, TouchPhase::Canceled, Input::mousePosition());
    fingers_.clear();
    if (mouseHeld_) Input::InjectTouch(0, TouchPhase::Canceled, Input::mousePosition());
    mouseHeld_ = false;
}

// SDL finger ids are arbitrary; the engine's are small numbers, 0 for the first finger down.
// The mouse holds 0 while its button is down.
int Window::FingerSlot(long long sdlFinger, bool allocate) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    for (int id = 0;; ++id) {
        bool used = id == 0 && mouseHeld_;
        for (auto& [key, value] : fingers_) used = used || value == id;
        if (!used) {
            fingers_[sdlFinger] = id;
            return id;
        }
    }
}

void Window::HandleInput(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // A real touch already drives the pointer as finger 0: the mouse stays out of its way.
            if (std::any_of(fingers_.begin(), fingers_.end(), [](const auto& f) { return f.second == 0; })) break;
            mouseHeld_ = true;
            Input::InjectTouch(0, TouchPhase::Began, ToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (mouseHeld_) Input::InjectTouch(0, TouchPhase::Moved, ToDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            else if (fingers_.empty()) Input::InjectPointerMove(ToDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
            mouseHeld_ = false;
            Input::InjectTouch(0, TouchPhase::Ended, ToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int id = FingerSlot(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            glm::ivec2 d = drawableSize();
            glm::vec2 p(e.tfinger.x * static_cast<float>(d.x), e.tfinger.y * static_cast<float>(d.y));
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            Input::InjectTouch(id, phase, p);
            if (e.type == SDL_FINGERUP) fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
            break;
        }
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) Input::InjectBack();
            break;
        default:
            break;
    }
}

// The font atlas as one 8-bit channel, read as white with that alpha (what ImGui's shader expects
// of its RGBA copy, at a quarter of the memory), and its pixels freed once the driver has them.
// ImGui's renderer makes and uploads an RGBA copy of whatever atlas pixels it finds at its first
// frame: it is handed a one-pixel stand-in, and the atlas's own texture replaces that after.
// WebGL 2 has no texture swizzle: there ImGui's renderer keeps making its RGBA copy.
bool Window::UploadFontAtlas() {
#if defined(__EMSCRIPTEN__)
    return false;
#else
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    if (!pixels) return false;
    api.GenTextures(1, &fontTexture_);
    api.BindTexture(GL_TEXTURE_2D, fontTexture_);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    api.BindTexture(GL_TEXTURE_2D, 0);
    // The stand-in: one white pixel, freed with the atlas's pixels below.
    atlas.TexPixelsRGBA32 = static_cast<unsigned int*>(IM_ALLOC(sizeof(unsigned int)));
    *atlas.TexPixelsRGBA32 = 0xFFFFFFFFu;
    atlas.TexWidth = atlas.TexHeight = 1;
    Gui(gles_).newFrame();
    atlas.TexWidth = width;
    atlas.TexHeight = height;
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
    atlas.ClearTexData();
    return true;
#endif
}

void Window::BeginGuiFrame() {
    if (!fontsUploaded_) {
        fontsUploaded_ = true;
        UploadFontAtlas();
    }
    Gui(gles_).newFrame();
    ImGui_ImplSDL2_NewFrame();
    // Work in drawable pixels, like the engine's Screen and UI.
    ImGuiIO& io = ImGui::GetIO();
    glm::ivec2 d = drawableSize();
    ImVec2 scale = io.DisplayFramebufferScale;
    if (io.MousePos.x > -FLT_MAX) io.MousePos = ImVec2(io.MousePos.x * scale.x, io.MousePos.y * scale.y);
    io.DisplaySize = ImVec2(static_cast<float>(d.x), static_cast<float>(d.y));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    ImGui::NewFrame();
    // Set up like ImGui's own background list: the font atlas bound, clipped to the screen.
    backdrop_->_ResetForNewFrame();
    backdrop_->PushTextureID(io.Fonts->TexID);
    backdrop_->PushClipRect(ImVec2(0.0f, 0.0f), io.DisplaySize);
}

void Window::RenderBackdrop() {
    if (backdrop_->VtxBuffer.Size == 0) return;
    ImDrawList* lists[] = {backdrop_.get()};
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    data.TotalVtxCount = backdrop_->VtxBuffer.Size;
    data.TotalIdxCount = backdrop_->IdxBuffer.Size;
    data.DisplayPos = ImVec2(0.0f, 0.0f);
    data.DisplaySize = ImGui::GetIO().DisplaySize;
    data.FramebufferScale = ImVec2(1.0f, 1.0f);
    Gui(gles_).render(&data);
}

void Window::RenderGui(ImDrawData* data) {
    if (data && data->Valid) Gui(gles_).render(data);
}

void Window::EndGuiFrame() {
    ImGui::Render();
    Gui(gles_).render(ImGui::GetDrawData());
}

bool Window::SaveScreenshot(const std::string& path, std::string& error) const {
    glm::ivec2 d = drawableSize();
    if (d.x <= 0 || d.y <= 0) {
        error = "the window has no size";
        return false;
    }
    std::vector<unsigned char> rgba(static_cast<size_t>(d.x) * d.y * 4);
    api.BindFramebuffer(GL_FRAMEBUFFER, 0);
    api.PixelStorei(GL_PACK_ALIGNMENT, 1);
    api.ReadPixels(0, 0, d.x, d.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows start at the bottom; PNG rows at the top. The alpha channel is dropped.
    std::vector<unsigned char> rgb(static_cast<size_t>(d.x) * d.y * 3);
    for (int y = 0; y < d.y; ++y) {
        const unsigned char* src = &rgba[static_cast<size_t>(d.y - 1 - y) * d.x * 4];
        unsigned char* dst = &rgb[static_cast<size_t>(y) * d.x * 3];
        for (int x = 0; x < d.x; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    if (!stbi_write_png(path.c_str(), d.x, d.y, 3, rgb.data(), d.x * 3)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
    // The offscreen driver's surface is an EGL pbuffer, whose swap does nothing: the driver would
    // queue every frame's drawing (and its memory) until the next read-back. Finish each frame.
    if (!presents_) api.Finish();
}

}  // namespace engine
