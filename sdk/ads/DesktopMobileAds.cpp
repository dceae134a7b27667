/*
 * Simulates a mobile ad SDK: loads, shows and initialization become delayed events on one worker
 * thread. The SDK object and its ads share a Core, which holds the settings, the scripted outcomes
 * and the clock. A load takes its outcome from a queue, waits out the latency, then updates the
 * ad's AdLife and raises the event; a show claims the loaded ad once and follows a ShowPlan or a
 * presenter's card. The frame step moves the clock and drives the worker. Banner changes are
 * posted to the main thread, where the presenter gets a new list.
 */
#include "sdk/ads/DesktopMobileAds.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

#include "sdk/EventWorker.h"

namespace sdk::ads {

const char* AdapterStateName(AdapterState state) { return state == AdapterState::Ready ? "Ready" : "NotReady"; }

// Returns null for Unspecified, so a caller must test the result before it builds a string from
// it.
const char* MaxAdContentRatingName(MaxAdContentRating rating) {
    switch (rating) {
        case MaxAdContentRating::G: return "G";
        case MaxAdContentRating::PG: return "PG";
        case MaxAdContentRating::T: return "T";
        case MaxAdContentRating::MA: return "MA";
        case MaxAdContentRating::Unspecified: break;
    }
    return nullptr;
}

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
        case AdKind::Banner: break;
    }
    return "banner";
}

namespace {
// The adapter that serves every fill of the stand-in.
constexpr const char* kServingAdapter = "com.google.ads.mediation.admob.AdMobAdapter";
}  // namespace

// What the SDK and its ad objects share: the settings, the clock, the worker. Ad objects keep it
// alive; the worker goes when the SDK object does.
struct DesktopMobileAds::Core : std::enable_shared_from_this<Core>, MediatedNetwork {
    explicit Core(Host h, DesktopAdsSettings s) : host(std::move(h)), settings(std::move(s)) {}

    Host host;
    // Guards the state shared between threads. It is not recursive: methods that lock it cannot be
    // called while it is held, and the host, trace and presenter callbacks run after it is
    // released.
    mutable std::mutex mutex;
    DesktopAdsSettings settings;
    // Indexed, like nextShow, by the integer value of AdKind, so the enum's values must stay
    // within 0 to 2.
    std::deque<std::string> outcomes[3];
    std::optional<ShowPlan> nextShow[3];
    std::shared_ptr<AdPresenter> presenter;
    RequestConfiguration configuration;
    std::vector<RequestConfiguration> configurations;  // every one set, in order
    std::vector<ReceivedRequest> requests;             // every load, in order
    std::optional<bool> hasUserConsent;
    std::optional<bool> pauseOnBackground;  // iOS only: recorded, no effect here
    bool initStarted = false;
    double now = 0.0;  // the game clock as the SDK was made, then at each frame step (the worker may not read the host's)
    std::unique_ptr<EventWorker> worker;
    // Negative means that no step is registered; the destructor relies on the host's ids being
    // zero or above.
    int frameStep = -1;
    // Weak, since the caller owns its banners; expired entries are skipped when read and removed
    // when another banner is created.
    std::vector<std::weak_ptr<class DesktopBanner>> banners;

    // Any thread: runs `event` on the worker `delay` game seconds from now. Events scheduled
    // from outside the worker wait for the next frame at least, so what the main thread does
    // in a frame never races with the events it starts.
    void At(double delay, std::function<void()> event) {
        // Held through Schedule, so the destructor cannot take the worker away in between. The
        // order is this mutex, then the worker's own; the worker runs events with its own
        // released, so they may lock this one.
        std::lock_guard lock(mutex);
        if (!worker) return;
        double due = now + std::max(delay, 0.0);
        // At clock 10.0, a zero delay from the main thread falls due at the next double above
        // 10.0, which an Advance to 10.0 leaves waiting. From the worker it falls due at 10.0
        // itself and can still run within the same Advance.
        if (!worker->IsWorkerThread() && due <= now) due = std::nextafter(now, now + 1.0);
        worker->Schedule(due, std::move(event));
    }

    void Trace(const char* event, const nlohmann::ordered_json& fields) const {
        // Reads settings.trace without the mutex, which works because no setter here replaces it
        // after construction.
        if (settings.trace) settings.trace(event, fields);
    }

