#pragma once
// A bare engine with a reference-sized screen and a clean pointer, and UI objects for it.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

struct UiTest : ::testing::Test {
    static constexpr float kStep = 1.0f / 60.0f;
    UiTest() {
        engine::Input::Reset();
        engine::EventSystem::Reset();
        engine::Time::Reset();
        engine::Screen::SetSize(1080, 1920);  // one screen pixel per reference pixel
    }
    ~UiTest() override {
        engine::Input::Reset();
        engine::Screen::SetSize(1080, 1920);
    }
    // A press in one frame and a release in the next, at `at`.
    void Tap(glm::vec2 at) { Tap(at, at); }
    void Tap(glm::vec2 down, glm::vec2 up) {
        engine::Input::InjectPointerDown(down);
        engine.Frame(kStep);
        engine::Input::InjectPointerUp(up);
        engine.Frame(kStep);
    }
    engine::Engine engine;
};

// An object with a rectangle: `centre` and `size` in reference pixels from the parent's top-left.
inline engine::GameObject* Control(const char* name, glm::vec2 centre, glm::vec2 size,
                                   engine::GameObject* parent = nullptr) {
    engine::GameObject* object = engine::GameObject::Create(name, parent ? &parent->transform() : nullptr);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->anchor = {0.0f, 0.0f};
    rect->anchoredPosition = centre;
    rect->sizeDelta = size;
    return object;
}

}  // namespace uitest
