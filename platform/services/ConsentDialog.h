#pragma once
// The part on the root of the consent dialog: four screens (the question, the partner list, a
// stored Accept, a stored Deny), the two operations that store a choice, and onClose, raised when
// the dialog closes after a choice. At its first frame it shows the screen that fits the stored
// choice, or the question while a choice is due.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
}

namespace DorvPlatform {

class ConsentDialog : public engine::Component {
public:
    // Listeners run at once when the dialog closes after a choice, in the order added.
    struct CloseEvent {
        void AddListener(std::function<void()> listener) { listeners.push_back(std::move(listener)); }
        void Invoke() const {
            auto copy = listeners;  // a listener may add another
            for (auto& listener : copy) listener();
        }
        std::vector<std::function<void()>> listeners;
    };
    CloseEvent onClose;

    // Scene settings: the four screens.
    engine::GameObject* consentMain = nullptr;
    engine::GameObject* partnerList = nullptr;
    engine::GameObject* consentYes = nullptr;
    engine::GameObject* consentNo = nullptr;

    // Works over a paused game (it opens from the pause card).
    ConsentDialog() { runsWhilePaused = true; }

    // First frame: the question while a choice is due, else the screen of the stored choice.
    void Start() override;
    // The back key: from the partner list back to the question; elsewhere, once a choice is
    // stored, it leaves the dialog with that choice unchanged; while a choice is due nothing, since
    // the dialog then closes only with a choice.
    void Update() override;

    // Exactly one screen is active after each of these.
    void ShowMainConsent();
    void ShowPertnerList();
    void ShowConsentYes();
    void ShowConsentNo();
    // Store Accept or Deny, then close once the choice is on the disk (a kill after the dialog has
    // gone never asks again); the dialog stays, taking no other choice, for the frame or two that
    // takes.
    void SetConsentYes();
    void SetConsentNo();
    // The close control (and the back key) once a choice is stored: the dialog goes, the stored
    // choice kept and nobody told of a new one. While a choice is due it does nothing.
    void CloseKeepingChoice();

private:
    // Shows `screen` alone and traces it as `name`.
    void Show(engine::GameObject* screen, const char* name);
    // Stores the choice and closes once it is on the disk.
    void Choose(bool accept);
    engine::Routine CloseOnceStored();
    // Raises onClose, then destroys the dialog's object.
    void Close();
    bool closed = false;  // a choice was made: the dialog is closing
    engine::GameObject* shown = nullptr;  // the screen on view
};

}  // namespace DorvPlatform