    // Any thread: a load of `unit` with `request`.
    void Receive(AdKind kind, const std::string& unit, const AdRequest& request) {
        std::lock_guard lock(mutex);
        // The configuration is recorded under the same lock as the load, which ties the entry to
        // what was set at that moment.
        requests.push_back({kind, unit, request.extras(), request.childDirected(), configuration});
    }

    std::string NextOutcome(AdKind kind) {
        std::lock_guard lock(mutex);
        auto& queue = outcomes[static_cast<int>(kind)];
        // With nothing scripted the load fills; an entry other than "fill" later serves as the
        // error message.
        if (queue.empty()) return "fill";
        std::string outcome = queue.front();
        queue.pop_front();
        return outcome;
    }

    ShowPlan NextShow(AdKind kind) {
        std::lock_guard lock(mutex);
        auto& plan = nextShow[static_cast<int>(kind)];
        // A plan from SetNextShow serves one show; the reset below sends the following show back
        // to the default.
        ShowPlan chosen = plan.value_or(settings.defaultShow);
        plan.reset();
        return chosen;
    }

    double latency() const {
        std::lock_guard lock(mutex);
        return settings.latency;
    }

    std::shared_ptr<AdPresenter> Presenter() const {
        std::lock_guard lock(mutex);
        return presenter;
    }

    void SetHasUserConsent(bool consent) override {
        {
            std::lock_guard lock(mutex);
            hasUserConsent = consent;
        }
        Trace("ad_mediation_consent", {{"consent", consent}});
    }

    std::vector<VisibleBanner> VisibleBanners() const;
    // Any thread: the presenter gets the banners that are visible now, on the main thread.
    void RefreshBanners() {
        // The list is built when the posted work runs, not at this call, so it includes changes
        // made in between. The weak pointer keeps queued work from prolonging Core's life.
        host.postToMainThread([weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            if (auto p = self->Presenter()) p->SetBanners(self->VisibleBanners());
        });
    }
};

