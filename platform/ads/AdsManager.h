#pragma once
// The game's single entry point to advertising, on a kept scene object "AdsManager" that it
// creates on first use. It starts the ad network controller with the stored consent and passes
// it every later change, starts the remote configuration fetch that may overwrite its seven
// pacing settings, decides by those settings whether an interstitial is shown, shows rewarded
// ads, and counts every ad shown in a stored total. Main thread only.
#include <memory>

#include "engine/core/Component.h"
#include "platform/ads/RewardedAdCompleteMethod.h"
#include "platform/services/ConsentStatus.h"
#include "platform/services/RemoteConfigManager.h"

namespace engine {
class GameObject;
}

namespace DorvPlatform {

class AdmobController;

class AdsManager : public engine::Component, public RemoteConfigConsumer {
public:
    // The pacing settings' values at start, in one place (a test's reset restores them too).
    static constexpr float kDefaultMinimalTimeInterval = 90.0f;
    static constexpr int kDefaultMinimalLevelsCompleted = 2;
    static constexpr float kDefaultTimeInterval_1 = 120.0f;
    static constexpr float kDefaultTimeInterval_2 = 240.0f;
    static constexpr int kDefaultNextLevelInterval_1 = 1;
    static constexpr int kDefaultNextLevelInterval_2 = 1;
    static constexpr int kDefaultCountChangeInterval_1_2 = 4;

    // Pacing settings, process-wide: the defaults at start, overwritten by remote configuration.
    // From any ad to an interstitial, least seconds; least saved level for interstitials.
    static inline float adsMinimalTimeInterval = kDefaultMinimalTimeInterval;
    static inline int adsMinimalLevelsCompleted = kDefaultMinimalLevelsCompleted;
    // From an ad until the time rule may apply: the first, then (once interestrialAdsCount >
    // adsCountChangeInterval_1_2) the second phase's seconds.
    static inline float adsTimeInterval_1 = kDefaultTimeInterval_1;
    static inline float adsTimeInterval_2 = kDefaultTimeInterval_2;
    // Levels after an ad until the level rule applies, in each phase.
    static inline int adsNextLevelInterval_1 = kDefaultNextLevelInterval_1;
    static inline int adsNextLevelInterval_2 = kDefaultNextLevelInterval_2;
    // Interstitials of the first phase.
    static inline int adsCountChangeInterval_1_2 = kDefaultCountChangeInterval_1_2;

    static constexpr const char* k_adsCount = "DORV_AdsManager_AdsCount";

    AdsManager();
    ~AdsManager() override;

    // The single ads manager, created with its kept object on first use.
    static AdsManager& Instance();

    // Starts the ad services once; later calls do nothing.
    void Initialize();
    // Reads the seven pacing settings from the remote configuration (a missing key keeps its value).
    void SetRemoteConfigurationToSettings() override;
    // The pacing decision: shows an interstitial when every rule allows one, else nothing.
    void ShowInterstitialAd();
    // Started, and an interstitial is loaded (no pacing rule).
    bool IsInterstitialAdReady() const;
    // Started, and a rewarded advertisement is loaded.
    bool IsRewardedAdReady() const;
    // Shows a rewarded advertisement; completeMethod receives the outcome exactly once, on the
    // main thread: at once with false when none can be shown.
    void ShowRewardedAd(const RewardedAdCompleteMethod& completeMethod);
    // The stored total of advertisements shown on this installation (0 when none).
    static int GetAdsCountTotal();

    // An interstitial or rewarded ad is on the screen now (the bot waits while one is, and the
    // game is paused).
    static bool IsShowingFullScreenAd();

    bool isInitialized() const { return initialized; }
    AdmobController* controller() const { return adController; }
    // Called when its object is destroyed (the end of the engine, in tests).
    void OnDestroy() override;
    // Tests: the instance, the started flag and the pacing settings as at process start.
    static void ResetForTests();

    bool debug = false;  // the ads manager's, the ad controller's and the ad debug log's lines
    int nextAdLevel = 1;
    float nextAdTime = 120.0f;
    float lastAdTime = 0.0f;
    int interestrialAdsCount = 0;

private:
    void UpdateNextAdTime();
    void LogEvent_ShowAd();
    void UpdateUserConsent(ConsentStatus consent);

    AdmobController* adController = nullptr;
    int pauseSource = 0;
    std::unique_ptr<RemoteConfigManager> remoteConfigManager;

    static inline AdsManager* instance = nullptr;
    static inline engine::GameObject* go = nullptr;
    static inline bool initialized = false;
};

}  // namespace DorvPlatform
