#include "platform/ads/AdsManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/device/PlayerPrefs.h"

namespace DorvPlatform {

AdsManager& AdsManager::Instance() {
    if (!instance || !go || go->destroyed()) {
        go = engine::GameObject::Create("AdsManager");
        engine::DontDestroyOnLoad(go);
        instance = go->AddComponent<AdsManager>();
    }
    return *instance;
}

void AdsManager::Initialize() {
    if (initialized) return;
    // The ad network controller, the consent subscription and the remote configuration fetch
    // join here once they exist.
    initialized = true;
    if (debug) engine::Debug::Log("AdsManager - Initialize end");
}

// Without the ad network controller no interstitial is ever loaded, so the pacing decision
// always ends at its second test.
void AdsManager::ShowInterstitialAd() {}

bool AdsManager::IsRewardedAdReady() const { return false; }

// Nothing can be shown: the outcome is "no reward", reported before returning.
void AdsManager::ShowRewardedAd(const RewardedAdCompleteMethod& completeMethod) {
    if (completeMethod) completeMethod(false);
}

int AdsManager::GetAdsCountTotal() { return engine::PlayerPrefs::GetInt(k_adsCount, 0); }

void AdsManager::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    go = nullptr;
}

void AdsManager::ResetForTests() {
    instance = nullptr;
    go = nullptr;
    initialized = false;
}

}  // namespace DorvPlatform
