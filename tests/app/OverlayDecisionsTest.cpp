// A window's overlays decide outside the game's input (an advertisement card's close, the rating
// dialog's stars). Recorded, each decision is noted in the frame it is taken; replayed, each
// overlay takes only its own decisions again, in their frame, once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Replays.h"
#include "engine/window/ModalOverlay.h"

namespace {

struct ShownDialog : sdk::review::RatingDialogPresenter {
    std::function<void(int)> closed;
    void Show(std::function<void(int stars)> c) override { closed = std::move(c); }
};

TEST(OverlayDecisionsTest, ARatingIsNotedWithItsStarsWhenGivenAndReachesTheGame) {
    for (int stars : {0, 4}) {
        SCOPED_TRACE(stars);
        auto shown = std::make_shared<ShownDialog>();
        std::vector<std::string> noted;
        int given = -1;
        RecordedRatingDialog dialog(shown, [&](const std::string& outcome) { noted.push_back(outcome); });
        dialog.Show([&](int s) { given = s; });
        ASSERT_TRUE(shown->closed);
        EXPECT_TRUE(noted.empty()) << "noted before the answer";
        shown->closed(stars);
        EXPECT_EQ(noted, std::vector<std::string>{"rating_" + std::to_string(stars)});
        EXPECT_EQ(given, stars);
    }
}

TEST(OverlayDecisionsTest, AReplayedDialogTakesOnlyAWellFormedRatingOfItsFrameAndOnlyOnce) {
    std::vector<std::string> frame;
    ReplayedRatingDialog dialog([&]() -> const std::vector<std::string>& { return frame; });
    frame = {"rating_2"};
    engine::ModalOverlays::DrawAll();  // no dialog shown yet: nothing to answer
    int given = -1;
    dialog.Show([&](int s) { given = s; });
    for (const char* other : {"card_closed", "rating_", "rating_6", "rating_-1", "rating_2x"}) {
        frame = {other};
        EXPECT_FALSE(engine::ModalOverlays::DrawAll()) << "a replayed overlay draws nothing";
        EXPECT_EQ(given, -1) << other;
    }
    frame = {"card_closed", "rating_5"};
    engine::ModalOverlays::DrawAll();
    EXPECT_EQ(given, 5);
    given = -1;
    engine::ModalOverlays::DrawAll();
    EXPECT_EQ(given, -1) << "the answer was given twice";
}

TEST(OverlayDecisionsTest, ReplayedCardsLeaveTheRatingsToTheDialog) {
    std::vector<std::string> frame;
    ReplayedAdCards cards([&]() -> const std::vector<std::string>& { return frame; });
    bool closed = false;
    cards.Present({}, {nullptr, [&] { closed = true; }});
    frame = {"rating_0"};
    engine::ModalOverlays::DrawAll();
    EXPECT_FALSE(closed);
    frame = {"card_closed"};
    engine::ModalOverlays::DrawAll();
    EXPECT_TRUE(closed);
}

}  // namespace
