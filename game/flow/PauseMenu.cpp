#include "game/flow/PauseMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Pause.h"
#include "engine/device/Application.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "game/flow/GameManager.h"
#include "game/flow/ResumeBeat.h"
#include "platform/services/ConsentDialog.h"
#include "platform/services/Haptics.h"

void PauseMenu::Start() {
    pauseCard->SetActive(false);
    pauseButton->SetActive(false);
    ShowVibration();
}

void PauseMenu::Update() {
    bool inPlay = manager->isInPlay();
    if (pauseButton->activeSelf() != (inPlay && !paused)) pauseButton->SetActive(inPlay && !paused);
    // Play as a game portal counts it: an attempt under way that nothing pauses.
    engine::Application::SetPlaying(inPlay && !paused && !engine::Pause::paused());
    bool focused = engine::Application::isFocused();
    if (hadFocus && !focused && inPlay && !paused) Pause();
    hadFocus = focused;
    if (engine::Input::GetBackDown()) Back();
}

void PauseMenu::Back() {
    // An open consent dialog takes the back key itself; it closes only with a choice.
    if (engine::Engine::Current().FindObjectOfType<DorvPlatform::ConsentDialog>()) return;
    if (paused) {
        Resume();
        return;
    }
    if (manager->recordsPanel && manager->recordsPanel->activeSelf()) {
        manager->CloseLeaderboard();  // a panel over the game closes first
        return;
    }
    // An accidental back swipe must not end a run: during play it pauses, as the control does.
    if (manager->isInPlay()) {
        Pause();
        return;
    }
    // The second-chance card is a question: back answers it as "No thanks" does.
    if (manager->isOfferingSecondChance()) {
        manager->SecondChanceDeclined();
        return;
    }
    // The title and the end-of-attempt cards are the game's root: back leaves, as on Android
    // (a browser tab stays: there is nothing for it to leave to).
    if (engine::Application::CanLeave()) engine::Application::Quit();
}

void PauseMenu::OnDestroy() {
    if (paused) engine::Pause::SetPaused(false);
    engine::Application::SetPlaying(false);
}

void PauseMenu::Pause() {
    if (paused) return;
    paused = true;
    pauseCard->SetActive(true);
    pauseButton->SetActive(false);
    engine::Pause::SetPaused(true);
}

void PauseMenu::Resume() {
    if (!paused) return;
    paused = false;
    pauseCard->SetActive(false);
    // The egg was mid-bounce: a short count before it moves again.
    if (manager->resumeBeat && manager->isInPlay()) manager->resumeBeat->Begin();
    engine::Pause::SetPaused(false);
}

void PauseMenu::ToggleVibration() {
    DorvPlatform::Haptics::SetEnabled(!DorvPlatform::Haptics::IsEnabled());
    ShowVibration();
}

void PauseMenu::OpenPrivacy() { manager->ShowConsentDialog(); }

void PauseMenu::ShowVibration() {
    if (vibrationLabel) vibrationLabel->SetText(DorvPlatform::Haptics::IsEnabled() ? "VIBRATION ON" : "VIBRATION OFF");
}
