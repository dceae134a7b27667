// Buttons click on a press and a release over the same button, the top-most one under the
// pointer takes the press, and buttons and pointer-blocking graphics answer the pointer-over test.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::Control;

namespace {

using ButtonTest = uitest::UiTest;

TEST_F(ButtonTest, ClicksOnPressAndReleaseOverItAndBlocksThePointer) {
    GameObject* object = Control("Shop", {100.0f, 100.0f}, {100.0f, 100.0f});
    auto* button = object->AddComponent<Button>();
    std::vector<int> order;
    button->AddListener([&] { order.push_back(1); });
    button->AddListener([&] { order.push_back(2); });

    Input::InjectPointerDown({100, 100});
    engine.Frame(kStep);
    EXPECT_TRUE(button->pressed());
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    Input::InjectPointerUp({100, 100});
    engine.Frame(kStep);
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    Tap({100, 100}, {400, 400});  // released elsewhere: no click
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    Tap({400, 400}, {100, 100});  // pressed elsewhere, released over it: no click
    EXPECT_EQ(order.size(), 2u);

    object->SetActive(false);  // inactive: neither clicks nor blocks
    Input::InjectPointerDown({100, 100});
    engine.Frame(kStep);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    Input::InjectPointerUp({100, 100});
    engine.Frame(kStep);
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(ButtonTest, TheTopMostButtonUnderThePointerTakesThePress) {
    int below = 0, above = 0;
    GameObject* gone = Control("Gone", {250, 250}, {10, 10});
    gone->AddComponent<Button>();
    Control("Below", {200, 200}, {200, 200})->AddComponent<Button>()->AddListener([&] { ++below; });
    Control("Above", {250, 250}, {200, 200})->AddComponent<Button>()->AddListener([&] { ++above; });
    Destroy(gone);  // a button that leaves reorders the list of buttons, never which one is on top
    engine.Frame(kStep);
    Tap({260, 260});  // over both: the later one is drawn on top
    Tap({120, 120});  // over the lower one only
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
}

TEST_F(ButtonTest, AButtonThatIsNotInteractableBlocksThePointerButNeverClicksNorShieldsTheOneBelow) {
    int below = 0, above = 0;
    Control("Below", {200, 200}, {200, 200})->AddComponent<Button>()->AddListener([&] { ++below; });
    auto* cover = Control("Cover", {200, 200}, {200, 200})->AddComponent<Button>();
    cover->AddListener([&] { ++above; });
    cover->interactable = false;
    Input::InjectPointerMove({200, 200});
    engine.Frame(kStep);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    Tap({200, 200});
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 1);
}

// A card's backdrop (a pointer-blocking graphic made after a button) keeps a press from the button
// under it; a graphic that does not block, or one made before the button (its own face), does not.
TEST_F(ButtonTest, APointerBlockingGraphicMadeAfterAButtonShieldsIt) {
    struct Case {
        bool raycastTarget, madeAfter, clicks;
    };
    for (const Case& c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, true}}) {
        SCOPED_TRACE(::testing::Message() << "blocking " << c.raycastTarget << ", made after " << c.madeAfter);
        int clicks = 0;
        auto backdrop = [&] {
            auto* image = Control("Backdrop", {200, 200}, {400, 400})->AddComponent<Image>();
            image->raycastTarget = c.raycastTarget;
            return &image->gameObject();
        };
        GameObject* before = c.madeAfter ? nullptr : backdrop();
        GameObject* button = Control("Shop", {200, 200}, {100, 100});
        button->AddComponent<Button>()->AddListener([&] { ++clicks; });
        GameObject* after = c.madeAfter ? backdrop() : nullptr;
        engine.Frame(kStep);
        Tap({200, 200});
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
        for (GameObject* object : {before, button, after})
            if (object) Destroy(object);
        engine.Frame(kStep);
    }
}

// A button with a settle time takes a press only once it has been on screen that long: a press
// sooner passes it by, and so does a press that began before it appeared.
TEST_F(ButtonTest, AButtonTakesAPressOnlyOnceSettled) {
    GameObject* object = Control("Continue", {100, 100}, {100, 100});
    auto* button = object->AddComponent<Button>();
    button->settleSeconds = 0.25f;
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    object->SetActive(false);
    engine.Frame(kStep);
    Input::InjectPointerDown({100, 100});  // the finger is down before the button appears
    engine.Frame(kStep);
    object->SetActive(true);
    for (int i = 0; i < 20; ++i) engine.Frame(kStep);
    Input::InjectPointerUp({100, 100});
    engine.Frame(kStep);
    EXPECT_EQ(clicks, 0);

    object->SetActive(false);
    object->SetActive(true);
    for (int i = 0; i < 12; ++i) engine.Frame(kStep);  // 0.2 s: not yet
    EXPECT_FALSE(button->settled());
    Tap({100, 100});
    EXPECT_EQ(clicks, 0);
    for (int i = 0; i < 2; ++i) engine.Frame(kStep);
    EXPECT_TRUE(button->settled());
    Tap({100, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ADisabledPressIsForgottenAndDoesNotClickWhenTheButtonReturns) {
    GameObject* object = Control("Retry", {100, 100}, {100, 100});
    auto* button = object->AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    Input::InjectPointerDown({100, 100});
    engine.Frame(kStep);
    ASSERT_TRUE(button->pressed());
    object->SetActive(false);  // hidden while held, as a panel closes under the finger
    EXPECT_FALSE(button->pressed());
    object->SetActive(true);
    Input::InjectPointerUp({100, 100});
    engine.Frame(kStep);
    EXPECT_EQ(clicks, 0);
    Tap({100, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AListenerAddedDuringAClickRunsFromTheNextClickOn) {
    auto* button = Control("Play", {100, 100}, {100, 100})->AddComponent<Button>();
    std::vector<char> calls;
    button->AddListener([&] {
        calls.push_back('a');
        if (calls.size() == 1) button->AddListener([&] { calls.push_back('b'); });
    });
    button->AddListener([&] { calls.push_back('x'); });  // still called after the list has grown
    button->Click();
    button->Click();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'x', 'a', 'x', 'b'}));
}

TEST_F(ButtonTest, OnlyGraphicsThatAreRaycastTargetsBlockThePointer) {
    struct Case {
        bool raycastTarget, active;
        bool blocks;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        GameObject* panel = Control("Panel", {300, 300}, {200, 200});
        panel->AddComponent<Image>()->raycastTarget = c.raycastTarget;
        panel->SetActive(c.active);
        Input::InjectPointerMove({300, 300});
        engine.Frame(kStep);
        EXPECT_EQ(EventSystem::IsPointerOverGameObject(), c.blocks) << c.raycastTarget << " " << c.active;
        Input::InjectPointerMove({800, 800});  // beside it: never
        engine.Frame(kStep);
        EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
        Destroy(panel);
        engine.Frame(kStep);
    }
}

}  // namespace
