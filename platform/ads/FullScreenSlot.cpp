/*
 * Runs the load, show and reload cycle for one ad at a time. Load swaps in a new ad with its
 * listeners already on it, then sends the request. The ad's events come back through the gate in
 * `life`, and each handler drops those whose sender is no longer held. A failed load either steps
 * down a unit and loads again or raises a flag for later; the end of a show leads to a new load or
 * to the show-ended flag.
 */
#include "platform/ads/FullScreenSlot.h"

#include <algorithm>
#include <cctype>

namespace DorvPlatform {

namespace {
std::string Text(int number) { return std::to_string(number); }

// The unnamed pointer only picks the overload by its type, so Load can use one name for both kinds
// of ad.
std::shared_ptr<sdk::ads::InterstitialAd> Create(sdk::ads::MobileAds& sdk, const std::string& unit,
                                                 sdk::ads::InterstitialAd*) {
    return sdk.CreateInterstitialAd(unit);
}
std::shared_ptr<sdk::ads::RewardedAd> Create(sdk::ads::MobileAds& sdk, const std::string& unit, sdk::ads::RewardedAd*) {
    return sdk.CreateRewardedAd(unit);
}
}  // namespace

std::string ConvertFailedToLoadErrorMessage(const std::string& Message) {
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(Message.begin(), Message.end(), space);
    // The backward search stops at `begin`, so a message of blanks only gives an empty code.
    auto end = std::find_if_not(Message.rbegin(), std::make_reverse_iterator(begin), space).base();
    std::string code(begin, end);
    for (char& c : code) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Only the space character is replaced: two inner spaces give two underscores, and an
        // inner tab stays a tab.
        if (c == ' ') c = '_';
    }
    return code;
}

template <class Ad>
FullScreenSlot<Ad>::FullScreenSlot(const FullScreenKind& kind, std::vector<std::string> units, SlotHost host)
    : kind(kind), units(std::move(units)), host(std::move(host)) {}

template <class Ad>
FullScreenSlot<Ad>::~FullScreenSlot() {
    End();
}

template <class Ad>
void FullScreenSlot<Ad>::StartFromLastUnit() {
    std::lock_guard lock(mutex);
    // An empty list gives -1 here, an index that Load turns away.
    unitIndex = LastIndex();
}

// Loading --------------------------------------------------------------------------------------

template <class Ad>
void FullScreenSlot<Ad>::Load() {
    int index = 0;
    HeldAd<Ad> old;
    {
        std::lock_guard lock(mutex);
        index = unitIndex;
        // From here until Replace nothing is held by this load, so IsReady finds no ad and late
        // events of the old one are dropped.
        old = std::exchange(held, {});
    }
    host.log(kind.loadingLine + Text(index));
    old.Release();
    sdk::ads::MobileAds* sdk = host.sdk();
    // The old ad is already released, so a return here leaves the slot empty.
    if (!sdk || index < 0 || index > LastIndex()) return;
    const std::string& unit = units[index];
    HeldAd<Ad> fresh;
    fresh.ad = Create(*sdk, unit, static_cast<Ad*>(nullptr));
    Listen(fresh);
    // A reference of its own: `fresh` is moved away below, and a Load on another thread may
    // release the held ad before LoadAd is reached.
    std::shared_ptr<Ad> loading = fresh.ad;
    sdk::ads::AdRequest request = host.createRequest();
    // Must come before LoadAd. Events of an ad that is not held are ignored, so a quick result
    // would otherwise be lost.
    Replace(mutex, held, std::move(fresh));
    TraceAdRequest(kind.name, index, unit, request);
    loading->LoadAd(request);
}

template <class Ad>
void FullScreenSlot<Ad>::Listen(HeldAd<Ad>& fresh) {
    Ad& ad = *fresh.ad;
    // Only compared with the held ad's address, never followed, so a listener does not keep its
    // own ad alive.
    const void* sender = fresh.ad.get();
    fresh.Listen(ad.OnAdLoaded, life.Guard(this, &FullScreenSlot::Loaded, sender));
    if constexpr (reportsOutcome) fresh.Listen(ad.OnUserEarnedReward, life.Guard(this, &FullScreenSlot::EarnedReward, sender));
    fresh.Listen(ad.OnAdFailedToLoad, life.Guard(this, &FullScreenSlot::FailedToLoad, sender));
    fresh.Listen(ad.OnAdClosed, life.Guard(this, &FullScreenSlot::Closed, sender));
    if constexpr (reportsOutcome) fresh.Listen(ad.OnAdOpening, life.Guard(this, &FullScreenSlot::Opening, sender));
    fresh.Listen(ad.OnAdFailedToShow, life.Guard(this, &FullScreenSlot::FailedToShow, sender));
}

template <class Ad>
void FullScreenSlot<Ad>::Loaded(const void* sender) {
    std::lock_guard lock(mutex);
    if (!FromHeld(sender)) return;
    TraceAdEvent(kind.name, "loaded", unitIndex);
    if (host.log.On())
        host.log(kind.loadedLine + Text(unitIndex) + " - " + held.ad->GetResponseInfo().GetMediationAdapterClassName());
    retries = 0;
}