namespace {

// Only Loaded permits a show. Shown is separate from it so that one fill cannot be shown twice;
// another load has to fill first.
enum class LoadState { Idle, Loading, Loaded, Failed, Shown };

// The life of one ad object: loads, its outcome, a show, destruction. Thread-safe.
class AdLife {
public:
    // A new load; its number, so that the outcome of an older load is dropped.
    unsigned BeginLoad() {
        std::lock_guard lock(mutex_);
        state_ = LoadState::Loading;
        // Two loads in a row get the numbers 1 and 2; when the outcome of the first arrives,
        // FinishLoad finds load_ at 2 and drops it.
        return ++load_;
    }
    // The outcome arrived: false when the load is stale or the ad destroyed.
    bool FinishLoad(unsigned load, bool filled) {
        std::lock_guard lock(mutex_);
        if (destroyed_ || load != load_) return false;
        state_ = filled ? LoadState::Loaded : LoadState::Failed;
        if (filled) adapter_ = kServingAdapter;
        return true;
    }
    // A show takes the loaded ad; false when there is none.
    bool TakeForShow() {
        std::lock_guard lock(mutex_);
        // Check and change share one lock, so of two simultaneous shows just one gets the ad.
        if (destroyed_ || state_ != LoadState::Loaded) return false;
        state_ = LoadState::Shown;
        return true;
    }
    bool IsLoaded() const {
        std::lock_guard lock(mutex_);
        return !destroyed_ && state_ == LoadState::Loaded;
    }
    void Destroy() {
        std::lock_guard lock(mutex_);
        // Never cleared: a later load may begin, but FinishLoad rejects its outcome.
        destroyed_ = true;
    }
    bool destroyed() const {
        std::lock_guard lock(mutex_);
        return destroyed_;
    }
    ResponseInfo Response() const {
        std::lock_guard lock(mutex_);
        return {adapter_};
    }

private:
    mutable std::mutex mutex_;
    LoadState state_ = LoadState::Idle;
    unsigned load_ = 0;
    bool destroyed_ = false;
    std::string adapter_;
};

using Core = DesktopMobileAds::Core;

// Loads `ad` (an interstitial, rewarded or banner object) after the SDK's latency, raising its
// loaded or failed-to-load event on the worker.
template <class Ad>
void StartLoad(const std::shared_ptr<Core>& core, Ad& ad, AdKind kind, std::function<void()> afterLoad = {}) {
    // Outcome and load number are taken at the call, not at delivery, so scripted outcomes go to
    // loads in call order, including loads that turn out stale.
    std::string outcome = core->NextOutcome(kind);
    unsigned load = ad.life.BeginLoad();
    // latency() has released Core's mutex by the time At locks it. The event holds the ad weakly,
    // so an ad whose last reference is dropped gets no callback.
    core->At(core->latency(), [weak = ad.weak_from_this(), load, outcome, afterLoad] {
        auto self = std::static_pointer_cast<Ad>(weak.lock());
        if (!self) return;
        bool filled = outcome == "fill";
        // The state changes before the event is raised, so a listener of OnAdLoaded can show a
        // full-screen ad straight away.
        if (!self->life.FinishLoad(load, filled)) return;
        if (filled) {
            self->OnAdLoaded.Raise();
        } else {
            self->OnAdFailedToLoad.Raise(AdFailedToLoadEventArgs{outcome});
        }
        // Runs after a failure as well as a fill, but not for a stale load or a destroyed ad.
        if (afterLoad) afterLoad();
    });
}

// Raises `raise` on the worker unless the ad is gone or destroyed by then.
template <class Ad>
void Later(const std::shared_ptr<Core>& core, Ad& ad, double delay, std::function<void(Ad&)> raise) {
    core->At(delay, [weak = ad.weak_from_this(), raise] {
        auto self = std::static_pointer_cast<Ad>(weak.lock());
        // Checked at delivery, so Destroy also silences events that were scheduled before it.
        if (self && !self->life.destroyed()) raise(*self);
    });
}

// Plays a show out: by its plan's timings, or as the presenter's card reports it.
template <class Ad>
void PlayShow(const std::shared_ptr<Core>& core, Ad& ad, AdKind kind, const std::string& unit,
              std::function<void(Ad&)> earn) {
    // Taken only after the ad has been claimed, so a refused Show uses up no plan.
    ShowPlan plan = core->NextShow(kind);
    auto close = [](Ad& a) { a.OnAdClosed.Raise(); };
    if (plan.failToShow) {
        std::string message = *plan.failToShow;
        // A failed show raises neither opening nor reward; a close follows only if the plan gives
        // one.
        Later<Ad>(core, ad, 0.0, [message](Ad& a) { a.OnAdFailedToShow.Raise(AdErrorEventArgs{message}); });
        if (plan.close) Later<Ad>(core, ad, *plan.close, close);
        return;
    }
    // Scheduled first, because events due at the same time run in scheduling order: opening then
    // precedes a reward or close with zero delay.
    Later<Ad>(core, ad, 0.0, [](Ad& a) { a.OnAdOpening.Raise(); });
    if (auto presenter = core->Presenter()) {
        AdCard card;
        card.rewarded = static_cast<bool>(earn);
        card.adUnitId = unit;
        // A rewarded ad whose plan has no reward also gets -1.0, the card's mark for no reward.
        card.rewardAfter = earn && plan.reward ? *plan.reward : -1.0;
        card.closeAfter = plan.close.value_or(-1.0);
        // Weak on both counts, since a presenter may keep the result after the ad or the SDK has
        // gone; a late report then does nothing.
        std::weak_ptr<Core> weakCore = core;
        auto weakAd = ad.weak_from_this();
        // The card reports on the main thread; its events still reach the listeners on the worker.
        auto report = [weakCore, weakAd](std::function<void(Ad&)> raise) {
            auto c = weakCore.lock();
            auto a = std::static_pointer_cast<Ad>(weakAd.lock());
            if (c && a) Later<Ad>(c, *a, 0.0, raise);
        };
        AdCardResult result;
        // Left unset for an interstitial, so a presenter must test it first: calling an empty
        // std::function throws.
        if (earn) result.earnedReward = [report, earn] { report(earn); };
        result.closed = [report, close] { report(close); };
        presenter->Present(card, std::move(result));
        return;
    }
    // Delays count from the clock at the show: at 10.0, a reward after 5 and a close after 8 fall
    // due at 15.0 and 18.0. With equal delays the reward comes first, being scheduled first.
    if (earn && plan.reward) Later<Ad>(core, ad, *plan.reward, earn);
    if (plan.close) Later<Ad>(core, ad, *plan.close, close);
}

class DesktopInterstitial final : public InterstitialAd, public std::enable_shared_from_this<DesktopInterstitial> {
public:
    DesktopInterstitial(std::shared_ptr<Core> core, std::string unit) : core_(std::move(core)), unit_(std::move(unit)) {}
    void LoadAd(const AdRequest& request) override {
        core_->Receive(AdKind::Interstitial, unit_, request);
        StartLoad(core_, *this, AdKind::Interstitial);
    }
    bool IsLoaded() const override { return life.IsLoaded(); }
    void Show() override {
        // Does nothing and raises nothing unless a filled ad is waiting. The empty last argument
        // tells PlayShow that there is no reward.
        if (life.TakeForShow()) PlayShow<DesktopInterstitial>(core_, *this, AdKind::Interstitial, unit_, {});
    }
    void Destroy() override { life.Destroy(); }
    ResponseInfo GetResponseInfo() const override { return life.Response(); }
    AdLife life;

private:
    std::shared_ptr<Core> core_;
    std::string unit_;
};

class DesktopRewarded final : public RewardedAd, public std::enable_shared_from_this<DesktopRewarded> {
public:
    DesktopRewarded(std::shared_ptr<Core> core, std::string unit) : core_(std::move(core)), unit_(std::move(unit)) {}
    void LoadAd(const AdRequest& request) override {
        core_->Receive(AdKind::Rewarded, unit_, request);
        StartLoad(core_, *this, AdKind::Rewarded);
    }
    bool IsLoaded() const override { return life.IsLoaded(); }
    void Show() override {
        if (!life.TakeForShow()) return;
        // Passing a function here is what makes PlayShow treat the ad as rewarded.
        PlayShow<DesktopRewarded>(core_, *this, AdKind::Rewarded, unit_,
                                  [](DesktopRewarded& a) { a.OnUserEarnedReward.Raise(Reward{}); });
    }
    ResponseInfo GetResponseInfo() const override { return life.Response(); }
    AdLife life;

private:
    std::shared_ptr<Core> core_;
    std::string unit_;
};

}  // namespace

