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
    // Seconds (on the clock that runs while paused) a button must have been on screen before a
    // press takes it: a press sooner than a person can react was aimed at what was there before.
    // Drawn as usual meanwhile; such a press passes it by, as if it were not there.
    float settleSeconds = 0.0f;
    bool settled() const;
    void AddListener(std::function<void()> listener) { onClick_.push_back(std::move(listener)); }
    void Click();  // runs the listeners in order
    bool pressed() const { return pressed_; }

    bool IsUiControl() const override { return true; }
    void OnEnable() override;
    void OnDisable() override;

private:
    double shownAt_ = 0.0;
    friend class EventSystem;
    std::vector<std::function<void()>> onClick_;
    bool pressed_ = false;
};

}  // namespace engine
