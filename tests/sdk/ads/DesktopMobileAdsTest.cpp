// The ad SDK stand-in on its own: events on its worker thread after latencies of the game clock,
// the queued load outcomes, how shows play out, banners and the presenter's card.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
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

// The names the controller's debug lines and the SDK's trace lines carry.
TEST(AdSdkNames, EachValueHasItsOwnName) {
    EXPECT_STREQ(AdapterStateName(AdapterState::Ready), "Ready");
    EXPECT_STREQ(AdapterStateName(AdapterState::NotReady), "NotReady");
    struct Rating {
        MaxAdContentRating rating;
        const char* name;  // null: no rating
    };
    for (auto [rating, name] : {Rating{MaxAdContentRating::G, "G"}, Rating{MaxAdContentRating::PG, "PG"},
                                Rating{MaxAdContentRating::T, "T"}, Rating{MaxAdContentRating::MA, "MA"},
                                Rating{MaxAdContentRating::Unspecified, nullptr}}) {
        if (name) {
            EXPECT_STREQ(MaxAdContentRatingName(rating), name);
        } else {
            EXPECT_EQ(MaxAdContentRatingName(rating), nullptr);
        }
    }
    EXPECT_STREQ(AdKindName(AdKind::Interstitial), "interstitial");
    EXPECT_STREQ(AdKindName(AdKind::Rewarded), "rewarded");
    EXPECT_STREQ(AdKindName(AdKind::Banner), "banner");
}

// The SDK's trace lines carry what it was told and what its start-up reported, adapter by adapter.
TEST_F(DesktopMobileAdsTest, TheTraceSaysWhatTheSdkWasToldAndHowItsStartUpEnded) {
    std::mutex traceMutex;
    std::vector<std::string> trace;
    DesktopAdsSettings settings;
    settings.adapters = {{"net.example.Ready", {AdapterState::Ready, "Initialized"}},
                         {"net.example.Slow", {AdapterState::NotReady, "Timeout"}}};
    settings.trace = [&](const std::string& event, const nlohmann::ordered_json& fields) {
        std::lock_guard lock(traceMutex);
        trace.push_back(event + " " + fields.dump());
    };
    InitializationStatus reported;
    DesktopMobileAds traced(testHost.host(), settings);
    traced.Initialize([&](const InitializationStatus& status) { reported = status; });
    testHost.RunUntil(0.5);
    traced.SetRequestConfiguration({TagForChildDirectedTreatment::True, MaxAdContentRating::G});
    traced.SetRequestConfiguration({TagForChildDirectedTreatment::False, MaxAdContentRating::Unspecified});
    traced.AppLovin().SetHasUserConsent(true);
    traced.AppLovin().SetHasUserConsent(false);

    std::lock_guard lock(traceMutex);
    EXPECT_EQ(trace, (std::vector<std::string>{
                         R"(ad_sdk {"step":"start"})",
                         R"(ad_sdk {"step":"ready","adapters":{"net.example.Ready":{"state":"Ready","description":"Initialized"},)"
                         R"("net.example.Slow":{"state":"NotReady","description":"Timeout"}}})",
                         R"(ad_config {"childDirected":true,"maxAdContentRating":"G"})",
                         R"(ad_config {"childDirected":false,"maxAdContentRating":null})",
                         R"(ad_mediation_consent {"consent":true})",
                         R"(ad_mediation_consent {"consent":false})",
                     }));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported["net.example.Slow"].initializationState, AdapterState::NotReady);
    EXPECT_EQ(reported["net.example.Slow"].description, "Timeout");
    EXPECT_EQ(traced.appLovinConsent(), std::optional<bool>(false));
}

// Banner sizes as a phone in portrait gives them: the smart banner 50 dp high, the anchored
// adaptive one 15 % of the width held between 50 and 90 dp.
TEST_F(DesktopMobileAdsTest, BannerSizesAreAPhonesInPortrait) {
    struct Width {
        int width, height;
    };
    for (auto [width, height] : {Width{300, 50}, Width{333, 50}, Width{340, 51}, Width{360, 54}, Width{600, 90},
                                 Width{607, 90}, Width{800, 90}, Width{AdSize::FullWidth, 54}}) {
        AdSize size = ads->GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(width);
        EXPECT_EQ(size.type, AdSize::Type::AnchoredAdaptive) << width;
        EXPECT_EQ(size.width, width);
        EXPECT_EQ(size.height, height) << width << " dp wide";
    }
    auto smart = ads->CreateBannerView("unit/smart", AdSize::SmartBanner(), AdPosition::Top);
    auto standard = ads->CreateBannerView("unit/standard", AdSize::Banner(), AdPosition::Bottom);
    smart->LoadAd(AdRequest::Builder().Build());
    standard->LoadAd(AdRequest::Builder().Build());
    testHost.RunUntil(0.6);
    auto visible = ads->visibleBanners();
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[0].adUnitId, "unit/smart");
    EXPECT_EQ(visible[0].widthDp, AdSize::FullWidth);
    EXPECT_EQ(visible[0].heightDp, 50);
    EXPECT_EQ(visible[1].widthDp, 320);
    EXPECT_EQ(visible[1].heightDp, 50);
}

