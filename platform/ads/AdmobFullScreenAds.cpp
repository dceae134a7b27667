// AdmobController: interstitial and rewarded ads, loaded over three units each with fall-back
// and delayed retry, shown on request, and the rewarded outcome reported on the main thread.
#include "engine/core/Trace.h"
#include "platform/ads/AdmobController.h"

namespace DorvPlatform {

namespace {
std::string Text(int number) { return std::to_string(number); }

void TraceShow(const char* kind, int index) { engine::Trace::Emit("ad_show", {{"kind", kind}, {"index", index}}); }
}  // namespace

// Interstitial ---------------------------------------------------------------------------------

// Any thread: the SDK's thread for the fall-backs and the reload after a close, the main thread
// for the delayed reloads.
void AdmobController::LoadInterstitial() {
    // Taking the ad out of the slot under the lock makes it unready at once. From here its late
    // events are dropped too, because each interstitial handler compares its sender with the ad in
    // the slot.
    int index = 0;
    Held<sdk::ads::InterstitialAd> old;
    {
        std::lock_guard lock(mutex);
        index = interstitialAdUnitIndex;
        old = std::exchange(interstitial, {});
    }
    Log("Admob Start Loading Interstitial - " + Text(index));
    Release(old, true);
    // Copied once, so the null test and the later call use the same pointer. When it is null, or
    // the index is outside the unit list, the slot stays empty and IsInterstitialAdReady answers
    // false.
    sdk::ads::MobileAds* sdk = mobileAds;
    if (!sdk || index < 0 || index >= static_cast<int>(interstitialAdUnits.size())) return;
    const std::string& unit = interstitialAdUnits[index];
    Held<sdk::ads::InterstitialAd> fresh;
    fresh.ad = sdk->CreateInterstitialAd(unit);
    sdk::ads::InterstitialAd& ad = *fresh.ad;
    // The handlers are attached before the ad goes into its slot and before the load starts, so an
    // early answer from the SDK finds a listener.
    Listen(fresh, ad.OnAdLoaded, &AdmobController::InterstitialLoaded);
    Listen(fresh, ad.OnAdClosed, &AdmobController::InterstitialClosed);
    Listen(fresh, ad.OnAdFailedToLoad, &AdmobController::InterstitialFailedToLoad);
    Listen(fresh, ad.OnAdFailedToShow, &AdmobController::InterstitialFailedToShow);
    // `fresh` is moved away below, so this second owner keeps the ad alive for LoadAd even if
    // another thread replaces the slot meanwhile.
    std::shared_ptr<sdk::ads::InterstitialAd> loading = fresh.ad;
    sdk::ads::AdRequest request = CreateRequest();
    // The ad must be in the slot before LoadAd: a loaded or failed event that came earlier would
    // not match the slot and would be ignored.
    Install(interstitial, std::move(fresh), true);
    TraceRequest("interstitial", index, unit, request);
    loading->LoadAd(request);
}

void AdmobController::InterstitialLoaded(const void* sender) {
    std::lock_guard lock(mutex);
    // An event of an ad that has since been replaced must not touch the state of the new one.
    if (sender != interstitial.ad.get()) return;
    TraceEvent("interstitial", "loaded", interstitialAdUnitIndex);
    // Tested here so that the response info is not fetched and the text not built for nothing.
    if (debug)
        Log("Admob Interstitial Loaded - index " + Text(interstitialAdUnitIndex) + " - " +
            interstitial.ad->GetResponseInfo().GetMediationAdapterClassName());
    // A successful load ends the series of retries, so a later failure starts counting from zero.
    currentRetryInterstitial = 0;
}

// FallBackOrRetry decides under the lock whether another load follows at once; its true result is
// carried out of the block in `nextUnit`.
void AdmobController::InterstitialFailedToLoad(const void* sender, const sdk::ads::AdFailedToLoadEventArgs& args) {
    bool nextUnit = false;
    {
        std::lock_guard lock(mutex);
        if (sender != interstitial.ad.get()) return;
        TraceEvent("interstitial", "failed_to_load", interstitialAdUnitIndex, &args.message);
        Log("Admob Interstitial Failed To Load - index " + Text(interstitialAdUnitIndex) + " - " + args.message);
        nextUnit = FallBackOrRetry(args.message, interstitialAdUnitIndex, static_cast<int>(interstitialAdUnits.size()),
                                   currentRetryInterstitial, interstitialFailedToLoad, "Admob Interstitial RETRY ");
    }
    // LoadInterstitial locks the same mutex itself, so it may be called only after the block above
    // has released it.
    if (nextUnit) LoadInterstitial();
}

void AdmobController::InterstitialClosed(const void* sender) {
    {
        std::lock_guard lock(mutex);
        if (sender != interstitial.ad.get()) return;
        TraceEvent("interstitial", "closed", interstitialAdUnitIndex);
        fullScreenAdShowing = false;
        Log("Admob InterstitialClosed - Reload Interstitial");
        // The next load starts at the last unit: a list of three gives index 2. An empty list
        // gives -1, which the range test in LoadInterstitial turns into no load.
        interstitialAdUnitIndex = static_cast<int>(interstitialAdUnits.size()) - 1;
    }
    LoadInterstitial();
}

// An interstitial that failed to show is used up as a closed one is: without a new load no
// interstitial would ever be ready again in this run.
void AdmobController::InterstitialFailedToShow(const void* sender, const sdk::ads::AdErrorEventArgs& args) {
    {
        std::lock_guard lock(mutex);
        if (sender != interstitial.ad.get()) return;
        TraceEvent("interstitial", "failed_to_show", interstitialAdUnitIndex, &args.message);
        // ShowInterstitialAd raised this before the attempt. Left up, it would keep the game
        // paused through the pause source that AdsManager registers.
        fullScreenAdShowing = false;
        Log("Admob Interstitial Failed To Show " + args.message);
        interstitialAdUnitIndex = static_cast<int>(interstitialAdUnits.size()) - 1;
    }
    LoadInterstitial();
}

bool AdmobController::IsInterstitialAdReady() const {
    std::shared_ptr<sdk::ads::InterstitialAd> ad;
    {
        // Only the pointer is copied under the lock. The copy keeps the ad alive while IsLoaded is
        // asked without holding the mutex.
        std::lock_guard lock(mutex);
        ad = interstitial.ad;
    }
    return ad && ad->IsLoaded();
}

void AdmobController::ShowInterstitialAd() {
    std::shared_ptr<sdk::ads::InterstitialAd> ad;
    int index = 0;
    {
        std::lock_guard lock(mutex);
        ad = interstitial.ad;
        index = interstitialAdUnitIndex;
    }
    if (!ad || !ad->IsLoaded()) return;
    // Raised before Show, so a close or failure that arrives during the call lowers it afterwards.
    // Raised after Show, it could overwrite that and stay up.
    fullScreenAdShowing = true;
    // Written before Show, so an ad that then fails still has its show line ahead of its failure
    // line.
    TraceShow("interstitial", index);
    // The ad stays in its slot while it is on screen, since the closed and failed-to-show handlers
    // accept events only from the ad held there.
    ad->Show();
}

// Rewarded -------------------------------------------------------------------------------------

void AdmobController::LoadRewardedVideo() {
    int index = 0;
    Held<sdk::ads::RewardedAd> old;
    {
        std::lock_guard lock(mutex);
        index = rewardedAdUnitIndex;
        old = std::exchange(rewardedVideo, {});
    }
    Log("Admob Start Loading Rewarded Video - " + Text(index));
    Release(old, false);  // dropped, not destroyed
    sdk::ads::MobileAds* sdk = mobileAds;
    if (!sdk || index < 0 || index >= static_cast<int>(rewardedAdUnits.size())) return;
    const std::string& unit = rewardedAdUnits[index];
    Held<sdk::ads::RewardedAd> fresh;
    fresh.ad = sdk->CreateRewardedAd(unit);
    sdk::ads::RewardedAd& ad = *fresh.ad;
    Listen(fresh, ad.OnAdLoaded, &AdmobController::RewardedVideoLoaded);
    Listen(fresh, ad.OnUserEarnedReward, &AdmobController::RewardedVideoUserEarnedReward);
    Listen(fresh, ad.OnAdFailedToLoad, &AdmobController::RewardedVideoFailedToLoad);
    Listen(fresh, ad.OnAdClosed, &AdmobController::RewardedVideoClosed);
    Listen(fresh, ad.OnAdOpening, &AdmobController::RewardedVideoOpening);
    Listen(fresh, ad.OnAdFailedToShow, &AdmobController::RewardedVideoFailedToShow);
    std::shared_ptr<sdk::ads::RewardedAd> loading = fresh.ad;
    sdk::ads::AdRequest request = CreateRequest();
    // Installed before loading for the sender tests in the handlers; `loading` remains the owner
    // used for the call below.
    Install(rewardedVideo, std::move(fresh), false);
    TraceRequest("rewarded", index, unit, request);
    loading->LoadAd(request);
}

void AdmobController::RewardedVideoLoaded(const void* sender) {
    std::lock_guard lock(mutex);
    if (sender != rewardedVideo.ad.get()) return;
    TraceEvent("rewarded", "loaded", rewardedAdUnitIndex);
    if (debug)
        Log("Admob Rewarded Video Loaded - index " + Text(rewardedAdUnitIndex) + " - " +
            rewardedVideo.ad->GetResponseInfo().GetMediationAdapterClassName());
    currentRetryRewardedVideo = 0;
}

// Works as InterstitialFailedToLoad does, with the rewarded index, retry count and unit list; the
// next load again waits until the lock is released.
void AdmobController::RewardedVideoFailedToLoad(const void* sender, const sdk::ads::AdFailedToLoadEventArgs& args) {
    bool nextUnit = false;
    {
        std::lock_guard lock(mutex);
        if (sender != rewardedVideo.ad.get()) return;
        TraceEvent("rewarded", "failed_to_load", rewardedAdUnitIndex, &args.message);
        Log("Admob Rewarded Ad Failed To Load - index " + Text(rewardedAdUnitIndex) + " - " + args.message);
        nextUnit = FallBackOrRetry(args.message, rewardedAdUnitIndex, static_cast<int>(rewardedAdUnits.size()),
                                   currentRetryRewardedVideo, rewardedVideoFailedToLoad, "Admob Rewarded RETRY ");
    }
    if (nextUnit) LoadRewardedVideo();
}

// Records the opening only; the showing flag was already raised by ShowRewardedAd.
void AdmobController::RewardedVideoOpening(const void* sender) {
    std::lock_guard lock(mutex);
    if (sender != rewardedVideo.ad.get()) return;
    TraceEvent("rewarded", "opening", rewardedAdUnitIndex);
    Log("Admob RewardedVideoOpening ");
}

void AdmobController::RewardedVideoUserEarnedReward(const void* sender, const sdk::ads::Reward&) {
    std::lock_guard lock(mutex);
    if (sender != rewardedVideo.ad.get()) return;
    TraceEvent("rewarded", "earned_reward", rewardedAdUnitIndex);
    Log("Admob UserEarnedReward");
    // Only noted here, on the SDK's side. RewardedVideoCheckCompleteMethod polls this flag and
    // passes it to the game's callback, so the reward may arrive before or after the close.
    rewardedVideoWatched = true;
}

// Unlike a closed interstitial, this starts no load. The ad has to stay in its slot while
// RewardedVideoCheckCompleteMethod waits, or a reward event arriving after the close would fail
// the sender test and be lost.
void AdmobController::RewardedVideoClosed(const void* sender) {
    std::lock_guard lock(mutex);
    if (sender != rewardedVideo.ad.get()) return;
    TraceEvent("rewarded", "closed", rewardedAdUnitIndex);
    fullScreenAdShowing = false;
    Log("Admob RewardedVideoClosed");
    // Only this thread raises the flag, so testing and raising it need not be one step.
    if (rewardedVideoStartCheckCompleteMethod) return;
    // Sends the next load to the last unit, index 2 of three; an empty list gives -1 and no load.
    rewardedAdUnitIndex = static_cast<int>(rewardedAdUnits.size()) - 1;
    rewardedVideoStartCheckCompleteMethod = true;
}

// Raises the same flag as a close, so the waiting callback gets its answer by the same route. With
// no reward earned, the check goes through all its waits and reports false. The unit index is left
// as it stands.
void AdmobController::RewardedVideoFailedToShow(const void* sender, const sdk::ads::AdErrorEventArgs& args) {
    std::lock_guard lock(mutex);
    if (sender != rewardedVideo.ad.get()) return;
    TraceEvent("rewarded", "failed_to_show", rewardedAdUnitIndex, &args.message);
    fullScreenAdShowing = false;
    Log("Admob RewardedVideoFailedToShow " + args.message);
    rewardedVideoStartCheckCompleteMethod = true;
}

bool AdmobController::IsRewardedAdReady() const {
    std::shared_ptr<sdk::ads::RewardedAd> ad;
    {
        std::lock_guard lock(mutex);
        ad = rewardedVideo.ad;
    }
    return ad && ad->IsLoaded();
}

// The callback is called without a test for an empty one, so pass one that can be called;
// AdsManager::ShowRewardedAd passes its own wrapper. When no ad is ready, the callback gets false
// before this returns and the state of an earlier show is untouched.
void AdmobController::ShowRewardedAd(const RewardedAdCompleteMethod& completeMethod) {
    std::shared_ptr<sdk::ads::RewardedAd> ad;
    int index = 0;
    {
        std::lock_guard lock(mutex);
        ad = rewardedVideo.ad;
        index = rewardedAdUnitIndex;
    }
    if (!ad || !ad->IsLoaded()) {
        completeMethod(false);
        return;
    }
    delegates.clear();  // a callback still waiting from an earlier show is dropped
    delegates.push_back(completeMethod);
    // Cleared before Show, so a reward from an earlier ad does not count for this one and a quick
    // reward from this one is not wiped.
    rewardedVideoWatched = false;
    fullScreenAdShowing = true;
    TraceShow("rewarded", index);
    ad->Show();
}

// Main thread, after a close or a failure to show: gives the reward event up to about a second to
// arrive, starts the next load, then reports.
engine::Routine AdmobController::RewardedVideoCheckCompleteMethod() {
    co_await engine::NextFrame();
    Log("Admob RewardedVideoCheckCompleteMethod");
    int retry = 0;
    // Ten waits of 0.1 seconds make about one second. A reward that arrives after 0.25 seconds is
    // seen after the third wait, with `retry` at 3.
    while (!rewardedVideoWatched && retry < 10) {
        retry += 1;
        Log("Admob RewardedVideoCheckCompleteMethod - waiting for rewardedVideoWatched");
        co_await engine::WaitForSeconds(0.1f);
    }
    // Loading replaces the ad in the slot, so it must follow the wait: a reward event from the old
    // ad is ignored from here on.
    LoadRewardedVideo();
    // Taken out before the calls, so a callback that shows the next ad keeps its own callback.
    std::vector<RewardedAdCompleteMethod> waiting = std::move(delegates);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    delegates.clear();
    // ShowRewardedAd leaves one callback in the list, and the flag is read before that callback
    // runs, so a new show started inside it cannot change the answer it receives.
    for (auto& completeMethod : waiting) completeMethod(rewardedVideoWatched);
}

}  // namespace DorvPlatform
