#pragma once
// The mobile ad SDK for the AdMob network, in its own vocabulary: start-up with an adapter status
// map, the global request configuration, the consent flag of the network served through
// mediation, requests with extras and a child-directed tag, and interstitial, rewarded and banner
// objects with their listeners. Events come on the SDK's own thread, never on the caller's: a
// listener only sets fields, starts SDK calls and hands work over to the main thread.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sdk::ads {

// Listeners of one ad event. Add and Remove from any thread. Raise holds the list while it calls
// the listeners, so once Remove has returned on another thread that listener is not running and
// will not run again; a listener may remove listeners of the event that is calling it.
template <class... Args>
class AdEvent {
public:
    using Listener = std::function<void(Args...)>;

    int Add(Listener listener) {
        std::lock_guard lock(mutex_);
        listeners_.emplace_back(++nextId_, std::move(listener));
        return nextId_;
    }
    void Remove(int id) {
        std::lock_guard lock(mutex_);
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    void Raise(Args... args) {
        std::lock_guard lock(mutex_);
        auto listeners = listeners_;
        for (auto& [id, listener] : listeners) {
            bool stillThere = false;
            for (auto& entry : listeners_) stillThere = stillThere || entry.first == id;
            if (stillThere) listener(args...);
        }
    }

private:
    std::recursive_mutex mutex_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 0;
};

// Start-up ------------------------------------------------------------------------------------

enum class AdapterState { NotReady, Ready };
const char* AdapterStateName(AdapterState state);  // "NotReady", "Ready"

struct AdapterStatus {
    AdapterState initializationState = AdapterState::NotReady;
    std::string description;
};
// Each mediation adapter's class name and its state after start-up.
using InitializationStatus = std::map<std::string, AdapterStatus>;

enum class TagForChildDirectedTreatment { Unspecified, True, False };
enum class MaxAdContentRating { Unspecified, G, PG, T, MA };
const char* MaxAdContentRatingName(MaxAdContentRating rating);  // "G", ...; null when unspecified

// Applies to every request made after it is set.
struct RequestConfiguration {
    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
    MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;
};

// Requests ------------------------------------------------------------------------------------

class AdRequest {
public:
    class Builder;

    const std::map<std::string, std::string>& extras() const { return extras_; }
    // Set only when the request carries the tag.
    std::optional<bool> childDirected() const { return childDirected_; }

private:
    std::map<std::string, std::string> extras_;
    std::optional<bool> childDirected_;
};

class AdRequest::Builder {
public:
    Builder& AddExtra(const std::string& key, const std::string& value) {
        request_.extras_[key] = value;
        return *this;
    }
    Builder& TagForChildDirectedTreatment(bool childDirected) {
        request_.childDirected_ = childDirected;
        return *this;
    }
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

// Which mediation adapter served a loaded ad.
struct ResponseInfo {
    std::string mediationAdapterClassName;
    const std::string& GetMediationAdapterClassName() const { return mediationAdapterClassName; }
};

struct AdFailedToLoadEventArgs {
    std::string message;  // the network's text, such as "No fill"
};
struct AdErrorEventArgs {
    std::string message;
};
struct Reward {
    std::string type = "coins";
    double amount = 1.0;
};

// Ads -----------------------------------------------------------------------------------------

// Loaded once, shown once; then the game makes a new one.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    AdEvent<> OnAdLoaded;
    AdEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<const AdErrorEventArgs&> OnAdFailedToShow;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
};

// After a show: opening, then the reward (only when earned) and closed in an order the SDK does
// not fix; or failed to show instead of opening.
class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    AdEvent<> OnAdLoaded;
    AdEvent<const Reward&> OnUserEarnedReward;
    AdEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdOpening;
    AdEvent<const AdErrorEventArgs&> OnAdFailedToShow;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
};

enum class AdPosition { Top, Bottom };

// Banner sizes in density-independent pixels; a width of FullWidth spans the screen.
struct AdSize {
    enum class Type { Standard, SmartBanner, AnchoredAdaptive };
    static constexpr int FullWidth = -1;
    Type type = Type::Standard;
    int width = 320;
    int height = 50;

    static AdSize Banner() { return {Type::Standard, 320, 50}; }
    static AdSize SmartBanner() { return {Type::SmartBanner, FullWidth, 0}; }  // height chosen by the SDK
};

// A loaded banner shows itself at its position unless it is hidden.
class BannerView {
public:
    virtual ~BannerView() = default;
    AdEvent<> OnAdLoaded;
    AdEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
};

// The consent flag of the ad network that AdMob mediation serves besides its own (AppLovin).
class MediatedNetwork {
public:
    virtual ~MediatedNetwork() = default;
    virtual void SetHasUserConsent(bool hasUserConsent) = 0;
};

class MobileAds {
public:
    virtual ~MobileAds() = default;

    // Starts the SDK; `initCompleteAction` comes once, on the SDK's thread, when it has started.
    virtual void Initialize(std::function<void(const InitializationStatus&)> initCompleteAction) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    // Pauses the application while a full-screen ad is up (iOS only: no effect here).
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    virtual MediatedNetwork& AppLovin() = 0;

    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
    // The anchored adaptive banner size for the current orientation at `width` dp (FullWidth:
    // the screen's width).
    virtual AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) = 0;
};

}  // namespace sdk::ads
