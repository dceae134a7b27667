/*
 * Runs a button's listeners and notes when it was enabled, so that EventSystem can pass over a
 * button that has not settled yet.
 */
#include "engine/ui/Button.h"

#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void Button::Click() {
    auto listeners = onClick_;  // a listener may add others
    for (auto& listener : listeners) listener();
}

bool Button::settled() const { return Time::unscaledTime - shownAt_ >= settleSeconds - 1e-6; }

void Button::OnEnable() { shownAt_ = Time::unscaledTime; }

void Button::OnDisable() {
    pressed_ = false;
    // EventSystem keeps a plain pointer to the pressed button.
    EventSystem::Forget(this);
}

}  // namespace engine
