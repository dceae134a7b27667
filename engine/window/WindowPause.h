#pragma once
// When the windowed game pauses: while its window is minimised or hidden, while the app is in the
// background, and while the window has lost the input focus it once had (a window that never
// had the focus, as under a bare X server, plays on). Paused, the game clock stops; the frame is
// still drawn, so an advertisement card or a rating dialog stays up as it was.
namespace engine {

class WindowPause {
public:
    enum class Event { FocusGained, FocusLost, Minimized, Restored, Hidden, Shown, Background, Foreground };

    void On(Event event) {
        switch (event) {
            case Event::FocusGained: hadFocus_ = true; focusLost_ = false; break;
            case Event::FocusLost: focusLost_ = hadFocus_; break;
            case Event::Minimized: minimized_ = true; break;
            case Event::Restored: minimized_ = false; break;
            case Event::Hidden: hidden_ = true; break;
            case Event::Shown: hidden_ = false; break;
            case Event::Background: background_ = true; break;
            case Event::Foreground: background_ = false; break;
        }
    }
    bool paused() const { return focusLost_ || minimized_ || hidden_ || background_; }

private:
    bool hadFocus_ = false;
    bool focusLost_ = false;
    bool minimized_ = false;
    bool hidden_ = false;
    bool background_ = false;
};

}  // namespace engine
