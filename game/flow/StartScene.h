#pragma once
// The Start scene's controller: shows the consent dialog when a choice is due and waits for it,
// then starts analytics (0.2 s), the ads manager (1.0 s later) and loads the Game scene in the
// background (0.5 s later).
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Template;
}

class StartScene : public engine::Component {
public:
    // Scene setting: the consent dialog template (its root carries a ConsentDialog part).
    const engine::Template* consentDialogPrefab = nullptr;

    // First frame: starts CheckConsentManager.
    void Start() override;

private:
    // The dialog 0.5 s after the first frame when a choice is due (InitAllManagers when it
    // closes), else InitAllManagers at once.
    engine::Routine CheckConsentManager();
    engine::Routine InitAllManagers();
};
