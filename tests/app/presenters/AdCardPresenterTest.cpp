// The advertisement card: a rewarded card earns its reward when its countdown completes and
// forfeits it when closed before; an interstitial can be closed only once its countdown is over;
// with the bot playing a card closes itself when its plan says; the card has the input while up.
#include <gtest/gtest.h>

#include "app/presenters/AdCardPresenter.h"
#include "tests/app/presenters/OverlayFrames.h"

namespace {

using sdk::ads::AdCard;
using sdk::ads::AdCardResult;

const ImVec2 kCloseControl(1080 - 90, 100);  // the round cross at the top right
const ImVec2 kMiddle(540, 960);

struct Reported {
    int earned = 0;
    int closed = 0;
    double earnedAt = -1.0;
};

AdCardResult Into(Reported& reported) {
    AdCardResult result;
    result.earnedReward = [&reported] {
        ++reported.earned;
        reported.earnedAt = engine::Time::time;
    };
    result.closed = [&reported] { ++reported.closed; };
    return result;
}

AdCard Card(bool rewarded, double rewardAfter, double closeAfter) {
    AdCard card;
    card.rewarded = rewarded;
    card.adUnitId = "ca-app-pub-test";
    card.rewardAfter = rewardAfter;
    card.closeAfter = closeAfter;
    return card;
}

class AdCardPresenterTest : public ::testing::Test, protected presentertest::OverlayFrames {};

TEST_F(AdCardPresenterTest, ARewardedCardEarnsWhenItsCountdownCompletesAndClosesWhenThePlayerSays) {
    AdCardPresenter presenter(false);
    Reported reported;
    presenter.Present(Card(true, 1.5, 2.0), Into(reported));
    EXPECT_TRUE(RunUntil(1.4));
    EXPECT_EQ(reported.earned, 0);
    RunUntil(3.0);  // past its plan's close: only the player closes it
    EXPECT_EQ(reported.earned, 1);
    EXPECT_NEAR(reported.earnedAt, 1.5, 2 * kStep);
    EXPECT_TRUE(presenter.cardShown());
    EXPECT_EQ(reported.closed, 0);

    EXPECT_TRUE(Tap(kCloseControl));  // up in the frame it closes
    EXPECT_FALSE(presenter.cardShown());
    EXPECT_EQ(reported.closed, 1);
    EXPECT_EQ(reported.earned, 1);
    EXPECT_FALSE(Frame());  // the game has the input again
}

TEST_F(AdCardPresenterTest, ARewardedCardClosedBeforeItsCountdownForfeitsTheReward) {
    AdCardPresenter presenter(false);
    Reported reported;
    presenter.Present(Card(true, 1.5, 2.0), Into(reported));
    RunUntil(0.5);
    Tap(kCloseControl);
    RunUntil(3.0);
    EXPECT_EQ(reported.closed, 1);
    EXPECT_EQ(reported.earned, 0);
}

TEST_F(AdCardPresenterTest, AnInterstitialClosesOnlyOnceItsCountdownIsOver) {
    AdCardPresenter presenter(false);
    Reported reported;
    presenter.Present(Card(false, -1.0, 2.0), Into(reported));
    RunUntil(1.0);
    EXPECT_TRUE(Tap(kCloseControl));  // no close control yet
    EXPECT_TRUE(presenter.cardShown());
    RunUntil(2.1);
    Tap(kMiddle);  // the creative is no close control
    EXPECT_TRUE(presenter.cardShown());
    Tap(kCloseControl);
    EXPECT_FALSE(presenter.cardShown());
    EXPECT_EQ(reported.closed, 1);
    EXPECT_EQ(reported.earned, 0);
}

TEST_F(AdCardPresenterTest, WithTheBotACardClosesItselfWhenItsPlanSays) {
    struct Case {
        bool rewarded;
        double rewardAfter, closeAfter;
        int earned;
    } cases[] = {
        {true, 1.5, 2.0, 1},   // watched to its reward, then closed
        {true, 3.0, 2.0, 0},   // closed before its reward
        {true, -1.0, 2.0, 0},  // a rewarded ad that gives nothing
        {false, -1.0, 2.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rewarded << " " << c.rewardAfter << " " << c.closeAfter);
        AdCardPresenter presenter(true);
        Reported reported;
        engine::Time::Reset();
        presenter.Present(Card(c.rewarded, c.rewardAfter, c.closeAfter), Into(reported));
        RunUntil(c.closeAfter - 0.1);
        EXPECT_TRUE(presenter.cardShown());
        RunUntil(c.closeAfter + 0.1);
        EXPECT_FALSE(presenter.cardShown());
        EXPECT_EQ(reported.closed, 1);
        EXPECT_EQ(reported.earned, c.earned);
        RunUntil(4.0);
        EXPECT_EQ(reported.closed, 1);
    }
}

TEST_F(AdCardPresenterTest, WithoutACardOnlyBannersAreDrawnAndTheGameKeepsTheInput) {
    AdCardPresenter presenter(false);
    presenter.SetBanners({{"ca-app-pub-banner", sdk::ads::AdPosition::Bottom, sdk::ads::AdSize::FullWidth, 50}});
    EXPECT_FALSE(Frame(kMiddle, true));
    EXPECT_GT(ImGui::GetForegroundDrawList()->VtxBuffer.Size, 0);  // the banner
    presenter.SetBanners({});
    EXPECT_FALSE(Frame());
}

}  // namespace