template <class Ad>
void FullScreenSlot<Ad>::FailedToLoad(const void* sender, const sdk::ads::AdFailedToLoadEventArgs& args) {
    bool nextUnit = false;
    {
        std::lock_guard lock(mutex);
        if (!FromHeld(sender)) return;
        TraceAdEvent(kind.name, "failed_to_load", unitIndex, &args.message);
        host.log(kind.failedToLoadLine + Text(unitIndex) + " - " + args.message);
        nextUnit = FallBackOrRetry(args.message);
    }
    // Called once the lock is gone, because Load locks `mutex` itself and a std::mutex cannot be
    // locked twice by one thread.
    if (nextUnit) Load();
}

template <class Ad>
bool FullScreenSlot<Ad>::FallBackOrRetry(const std::string& message) {
    std::string code = ConvertFailedToLoadErrorMessage(message);
    bool nothingToGive = code == ERROR_CODE_INTERNAL_ERROR ||
                         code == ERROR_CODE_INVALID_REQUEST || code == ERROR_CODE_NO_FILL;
    // With three units, NO_FILL moves the index from 2 to 1, then to 0. Failing at 0 sets it back
    // to 2 and counts one retry. NETWORK_ERROR at 1 keeps index 1 for the retry.
    if (unitIndex >= 1 && nothingToGive) {
        unitIndex -= 1;  // not counted as a retry
        return true;
    }
    if (unitIndex == 0) unitIndex = LastIndex();
    // With a limit of 100, a count of 99 still asks for one more reload and a count of 100 asks
    // for none.
    if (retries >= maxRetryCount) return false;
    retries += 1;
    host.log(kind.retryLine + Text(retries));
    reloadRequested = true;
    return false;
}

template <class Ad>
bool FullScreenSlot<Ad>::IsReady() const {
    std::shared_ptr<Ad> ad;
    {
        std::lock_guard lock(mutex);
        // Copied under the lock so that the ad outlives a Load elsewhere while IsLoaded runs
        // without the lock.
        ad = held.ad;
    }
    return ad && ad->IsLoaded();
}

// Showing --------------------------------------------------------------------------------------

template <class Ad>
bool FullScreenSlot<Ad>::Show() {
    std::shared_ptr<Ad> ad;
    int index = 0;
    {
        std::lock_guard lock(mutex);
        ad = held.ad;
        index = unitIndex;
    }
    if (!ad || !ad->IsLoaded()) return false;
    // Both flags are set before the ad is shown, since its events come on another thread; clearing
    // this one afterwards could wipe out a reward just earned.
    if constexpr (reportsOutcome) watched = false;
    showing = true;
    TraceAdShow(kind.name, index);
    ad->Show();
    return true;
}

template <class Ad>
void FullScreenSlot<Ad>::Opening(const void* sender) {
    std::lock_guard lock(mutex);
    if (!FromHeld(sender)) return;
    TraceAdEvent(kind.name, "opening", unitIndex);
    host.log("Admob RewardedVideoOpening ");
}

template <class Ad>
void FullScreenSlot<Ad>::EarnedReward(const void* sender, const sdk::ads::Reward&) {
    std::lock_guard lock(mutex);
    if (!FromHeld(sender)) return;
    TraceAdEvent(kind.name, "earned_reward", unitIndex);
    host.log("Admob UserEarnedReward");
    // Stays set after the ad closes, so the outcome can still be read once the show has ended; the
    // next Show clears it.
    watched = true;
}

// An interstitial that closed reloads from the last unit at once. A rewarded one asks for the
// reward check (once, though it may close after failing to show); the check reloads.
template <class Ad>
void FullScreenSlot<Ad>::Closed(const void* sender) {
    {
        std::lock_guard lock(mutex);
        if (!FromHeld(sender)) return;
        TraceAdEvent(kind.name, "closed", unitIndex);
        showing = false;
        host.log(kind.closedLine);
        // Only this thread raises the flag, so testing and raising it need not be one step.
        if (reportsOutcome && showEnded) return;
        unitIndex = LastIndex();
        if (reportsOutcome) showEnded = true;
    }
    if (!reportsOutcome) Load();
}

// An interstitial that failed to show is used up as a closed one is (without a new load none
// would ever be ready again in this run). A rewarded one asks for the check, from the same unit.
template <class Ad>
void FullScreenSlot<Ad>::FailedToShow(const void* sender, const sdk::ads::AdErrorEventArgs& args) {
    {
        std::lock_guard lock(mutex);
        if (!FromHeld(sender)) return;
        TraceAdEvent(kind.name, "failed_to_show", unitIndex, &args.message);
        showing = false;
        host.log(kind.failedToShowLine + args.message);
        if (reportsOutcome) {
            showEnded = true;
            return;
        }
        unitIndex = LastIndex();
    }
    Load();
}

template <class Ad>
void FullScreenSlot<Ad>::End() {
    // Comes first, and without `mutex`: it waits for handlers still running, and they may need
    // that lock. It must not be called from one of this slot's own handlers, which would wait for
    // itself.
    life.End();
    HeldAd<Ad> last;
    {
        std::lock_guard lock(mutex);
        last = std::exchange(held, {});
    }
    last.Release();
}

template <class Ad>
int FullScreenSlot<Ad>::UnitIndex() const {
    std::lock_guard lock(mutex);
    return unitIndex;
}

template <class Ad>
int FullScreenSlot<Ad>::Retries() const {
    std::lock_guard lock(mutex);
    return retries;
}

// The member bodies are in this file only, so both kinds are instantiated here for the header's
// `extern template` lines to link against. Another ad type would need its own pair of lines.
template class FullScreenSlot<sdk::ads::InterstitialAd>;
template class FullScreenSlot<sdk::ads::RewardedAd>;

}  // namespace DorvPlatform
