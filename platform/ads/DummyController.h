#pragma once
// The ad controller's operations without any ad network: nothing is ever ready, and a rewarded
// request is answered at once with no reward. For builds and tests that must run offline.
#include "engine/core/Component.h"
#include "platform/ads/RewardedAdCompleteMethod.h"
#include "platform/services/ConsentStatus.h"

namespace DorvPlatform {

class DummyController : public engine::Component {
public:
    // Takes the ads manager's debug switch; the first call logs a start line when it is on.
    void Initialize(ConsentStatus consent, bool debug);
    void UpdateConsent(ConsentStatus consent);
    bool IsInterstitialAdReady() const { return false; }
    void ShowInterstitialAd() {}
    bool IsRewardedAdReady() const { return false; }
    void ShowRewardedAd(const RewardedAdCompleteMethod& completeMethod) { completeMethod(false); }

    bool debug = false;
    bool initialized = false;
};

}  // namespace DorvPlatform
