#pragma once
// The only part of the game that talks to the AdMob ad SDK. It lives on the ads manager's kept
// object. It starts the SDK with the user's consent, shapes every request by that consent, keeps
// one interstitial and one rewarded ad loading or loaded (a full-screen slot each), reports a
// rewarded ad's outcome on the main thread, and shows and hides a banner when asked.
//
// Threads: the SDK's events arrive on its worker thread. Their handlers only change fields (under
// a lock or atomic), start SDK loads and raise request flags, which the per-frame step turns into
// main-thread work (a delayed reload, the reward check). No SDK call and no listener change is
// made while a lock is held.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "platform/ads/AdUnits.h"
#include "platform/ads/AdmobLog.h"
#include "platform/ads/BannerTypes.h"
#include "platform/ads/FullScreenSlot.h"
#include "platform/ads/ListenerLife.h"
#include "platform/ads/RewardedAdCompleteMethod.h"
#include "platform/services/ConsentStatus.h"
#include "sdk/ads/MobileAds.h"

namespace DorvPlatform {

class AdmobController : public engine::Component {
public:
    AdmobController();
    ~AdmobController() override;

    // The banner unit; empty: no banner is ever loaded. Main thread.
    static inline std::string admobBannerID;
    static constexpr float reloadTime = 30.0f;

    // The composition hands in the ad SDK (null takes it away); without one nothing ever loads.
    static void SetMobileAds(sdk::ads::MobileAds* mobileAds);

    // Start-up with the stored consent and the ads manager's debug switch, once; later calls only
    // refresh the consent and the switch.
    void Initialize(ConsentStatus consent, bool debug);
    // A consent the user set later: requests follow it, and so does the mediated network's flag.
    void UpdateConsent(ConsentStatus consent);

    bool IsInterstitialAdReady() const { return interstitial.IsReady(); }
    void ShowInterstitialAd() { interstitial.Show(); }
    bool IsRewardedAdReady() const { return rewardedVideo.IsReady(); }
    // With nothing loaded, completeMethod(false) before returning; else after the ad closed or
    // failed to show, from the reward check on the main thread.
    void ShowRewardedAd(const RewardedAdCompleteMethod& completeMethod);
    // An interstitial or rewarded ad is up (shown and neither closed nor failed to show).
    bool IsShowingFullScreenAd() const { return interstitial.IsShowing() || rewardedVideo.IsShowing(); }

    // Banners.
    bool IsBannerAvailable() const { return !admobBannerID.empty(); }
    void ShowBanner(BannerPosition position, BannerType bannerType);
    void HideBanner();

    // The per-frame step (deferred work): the request flags become a delayed reload or the check.
    void LateUpdate() override;
    // Leaves every ad object's listeners, so no event reaches a controller that is gone.
    void OnDestroy() override;

    static std::string ConvertFailedToLoadErrorMessage(const std::string& Message) {
        return DorvPlatform::ConvertFailedToLoadErrorMessage(Message);
    }

    // Read-only views for tests and the trace.
    int GetInterstitialAdUnitIndex() const { return interstitial.UnitIndex(); }
    int GetRewardedAdUnitIndex() const { return rewardedVideo.UnitIndex(); }
    int GetCurrentRetryInterstitial() const { return interstitial.Retries(); }
    int GetCurrentRetryRewardedVideo() const { return rewardedVideo.Retries(); }
    bool IsBannerLoaded() const;
    bool GetForceReload() const;
    ConsentStatus GetConsent() const { return consent.load(); }

    void LoadInterstitial() { interstitial.Load(); }
    void LoadRewardedVideo() { rewardedVideo.Load(); }

private:
    void InitComplete(const void*, const sdk::ads::InitializationStatus& status);
    sdk::ads::AdRequest CreateRequest() const;
    SlotHost Host() const;
    engine::Routine RewardedVideoCheckCompleteMethod();

    void LoadBanner(BannerPosition position, BannerType bannerType);
    void BannerLoadSucces(const void* sender);
    void BannerLoadFailed(const void* sender, const sdk::ads::AdFailedToLoadEventArgs& args);

    AdmobLog log;
    std::atomic<ConsentStatus> consent{ConsentStatus::Unset};
    bool initialized = false;
    std::string textForm;                              // as the start-up line names the controller
    std::vector<RewardedAdCompleteMethod> delegates;  // main thread only
    // The wait for a late reward is on: a quit lets it finish first (main thread only).
    bool checkingReward = false;
    int quitHold = 0;

    // The banner, under `mutex`.
    mutable std::mutex mutex;
    HeldAd<sdk::ads::BannerView> banner;
    BannerPosition bannerPosition = BannerPosition::TOP;
    BannerType bannerType = BannerType::Banner;
    bool bannerLoaded = false;
    bool forceReload = false;

    // Keeps the start-up callback and the banner's events away from a controller that is gone.
    ListenerLife life;
    // Last, so that they end (and wait for their callbacks) before what those callbacks use.
    FullScreenSlot<sdk::ads::InterstitialAd> interstitial{kInterstitialKind, AdUnits::Interstitial, Host()};
    FullScreenSlot<sdk::ads::RewardedAd> rewardedVideo{kRewardedKind, AdUnits::Rewarded, Host()};

    static inline std::atomic<sdk::ads::MobileAds*> mobileAds{nullptr};
};

}  // namespace DorvPlatform