// Stays outside the unnamed namespace because Core's banner list already declares it in sdk::ads.
// A banner is not claimed by a show: it is visible while loaded and not hidden, so it appears
// after its load fills even if Show was never called.
class DesktopBanner final : public BannerView, public std::enable_shared_from_this<DesktopBanner> {
public:
    DesktopBanner(std::shared_ptr<Core> core, std::string unit, AdSize size, AdPosition position)
        : core_(std::move(core)), unit_(std::move(unit)), size_(size), position_(position) {}
    void LoadAd(const AdRequest& request) override {
        core_->Receive(AdKind::Banner, unit_, request);
        std::weak_ptr<Core> core = core_;
        // Also refreshes after a failure, so a reload that fails takes the earlier ad off the
        // list. Core is held weakly because this event waits in the worker that Core owns.
        StartLoad(core_, *this, AdKind::Banner, [core] {
            if (auto c = core.lock()) c->RefreshBanners();
        });
    }
    void Show() override { SetHidden(false); }
    void Hide() override { SetHidden(true); }
    void Destroy() override {
        // Destroyed first, so the list built by the posted refresh leaves this banner out.
        life.Destroy();
        core_->RefreshBanners();
    }
    ResponseInfo GetResponseInfo() const override { return life.Response(); }

    std::optional<VisibleBanner> Visible() const {
        std::lock_guard lock(mutex_);
        // IsLoaded is false from the start of a reload until it fills, so a list built in that
        // time omits the banner.
        if (hidden_ || !life.IsLoaded()) return std::nullopt;
        return VisibleBanner{unit_, position_, size_.width, size_.height};
    }
    AdLife life;

private:
    void SetHidden(bool hidden) {
        {
            std::lock_guard lock(mutex_);
            hidden_ = hidden;
        }
        core_->RefreshBanners();
    }

    std::shared_ptr<Core> core_;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    mutable std::mutex mutex_;
    bool hidden_ = false;
};

std::vector<VisibleBanner> DesktopMobileAds::Core::VisibleBanners() const {
    // Collects strong references under Core's mutex and queries the banners after releasing it, so
    // the two locks are not nested here.
    std::vector<std::shared_ptr<DesktopBanner>> all;
    {
        std::lock_guard lock(mutex);
        for (auto& weak : banners) {
            if (auto banner = weak.lock()) all.push_back(banner);
        }
    }
    std::vector<VisibleBanner> visible;
    for (auto& banner : all) {
        if (auto v = banner->Visible()) visible.push_back(*v);
    }
    return visible;
}

