// The ad SDK stand-in on its own: events on its worker thread after latencies of the game clock,
// the queued load outcomes, how shows play out, banners and the presenter's card.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/ads/DesktopMobileAds.h"
#include "tests/sdk/TestHost.h"

namespace {

using namespace sdk::ads;

// What the listeners saw, in order, and on which thread.
struct Seen {
    std::mutex mutex;
    std::vector<std::string> events;
    std::atomic<int> onCallerThread{0};
    std::thread::id caller = std::this_thread::get_id();

    void Add(const std::string& event) {
        if (std::this_thread::get_id() == caller) ++onCallerThread;
        std::lock_guard lock(mutex);
        events.push_back(event);
    }
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex);
        return std::exchange(events, {});
    }
};

class DesktopMobileAdsTest : public ::testing::Test {
protected:
    DesktopMobileAdsTest() { ads = std::make_unique<DesktopMobileAds>(testHost.host(), DesktopAdsSettings{}); }

    void Listen(RewardedAd& ad) {
        ad.OnAdLoaded.Add([this] { seen.Add("loaded"); });
        ad.OnAdFailedToLoad.Add([this](const AdFailedToLoadEventArgs& e) { seen.Add("failed:" + e.message); });
        ad.OnAdOpening.Add([this] { seen.Add("opening"); });
        ad.OnUserEarnedReward.Add([this](const Reward&) { seen.Add("reward@" + Now()); });
        ad.OnAdClosed.Add([this] { seen.Add("closed@" + Now()); });
        ad.OnAdFailedToShow.Add([this](const AdErrorEventArgs& e) { seen.Add("failedToShow:" + e.message); });
    }
    // Tenths of a second since the last show.
    std::string Now() { return std::to_string(static_cast<int>((testHost.now - showAt) * 10.0 + 0.5)); }
    void ShowAt(double t, RewardedAd& ad) {
        testHost.RunUntil(t);
        showAt = t;
        ad.Show();
    }

    std::shared_ptr<RewardedAd> LoadedRewarded() {
        auto ad = ads->CreateRewardedAd("ca-app-pub-0000000000000000/0000000001");
        Listen(*ad);
        ad->LoadAd(AdRequest::Builder().Build());
        testHost.RunUntil(testHost.now + 0.6);
        EXPECT_TRUE(ad->IsLoaded());
        seen.Take();
        return ad;
    }

    sdktest::TestHost testHost;
    double showAt = 0.0;
    Seen seen;
    std::unique_ptr<DesktopMobileAds> ads;
};

TEST_F(DesktopMobileAdsTest, StartUpCompletesOnTheWorkerAfterItsDelayWithTheAdapterMap) {
    std::atomic<bool> done{false};
    std::thread::id where;
    size_t adapters = 0;
    ads->Initialize([&](const InitializationStatus& status) {
        where = std::this_thread::get_id();
        adapters = status.size();
        done = true;
    });
    testHost.RunUntil(0.45);
    EXPECT_FALSE(done);
    testHost.RunUntil(0.5);
    ASSERT_TRUE(done);
    EXPECT_NE(where, std::this_thread::get_id());
    EXPECT_EQ(adapters, 2u);

    DesktopMobileAds never(testHost.host(), DesktopAdsSettings{});
    never.SetInitialization(false, 0.5);
    bool called = false;
    never.Initialize([&](const InitializationStatus&) { called = true; });
    testHost.RunUntil(60.0);
    EXPECT_FALSE(called);
}

// An SDK made while the game runs (a later composition, a test's second SDK) counts its delays from
// the clock as it was made, also before its first frame: its start-up as set, a load's latency.
TEST_F(DesktopMobileAdsTest, AnSdkMadeLateCountsItsDelaysFromTheClockThen) {
    testHost.RunUntil(10.0);
    DesktopMobileAds late(testHost.host(), DesktopAdsSettings{});
    late.SetInitialization(true, 2.0);
    late.SetLatency(1.0);
    std::atomic<bool> started{false}, loaded{false};
    late.Initialize([&](const InitializationStatus&) { started = true; });
    auto ad = late.CreateInterstitialAd("unit/interstitial");
    ad->OnAdLoaded.Add([&] { loaded = true; });
    ad->LoadAd(AdRequest::Builder().Build());
    struct Check {
        double at;
        bool started, loaded;
    };
    for (auto c : {Check{10.95, false, false}, Check{11.0, false, true}, Check{11.95, false, true}, Check{12.0, true, true}}) {
        testHost.RunUntil(c.at);
        EXPECT_EQ(started, c.started) << "at " << c.at;
        EXPECT_EQ(loaded, c.loaded) << "at " << c.at;
    }
}

