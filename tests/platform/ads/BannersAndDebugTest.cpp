// Banners (show, hide and their reload rule), the offline controller, and the ad debug log with
// its holder, its text and its "Clear" button.
#include <gtest/gtest.h>

#include <thread>

#include "engine/ui/GUI.h"
#include "platform/ads/AdsDebug.h"
#include "platform/ads/DummyController.h"
#include "tests/platform/ads/AdsTest.h"

namespace {

using adstest::AdmobController;
using DorvPlatform::AdsDebug;
using DorvPlatform::BannerPosition;
using DorvPlatform::BannerType;
using sdk::ads::AdPosition;

class BannerTest : public adstest::AdsTest {
protected:
    void SetUp() override {
        Start();
        // The unit ID is static, so a test that clears it would leave it empty for the next one;
        // it is set again before each test.
        AdmobController::admobBannerID = "ca-app-pub-7310642958163071/2602189455";
    }
    size_t BannerRequests() const { return Lines("ad_request", {{"kind", "banner"}}).size(); }
    std::vector<sdk::ads::VisibleBanner> Visible() { return StandIn().visibleBanners(); }
};

TEST_F(BannerTest, NoUnitMeansNoBanner) {
    AdmobController::admobBannerID.clear();
    EXPECT_FALSE(Controller().IsBannerAvailable());
    Controller().ShowBanner(BannerPosition::TOP, BannerType::Banner);
    Controller().HideBanner();
    // Gives a request that comes late 60 frames to appear before the count is checked.
    Step(60);
    EXPECT_EQ(BannerRequests(), 0u);
    AdmobController::admobBannerID = "ca-app-pub-7310642958163071/2602189455";
    EXPECT_TRUE(Controller().IsBannerAvailable());
}

TEST_F(BannerTest, ASecondShowOfTheSameBannerOnlyShowsIt) {
    Controller().ShowBanner(BannerPosition::TOP, BannerType::Banner);
    EXPECT_FALSE(Controller().IsBannerLoaded());
    // The load finishes some frames after the show, within these 40.
    Step(40);
    EXPECT_TRUE(Controller().IsBannerLoaded());
    ASSERT_EQ(Visible().size(), 1u);
    EXPECT_EQ(Visible()[0].position, AdPosition::Top);
    Controller().HideBanner();
    EXPECT_TRUE(Visible().empty());
    EXPECT_FALSE(Controller().GetForceReload());
    Controller().ShowBanner(BannerPosition::TOP, BannerType::Banner);
    // The count stays at 1: the hidden view was kept and is shown again, already loaded, so no
    // frames are needed before it is visible.
    EXPECT_EQ(BannerRequests(), 1u);
    ASSERT_EQ(Visible().size(), 1u);
    EXPECT_TRUE(Controller().IsBannerLoaded());
}

TEST_F(BannerTest, AnotherPositionOrTypeReplacesTheBanner) {
    Controller().ShowBanner(BannerPosition::TOP, BannerType::Banner);
    Step(40);
    Controller().ShowBanner(BannerPosition::BOTTOM, BannerType::Banner);
    EXPECT_TRUE(Visible().empty());  // the top one is gone, the bottom one still loading
    Step(40);
    ASSERT_EQ(Visible().size(), 1u);
    EXPECT_EQ(Visible()[0].position, AdPosition::Bottom);
    // Same position, other type: a difference in either one is enough for a new view.
    Controller().ShowBanner(BannerPosition::BOTTOM, BannerType::Adaptive);
    Step(40);
    ASSERT_EQ(Visible().size(), 1u);
    EXPECT_EQ(Visible()[0].widthDp, sdk::ads::AdSize::FullWidth);
    EXPECT_EQ(Visible()[0].heightDp, 54);
    // One request for each show: top Banner, bottom Banner, bottom Adaptive.
    EXPECT_EQ(BannerRequests(), 3u);
}

TEST_F(BannerTest, HidingOneStillLoadingForcesNewBannersUntilALoadedOneIsHidden) {
    Controller().ShowBanner(BannerPosition::TOP, BannerType::Banner);
    Controller().HideBanner();  // still loading: destroyed
    EXPECT_TRUE(Controller().GetForceReload());
    Step(40);
    EXPECT_TRUE(Visible().empty());  // a destroyed view never shows
    // Both rounds ask for the same position and type, yet each makes a request: the first raises
    // the count from 1 to 2, the second to 3, although the banner of the first round had loaded by
    // then. Loading alone does not clear the reload rule.
    for (size_t requests = 2; requests <= 3; ++requests) {
        Controller().ShowBanner(BannerPosition::TOP, BannerType::Banner);
        EXPECT_EQ(BannerRequests(), requests);
        Step(40);
    }
    Controller().HideBanner();  // loaded: only hidden, and the rule is cleared
    EXPECT_FALSE(Controller().GetForceReload());
    Controller().ShowBanner(BannerPosition::TOP, BannerType::Banner);
    // Still 3: with the rule cleared, the hidden banner is used again.
    EXPECT_EQ(BannerRequests(), 3u);
    EXPECT_EQ(Visible().size(), 1u);
}

TEST_F(BannerTest, AFailedLoadLeavesNoViewAndTheNextShowLoadsAgain) {
    // The one outcome listed is used up by the first load, so the second load further down
    // succeeds.
    StandIn().SetLoadOutcomes(sdk::ads::AdKind::Banner, {"No fill"});
    Controller().ShowBanner(BannerPosition::BOTTOM, BannerType::SmartBanner);
    Step(40);
    EXPECT_FALSE(Controller().IsBannerLoaded());
    EXPECT_EQ(Lines("ad_event", {{"kind", "banner"}, {"type", "failed_to_load"}}).size(), 1u);
    // 2400 frames, long enough for a delayed retry to show up in the count.
    Step(60 * 40);
    EXPECT_EQ(BannerRequests(), 1u);  // no retry of its own
    Controller().ShowBanner(BannerPosition::BOTTOM, BannerType::SmartBanner);
    Step(40);
    EXPECT_EQ(BannerRequests(), 2u);
    EXPECT_EQ(Visible().size(), 1u);
}

// A debug GUI that records what is drawn and presses the buttons it is told to.
struct RecordingGui : engine::GUIBackend {
    // Kept in drawing order and added to on every frame until the test resets the recorder, so a
    // count of 1 holds only for a single drawn frame.
    std::vector<std::pair<engine::Rect, std::string>> labels, buttons;
    // The caption of the button to press. It stays pressed on each frame until it is changed.
    std::string press;
    void Label(const engine::Rect& r, const std::string& t, const engine::GUIStyle&) override { labels.emplace_back(r, t); }
    void Box(const engine::Rect&, const std::string&, const engine::GUIStyle&) override {}
    bool Button(const engine::Rect& r, const std::string& t, const engine::GUIStyle&) override {
        buttons.emplace_back(r, t);
        return t == press;
    }
    void LayoutLabel(const std::string&, const engine::GUIStyle&) override {}
};

class AdsDebugTest : public adstest::AdsTest {
protected:
    void SetUp() override { engine::GUI::SetBackend(&gui); }
    // The backend is a plain pointer to a member of this fixture, so it is taken off before the
    // fixture and its recorder are destroyed.
    void TearDown() override { engine::GUI::SetBackend(nullptr); }
    int Holders() {
        int n = 0;
        // Each comparison adds 1 for a match and 0 otherwise.
        for (auto& object : engine().activeScene().objects()) n += object->name == "AdsDebugMessagesHolder";
        return n;
    }
    RecordingGui gui;
};

TEST_F(AdsDebugTest, WithTheSwitchOffNothingIsRecordedOrDrawn) {
    AdsDebug::Log("Admob Start Initialization");
    Step();
    EXPECT_FALSE(AdsDebug::GetLogMessage());
    EXPECT_EQ(Holders(), 0);
    EXPECT_TRUE(gui.labels.empty());
}

TEST_F(AdsDebugTest, TheTextGrowsFromItsHolderLineAndClearEmptiesIt) {
    // The switch must be on before the first line, since lines logged while it is off are dropped.
    Ads().debug = true;
    AdsDebug::Log("first");
    AdsDebug::Log("second");
    // Every line brings its own leading line break, and the holder's line comes before the message
    // that caused it.
    EXPECT_EQ(*AdsDebug::GetLogMessage(), "\nDebugMessages instance created on AdsDebugMessagesHolder\nfirst\nsecond");
    EXPECT_EQ(Holders(), 1);
    Step();
    ASSERT_EQ(gui.labels.size(), 1u);
    EXPECT_EQ(gui.labels[0].first.width, 1080.0f);
    EXPECT_EQ(gui.labels[0].first.height, 1920.0f);
    ASSERT_EQ(gui.buttons.size(), 1u);
    // A copy, as the recorder is replaced below.
    const engine::Rect clear = gui.buttons[0].first;
    EXPECT_EQ(gui.buttons[0].second, "Clear");
    EXPECT_EQ(clear.x, 980.0f);  // x 980 to 1080, y 1820 to 1920
    EXPECT_EQ(clear.y, 1820.0f);
    EXPECT_EQ(clear.width, 100.0f);
    EXPECT_EQ(clear.height, 100.0f);

    gui.press = "Clear";
    // The press is answered while this frame draws, so the text is gone once the step returns.
    Step();
    EXPECT_FALSE(AdsDebug::GetLogMessage());
    // Assigning in place empties the records and lifts the press, while the backend pointer stays
    // valid.
    gui = RecordingGui{};
    Step();
    EXPECT_TRUE(gui.labels.empty());
    AdsDebug::Log("third");  // no new holder line: the holder is still there
    EXPECT_EQ(*AdsDebug::GetLogMessage(), "\nthird");

    // A scene load takes the holder; the next line (here the ad controller's first, as the Game
    // scene starts the ads) makes a new one.
    LoadGame();
    // A search backwards from position 0 can only match at the start, so this checks the prefix
    // and lets further controller lines follow. "third" is still there: the text outlives the
    // holder that the scene load took.
    EXPECT_EQ(AdsDebug::GetLogMessage()->rfind(
                  "\nthird\nDebugMessages instance created on AdsDebugMessagesHolder\nAdmob Start Initialization", 0),
              0u);
    EXPECT_EQ(Holders(), 1);
}

TEST_F(AdsDebugTest, ALineFromTheSdkThreadIsAppendedAtOnceAndItsHolderMadeOnTheMainThread) {
    Ads().debug = true;
    std::thread sdk([] { AdsDebug::Log("Admob UserEarnedReward"); });
    // The join makes sure the line is in the text before it is read.
    sdk.join();
    EXPECT_EQ(*AdsDebug::GetLogMessage(), "\nDebugMessages instance created on AdsDebugMessagesHolder\nAdmob UserEarnedReward");
    // The text already names the holder, but the object itself is made during the next frame.
    EXPECT_EQ(Holders(), 0);
    Step();
    EXPECT_EQ(Holders(), 1);
}

TEST_F(AdsDebugTest, TheControllersLinesReachTheLogWithTheSwitchOn) {
    Ads().debug = true;
    // Started after the switch is set, so the lines of the initialization are recorded too.
    Start();
    std::string text = AdsDebug::GetLogMessage().value_or("");
    EXPECT_NE(text.find("\nAdmob Start Initialization"), std::string::npos);
    EXPECT_NE(text.find("\nAdmob consent: Unset"), std::string::npos);
    EXPECT_NE(text.find("\nAdmob Interstitial ID: ca-app-pub-7310642958163071/8915207344"), std::string::npos);
    EXPECT_NE(text.find("\nAdsManager (DorvPlatform.AdmobController) Init Complete: "), std::string::npos);
    EXPECT_NE(text.find("\nAdmob Rewarded Video Loaded - index 2 - com.google.ads.mediation.admob.AdMobAdapter"),
              std::string::npos);
}

TEST_F(AdsDebugTest, TheOfflineControllerIsNeverReadyAndAnswersAtOnce) {
    Ads().debug = true;
    auto* dummy = Ads().gameObject().AddComponent<DorvPlatform::DummyController>();
    dummy->Initialize(DorvPlatform::ConsentStatus::Accept, Ads().debug);
    dummy->Initialize(DorvPlatform::ConsentStatus::Deny, Ads().debug);
    // Two calls but one line: a repeated Initialize does not log again.
    EXPECT_EQ(Lines("log", {{"text", "AdsManager (DorvPlatform.DummyController) Initialize"}}).size(), 1u);
    EXPECT_FALSE(dummy->IsInterstitialAdReady());
    EXPECT_FALSE(dummy->IsRewardedAdReady());
    int calls = 0;
    dummy->ShowRewardedAd([&](bool earned) {
        ++calls;
        EXPECT_FALSE(earned);
    });
    // No frame has passed since the show, so the callback ran inside the call itself, once and
    // without a reward.
    EXPECT_EQ(calls, 1);
    dummy->UpdateConsent(DorvPlatform::ConsentStatus::Deny);
    EXPECT_NE(AdsDebug::GetLogMessage().value_or("").find("\nDummyController - Update consent to Deny"), std::string::npos);
}

}  // namespace