DesktopMobileAds::DesktopMobileAds(Host host, DesktopAdsSettings settings)
    : core_(std::make_shared<Core>(std::move(host), std::move(settings))) {
    // Delays count from the clock as the SDK is made, not from its start, until the first frame.
    if (core_->host.gameTime) core_->now = core_->host.gameTime();
    core_->worker = std::make_unique<EventWorker>();
    core_->worker->SetAsynchronous(core_->settings.asynchronous, core_->settings.maxJitterMicroseconds);
    core_->worker->SetWaitsInPage(!core_->host.realTime);
    if (core_->host.everyFrame) {
        // Main thread, once a frame: the clock moves on once the worker has delivered what fell
        // due by the last frame, and (unless asynchronous) the frame waits for what falls due now.
        core_->frameStep = core_->host.everyFrame([weak = std::weak_ptr<Core>(core_)] {
            auto core = weak.lock();
            if (!core) return;
            double now = core->host.gameTime ? core->host.gameTime() : 0.0;
            EventWorker* worker = nullptr;
            {
                // Only the fields are touched under the lock. Advance may block until events have
                // run, and events lock this same mutex, so holding it across that call would
                // deadlock.
                std::lock_guard lock(core->mutex);
                // Set before Advance, so events started from the worker during it count their
                // delays from this frame's clock.
                core->now = now;
                worker = core->worker.get();
            }
            if (worker) worker->Advance(now);  // the worker is reset on the main thread only
        });
    }
}

DesktopMobileAds::~DesktopMobileAds() {
    // The step is removed first, so no later frame advances a worker that is being taken down.
    if (core_->frameStep >= 0 && core_->host.stopEveryFrame) core_->host.stopEveryFrame(core_->frameStep);
    std::unique_ptr<EventWorker> worker;
    {
        std::lock_guard lock(core_->mutex);
        // Leaves null behind, which makes At drop new events from ads that outlive the SDK object
        // and still hold Core.
        worker = std::move(core_->worker);
        core_->presenter = nullptr;
    }
    worker.reset();  // joins the worker outside the lock: its last event may still need it
}

void DesktopMobileAds::Initialize(std::function<void(const InitializationStatus&)> initCompleteAction) {
    bool completes = false;
    double delay = 0.0;
    {
        std::lock_guard lock(core_->mutex);
        // A repeated call ends here and its action is never run. The first call's action is not
        // run either when the settings say that initialization does not complete.
        if (core_->initStarted) return;
        core_->initStarted = true;
        completes = core_->settings.initCompletes;
        delay = core_->settings.initDelay;
    }
    core_->Trace("ad_sdk", {{"step", "start"}});
    if (!completes) return;
    core_->At(delay, [weak = std::weak_ptr<Core>(core_), action = std::move(initCompleteAction)] {
        auto core = weak.lock();
        if (!core) return;
        InitializationStatus status;
        {
            // The adapters are copied so that the callback runs unlocked: it may create a banner,
            // for instance, which locks this mutex.
            std::lock_guard lock(core->mutex);
            status = core->settings.adapters;
        }
        nlohmann::ordered_json adapters = nlohmann::ordered_json::object();
        for (auto& [name, adapter] : status)
            adapters[name] = {{"state", AdapterStateName(adapter.initializationState)}, {"description", adapter.description}};
        core->Trace("ad_sdk", {{"step", "ready"}, {"adapters", adapters}});
        if (action) action(status);
    });
}

void DesktopMobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
    {
        std::lock_guard lock(core_->mutex);
        core_->configuration = configuration;
        core_->configurations.push_back(configuration);
    }
    // Null for an unspecified rating, which is then traced as a JSON null instead of a string.
    const char* rating = MaxAdContentRatingName(configuration.maxAdContentRating);
    core_->Trace("ad_config",
                 {{"childDirected", configuration.tagForChildDirectedTreatment == TagForChildDirectedTreatment::True},
                  {"maxAdContentRating", rating ? nlohmann::ordered_json(rating) : nlohmann::ordered_json()}});
}

void DesktopMobileAds::SetiOSAppPauseOnBackground(bool pause) {
    std::lock_guard lock(core_->mutex);
    core_->pauseOnBackground = pause;
}

// Core is itself the network object, so the reference stays valid at least as long as this SDK
// object.
MediatedNetwork& DesktopMobileAds::AppLovin() { return *core_; }

std::shared_ptr<InterstitialAd> DesktopMobileAds::CreateInterstitialAd(const std::string& adUnitId) {
    return std::make_shared<DesktopInterstitial>(core_, adUnitId);
}

std::shared_ptr<RewardedAd> DesktopMobileAds::CreateRewardedAd(const std::string& adUnitId) {
    return std::make_shared<DesktopRewarded>(core_, adUnitId);
}

