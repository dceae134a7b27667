#pragma once
// The only part of the game that talks to the AdMob ad SDK. It lives on the ads manager's kept
// object. It starts the SDK with the user's consent, shapes every request by that consent, keeps
// one interstitial and one rewarded ad loading or loaded (over three units each, falling back
// and retrying), shows them, reports a rewarded ad's outcome on the main thread, and shows and
// hides a banner when asked.
//
// Threads: the SDK's events arrive on its worker thread. Their handlers only change the fields
// shared below (under `mutex` or atomic), start SDK loads and raise the three request flags,
// which the per-frame step turns into main-thread work (a delayed reload, the reward check).
// No SDK call and no listener change is made while `mutex` is held.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "platform/ads/AdUnits.h"
#include "platform/ads/BannerTypes.h"
#include "platform/ads/RewardedAdCompleteMethod.h"
#include "platform/services/ConsentStatus.h"
#include "sdk/ads/MobileAds.h"

namespace DorvPlatform {

class AdmobController : public engine::Component {
public:
    AdmobController();
    ~AdmobController() override;

    std::vector<std::string> interstitialAdUnits = AdUnits::Interstitial;
    std::vector<std::string> rewardedAdUnits = AdUnits::Rewarded;
    // The banner unit; empty: no banner is ever loaded. Main thread.
    static inline std::string admobBannerID;
    static constexpr float reloadTime = 30.0f;
    int maxRetryCount = 100;

    static constexpr const char* ERROR_CODE_NO_FILL = "NO_FILL";
    static constexpr const char* ERROR_CODE_INTERNAL_ERROR = "INTERNAL_ERROR";
    static constexpr const char* ERROR_CODE_INVALID_REQUEST = "INVALID_REQUEST";
    static constexpr const char* ERROR_CODE_NETWORK_ERROR = "NETWORK_ERROR";

    // The composition hands in the ad SDK (null takes it away); without one nothing ever loads.
    static void SetMobileAds(sdk::ads::MobileAds* mobileAds);

    // Start-up with the stored consent, once; later calls only refresh the consent and debug copy.
    void Initialize(ConsentStatus consent);
    // A consent the user set later: requests follow it, and so does the mediated network's flag.
    void UpdateConsent(ConsentStatus consent);

    bool IsInterstitialAdReady() const;
    void ShowInterstitialAd();
    bool IsRewardedAdReady() const;
    // With nothing loaded, completeMethod(false) before returning; else after the ad closed or
    // failed to show, from the reward check on the main thread.
    void ShowRewardedAd(const RewardedAdCompleteMethod& completeMethod);
    // An interstitial or rewarded ad is up (shown and neither closed nor failed to show).
    bool IsShowingFullScreenAd() const { return fullScreenAdShowing.load(); }

    // Banners.
    bool IsBannerAvailable() const { return !admobBannerID.empty(); }
    void ShowBanner(BannerPosition position, BannerType bannerType);
    void HideBanner();

    // The per-frame step (deferred work): the request flags become a delayed reload or the check.
    void LateUpdate() override;
    // Leaves every ad object's listeners, so no event reaches a controller that is gone.
    void OnDestroy() override;

    // Trims, upper-cases and turns blanks into "_": " No fill " becomes "NO_FILL".
    static std::string ConvertFailedToLoadErrorMessage(const std::string& Message);

    // Read-only views for tests and the trace.
    int GetInterstitialAdUnitIndex() const;
    int GetRewardedAdUnitIndex() const;
    int GetCurrentRetryInterstitial() const;
    int GetCurrentRetryRewardedVideo() const;
    bool IsBannerLoaded() const;
    bool GetForceReload() const;
    ConsentStatus GetConsent() const { return consent.load(); }

    void LoadInterstitial();
    void LoadRewardedVideo();

private:
    // An ad object with the controller's listeners on it.
    template <class Ad>
    struct Held {
        std::shared_ptr<Ad> ad;
        std::vector<std::function<void()>> removeListeners;
        bool destroyed = false;
    };

    void InitComplete(const void*, const sdk::ads::InitializationStatus& status);
    sdk::ads::AdRequest CreateRequest() const;

    // Handlers of the SDK's events, on its thread; `sender` is the ad object that raised the
    // event, which must still be the held one (a replaced ad's late events are dropped).
    void InterstitialLoaded(const void* sender);
    void InterstitialFailedToLoad(const void* sender, const sdk::ads::AdFailedToLoadEventArgs& args);
    void InterstitialClosed(const void* sender);
    void InterstitialFailedToShow(const void* sender, const sdk::ads::AdErrorEventArgs& args);
    void RewardedVideoLoaded(const void* sender);
    void RewardedVideoFailedToLoad(const void* sender, const sdk::ads::AdFailedToLoadEventArgs& args);
    void RewardedVideoOpening(const void* sender);
    void RewardedVideoUserEarnedReward(const void* sender, const sdk::ads::Reward& reward);
    void RewardedVideoClosed(const void* sender);
    void RewardedVideoFailedToShow(const void* sender, const sdk::ads::AdErrorEventArgs& args);
    engine::Routine RewardedVideoCheckCompleteMethod();

