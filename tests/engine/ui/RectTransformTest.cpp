// Controls are laid out in the portrait reference resolution and scaled uniformly to the screen,
// each inside its parent's rectangle; texts trace what they show when it changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/ui/Graphic.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

using RectTransformTest = uitest::UiTest;

// x and y are the top-left corner in screen pixels, with y growing downward.
void ExpectRect(const Rect& r, float x, float y, float width, float height) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, width);
    EXPECT_FLOAT_EQ(r.height, height);
}

TEST_F(RectTransformTest, ReferenceLayoutScalesToTheScreen) {
    // The fixture restores 1080 x 1920 when the test ends, so this size does not reach later
    // tests.
    Screen::SetSize(540, 960);  // half the reference
    auto* rect = GameObject::Create("Panel")->AddComponent<RectTransform>();
    rect->anchor = {1.0f, 0.0f};
    rect->anchoredPosition = {-100.0f, 100.0f};
    rect->sizeDelta = {200.0f, 100.0f};
    // The anchor is the screen's top-right corner, (540, 0). At scale 0.5 the offset puts the
    // centre at (490, 50), and half the scaled size of 100 x 50 is taken off to reach the corner
    // (440, 25).
    ExpectRect(rect->ScreenRect(), 540.0f - 50.0f - 50.0f, 50.0f - 25.0f, 100.0f, 50.0f);
}

TEST_F(RectTransformTest, TheNarrowerSideOfTheScreenSetsTheScale) {
    struct Case {
        int width, height;
        // The smaller of width / 1080 and height / 1920: 2160 x 1920 gives min(2, 1) = 1.
        float scale;
    } cases[] = {{1080, 1920, 1.0f}, {540, 1920, 0.5f}, {1080, 960, 0.5f}, {2160, 1920, 1.0f}, {720, 2400, 720.0f / 1080}};
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        EXPECT_FLOAT_EQ(RectTransform::ScaleFactor(), c.scale) << c.width << " x " << c.height;
    }
}

TEST_F(RectTransformTest, AChildIsPlacedInItsParentsRectangleAndAnObjectWithoutOneFillsTheScreen) {
    Screen::SetSize(540, 960);
    GameObject* panel = uitest::Control("Panel", {400, 600}, {400, 200});  // screen (100, 250) to (300, 350)
    auto* child = GameObject::Create("Close", &panel->transform())->AddComponent<RectTransform>();
    child->anchor = {1.0f, 0.5f};  // the middle of the panel's right edge
    child->anchoredPosition = {-40.0f, 0.0f};
    child->sizeDelta = {80.0f, 80.0f};
    // The anchor falls at (300, 300) on screen; the offset of -40 scales to -20, so the centre is
    // (280, 300) and the corner (260, 280).
    ExpectRect(child->ScreenRect(), 300.0f - 20.0f - 20.0f, 300.0f - 20.0f, 40.0f, 40.0f);

    // A plain object between them passes the panel's rectangle through.
    GameObject* group = GameObject::Create("Group", &panel->transform());
    auto* nested = GameObject::Create("Icon", &group->transform())->AddComponent<RectTransform>();
    // With no offset set, the icon is centred on the panel's top-left corner (100, 250), so half
    // of it hangs outside: children are not clipped to the parent.
    nested->anchor = {0.0f, 0.0f};
    nested->sizeDelta = {20.0f, 20.0f};
    ExpectRect(nested->ScreenRect(), 100.0f - 5.0f, 250.0f - 5.0f, 10.0f, 10.0f);

    ExpectRect(ScreenRectOf(*GameObject::Create("Plain")), 0.0f, 0.0f, 540.0f, 960.0f);
}

TEST_F(RectTransformTest, ATextTracesWhatItShowsOnlyWhenItChanges) {
    auto* label = GameObject::Create("Level")->AddComponent<Text>();
    std::vector<std::string> shown;
    // The listener sees other trace lines too, hence the filter on event and object. It holds
    // `shown` by reference, so it must be removed before this test returns.
    int id = Trace::AddListener([&](const Trace::Fields& line) {
        if (line["event"] == "ui_text" && line["object"] == "Level") shown.push_back(line["text"]);
    });
    for (const char* text : {"1", "1", "2", "2", ""}) label->SetText(text);
    Trace::RemoveListener(id);
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", ""}));
    EXPECT_EQ(label->text(), "");
}

}  // namespace
