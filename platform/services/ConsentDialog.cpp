#include "platform/services/ConsentDialog.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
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
    engine::Trace::Emit("consent_dialog_left", {{"screen", shown == consentYes ? "yes" : shown == consentNo ? "no" : "main"}});
    engine::Destroy(&gameObject());
}

void ConsentDialog::Show(engine::GameObject* screen, const char* name) {
    shown = screen;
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

void ConsentDialog::SetConsentYes() {
    if (closed) return;  // the object goes at the end of the frame; one choice per dialog
    ConsentManager::SetAdvertisementConsent(true);
    Close();
}

void ConsentDialog::SetConsentNo() {
    if (closed) return;
    ConsentManager::SetAdvertisementConsent(false);
    Close();
}

void ConsentDialog::Close() {
    closed = true;
    onClose.Invoke();
    engine::Destroy(&gameObject());
}

}  // namespace DorvPlatform