TEST_F(DesktopMobileAdsTest, LoadsTakeTheQueuedOutcomesInOrderThenFill) {
    ads->SetLoadOutcomes(AdKind::Rewarded, {" No fill ", "fill", "Network Error"});
    auto ad = ads->CreateRewardedAd("ca-app-pub-0000000000000000/0000000001");
    Listen(*ad);
    std::vector<std::string> all;
    for (int i = 0; i < 4; ++i) {
        ad->LoadAd(AdRequest::Builder().Build());
        testHost.RunUntil(testHost.now + 0.45);
        EXPECT_TRUE(seen.Take().empty()) << "before the latency, load " << i;
        testHost.RunUntil(testHost.now + 0.1);
        for (auto& e : seen.Take()) all.push_back(e);
    }
    EXPECT_EQ(all, (std::vector<std::string>{"failed: No fill ", "loaded", "failed:Network Error", "loaded"}));
    EXPECT_EQ(seen.onCallerThread, 0);
    EXPECT_TRUE(ad->IsLoaded());
}

// Tests of the game read what the SDK received, so the record must be what the game sent: the
// ad object's unit, the request's extras and tag, and the configuration in force at that load.
TEST_F(DesktopMobileAdsTest, EveryRequestIsRecordedWithItsUnitExtrasTagAndTheConfigurationThen) {
    auto rewarded = ads->CreateRewardedAd("unit/rewarded");
    auto interstitial = ads->CreateInterstitialAd("unit/interstitial");
    auto banner = ads->CreateBannerView("unit/banner", AdSize::Banner(), AdPosition::Bottom);
    rewarded->LoadAd(AdRequest::Builder().Build());
    RequestConfiguration child{TagForChildDirectedTreatment::True, MaxAdContentRating::G};
    ads->SetRequestConfiguration(child);
    interstitial->LoadAd(AdRequest::Builder().AddExtra("npa", "1").AddExtra("rdp", "1").TagForChildDirectedTreatment(true).Build());
    ads->SetRequestConfiguration({});
    banner->LoadAd(AdRequest::Builder().TagForChildDirectedTreatment(false).Build());

    std::vector<ReceivedRequest> got = ads->receivedRequests();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, AdKind::Rewarded);
    EXPECT_EQ(got[0].adUnitId, "unit/rewarded");
    EXPECT_TRUE(got[0].extras.empty());
    EXPECT_FALSE(got[0].childDirected.has_value());
    EXPECT_EQ(got[0].configuration.tagForChildDirectedTreatment, TagForChildDirectedTreatment::Unspecified);
    EXPECT_EQ(got[1].kind, AdKind::Interstitial);
    EXPECT_EQ(got[1].adUnitId, "unit/interstitial");
    EXPECT_EQ(got[1].extras, (std::map<std::string, std::string>{{"npa", "1"}, {"rdp", "1"}}));
    EXPECT_EQ(got[1].childDirected, std::optional<bool>(true));
    EXPECT_EQ(got[1].configuration.tagForChildDirectedTreatment, TagForChildDirectedTreatment::True);
    EXPECT_EQ(got[1].configuration.maxAdContentRating, MaxAdContentRating::G);
    EXPECT_EQ(got[2].kind, AdKind::Banner);
    EXPECT_EQ(got[2].adUnitId, "unit/banner");
    EXPECT_EQ(got[2].childDirected, std::optional<bool>(false));
    EXPECT_EQ(got[2].configuration.maxAdContentRating, MaxAdContentRating::Unspecified);
    ASSERT_EQ(ads->receivedConfigurations().size(), 2u);
    EXPECT_EQ(ads->receivedConfigurations()[0].maxAdContentRating, MaxAdContentRating::G);
}

TEST_F(DesktopMobileAdsTest, ShowsPlayOutByTheirPlan) {
    struct Case {
        const char* name;
        ShowPlan plan;
        std::vector<std::string> events;  // times in tenths of a second after the show
    };
    std::vector<Case> cases = {
        {"default", ShowPlan{}, {"opening", "reward@15", "closed@20"}},
        {"reward after close", ShowPlan{1.0, 2.5, std::nullopt}, {"opening", "closed@10", "reward@25"}},
        {"no reward", ShowPlan{0.5, std::nullopt, std::nullopt}, {"opening", "closed@5"}},
        {"fails to show", ShowPlan{std::nullopt, 1.0, "Ad not ready"}, {"failedToShow:Ad not ready"}},
        {"fails and closes", ShowPlan{0.5, std::nullopt, "Internal"}, {"failedToShow:Internal", "closed@5"}},
    };
    for (auto& c : cases) {
        auto ad = LoadedRewarded();
        ads->SetNextShow(AdKind::Rewarded, c.plan);
        ShowAt(testHost.now + 1.0, *ad);
        EXPECT_FALSE(ad->IsLoaded()) << c.name;  // a show uses the ad up
        testHost.RunUntil(showAt + 4.0);
        EXPECT_EQ(seen.Take(), c.events) << c.name;
        ad->Show();  // a second show of the same ad does nothing
        testHost.RunUntil(showAt + 7.0);
        EXPECT_TRUE(seen.Take().empty()) << c.name;
    }
    EXPECT_EQ(seen.onCallerThread, 0);
}