// An event that the main thread starts with no delay waits for the clock to move past the frame
// that started it, so nothing the frame does after the call races with it; one that a listener
// starts on the worker for "now" still comes in the same frame, as a reload after a failure does.
TEST_F(DesktopMobileAdsTest, ZeroDelayEventsComeNoEarlierThanTheNextTickAndNoLaterFromTheWorker) {
    auto ad = LoadedRewarded();
    const double t = testHost.now;
    ad->Show();
    testHost.Frame(t);  // a frame at the same instant (a paused clock)
    EXPECT_TRUE(seen.Take().empty());
    testHost.Frame(t + 1.0 / 60.0);
    EXPECT_EQ(seen.Take(), (std::vector<std::string>{"opening"}));

    ads->SetLatency(0.0);
    ads->SetLoadOutcomes(AdKind::Interstitial, {"No fill", "No fill", "fill"});
    auto interstitial = ads->CreateInterstitialAd("unit/interstitial");
    std::vector<std::string> loads;  // on the worker, read after the frame
    interstitial->OnAdFailedToLoad.Add([&](const AdFailedToLoadEventArgs& e) {
        loads.push_back(e.message);
        interstitial->LoadAd(AdRequest::Builder().Build());
    });
    interstitial->OnAdLoaded.Add([&] { loads.push_back("fill"); });
    interstitial->LoadAd(AdRequest::Builder().Build());
    testHost.Frame(t + 2.0 / 60.0);
    EXPECT_EQ(loads, (std::vector<std::string>{"No fill", "No fill", "fill"}));
}

// A new load replaces the loaded ad: until its outcome there is nothing to show.
TEST_F(DesktopMobileAdsTest, ALoadStartedAgainLeavesNothingLoadedUntilItsOutcome) {
    auto ad = LoadedRewarded();
    ads->SetLoadOutcomes(AdKind::Rewarded, {"No fill"});
    ad->LoadAd(AdRequest::Builder().Build());
    EXPECT_FALSE(ad->IsLoaded());
    ad->Show();
    testHost.RunUntil(testHost.now + 0.6);
    EXPECT_EQ(seen.Take(), (std::vector<std::string>{"failed:No fill"}));
    EXPECT_FALSE(ad->IsLoaded());
}

// Asynchronous delivery runs an event while the frame that it fell due in plays on: the probe's
// listener waits for the main thread, which a waiting frame would never let go. Synchronous
// delivery holds the frame until the event has run, however long it takes.
bool DeliversWithoutHoldingTheFrame(DesktopMobileAds& ads, sdktest::TestHost& host) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> letGo{false};
    auto ad = ads.CreateInterstitialAd("unit/probe");
    ad->OnAdLoaded.Add([&] { letGo = released.wait_for(std::chrono::seconds(10)) == std::future_status::ready; });
    ad->LoadAd(AdRequest::Builder().Build());
    const double due = host.now + ads.settings().latency;
    host.Frame(due);  // the load falls due in this frame
    release.set_value();
    host.Frame(due + 0.1);  // waits for what fell due by the frame before
    return letGo;
}
bool HoldsTheFrameUntilDelivered(DesktopMobileAds& ads, sdktest::TestHost& host) {
    std::atomic<bool> delivered{false};
    auto ad = ads.CreateInterstitialAd("unit/probe");
    ad->OnAdLoaded.Add([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        delivered = true;
    });
    ad->LoadAd(AdRequest::Builder().Build());
    host.Frame(host.now + ads.settings().latency);
    bool held = delivered;
    host.Frame(host.now + 0.1);
    return held;
}

