// The rating dialog: a tap on a star closes it with that many stars, "Not now" with none; a tap
// anywhere else leaves it up, and it holds the input until it closes.
#include <gtest/gtest.h>

#include "app/presenters/RatingDialogPresenter.h"
#include "tests/app/presenters/OverlayFrames.h"

namespace {

// The dialog's card is centred: stars 150 apart on one row, "Not now" near its bottom edge.
constexpr float kStarRow = (1920 - 760) / 2.0f + 470;
const ImVec2 kNotNow(540, (1920 + 760) / 2.0f - 100);
ImVec2 Star(int stars) { return ImVec2(540 + static_cast<float>(stars - 3) * 150, kStarRow); }

class RatingDialogPresenterTest : public ::testing::Test, protected presentertest::OverlayFrames {};

TEST_F(RatingDialogPresenterTest, ClosesWithTheStarsTappedOrNoneForNotNow) {
    struct Case {
        ImVec2 tap;
        int stars;
    } cases[] = {{Star(1), 1}, {Star(3), 3}, {Star(5), 5}, {kNotNow, 0}};
    RatingDialogPresenter presenter;
    for (const Case& c : cases) {
        int chosen = -1, calls = 0;
        presenter.Show([&](int stars) {
            chosen = stars;
            ++calls;
        });
        EXPECT_TRUE(Frame());
        EXPECT_TRUE(Tap(c.tap));
        EXPECT_EQ(chosen, c.stars);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(presenter.shown());
        EXPECT_FALSE(Frame());
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(RatingDialogPresenterTest, ATapBesideTheControlsLeavesItUpWithTheInput) {
    RatingDialogPresenter presenter;
    int calls = 0;
    presenter.Show([&](int) { ++calls; });
    for (ImVec2 beside : {ImVec2(540, 700), ImVec2(40, 40), ImVec2(540, kStarRow + 90)}) EXPECT_TRUE(Tap(beside));
    EXPECT_TRUE(presenter.shown());
    EXPECT_EQ(calls, 0);
}

}  // namespace
