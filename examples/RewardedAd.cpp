// A rewarded ad through the ad SDK stand-in, as a phone runs it: the SDK starts, loads and plays
// the ad on its own worker thread. Its listeners there only set atomic flags; a part's Update on
// the main thread turns the flags into work, so the game's callback always runs on the main
// thread, exactly once per show, with whether the reward was earned.
//
//   example_rewarded_ad    headless: a show before any ad is loaded (no reward at once), a show
//                          watched to its reward, and a show closed before it
//   --asynchronous         the SDK's events come while the main thread plays on, with real-time
//                          jitter, instead of the frame waiting for them (for the thread sanitizer)
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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
// false when no ad is loaded, else once the ad has closed, with true when the reward was earned.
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
        earned_ = false;  // the outcome is settled at the close: a reward raised after it is not counted
        ad_->Show();
    }

    bool loaded() const { return ad_ && ad_->IsLoaded(); }

    // Main thread: the SDK thread's flags become work here.
    void Update() override {
        if (started_.exchange(false)) Load();
        if (failed_.exchange(false)) Load();  // a real game would wait before it tries again
        if (closed_.exchange(false)) {
            Done done = std::move(done_);
            done_ = nullptr;
            Load();  // an ad is shown once; the next show needs a new one
            if (done) done(earned_.exchange(false));
        }
    }

private:
    void Load() {
        ad_ = sdk->CreateRewardedAd("ca-app-pub-3940256099942544/5224354917");  // the network's test unit
        // The listeners run on the SDK's thread: flags only.
        ad_->OnUserEarnedReward.Add([this](const ads::Reward&) { earned_ = true; });
        ad_->OnAdClosed.Add([this] { closed_ = true; });
        ad_->OnAdFailedToShow.Add([this](const ads::AdErrorEventArgs&) { closed_ = true; });
        ad_->OnAdFailedToLoad.Add([this](const ads::AdFailedToLoadEventArgs&) { failed_ = true; });
        ad_->LoadAd(ads::AdRequest::Builder().Build());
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
    Routine Watch() {
        slot->Show([this](bool earned) { Record(earned); });  // nothing loaded yet
        while (!slot->loaded()) co_await NextFrame();
        slot->Show([this](bool earned) { Record(earned); });  // watched to its reward
        while (outcomes.size() < 2 || !slot->loaded()) co_await NextFrame();
        ads::ShowPlan closedEarly;  // the player closes it after one second, before the reward
        closedEarly.close = 1.0;
        closedEarly.reward = std::nullopt;
        sdk->SetNextShow(ads::AdKind::Rewarded, closedEarly);
        slot->Show([this](bool earned) { Record(earned); });
    }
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
    options.seconds = 10.0;
    options.shouldStop = [] { return outcomes.size() == 3; };
    if (HeadlessResult result = RunHeadless(engine, options); result.exitCode != 0) return result.exitCode;

    bool asExpected = outcomes.size() == 3;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        std::printf("show %zu: reward %s, %s\n", i + 1, outcomes[i].earned ? "earned" : "not earned",
                    outcomes[i].onMainThread ? "on the main thread" : "on another thread");
        asExpected = asExpected && outcomes[i].onMainThread && outcomes[i].earned == (i == 1);
    }
    std::printf("game seconds %.2f\n", Time::time);
    return asExpected ? 0 : 1;
}
