/*
 * Looks a dialog's buttons up by name afresh on each call, so no pointer is kept here between
 * steps.
 */
#include "game/bot/BotScreen.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace BotScreen {

namespace {
engine::GameObject* ShownButton(const char* name) {
    for (engine::Button* button : engine::Button::All()) {
        engine::GameObject& object = button->gameObject();
        // A namesake that is inactive or destroyed is passed over and the search goes on;
        // returning it would hold HumanBot in AnswerConsent for a dialog nobody sees.
        if (object.name == name && object.activeInHierarchy() && !object.destroyed()) return &object;
    }
    return nullptr;
}
}  // namespace

engine::GameObject* ShownConsentDecline() { return ShownButton("ConsentDeclineButton"); }
engine::GameObject* ShownConsentAccept() { return ShownButton("ConsentAcceptButton"); }

}  // namespace BotScreen
