/*
 * Finds a dialog's control for both bots by its object's name.
 */
#include "game/bot/BotScreen.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace BotScreen {

engine::GameObject* ShownConsentDecline() {
    for (engine::Button* button : engine::Button::All()) {
        engine::GameObject& object = button->gameObject();
        // A hidden or destroyed match is passed over, so a later button of that name can still be
        // returned.
        if (object.name == "ConsentDeclineButton" && object.activeInHierarchy() && !object.destroyed()) return &object;
    }
    return nullptr;
}

}  // namespace BotScreen
