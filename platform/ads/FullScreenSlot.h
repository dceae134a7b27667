#pragma once
// One kind of full-screen ad (interstitial or rewarded) as the ad controller keeps it: always
// one ad object loading or loaded, over the kind's list of units from the last to the first.
// A load that has nothing to give ("NO_FILL", "INTERNAL_ERROR", "INVALID_REQUEST") tries the
// next unit down at once; from the first unit, or on any other failure, it asks the controller
// for a reload 30 s later, up to `maxRetryCount` times since the last good load. After a show the
// next load starts again from the last unit.
//
// Threads: loads start on any thread (the SDK's for the fall-backs and the reload after a close,
// the main thread for the delayed reloads); the SDK's events arrive on its thread, and their
// handlers only change the fields under `mutex` or atomic, start loads and raise the two request
// flags that the controller's per-frame step takes. No SDK call is made while `mutex` is held.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ads/AdmobLog.h"
#include "platform/ads/ListenerLife.h"
#include "sdk/ads/MobileAds.h"

namespace DorvPlatform {

// The load-failure messages of the SDK, normalised to codes; the first three mean that the unit
// has nothing to give now, so the next unit down is tried at once.
inline constexpr const char* ERROR_CODE_NO_FILL = "NO_FILL";
inline constexpr const char* ERROR_CODE_INTERNAL_ERROR = "INTERNAL_ERROR";
inline constexpr const char* ERROR_CODE_INVALID_REQUEST = "INVALID_REQUEST";
inline constexpr const char* ERROR_CODE_NETWORK_ERROR = "NETWORK_ERROR";

// Trims, upper-cases and turns blanks into "_": " No fill " becomes "NO_FILL".
std::string ConvertFailedToLoadErrorMessage(const std::string& Message);

// What tells the two kinds apart in the trace and in the debug lines.
struct FullScreenKind {
    const char* name;  // in the trace: "interstitial", "rewarded"
    const char* loadingLine;
    const char* loadedLine;
    const char* failedToLoadLine;
    const char* retryLine;
    const char* closedLine;
    const char* failedToShowLine;
};

inline constexpr FullScreenKind kInterstitialKind = {
    "interstitial",
    "Admob Start Loading Interstitial - ",
    "Admob Interstitial Loaded - index ",
    "Admob Interstitial Failed To Load - index ",
    "Admob Interstitial RETRY ",
    "Admob InterstitialClosed - Reload Interstitial",
    "Admob Interstitial Failed To Show ",
};

inline constexpr FullScreenKind kRewardedKind = {
    "rewarded",
    "Admob Start Loading Rewarded Video - ",
    "Admob Rewarded Video Loaded - index ",
    "Admob Rewarded Ad Failed To Load - index ",
    "Admob Rewarded RETRY ",
    "Admob RewardedVideoClosed",
    "Admob RewardedVideoFailedToShow ",
};

// What a slot takes from its controller: the composed SDK (null: nothing loads), a request shaped
// by the consent of the moment, and the debug lines.
struct SlotHost {
    std::function<sdk::ads::MobileAds*()> sdk;
    std::function<sdk::ads::AdRequest()> createRequest;
    const AdmobLog& log;
};

// `Ad` is `sdk::ads::InterstitialAd` or `sdk::ads::RewardedAd`.
template <class Ad>
class FullScreenSlot {
public:
    // A rewarded show ends in a report to the game; an interstitial's end only reloads.
    static constexpr bool reportsOutcome = std::is_same_v<Ad, sdk::ads::RewardedAd>;

    FullScreenSlot(const FullScreenKind& kind, std::vector<std::string> units, SlotHost host);
    ~FullScreenSlot();
    FullScreenSlot(const FullScreenSlot&) = delete;
    FullScreenSlot& operator=(const FullScreenSlot&) = delete;

    const std::vector<std::string>& Units() const { return units; }
    int maxRetryCount = 100;

    // The first loads use the last unit of the list.
    void StartFromLastUnit();
    // Replaces the held ad by a new one loading from the current unit. Any thread.
    void Load();
    // An ad is held and the SDK reports it loaded.
    bool IsReady() const;
    // Shows the held ad when it is loaded (false: nothing to show). A rewarded show starts with
    // no reward earned.
    bool Show();
    // Shown, and neither closed nor failed to show yet.
    bool IsShowing() const { return showing.load(); }
    // Rewarded: the reward of the current show was earned.
    bool RewardEarned() const { return watched.load(); }

    // The request flags for the controller's per-frame step, cleared as they are taken: a
    // delayed reload is due; a rewarded show has ended (closed or failed to show).
    bool TakeReloadRequest() { return reloadRequested.exchange(false); }
    bool TakeShowEnded() { return showEnded.exchange(false); }
    // A show has ended and its flag is not taken yet.
    bool ShowEnded() const { return showEnded.load(); }

    // Takes every listener off and lets the ad go; no event reaches the slot afterwards.
    void End();

    int UnitIndex() const;
    int Retries() const;

private:
    void Listen(HeldAd<Ad>& held);
    void Loaded(const void* sender);
    void FailedToLoad(const void* sender, const sdk::ads::AdFailedToLoadEventArgs& args);
    void Closed(const void* sender);
    void FailedToShow(const void* sender, const sdk::ads::AdErrorEventArgs& args);
    void Opening(const void* sender);
    void EarnedReward(const void* sender, const sdk::ads::Reward&);
    // The failure rule: true when the next unit down is to be tried at once. With `mutex` held.
    bool FallBackOrRetry(const std::string& message);
    // The event came from the held ad (a replaced ad's late events are dropped). With `mutex` held.
    bool FromHeld(const void* sender) const { return sender == held.ad.get(); }
    int LastIndex() const { return static_cast<int>(units.size()) - 1; }

    const FullScreenKind& kind;
    const std::vector<std::string> units;
    SlotHost host;
    ListenerLife life;

    mutable std::mutex mutex;  // guards `held`, `unitIndex` and `retries`
    HeldAd<Ad> held;
    int unitIndex = 0;
    int retries = 0;
    std::atomic<bool> showing{false};
    std::atomic<bool> watched{false};
    std::atomic<bool> reloadRequested{false};
    std::atomic<bool> showEnded{false};
};

extern template class FullScreenSlot<sdk::ads::InterstitialAd>;
extern template class FullScreenSlot<sdk::ads::RewardedAd>;

}  // namespace DorvPlatform