TEST_F(DesktopMobileAdsTest, DeliveryFollowsTheAsynchronousSettingFromTheStartAndWhenSwitched) {
    DesktopAdsSettings settings;
    settings.asynchronous = true;
    DesktopMobileAds startedAsync(testHost.host(), settings);
    EXPECT_TRUE(DeliversWithoutHoldingTheFrame(startedAsync, testHost)) << "started asynchronous";

    ads->SetAsynchronous(true);
    EXPECT_TRUE(ads->settings().asynchronous);
    EXPECT_TRUE(DeliversWithoutHoldingTheFrame(*ads, testHost)) << "switched to asynchronous";
    ads->SetAsynchronous(false);
    EXPECT_FALSE(ads->settings().asynchronous);
    EXPECT_TRUE(HoldsTheFrameUntilDelivered(*ads, testHost)) << "switched back";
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

// The start-up runs once however often it is asked for: one callback, one start line.
TEST_F(DesktopMobileAdsTest, ASecondStartUpDoesNothing) {
    std::vector<std::string> trace;  // the worker writes only after the frame started; read after it
    std::mutex traceMutex;
    DesktopAdsSettings settings;
    settings.trace = [&](const std::string& event, const nlohmann::ordered_json& fields) {
        std::lock_guard lock(traceMutex);
        trace.push_back(event + ":" + fields.value("step", ""));
    };
    std::atomic<int> first{0}, second{0};
    DesktopMobileAds traced(testHost.host(), settings);
    traced.Initialize([&](const InitializationStatus&) { ++first; });
    traced.Initialize([&](const InitializationStatus&) { ++second; });
    testHost.RunUntil(2.0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    std::lock_guard lock(traceMutex);
    EXPECT_EQ(trace, (std::vector<std::string>{"ad_sdk:start", "ad_sdk:ready"}));
}

// The game may hold an ad object past the SDK (the program closing): the SDK's end still stops its
// worker, drops what it had not delivered, lets the window's presenter go and leaves the host's
// frame without its step.
TEST_F(DesktopMobileAdsTest, TheSdksEndStopsWhatItStartedWhileTheGameStillHoldsAnAd) {
    auto presenter = std::make_shared<FakePresenter>();
    ads->SetPresenter(presenter);
    auto ad = LoadedRewarded();
    auto startUpCapture = std::make_shared<int>(0);
    std::weak_ptr<int> pendingStartUp = startUpCapture;
    ads->Initialize([capture = std::move(startUpCapture)](const InitializationStatus&) {});
    ASSERT_EQ(testHost.frameSteps(), 1u);
    ads.reset();
    EXPECT_TRUE(pendingStartUp.expired()) << "the start-up still waits on a worker";
    EXPECT_EQ(testHost.frameSteps(), 0u);
    ad->Show();
    testHost.RunUntil(testHost.now + 5.0);
    EXPECT_TRUE(presenter->cards.empty());
    EXPECT_TRUE(seen.Take().empty());
}

// Hosts differ: ids may start at 0, a host may have no frame steps or no way to stop one.
TEST(DesktopMobileAdsHost, TheSdkTakesItsFrameStepBackFromAnyHost) {
    struct Case {
        const char* name;
        std::function<void(sdk::Host&)> adapt;
        size_t whileAlive, afterwards;
    };
    std::vector<Case> cases = {
        {"ids from 1", [](sdk::Host&) {}, 1, 0},
        {"ids from 0",
         [](sdk::Host& h) {
             h.everyFrame = [add = h.everyFrame](sdk::Host::Work step) { return add(std::move(step)) - 1; };
             h.stopEveryFrame = [stop = h.stopEveryFrame](int id) { stop(id + 1); };
         },
         1, 0},
        {"no frame steps", [](sdk::Host& h) { h.everyFrame = nullptr; }, 0, 0},
        {"no way to stop", [](sdk::Host& h) { h.stopEveryFrame = nullptr; }, 1, 1},
    };
    for (auto& c : cases) {
        sdktest::TestHost testHost;
        sdk::Host host = testHost.host();
        c.adapt(host);
        auto ads = std::make_unique<DesktopMobileAds>(host, DesktopAdsSettings{});
        EXPECT_EQ(testHost.frameSteps(), c.whileAlive) << c.name;
        ads.reset();
        EXPECT_EQ(testHost.frameSteps(), c.afterwards) << c.name;
        testHost.RunUntil(1.0);  // a step left behind finds the SDK gone
    }
}

// The card says what the show may give: a reward only for a rewarded ad whose plan earns one, and
// no close of its own (negative) when only the user closes it.
TEST_F(DesktopMobileAdsTest, TheCardCarriesTheUnitTheKindAndThePlansTimings) {
    auto presenter = std::make_shared<FakePresenter>();
    ads->SetPresenter(presenter);
    struct Case {
        const char* name;
        bool rewarded;
        ShowPlan plan;
        double rewardAfter, closeAfter;
    };
    std::vector<Case> cases = {
        {"rewarded", true, ShowPlan{3.0, 1.5, std::nullopt}, 1.5, 3.0},
        {"rewarded without reward", true, ShowPlan{3.0, std::nullopt, std::nullopt}, -1.0, 3.0},
        {"rewarded closed by the user only", true, ShowPlan{std::nullopt, 2.5, std::nullopt}, 2.5, -1.0},
        {"interstitial", false, ShowPlan{2.0, 1.5, std::nullopt}, -1.0, 2.0},
    };
    for (auto& c : cases) {
        const std::string unit = std::string("unit/") + c.name;
        auto loadAndShow = [&](auto ad, AdKind kind) {
            ad->LoadAd(AdRequest::Builder().Build());
            testHost.RunUntil(testHost.now + 0.6);
            ads->SetNextShow(kind, c.plan);
            ad->Show();
            return std::shared_ptr<void>(ad);
        };
        std::shared_ptr<void> keep = c.rewarded ? loadAndShow(ads->CreateRewardedAd(unit), AdKind::Rewarded)
                                                : loadAndShow(ads->CreateInterstitialAd(unit), AdKind::Interstitial);
        ASSERT_FALSE(presenter->cards.empty()) << c.name;
        const AdCard& card = presenter->cards.back();
        EXPECT_EQ(card.adUnitId, unit) << c.name;
        EXPECT_EQ(card.rewarded, c.rewarded) << c.name;
        for (auto [got, want, what] : {std::tuple{card.rewardAfter, c.rewardAfter, "reward"},
                                       std::tuple{card.closeAfter, c.closeAfter, "close"}}) {
            if (want < 0.0) {
                EXPECT_LT(got, 0.0) << c.name << ": " << what << " (none)";
            } else {
                EXPECT_EQ(got, want) << c.name << ": " << what;
            }
        }
        presenter->result.closed();
        testHost.RunUntil(testHost.now + 0.1);
    }
    EXPECT_EQ(presenter->cards.size(), cases.size());
}

// The window draws what the presenter was last given: each change of a banner reaches it at the
// next frame, a destroyed banner included.
TEST_F(DesktopMobileAdsTest, ThePresenterHearsOfEveryBannerChange) {
    auto presenter = std::make_shared<FakePresenter>();
    ads->SetPresenter(presenter);
    auto top = ads->CreateBannerView("unit/top", AdSize::Banner(), AdPosition::Top);
    auto bottom = ads->CreateBannerView("unit/bottom", AdSize::Banner(), AdPosition::Bottom);
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> visible;  // the units drawn after it
    };
    std::vector<Step> steps = {
        {"loading", [&] { top->LoadAd(AdRequest::Builder().Build()); }, {}},
        {"loaded", [&] { testHost.RunUntil(testHost.now + 0.6); }, {"unit/top"}},
        {"a second loaded", [&] { bottom->LoadAd(AdRequest::Builder().Build()); testHost.RunUntil(testHost.now + 0.6); },
         {"unit/top", "unit/bottom"}},
        {"hidden", [&] { top->Hide(); }, {"unit/bottom"}},
        {"shown again", [&] { top->Show(); }, {"unit/top", "unit/bottom"}},
        {"destroyed", [&] { bottom->Destroy(); }, {"unit/top"}},
    };
    for (auto& step : steps) {
        step.act();
        testHost.Frame(testHost.now + 1.0 / 60.0);
        std::vector<std::string> pulled, drawn;
        for (auto& b : ads->visibleBanners()) pulled.push_back(b.adUnitId);
        for (auto& b : presenter->banners) drawn.push_back(b.adUnitId);
        EXPECT_EQ(pulled, step.visible) << step.name;
        EXPECT_EQ(drawn, step.visible) << step.name;
    }
}

// The card may report after the game dropped its ad object, or after the SDK itself is gone
// (the program closing): nothing more is raised, and nothing breaks.
TEST_F(DesktopMobileAdsTest, ACardThatOutlivesItsAdOrTheSdkReportsToNobody) {
    for (bool sdkGone : {false, true}) {
        auto presenter = std::make_shared<FakePresenter>();
        ads->SetPresenter(presenter);
        auto ad = LoadedRewarded();
        ShowAt(testHost.now, *ad);
        ASSERT_EQ(presenter->cards.size(), 1u);
        testHost.RunUntil(testHost.now + 0.1);
        seen.Take();
        if (sdkGone) {
            ads.reset();
        } else {
            ad.reset();
        }
        presenter->result.earnedReward();
        presenter->result.closed();
        testHost.RunUntil(testHost.now + 1.0);
        EXPECT_TRUE(seen.Take().empty()) << (sdkGone ? "SDK gone" : "ad dropped");
        ads = std::make_unique<DesktopMobileAds>(testHost.host(), DesktopAdsSettings{});
    }
}

}  // namespace
