// What a replay file keeps of what reached the game from outside its input: a window's overlays'
// decisions (an advertisement card's reward and close, the rating dialog's stars), noted in the
// frame they are taken and, replayed, taken again by their own overlay only, in their frame, once;
// and a server's answers, which come back as the fetch's outcome.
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
    dialog.Show([&](int s) { given = s; });
    frame = {"rating_0"};  // "Not now"
    engine::ModalOverlays::DrawAll();
    EXPECT_EQ(given, 0);
}

// A rewarded card's reward and its close are two decisions, each taken in its own frame; a rating
// is the dialog's, never the card's.
TEST(OverlayDecisionsTest, ReplayedCardsTakeTheRewardAndTheCloseEachInItsFrameAndLeaveTheRatings) {
    std::vector<std::string> frame;
    ReplayedAdCards cards([&]() -> const std::vector<std::string>& { return frame; });
    int earned = 0, closed = 0;
    cards.Present({}, {[&] { ++earned; }, [&] { ++closed; }});
    struct Step {
        std::vector<std::string> outcomes;
        int earned, closed;
    };
    const Step steps[] = {
        {{"rating_0"}, 0, 0},
        {{"card_earned"}, 1, 0},
        {{}, 1, 0},
        {{"card_closed"}, 1, 1},
        {{"card_earned", "card_closed"}, 1, 1},  // the card is gone
    };
    for (const Step& step : steps) {
        frame = step.outcomes;
        engine::ModalOverlays::DrawAll();
        EXPECT_EQ(earned, step.earned) << testing::PrintToString(step.outcomes);
        EXPECT_EQ(closed, step.closed) << testing::PrintToString(step.outcomes);
    }
}

// A server's answer as the file keeps it comes back as the fetch's outcome; a kept answer that is no
// good answer any more is refused as the server's would be.
TEST(RemoteAnswersTest, AnOutcomeComesBackAsItWasAndAKeptAnswerIsCheckedAgain) {
    sdk::remoteconfig::FetchOutcome good;
    good.ok = true;
    good.assignmentId = "a-7";
    good.settings = {{"adsMinimalTimeInterval", 7}, {"nested", {{"x", {1, 2}}}}};
    sdk::remoteconfig::FetchOutcome failed;
    failed.error = "timed out";
    for (const auto& outcome : {good, failed}) {
        engine::replay::Fetched kept = FetchedOf(outcome);
        EXPECT_EQ(kept.ok, outcome.ok);
        sdk::remoteconfig::FetchOutcome back = OutcomeOf(kept);
        EXPECT_EQ(back.ok, outcome.ok);
        EXPECT_EQ(back.error, outcome.error);
        EXPECT_EQ(back.assignmentId, outcome.assignmentId);
        EXPECT_EQ(back.settings, outcome.settings);
    }
    EXPECT_FALSE(OutcomeOf({true, R"({"settings": {}})"}).ok) << "an answer without its assignment";
}

}  // namespace
