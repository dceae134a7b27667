// A rewarded ad through the ad SDK stand-in, as a phone runs it: the SDK starts, loads and plays
// the ad on its own worker thread. Its listeners there only set atomic flags; a part's Update on
// the main thread turns the flags into work, so the game's callback always runs on the main
// thread, exactly once per show, with whether the reward was earned. As in the game, the reward
// is not settled at the close: the network may raise it a little after, so the close starts a
// wait of up to about a second for it before the callback.
//
//   example_rewarded_ad    headless: a show before any ad is loaded (no reward at once), a show
//                          watched to its reward, one closed before it, one whose reward comes
//                          just after the close (earned) and one whose reward comes too late
//   --asynchronous         the SDK's events come while the main thread plays on, with real-time
//                          jitter, instead of the frame waiting for them (for the thread sanitizer)
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "sdk/ads/DesktopMobileAds.h"

using namespace engine;
namespace ads = sdk::ads;

namespace {

// The ad SDK's view of the engine: the game clock and the main thread's hand-over.
sdk::Host EngineHost() {
    sdk::Host host;
    host.gameTime = [] { return Time::time; };
    host.postToMainThread = [](sdk::Host::Work work) { MainThread::Post(std::move(work)); };
    host.everyFrame = [](sdk::Host::Work step) { return MainThread::AddFrameStep(std::move(step)); };
    host.stopEveryFrame = [](int id) { MainThread::RemoveFrameStep(id); };
    return host;
}

// One rewarded ad kept loading or loaded. Show calls `done` on the main thread: at once with
// false when no ad is loaded, else once the ad has closed and the wait for its reward is over,
// with true when the reward was earned.
class RewardedSlot : public Component {
public:
    ads::MobileAds* sdk = nullptr;
    using Done = std::function<void(bool userEarnedReward)>;

    void Start() override {
        sdk->Initialize([this](const ads::InitializationStatus&) { started_ = true; });  // SDK thread
    }

    void Show(Done done) {
        if (!ad_ || !ad_->IsLoaded()) {
            done(false);
            return;
        }
        done_ = std::move(done);
        earned_ = false;
        ad_->Show();
    }

    bool loaded() const { return ad_ && ad_->IsLoaded(); }

    // Main thread: the SDK thread's flags become work here.
    void Update() override {
        if (started_.exchange(false)) Load();
        if (failed_.exchange(false)) Load();  // a real game would wait before it tries again
        if (closed_.exchange(false)) StartCoroutine(SettleTheShow());
    }

private:
    void Load() {
        // The network's test unit. The ad shown before goes with its pointer: the SDK drops its late
        // events, so a reward that missed the wait never counts for the next show.
        ad_ = sdk->CreateRewardedAd("ca-app-pub-3940256099942544/5224354917");
        // The listeners run on the SDK's thread: flags only.
        ad_->OnUserEarnedReward.Add([this](const ads::Reward&) { earned_ = true; });
        ad_->OnAdClosed.Add([this] { closed_ = true; });
        ad_->OnAdFailedToShow.Add([this](const ads::AdErrorEventArgs&) { closed_ = true; });
        ad_->OnAdFailedToLoad.Add([this](const ads::AdFailedToLoadEventArgs&) { failed_ = true; });
        ad_->LoadAd(ads::AdRequest::Builder().Build());
    }

    // After the close: a frame, then ten tenths of a second at most for the reward to arrive;
    // then the next ad is loaded (an ad is shown once) and the show is reported.
    Routine SettleTheShow() {
        co_await NextFrame();
        for (int retry = 0; !earned_ && retry < 10; ++retry) co_await WaitForSeconds(0.1f);
        bool earned = earned_.exchange(false);
        Load();
        Done done = std::exchange(done_, nullptr);
        if (done) done(earned);
    }

    std::shared_ptr<ads::RewardedAd> ad_;
    Done done_;
    std::atomic<bool> started_{false}, failed_{false}, earned_{false}, closed_{false};
};

struct Outcome {
    bool earned;
    bool onMainThread;
};
std::vector<Outcome> outcomes;
// The shows the viewer asks for (see Watch), and which of them earn the reward.
constexpr size_t kShows = 5;
constexpr bool kEarned[kShows] = {false, true, false, true, false};

// Asks for a show at set moments, as a player pressing a "watch an ad" control would.
class Viewer : public Component {
public:
    RewardedSlot* slot = nullptr;
    ads::DesktopMobileAds* sdk = nullptr;

    void Start() override { StartCoroutine(Watch()); }

private:
    void Record(bool earned) {
        outcomes.push_back({earned, MainThread::IsMainThread()});
        Debug::Log(std::string("Rewarded ad done, reward ") + (earned ? "earned" : "not earned"));
    }
    void Show() {
        ++asked_;
        slot->Show([this](bool earned) { Record(earned); });
    }
    // The next show, with its plan, once every show before it was reported and an ad has loaded.
    Routine ShowNext(std::optional<ads::ShowPlan> plan) {
        while (outcomes.size() < asked_ || !slot->loaded()) co_await NextFrame();
        if (plan) sdk->SetNextShow(ads::AdKind::Rewarded, *plan);
        Show();
    }
    static ads::ShowPlan Plan(double close, std::optional<double> reward) {
        ads::ShowPlan plan;
        plan.close = close;
        plan.reward = reward;
        return plan;
    }
    Routine Watch() {
        Show();                                      // nothing loaded yet
        co_await ShowNext(std::nullopt);             // watched to its reward, then closed
        co_await ShowNext(Plan(1.0, std::nullopt));  // closed after a second, before any reward
        co_await ShowNext(Plan(1.0, 1.4));           // the reward comes 0.4 s after the close
        co_await ShowNext(Plan(1.0, 3.0));           // 2 s after it: later than the wait
    }
    size_t asked_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    ads::DesktopAdsSettings settings;
    settings.asynchronous = argc > 1 && std::string(argv[1]) == "--asynchronous";
    Engine engine;
    ads::DesktopMobileAds sdk(EngineHost(), settings);  // destroyed first: its worker ends before the engine
    SceneManager::Register("RewardedAd", 0, [&sdk] {
        GameObject* object = GameObject::Create("Ads");
        auto* slot = object->AddComponent<RewardedSlot>();
        slot->sdk = &sdk;
        auto* viewer = object->AddComponent<Viewer>();
        viewer->slot = slot;
        viewer->sdk = &sdk;
    });
    engine.LoadSceneNow(0);

    HeadlessOptions options;
    options.seconds = 20.0;
    options.shouldStop = [] { return outcomes.size() == kShows; };
    if (HeadlessResult result = RunHeadless(engine, options); result.exitCode != 0) return result.exitCode;

    bool asExpected = outcomes.size() == kShows;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        std::printf("show %zu: reward %s, %s\n", i + 1, outcomes[i].earned ? "earned" : "not earned",
                    outcomes[i].onMainThread ? "on the main thread" : "on another thread");
        asExpected = asExpected && outcomes[i].onMainThread && outcomes[i].earned == kEarned[i];
    }
    std::printf("game seconds %.2f\n", Time::time);
    return asExpected ? 0 : 1;
}
