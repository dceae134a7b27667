#include "platform/ads/AdmobController.h"

#include "engine/core/GameObject.h"
#include "engine/device/Application.h"

namespace DorvPlatform {

AdmobController::AdmobController() = default;

AdmobController::~AdmobController() {
    life.End();
    engine::Application::RemoveQuitHold(quitHold);
}

void AdmobController::SetMobileAds(sdk::ads::MobileAds* sdk) { mobileAds = sdk; }

SlotHost AdmobController::Host() const {
    return {[] { return mobileAds.load(); }, [this] { return CreateRequest(); }, log};
}

// Start-up -------------------------------------------------------------------------------------

void AdmobController::Initialize(ConsentStatus newConsent, bool debug) {
    consent = newConsent;
    log.SetDebug(debug);
    if (initialized) return;
    log("Admob Start Initialization");
    textForm = gameObject().name + " (DorvPlatform.AdmobController)";
    sdk::ads::MobileAds* sdk = mobileAds;
    if (sdk) {
        if (newConsent == ConsentStatus::Accept) {
            sdk->AppLovin().SetHasUserConsent(true);
        } else {
            sdk->AppLovin().SetHasUserConsent(false);
            sdk::ads::RequestConfiguration configuration;
            configuration.tagForChildDirectedTreatment = sdk::ads::TagForChildDirectedTreatment::True;
            configuration.maxAdContentRating = sdk::ads::MaxAdContentRating::G;
            sdk->SetRequestConfiguration(configuration);
        }
        sdk->SetiOSAppPauseOnBackground(true);
    }
    interstitial.StartFromLastUnit();
    rewardedVideo.StartFromLastUnit();
    const std::vector<std::string>& interstitialUnits = interstitial.Units();
    const std::vector<std::string>& rewardedUnits = rewardedVideo.Units();
    log("Admob consent: " + ConsentStatusName(newConsent));
    log("Admob Banner ID: " + admobBannerID);
    log(interstitialUnits.empty() ? "Admob Interstitial Ad Units not set"
                                  : "Admob Interstitial ID: " + interstitialUnits[interstitial.UnitIndex()]);
    log(rewardedUnits.empty() ? "Admob Rewarded Ad Units not set"
                              : "Admob Rewarded ID: " + rewardedUnits[rewardedVideo.UnitIndex()]);
    // A quit within the wait for a late reward lets the wait end first, so the reward reaches the
    // record that the quit saves.
    quitHold = engine::Application::AddQuitHold([this] { return checkingReward || rewardedVideo.ShowEnded(); });
    if (sdk) {
        auto complete = life.Guard(this, &AdmobController::InitComplete, nullptr);
        sdk->Initialize([complete](const sdk::ads::InitializationStatus& status) { complete(status); });
    }
    initialized = true;
}

// The SDK's thread: the first loads, the rewarded ad first.
void AdmobController::InitComplete(const void*, const sdk::ads::InitializationStatus& status) {
    log(textForm + " Init Complete: ");
    for (auto& [adapter, state] : status)
        log(adapter + " " + sdk::ads::AdapterStateName(state.initializationState) + " " + state.description);
    if (!rewardedVideo.Units().empty()) rewardedVideo.Load();
    if (!interstitial.Units().empty()) interstitial.Load();
}

void AdmobController::UpdateConsent(ConsentStatus newConsent) {
    consent = newConsent;
    if (sdk::ads::MobileAds* sdk = mobileAds) sdk->AppLovin().SetHasUserConsent(newConsent == ConsentStatus::Accept);
    log("Admob Update consent to " + ConsentStatusName(newConsent));
}

sdk::ads::AdRequest AdmobController::CreateRequest() const {
    sdk::ads::AdRequest::Builder builder;
    if (consent != ConsentStatus::Accept) {
        builder.AddExtra("npa", "1");
        builder.AddExtra("rdp", "1");
        builder.TagForChildDirectedTreatment(true);
    }
    return builder.Build();
}

// A rewarded show, from the ads manager to the game's callback --------------------------------
//
// ShowRewardedAd (main thread) shows the slot's ad and keeps the callback; the slot's handlers on
// the SDK's thread note the reward and, on a close or a failure to show, raise the request that
// LateUpdate takes on the main thread to start RewardedVideoCheckCompleteMethod, which waits up
// to a second for the reward, reloads and calls back.

void AdmobController::ShowRewardedAd(const RewardedAdCompleteMethod& completeMethod) {
    if (!rewardedVideo.Show()) {
        completeMethod(false);
        return;
    }
    delegates.clear();  // a callback still waiting from an earlier show is dropped
    delegates.push_back(completeMethod);
}

void AdmobController::LateUpdate() {
    if (interstitial.TakeReloadRequest()) Invoke(&AdmobController::LoadInterstitial, reloadTime);
    if (rewardedVideo.TakeReloadRequest()) Invoke(&AdmobController::LoadRewardedVideo, reloadTime);
    if (rewardedVideo.TakeShowEnded()) StartCoroutine(RewardedVideoCheckCompleteMethod());
}

// Main thread, after a close or a failure to show: gives the reward event up to about a second to
// arrive, starts the next load, then reports.
engine::Routine AdmobController::RewardedVideoCheckCompleteMethod() {
    checkingReward = true;
    co_await engine::NextFrame();
    log("Admob RewardedVideoCheckCompleteMethod");
    int retry = 0;
    while (!rewardedVideo.RewardEarned() && retry < 10) {
        retry += 1;
        log("Admob RewardedVideoCheckCompleteMethod - waiting for rewardedVideoWatched");
        co_await engine::WaitForSeconds(0.1f);
    }
    rewardedVideo.Load();
    // Taken out before the calls, so a callback that shows the next ad keeps its own callback.
    std::vector<RewardedAdCompleteMethod> waiting = std::move(delegates);
    delegates.clear();
    checkingReward = false;
    for (auto& completeMethod : waiting) completeMethod(rewardedVideo.RewardEarned());
}

// The end --------------------------------------------------------------------------------------

void AdmobController::OnDestroy() {
    life.End();
    engine::Application::RemoveQuitHold(quitHold);
    quitHold = 0;
    interstitial.End();
    rewardedVideo.End();
    HeldAd<sdk::ads::BannerView> lastBanner;
    {
        std::lock_guard lock(mutex);
        lastBanner = std::exchange(banner, {});
    }
    lastBanner.Release();
}

}  // namespace DorvPlatform
