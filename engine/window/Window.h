#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (or OpenGL ES 3.0, as phones run
// it), Dear ImGui on top, and the mouse and touch events turned into the engine's input. One
// window at a time.
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>

struct ImDrawList;
struct ImDrawData;
struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowSettings {
    int width = 540, height = 960;
    bool vsync = true;
    std::string title = "Eggscend";
    // Without a display, draw into SDL's offscreen (EGL) surface instead of failing (screenshots).
    // SDL_VIDEODRIVER=offscreen asks for it in any case.
    bool allowOffscreen = false;
    // An OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core.
    bool gles = false;
};

class Window {
public:
    // Opens the window and its GL context; null with a one-line reason when there is no display
    // or no usable GL.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the pending events: ImGui sees all of them, the engine's input gets the mouse (as
    // touch 0 while a button is held) and the touches. Returns false once the window was closed
    // and the application's quit request allowed it. Without `gameInput` (an overlay is up) the
    // engine gets no input, and what it holds is released.
    bool PumpEvents(bool gameInput = true);

    glm::ivec2 drawableSize() const;

    // ImGui frame around the engine's drawing; its coordinates are drawable pixels.
    void BeginGuiFrame();
    void EndGuiFrame();
    // A draw list of the GUI frame that is rendered on its own, before the rest of the frame
    // (the UI behind the 3D world). Emptied by BeginGuiFrame; its memory is kept between frames.
    ImDrawList& backdrop() { return *backdrop_; }
    // Renders the backdrop list now, over whatever the back buffer holds; nothing when empty.
    void RenderBackdrop();
    // Renders ImGui draw data (such as the last frame's, ImGui::GetDrawData()) again, as it is.
    void RenderGui(ImDrawData* data);

    // Writes the current back buffer as PNG (call before Swap).
    bool SaveScreenshot(const std::string& path, std::string& error) const;
    // Shows the frame; where nothing is shown (offscreen) it waits for the frame to be drawn.
    void Swap();

    SDL_Window* sdl() const { return window_; }
    // Whether the context is OpenGL ES.
    bool gles() const { return gles_; }

private:
    Window() = default;
    // The steps of Open after SDL's video has started; each false with the reason in `error`.
    bool CreateContext(const WindowSettings& settings, std::string& error);
    bool LoadGL(bool vsync, std::string& error);
    bool StartGui(std::string& error);
    void HandleInput(const SDL_Event& event);
    void ReleaseGameInput();
    int FingerSlot(long long sdlFinger, bool allocate);
    glm::vec2 ToDrawable(float windowX, float windowY) const;
    bool UploadFontAtlas();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool imgui_ = false;
    bool gles_ = false;
    bool presents_ = true;  // false on SDL's offscreen driver: nothing is ever shown
    bool mouseHeld_ = false;
    std::map<long long, int> fingers_;  // SDL finger id -> engine finger id
    std::unique_ptr<ImDrawList> backdrop_;
    unsigned int fontTexture_ = 0;  // the font atlas, one channel (0: ImGui's renderer made it)
    bool fontsUploaded_ = false;
};

}  // namespace engine
