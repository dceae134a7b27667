/*
 * Injects pointer and touch events and checks what Input reports after the next engine frame.
 * Events take effect in Frame, so each test injects first, steps once and then queries. Input, the
 * event system, time and screen size are static state, which the fixture sets afresh before each
 * test.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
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

// A tap shorter than a frame must not be lost: down and up are both reported for that frame,
// though the button no longer counts as held.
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
    // No event is injected here: a finger that stays down without news turns Stationary.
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
    // An ended touch stays visible for one frame, so that its Ended phase can be seen, and then
    // leaves the list.
    engine.Frame(kStep);
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
