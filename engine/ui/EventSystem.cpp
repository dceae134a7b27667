/*
 * Turns presses and releases of the pointer into button clicks. After each input latch
 * PointerRouting calls ProcessPointer, which remembers the button under a press and clicks it if
 * the release finds the same one. That button is held as a plain pointer, so it must be forgotten
 * before it goes away, as Button::OnDisable does.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
Button* pressedButton = nullptr;

// The top-most (last created) running, interactable, settled button under the point, unless a
// pointer-blocking graphic made after it (a card's backdrop) covers the point.
Button* ButtonAt(glm::vec2 point) {
    Button* hit = nullptr;
    for (Button* button : Button::All()) {
        if (hit && button->creationOrder() < hit->creationOrder()) continue;
        if (button->interactable && button->settled() && IsRunning(*button) &&
            ScreenRectOf(button->gameObject()).Contains(point))
            hit = button;
    }
    if (!hit) return nullptr;
    // Only graphics created after the button can block it; older ones are passed over.
    for (Graphic* graphic : Graphic::All()) {
        if (graphic->raycastTarget && graphic->creationOrder() > hit->creationOrder() && IsRunning(*graphic) &&
            ScreenRectOf(graphic->gameObject()).Contains(point))
            return nullptr;
    }
    return hit;
}

// Every engine routes the pointer to the buttons once the frame's input is latched.
struct PointerRouting final : EngineSystem {
    void AfterInput() override { EventSystem::ProcessPointer(); }
};
const bool registered = EngineSystem::Register([] { return std::make_unique<PointerRouting>(); });
}  // namespace

void EventSystem::ProcessPointer() {
    glm::vec2 point = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        // A second press without a release in between must not leave the first button marked as
        // pressed.
        if (pressedButton) pressedButton->pressed_ = false;
        pressedButton = ButtonAt(point);
        if (pressedButton) pressedButton->pressed_ = true;
    }
    // Tested after the press, so a press and release latched in the same frame still click.
    if (Input::GetMouseButtonUp(0) && pressedButton) {
        Button* button = pressedButton;
        button->pressed_ = false;
        // Cleared before the listeners run, so one that disables the button finds no press
        // pending.
        pressedButton = nullptr;
        // Asks again: a button covered or made not interactable since the press gets no click.
        if (ButtonAt(point) == button) button->Click();
    }
}

bool EventSystem::IsPointerOverGameObject() {
    glm::vec2 point = Input::mousePosition();
    // Unlike ButtonAt, this also counts buttons that are not interactable or not settled.
    for (Button* button : Button::All()) {
        if (IsRunning(*button) && ScreenRectOf(button->gameObject()).Contains(point)) return true;
    }
    for (Graphic* graphic : Graphic::All()) {
        if (graphic->raycastTarget && IsRunning(*graphic) && ScreenRectOf(graphic->gameObject()).Contains(point))
            return true;
    }
    return false;
}

void EventSystem::Forget(Button* button) {
    if (pressedButton == button) pressedButton = nullptr;
}

void EventSystem::Reset() { pressedButton = nullptr; }

}  // namespace engine
