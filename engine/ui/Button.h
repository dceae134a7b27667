#pragma once
// A control that calls its listeners, in order, on a press and release over it.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceList.h"

namespace engine {

class Button : public Component, public InstanceList<Button> {
public:
    bool interactable = true;
    void AddListener(std::function<void()> listener) { onClick_.push_back(std::move(listener)); }
    void Click();  // runs the listeners in order
    bool pressed() const { return pressed_; }

    bool IsUiControl() const override { return true; }
    void OnDisable() override;

private:
    friend class EventSystem;
    std::vector<std::function<void()>> onClick_;
    bool pressed_ = false;
};

}  // namespace engine
