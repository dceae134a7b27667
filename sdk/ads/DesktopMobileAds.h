#pragma once
// The desktop stand-in for the mobile ad SDK. It behaves like the phone SDK it stands for: start
// and loads complete after a latency, events come on its own worker thread, and how each load
// and each show turns out is a setting (a queue of load outcomes per kind, the plan of the next
// show). Latencies are seconds of the host's clock, which runs on while the game is paused under
// a shown ad (so the ad plays out and closes), and which a headless run steps the same way for
// the same seed. With a presenter installed (the window), a shown ad is a card that the user
// closes.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/Host.h"
#include "sdk/ads/AdPresenter.h"
#include "sdk/ads/MobileAds.h"

namespace sdk::ads {

enum class AdKind { Interstitial = 0, Rewarded = 1, Banner = 2 };
const char* AdKindName(AdKind kind);  // "interstitial", "rewarded", "banner"

// How one show plays out, in seconds after it opens.
struct ShowPlan {
    std::optional<double> close = 2.0;   // the ad closes; none: only the user closes it
    std::optional<double> reward = 1.5;  // the reward is earned (rewarded ads); none: never
    // Fails to show with this message instead of opening; a close is then raised only when
    // `close` is also set (an SDK that reports both).
    std::optional<std::string> failToShow;
};

// One load as the SDK received it: the ad object's unit, the request, and the global configuration
// in force at that moment.
struct ReceivedRequest {
    AdKind kind = AdKind::Interstitial;
    std::string adUnitId;
    std::map<std::string, std::string> extras;
    std::optional<bool> childDirected;  // set only when the request carried the tag
    RequestConfiguration configuration;
};

struct DesktopAdsSettings {
    bool initCompletes = true;  // false: the start-up never completes
    double initDelay = 0.5;
    double latency = 0.5;  // of every load
    // Events run after a real-time jitter while the main thread plays on, instead of before the
    // frame goes on; each is late by one frame at most.
    bool asynchronous = false;
    int maxJitterMicroseconds = 500;
    ShowPlan defaultShow;
    int screenWidthDp = 360;
    InitializationStatus adapters = {
        {"com.google.android.gms.ads.MobileAds", {AdapterState::Ready, "Ready"}},
        {"com.google.ads.mediation.applovin.AppLovinMediationAdapter", {AdapterState::Ready, "Initialized"}},
    };
    // Where the SDK's own trace lines go (ad_sdk, ad_config, ad_mediation_consent); any thread.
    std::function<void(const std::string& event, const nlohmann::ordered_json& fields)> trace;
};

class DesktopMobileAds final : public MobileAds {
public:
    DesktopMobileAds(Host host, DesktopAdsSettings settings);
    ~DesktopMobileAds() override;  // stops the worker; undelivered events are dropped
    DesktopMobileAds(const DesktopMobileAds&) = delete;
    DesktopMobileAds& operator=(const DesktopMobileAds&) = delete;

    void Initialize(std::function<void(const InitializationStatus&)> initCompleteAction) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void SetiOSAppPauseOnBackground(bool pause) override;
    MediatedNetwork& AppLovin() override;
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
    AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) override;

    // Settings, from the main thread at any time; they apply to what starts after the call.
    DesktopAdsSettings settings() const;
    void SetInitialization(bool completes, double delaySeconds);
    void SetLatency(double seconds);
    void SetAsynchronous(bool asynchronous);
    // The outcomes of the next loads of `kind`, in order: "fill" or a failure message passed to
    // the listener as it is. Replaces what was queued; once used up, loads fill.
    void SetLoadOutcomes(AdKind kind, std::vector<std::string> outcomes);
    // How the next show of `kind` plays out (then the default again).
    void SetNextShow(AdKind kind, ShowPlan plan);
    void SetPresenter(std::shared_ptr<AdPresenter> presenter);

    // What the SDK was told, for tests: every load in order, every global configuration set in
    // order (the last one is in force).
    std::vector<ReceivedRequest> receivedRequests() const;
    std::vector<RequestConfiguration> receivedConfigurations() const;
    RequestConfiguration requestConfiguration() const;
    std::optional<bool> appLovinConsent() const;
    std::optional<bool> iOSAppPauseOnBackground() const;  // none until it is set
    std::vector<VisibleBanner> visibleBanners() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace sdk::ads
