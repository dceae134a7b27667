#pragma once
// The game's single entry point to advertising. It lives on a kept scene object "AdsManager"
// that it creates on first use. Until the ad network controller exists, no advertisement is
// ever loaded: nothing is shown and rewarded requests answer "no reward" at once.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace DorvPlatform {

// The outcome of a rewarded advertisement: called exactly once per request, on the main thread.
using RewardedAdCompleteMethod = std::function<void(bool userEarnedReward)>;

class AdsManager : public engine::Component {
public:
    // The single ads manager, created with its kept object on first use.
    static AdsManager& Instance();

    // Starts the ad services once; later calls do nothing.
    void Initialize();
    bool isInitialized() const { return initialized; }

    // Shows an interstitial when the pacing rules allow one; with nothing loaded, never.
    void ShowInterstitialAd();
    // Started, and a rewarded advertisement is loaded.
    bool IsRewardedAdReady() const;
    // Shows a rewarded advertisement; with none loaded, calls completeMethod(false) before returning.
    void ShowRewardedAd(const RewardedAdCompleteMethod& completeMethod);

    // The stored total of advertisements shown on this installation (0 when none).
    static int GetAdsCountTotal();

    static constexpr const char* k_adsCount = "DORV_AdsManager_AdsCount";

    // Called when its object is destroyed (the end of the engine, in tests).
    void OnDestroy() override;

    // Tests: forget the instance and the started flag, as at process start.
    static void ResetForTests();

    bool debug = false;

private:
    static inline AdsManager* instance = nullptr;
    static inline engine::GameObject* go = nullptr;
    static inline bool initialized = false;
};

}  // namespace DorvPlatform
