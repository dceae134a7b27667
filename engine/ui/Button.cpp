#include "engine/ui/Button.h"

#include "engine/ui/EventSystem.h"

namespace engine {

void Button::Click() {
    auto listeners = onClick_;  // a listener may add others
    for (auto& listener : listeners) listener();
}

void Button::OnDisable() {
    pressed_ = false;
    EventSystem::Forget(this);
}

}  // namespace engine