TEST_F(DesktopMobileAdsTest, ADestroyedOrDroppedAdRaisesNothingMore) {
    auto interstitial = ads->CreateInterstitialAd("ca-app-pub-0000000000000000/0000000002");
    int events = 0;
    interstitial->OnAdLoaded.Add([&] { ++events; });
    interstitial->LoadAd(AdRequest::Builder().Build());
    interstitial->Destroy();
    testHost.RunUntil(2.0);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(interstitial->IsLoaded());

    auto rewarded = ads->CreateRewardedAd("ca-app-pub-0000000000000000/0000000001");
    std::weak_ptr<RewardedAd> weak = rewarded;
    rewarded->LoadAd(AdRequest::Builder().Build());
    rewarded.reset();
    testHost.RunUntil(4.0);
    EXPECT_TRUE(weak.expired());
}

TEST_F(DesktopMobileAdsTest, ALoadedBannerShowsItselfUntilHiddenOrDestroyed) {
    auto banner = ads->CreateBannerView("ca-app-pub-0000000000000000/0000000003", AdSize::Banner(), AdPosition::Bottom);
    banner->LoadAd(AdRequest::Builder().Build());
    EXPECT_TRUE(ads->visibleBanners().empty());
    testHost.RunUntil(0.6);
    auto visible = ads->visibleBanners();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0].position, AdPosition::Bottom);
    EXPECT_EQ(visible[0].heightDp, 50);
    banner->Hide();
    EXPECT_TRUE(ads->visibleBanners().empty());
    banner->Show();
    EXPECT_EQ(ads->visibleBanners().size(), 1u);
    banner->Destroy();
    EXPECT_TRUE(ads->visibleBanners().empty());

    AdSize adaptive = ads->GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
    EXPECT_EQ(adaptive.width, AdSize::FullWidth);
    EXPECT_EQ(adaptive.height, 54);  // 15 % of 360 dp
}

// A card that the test closes by hand, as a player would.
struct FakePresenter : AdPresenter {
    std::vector<AdCard> cards;
    AdCardResult result;
    std::vector<VisibleBanner> banners;
    void Present(const AdCard& card, AdCardResult r) override {
        cards.push_back(card);
        result = std::move(r);
    }
    void SetBanners(std::vector<VisibleBanner> b) override { banners = std::move(b); }
};

TEST_F(DesktopMobileAdsTest, WithAPresenterTheCardDecidesTheRewardAndTheClose) {
    auto presenter = std::make_shared<FakePresenter>();
    ads->SetPresenter(presenter);
    auto ad = LoadedRewarded();
    ads->SetNextShow(AdKind::Rewarded, ShowPlan{2.0, 1.5, std::nullopt});
    ShowAt(testHost.now, *ad);
    ASSERT_EQ(presenter->cards.size(), 1u);
    EXPECT_TRUE(presenter->cards[0].rewarded);
    EXPECT_EQ(presenter->cards[0].adUnitId, "ca-app-pub-0000000000000000/0000000001");
    EXPECT_EQ(presenter->cards[0].rewardAfter, 1.5);
    testHost.RunUntil(testHost.now + 5.0);
    EXPECT_EQ(seen.Take(), (std::vector<std::string>{"opening"}));  // no timer of its own

    presenter->result.closed();  // closed early: no reward
    testHost.RunUntil(testHost.now + 0.1);
    auto events = seen.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("closed@", 0), 0u);
    EXPECT_EQ(seen.onCallerThread, 0);  // the card's report still reaches listeners on the worker

    auto banner = ads->CreateBannerView("ca-app-pub-0000000000000000/0000000003", AdSize::SmartBanner(), AdPosition::Top);
    banner->LoadAd(AdRequest::Builder().Build());
    testHost.RunUntil(testHost.now + 0.6);
    ASSERT_EQ(presenter->banners.size(), 1u);
    EXPECT_EQ(presenter->banners[0].widthDp, AdSize::FullWidth);
}

}  // namespace
