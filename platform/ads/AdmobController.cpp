#include "platform/ads/AdmobController.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "platform/ads/AdsDebug.h"
#include "platform/ads/AdsManager.h"

namespace DorvPlatform {

namespace {
std::string Text(int number) { return std::to_string(number); }
}  // namespace

AdmobController::AdmobController() : life(std::make_shared<Life>()) { life->self = this; }

AdmobController::~AdmobController() { life->End(); }

void AdmobController::SetMobileAds(sdk::ads::MobileAds* sdk) { mobileAds = sdk; }

void AdmobController::Log(const std::string& line) const {
    if (!debug) return;
    engine::Debug::Log(line);
    AdsDebug::Log(line);
}

void AdmobController::TraceEvent(const char* kind, const char* event, int index, const std::string* message) const {
    // "event" names the line itself, so what happened to the ad goes in "type".
    engine::Trace::Fields fields = {{"kind", kind}, {"type", event}};
    fields["index"] = index >= 0 ? engine::Trace::Fields(index) : engine::Trace::Fields();
    if (message) fields["message"] = *message;
    engine::Trace::Emit("ad_event", fields);
}

void AdmobController::TraceRequest(const char* kind, int index, const std::string& unit,
                                   const sdk::ads::AdRequest& request) const {
    engine::Trace::Fields extras = engine::Trace::Fields::object();
    for (auto& [key, value] : request.extras()) extras[key] = value;
    engine::Trace::Fields fields = {{"kind", kind}};
    fields["index"] = index >= 0 ? engine::Trace::Fields(index) : engine::Trace::Fields();
    fields["unit"] = unit;
    fields["extras"] = extras;
    fields["childDirected"] = request.childDirected().value_or(false);
    engine::Trace::Emit("ad_request", fields);
}

// Start-up -------------------------------------------------------------------------------------

void AdmobController::Initialize(ConsentStatus newConsent) {
    AdsManager& ads = AdsManager::Instance();
    consent = newConsent;
    debug = ads.debug;
    if (initialized) return;
    Log("Admob Start Initialization");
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
    int interstitialIndex = static_cast<int>(interstitialAdUnits.size()) - 1;
    int rewardedIndex = static_cast<int>(rewardedAdUnits.size()) - 1;
    {
        std::lock_guard lock(mutex);
        interstitialAdUnitIndex = interstitialIndex;
        rewardedAdUnitIndex = rewardedIndex;
    }
    Log("Admob consent: " + ConsentStatusName(newConsent));
    Log("Admob Banner ID: " + admobBannerID);
    Log(interstitialAdUnits.empty() ? "Admob Interstitial Ad Units not set"
                                    : "Admob Interstitial ID: " + interstitialAdUnits[interstitialIndex]);
    Log(rewardedAdUnits.empty() ? "Admob Rewarded Ad Units not set" : "Admob Rewarded ID: " + rewardedAdUnits[rewardedIndex]);
    if (sdk) {
        auto complete = Guard(&AdmobController::InitComplete, nullptr);
        sdk->Initialize([complete](const sdk::ads::InitializationStatus& status) { complete(status); });
    }
    initialized = true;
}

// The SDK's thread: the first loads, the rewarded ad first.
void AdmobController::InitComplete(const void*, const sdk::ads::InitializationStatus& status) {
    Log(textForm + " Init Complete: ");
    for (auto& [adapter, state] : status)
        Log(adapter + " " + sdk::ads::AdapterStateName(state.initializationState) + " " + state.description);
    if (!rewardedAdUnits.empty()) LoadRewardedVideo();
    if (!interstitialAdUnits.empty()) LoadInterstitial();
}

void AdmobController::UpdateConsent(ConsentStatus newConsent) {
    consent = newConsent;
    if (sdk::ads::MobileAds* sdk = mobileAds) sdk->AppLovin().SetHasUserConsent(newConsent == ConsentStatus::Accept);
    Log("Admob Update consent to " + ConsentStatusName(newConsent));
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

std::string AdmobController::ConvertFailedToLoadErrorMessage(const std::string& Message) {
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(Message.begin(), Message.end(), space);
    auto end = std::find_if_not(Message.rbegin(), std::make_reverse_iterator(begin), space).base();
    std::string code(begin, end);
    for (char& c : code) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (c == ' ') c = '_';
    }
    return code;
}

// The per-frame step ------------------------------------------------------------------------------

void AdmobController::LateUpdate() {
    if (interstitialFailedToLoad.exchange(false)) Invoke(&AdmobController::LoadInterstitial, reloadTime);
    if (rewardedVideoFailedToLoad.exchange(false)) Invoke(&AdmobController::LoadRewardedVideo, reloadTime);
    if (rewardedVideoStartCheckCompleteMethod.exchange(false)) StartCoroutine(RewardedVideoCheckCompleteMethod());
}

void AdmobController::OnDestroy() {
    life->End();
    Held<sdk::ads::InterstitialAd> lastInterstitial;
    Held<sdk::ads::RewardedAd> lastRewarded;
    Held<sdk::ads::BannerView> lastBanner;
    {
        std::lock_guard lock(mutex);
        lastInterstitial = std::exchange(interstitial, {});
        lastRewarded = std::exchange(rewardedVideo, {});
        lastBanner = std::exchange(banner, {});
    }
    Release(lastInterstitial, true);
    Release(lastRewarded, false);
    Release(lastBanner, true);
}

bool AdmobController::FallBackOrRetry(const std::string& message, int& index, int unitCount, int& retries,
                                      std::atomic<bool>& retryFlag, const char* retryLine) {
    std::string code = ConvertFailedToLoadErrorMessage(message);
    bool nextUnit = code == ERROR_CODE_INTERNAL_ERROR || code == ERROR_CODE_INVALID_REQUEST || code == ERROR_CODE_NO_FILL;
    if (index >= 1 && nextUnit) {
        index -= 1;
        return true;
    }
    if (index == 0) index = unitCount - 1;
    if (retries >= maxRetryCount) return false;
    retries += 1;
    Log(retryLine + Text(retries));
    retryFlag = true;
    return false;
}

// Read-only views -------------------------------------------------------------------------------

int AdmobController::GetInterstitialAdUnitIndex() const {
    std::lock_guard lock(mutex);
    return interstitialAdUnitIndex;
}
int AdmobController::GetRewardedAdUnitIndex() const {
    std::lock_guard lock(mutex);
    return rewardedAdUnitIndex;
}
int AdmobController::GetCurrentRetryInterstitial() const {
    std::lock_guard lock(mutex);
    return currentRetryInterstitial;
}
int AdmobController::GetCurrentRetryRewardedVideo() const {
    std::lock_guard lock(mutex);
    return currentRetryRewardedVideo;
}
bool AdmobController::IsBannerLoaded() const {
    std::lock_guard lock(mutex);
    return bannerLoaded;
}
bool AdmobController::GetForceReload() const {
    std::lock_guard lock(mutex);
    return forceReload;
}

}  // namespace DorvPlatform