    void LoadBanner(BannerPosition position, BannerType bannerType);
    void BannerLoadSucces(const void* sender);
    void BannerLoadFailed(const void* sender, const sdk::ads::AdFailedToLoadEventArgs& args);

    // The failure rule shared by both kinds: fall back to the next unit at once (true), or count
    // a delayed retry and raise `retryFlag`. Called with `mutex` held.
    bool FallBackOrRetry(const std::string& message, int& index, int unitCount, int& retries,
                         std::atomic<bool>& retryFlag, const char* retryLine);

    // A debug line to the engine's log and the ad debug log, while `debug` is on.
    void Log(const std::string& line) const;
    void TraceEvent(const char* kind, const char* event, int index, const std::string* message = nullptr) const;
    void TraceRequest(const char* kind, int index, const std::string& unit, const sdk::ads::AdRequest& request) const;
    // Takes the controller's listeners off and lets the ad go (destroying it when asked).
    template <class Ad>
    static void Release(Held<Ad>& held, bool destroy);
    // Puts `fresh` in `slot` and releases what was there (one that a load on the other thread
    // put there meanwhile).
    template <class Ad>
    void Install(Held<Ad>& slot, Held<Ad> fresh, bool destroy);
    // An SDK callback that reaches `method` only while this controller exists.
    template <class Method>
    auto Guard(Method method, const void* sender) const;
    // Adds the listener `method` to `event` and the way to take it off again to `held`.
    template <class Ad, class Event, class Method>
    void Listen(Held<Ad>& held, Event& event, Method method);

    Held<sdk::ads::InterstitialAd> interstitial;
    Held<sdk::ads::BannerView> banner;
    Held<sdk::ads::RewardedAd> rewardedVideo;
    std::vector<RewardedAdCompleteMethod> delegates;  // main thread only
    int currentRetryRewardedVideo = 0;
    int currentRetryInterstitial = 0;
    std::atomic<bool> debug{false};
    bool initialized = false;
    BannerPosition bannerPosition = BannerPosition::TOP;
    BannerType bannerType = BannerType::Banner;
    bool bannerLoaded = false;
    std::atomic<bool> rewardedVideoWatched{false};
    std::atomic<bool> rewardedVideoStartCheckCompleteMethod{false};
    std::atomic<bool> interstitialFailedToLoad{false};
    std::atomic<bool> rewardedVideoFailedToLoad{false};
    bool forceReload = false;
    int interstitialAdUnitIndex = 0;
    int rewardedAdUnitIndex = 0;
    std::atomic<ConsentStatus> consent{ConsentStatus::Unset};

    std::atomic<bool> fullScreenAdShowing{false};
    std::string textForm;  // as the start-up line names the controller
    // Guards the held ad objects, the unit indices, the retry counts and the banner's state.
    mutable std::mutex mutex;

    // Keeps SDK callbacks away from a controller that is gone: a callback enters, and the
    // controller's end waits until every callback inside has left. Nothing else is held meanwhile.
    struct Life {
        std::mutex mutex;
        std::condition_variable left;
        AdmobController* self = nullptr;
        int inside = 0;

        AdmobController* Enter() {
            std::lock_guard lock(mutex);
            if (self) ++inside;
            return self;
        }
        void Leave() {
            std::lock_guard lock(mutex);
            if (--inside == 0) left.notify_all();
        }
        void End() {
            std::unique_lock lock(mutex);
            self = nullptr;
            left.wait(lock, [this] { return inside == 0; });
        }
    };
    std::shared_ptr<Life> life;

    static inline std::atomic<sdk::ads::MobileAds*> mobileAds{nullptr};
};

template <class Method>
auto AdmobController::Guard(Method method, const void* sender) const {
    return [life = life, method, sender](const auto&... args) {
        AdmobController* self = life->Enter();
        if (!self) return;
        (self->*method)(sender, args...);
        life->Leave();
    };
}

template <class Ad, class Event, class Method>
void AdmobController::Listen(Held<Ad>& held, Event& event, Method method) {
    int id = event.Add(Guard(method, held.ad.get()));
    held.removeListeners.push_back([&event, id] { event.Remove(id); });
}

template <class Ad>
void AdmobController::Install(Held<Ad>& slot, Held<Ad> fresh, bool destroy) {
    Held<Ad> old;
    {
        std::lock_guard lock(mutex);
        old = std::exchange(slot, std::move(fresh));
    }
    Release(old, destroy);
}

template <class Ad>
void AdmobController::Release(Held<Ad>& held, bool destroy) {
    for (auto& remove : held.removeListeners) remove();
    held.removeListeners.clear();
    if constexpr (requires { held.ad->Destroy(); }) {
        if (destroy && held.ad && !held.destroyed) held.ad->Destroy();
    }
    held.destroyed = true;
    held.ad.reset();
}

}  // namespace DorvPlatform