std::shared_ptr<BannerView> DesktopMobileAds::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                               AdPosition position) {
    if (size.type == AdSize::Type::SmartBanner) size.height = 50;  // a phone in portrait
    auto banner = std::make_shared<DesktopBanner>(core_, adUnitId, size, position);
    std::lock_guard lock(core_->mutex);
    // Pruning here keeps the list from growing with banners that callers have let go.
    std::erase_if(core_->banners, [](const std::weak_ptr<DesktopBanner>& b) { return b.expired(); });
    core_->banners.push_back(banner);
    return banner;
}

// As the phone SDK sizes it: 15 % of the width, between 50 and 90 dp.
AdSize DesktopMobileAds::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    int widthDp = width == AdSize::FullWidth ? core_->settings.screenWidthDp : width;
    // A width of 320 gives 48, raised to 50; 400 gives 60; 800 gives 120, cut to 90.
    int height = std::clamp(static_cast<int>(std::lround(widthDp * 0.15)), 50, 90);
    // The width goes back as passed: FullWidth stays FullWidth, and the screen's width only serves
    // to work out the height.
    return {AdSize::Type::AnchoredAdaptive, width, height};
}

DesktopAdsSettings DesktopMobileAds::settings() const {
    std::lock_guard lock(core_->mutex);
    return core_->settings;
}

void DesktopMobileAds::SetInitialization(bool completes, double delaySeconds) {
    std::lock_guard lock(core_->mutex);
    // Initialize reads both values once, so a change after its first call has no effect.
    core_->settings.initCompletes = completes;
    core_->settings.initDelay = delaySeconds;
}

void DesktopMobileAds::SetLatency(double seconds) {
    std::lock_guard lock(core_->mutex);
    // Applies to loads that start from now on; those already scheduled keep their due time.
    core_->settings.latency = seconds;
}

void DesktopMobileAds::SetAsynchronous(bool asynchronous) {
    std::lock_guard lock(core_->mutex);
    core_->settings.asynchronous = asynchronous;
    // Takes the worker's mutex while holding Core's, the same order as in At.
    if (core_->worker) core_->worker->SetAsynchronous(asynchronous, core_->settings.maxJitterMicroseconds);
}

void DesktopMobileAds::SetLoadOutcomes(AdKind kind, std::vector<std::string> outcomes) {
    std::lock_guard lock(core_->mutex);
    // Replaces whatever was left in the queue; an empty list makes further loads fill.
    core_->outcomes[static_cast<int>(kind)].assign(outcomes.begin(), outcomes.end());
}

void DesktopMobileAds::SetNextShow(AdKind kind, ShowPlan plan) {
    std::lock_guard lock(core_->mutex);
    // Overwrites a plan not yet used: plans do not queue up as load outcomes do.
    core_->nextShow[static_cast<int>(kind)] = std::move(plan);
}

void DesktopMobileAds::SetPresenter(std::shared_ptr<AdPresenter> presenter) {
    {
        std::lock_guard lock(core_->mutex);
        core_->presenter = presenter;
    }
    // Hands over the current banners at once, since the next refresh comes only with a banner
    // change. The lock is released by now because VisibleBanners takes it.
    if (presenter) presenter->SetBanners(core_->VisibleBanners());
}

std::vector<ReceivedRequest> DesktopMobileAds::receivedRequests() const {
    std::lock_guard lock(core_->mutex);
    // Copied under the lock, so a caller can walk the list while other threads add loads.
    return core_->requests;
}

std::vector<RequestConfiguration> DesktopMobileAds::receivedConfigurations() const {
    std::lock_guard lock(core_->mutex);
    return core_->configurations;
}

RequestConfiguration DesktopMobileAds::requestConfiguration() const {
    std::lock_guard lock(core_->mutex);
    return core_->configuration;
}

std::optional<bool> DesktopMobileAds::iOSAppPauseOnBackground() const {
    std::lock_guard lock(core_->mutex);
    return core_->pauseOnBackground;
}

// Empty until consent has been set, which tells "not asked yet" apart from a refusal.
std::optional<bool> DesktopMobileAds::appLovinConsent() const {
    std::lock_guard lock(core_->mutex);
    return core_->hasUserConsent;
}

std::vector<VisibleBanner> DesktopMobileAds::visibleBanners() const { return core_->VisibleBanners(); }

}  // namespace sdk::ads
