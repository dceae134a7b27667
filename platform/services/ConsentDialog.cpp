/*
 * Switches between the dialog's screens and ends it in one of two ways. A choice goes through
 * Choose, which stores it, waits in a coroutine for the preferences to be written and then raises
 * onClose. Leaving with an already stored choice destroys the object without raising onClose. Both
 * ways set the closed flag first, so whichever comes first shuts out the other.
 */
#include "platform/services/ConsentDialog.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/input/Input.h"
#include "platform/services/ConsentManager.h"

namespace DorvPlatform {

void ConsentDialog::Start() {
    if (ConsentManager::ShouldShowConsentDialog()) ShowMainConsent();
    else if (ConsentManager::GetAdvertisementConsent() == ConsentStatus::Accept) ShowConsentYes();
    else ShowConsentNo();
}

void ConsentDialog::Update() {
    if (!engine::Input::GetBackDown() || closed) return;
    if (shown == partnerList) ShowMainConsent();
    else CloseKeepingChoice();
}

void ConsentDialog::CloseKeepingChoice() {
    if (closed || ConsentManager::ShouldShowConsentDialog()) return;
    closed = true;
    // The partner list has no name of its own here: leaving from it is traced as "main".
    engine::Trace::Emit("consent_dialog_left", {{"screen", shown == consentYes ? "yes" : shown == consentNo ? "no" : "main"}});
    engine::Destroy(&gameObject());
}

void ConsentDialog::Show(engine::GameObject* screen, const char* name) {
    shown = screen;
    // Screens left unset in the scene are skipped, and the wanted one is never switched off on the
    // way.
    for (engine::GameObject* each : {consentMain, partnerList, consentYes, consentNo}) {
        if (each && each != screen) each->SetActive(false);
    }
    if (screen) screen->SetActive(true);
    engine::Trace::Emit("consent_dialog", {{"screen", name}});
}

void ConsentDialog::ShowMainConsent() { Show(consentMain, "main"); }
void ConsentDialog::ShowPertnerList() { Show(partnerList, "partners"); }
void ConsentDialog::ShowConsentYes() { Show(consentYes, "yes"); }
void ConsentDialog::ShowConsentNo() { Show(consentNo, "no"); }

void ConsentDialog::SetConsentYes() { Choose(true); }
void ConsentDialog::SetConsentNo() { Choose(false); }

void ConsentDialog::Choose(bool accept) {
    if (closed) return;  // one choice per dialog
    // Set before the choice is stored, so the back key and further choices are already ignored
    // while the store and the wait for the write go on.
    closed = true;
    ConsentManager::SetAdvertisementConsent(accept);
    StartCoroutine(CloseOnceStored());
}

// What follows the dialog (the services' start, the game) comes only once the choice is kept. A
// failed write is shown as a failed save is, and the dialog closes all the same.
engine::Routine ConsentDialog::CloseOnceStored() {
    co_await engine::PlayerPrefs::Written();
    Close();
}

void ConsentDialog::Close() {
    engine::Trace::Emit("consent_closed");
    // Listeners run before the object is handed to Destroy.
    onClose.Invoke();
    engine::Destroy(&gameObject());
}

}  // namespace DorvPlatform
