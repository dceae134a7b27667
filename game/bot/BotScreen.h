#pragma once
// What both bots read off the screen besides the tower: the controls of a dialog that needs an answer.
namespace engine {
class GameObject;
}

namespace BotScreen {

// The consent dialog's decline control, when a dialog is showing; null otherwise.
engine::GameObject* ShownConsentDecline();
// Its accept control, likewise.
engine::GameObject* ShownConsentAccept();

}  // namespace BotScreen
