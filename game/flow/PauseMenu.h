#pragma once
// The Game scene's pause: a pause control shown during play, and the pause card it opens
// (resume, sound, vibration, privacy). The card also opens when the app loses the focus during
// play. The platform's back key is handled here for the whole scene: under the consent dialog it
// is the dialog's; on the card it resumes, on the records panel it closes it, during play it
// opens the card, on the second-chance card it declines; on the title and the end-of-attempt
// cards it asks the application to quit.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class GameManager;

class PauseMenu : public engine::Component {
public:
    // Scene settings.
    GameManager* manager = nullptr;
    engine::GameObject* pauseButton = nullptr;  // shown during play
    engine::GameObject* pauseCard = nullptr;
    engine::Text* vibrationLabel = nullptr;     // "VIBRATION ON" or "VIBRATION OFF"

    // Works over the paused game, as its card does.
    PauseMenu() { runsWhilePaused = true; }

    void Start() override;
    // The pause control's visibility, the pause on a lost focus, and the back key.
    void Update() override;
    // A scene loaded while paused takes the pause with it.
    void OnDestroy() override;

    // Control handlers.
    void Pause();
    void Resume();
    void ToggleVibration();
    void OpenPrivacy();

    bool isPaused() const { return paused; }

private:
    void ShowVibration();
    void Back();
    bool paused = false;
    bool hadFocus = true;
};
