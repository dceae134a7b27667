#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/device/Screen.h"

using namespace engine;

namespace {
constexpr float kStep = 1.0f / 60.0f;

struct InputTest : ::testing::Test {
    void SetUp() override {
        Input::Reset();
        EventSystem::Reset();
        Time::Reset();
        Screen::SetSize(1080, 1920);
    }
    void TearDown() override { Input::Reset(); }
    Engine engine;
};

TEST_F(InputTest, PressAndReleaseWithinOneFrameStillCountAsDownAndUp) {
    Input::InjectPointerDown({10, 20});
    Input::InjectPointerUp({10, 20});
    engine.Frame(kStep);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    engine.Frame(kStep);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, TouchPhasesFollowTheFingerAndDriveThePointer) {
    Input::InjectTouch(0, TouchPhase::Began, {100, 100});
    engine.Frame(kStep);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    engine.Frame(kStep);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::InjectTouch(0, TouchPhase::Moved, {50, 100});
    engine.Frame(kStep);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(50, 100));
    Input::InjectTouch(0, TouchPhase::Ended, {50, 100});
    engine.Frame(kStep);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    engine.Frame(kStep);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ButtonClicksOnPressAndReleaseOverItAndBlocksThePointer) {
    GameObject* object = GameObject::Create("Shop");
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchor = {0.0f, 0.0f};
    rect->anchoredPosition = {100.0f, 100.0f};  // centre at (100, 100) reference = screen pixels here
    rect->sizeDelta = {100.0f, 100.0f};
    auto* button = object->AddComponent<Button>();
    std::vector<int> order;
    button->AddListener([&] { order.push_back(1); });
    button->AddListener([&] { order.push_back(2); });

    Input::InjectPointerDown({100, 100});
    engine.Frame(kStep);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    Input::InjectPointerUp({100, 100});
    engine.Frame(kStep);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // Released elsewhere: no click.
    Input::InjectPointerDown({100, 100});
    engine.Frame(kStep);
    Input::InjectPointerUp({400, 400});
    engine.Frame(kStep);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    EXPECT_EQ(order.size(), 2u);

    // Inactive: neither clicks nor blocks.
    object->SetActive(false);
    Input::InjectPointerDown({100, 100});
    engine.Frame(kStep);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    Input::InjectPointerUp({100, 100});
    engine.Frame(kStep);
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(InputTest, ReferenceLayoutScalesToTheScreen) {
    Screen::SetSize(540, 960);  // half the reference
    GameObject* object = GameObject::Create("Panel");
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchor = {1.0f, 0.0f};
    rect->anchoredPosition = {-100.0f, 100.0f};
    rect->sizeDelta = {200.0f, 100.0f};
    Rect r = rect->ScreenRect();
    EXPECT_FLOAT_EQ(r.x, 540.0f - 50.0f - 50.0f);
    EXPECT_FLOAT_EQ(r.y, 50.0f - 25.0f);
    EXPECT_FLOAT_EQ(r.width, 100.0f);
    EXPECT_FLOAT_EQ(r.height, 50.0f);
}

}  // namespace
