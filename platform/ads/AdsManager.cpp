/*
 * Holds back or lets through full-screen ads by elapsed time and by the session's level counts.
 * Initialize must run before any ad can be shown: it adds the controller that both readiness
 * checks ask. An interstitial request passes through the pacing rules, while a rewarded request
 * needs only a loaded ad. Both then take the same path, which sets the next thresholds, raises the
 * stored total and hands over to the controller, so a rewarded ad also delays the next
 * interstitial.
 */
#include "platform/ads/AdsManager.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Pause.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/PlayerPrefs.h"
#include "platform/GameStats.h"
#include "platform/ads/AdmobController.h"
#include "platform/services/AnalyticsManager.h"
#include "platform/services/AppReviewManager.h"
#include "platform/services/ConsentManager.h"

namespace DorvPlatform {

namespace {
float Now() { return engine::Time::timeSinceStartup(); }

// Stream formatting drops trailing zeros, so 90.0f becomes "90".
template <class T>
std::string Text(T value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
}  // namespace

// A full-screen ad covers the game as another app would: the game pauses while one is shown.
AdsManager::AdsManager()
    : pauseSource(engine::Pause::AddSource("full_screen_ad", [this] {
          // The source is registered before Initialize creates the controller, hence the null
          // check.
          return adController && adController->IsShowingFullScreenAd();
      })) {}

// The pause source's callback captures this object, so it must be removed before the object goes.
AdsManager::~AdsManager() { engine::Pause::RemoveSource(pauseSource); }

AdsManager& AdsManager::Instance() {
    // The object can be destroyed from outside, so its state is checked as well as the pointers.
    if (!instance || !go || go->destroyed()) {
        go = engine::GameObject::Create("AdsManager");
        engine::DontDestroyOnLoad(go);
        instance = go->AddComponent<AdsManager>();
    }
    return *instance;
}

void AdsManager::Initialize() {
    if (initialized) return;
    adController = go->AddComponent<AdmobController>();
    adController->Initialize(ConsentManager::GetAdvertisementConsent(), debug);
    // The consumers of the remote configuration, in the order they read it.
    remoteConfigManager =
        std::make_unique<RemoteConfigManager>(std::vector<RemoteConfigConsumer*>{this, &AppReviewManager::RemoteSettings()});
    remoteConfigManager->FetchRemoteConfiguration();
    // Never removed: the ads manager lives as long as the process.
    ConsentManager::SubscribeAdvertisementConsentUpdated([](ConsentStatus consent) {
        // Goes through the static pointer, which OnDestroy clears, so a consent change after that
        // reaches no dead object.
        if (instance) instance->UpdateUserConsent(consent);
    });
    initialized = true;
    if (debug) engine::Debug::Log("AdsManager - Initialize end");
}

void AdsManager::SetRemoteConfigurationToSettings() {
    // What each key gives, however large; never a negative count or interval (docs/remote-settings.md).
    adsMinimalTimeInterval = RemoteConfigManager::GetSeconds("adsMinimalTimeInterval", adsMinimalTimeInterval);
    adsMinimalLevelsCompleted = RemoteConfigManager::GetCount("adsMinimalLevelsCompleted", adsMinimalLevelsCompleted);
    // The intervals from here on are used only when an ad sets the next thresholds. A nextAdTime
    // or nextAdLevel already computed stays as it is, while the two minimums above apply from the
    // next request.
    adsTimeInterval_1 = RemoteConfigManager::GetSeconds("adsTimeInterval_1", adsTimeInterval_1);
    adsTimeInterval_2 = RemoteConfigManager::GetSeconds("adsTimeInterval_2", adsTimeInterval_2);
    adsNextLevelInterval_1 = RemoteConfigManager::GetCount("adsNextLevelInterval_1", adsNextLevelInterval_1);
    adsNextLevelInterval_2 = RemoteConfigManager::GetCount("adsNextLevelInterval_2", adsNextLevelInterval_2);
    adsCountChangeInterval_1_2 = RemoteConfigManager::GetCount("adsCountChangeInterval_1_2", adsCountChangeInterval_1_2);
    if (!debug) return;
    engine::Debug::Log("+++ SetRemoteConfigurationToSettings  +++++++");
    engine::Debug::Log("adsMinimalTimeInterval = " + Text(adsMinimalTimeInterval));
    engine::Debug::Log("adsMinimalLevelsCompleted = " + Text(adsMinimalLevelsCompleted));
    engine::Debug::Log("adsTimeInterval_1 = " + Text(adsTimeInterval_1));
    engine::Debug::Log("adsTimeInterval_2 = " + Text(adsTimeInterval_2));
    engine::Debug::Log("adsNextLevelInterval_1 = " + Text(adsNextLevelInterval_1));
    engine::Debug::Log("adsNextLevelInterval_2 = " + Text(adsNextLevelInterval_2));
    engine::Debug::Log("adsCountChangeInterval_1_2 = " + Text(adsCountChangeInterval_1_2));
}

void AdsManager::ShowInterstitialAd() {
    float now = Now();
    int C = GameStats::GetLevelsCompletedSessionCount();
    int F = GameStats::GetLevelsFailedSessionCount();
    int level = GameStats::GetLevelsCompletedCount();
    bool loaded = IsInterstitialAdReady();
    // The decision is kept as a value so that refused requests are traced too, with the counts
    // that led to the refusal.
    bool shown = [&] {
        if (!initialized || !loaded) return false;
        if (level < adsMinimalLevelsCompleted) return false;
        // A lastAdTime of 0 means no ad yet, so this rule cannot delay the first one. With the
        // default 90 s, an ad at 200 s blocks interstitials until 290 s.
        if (lastAdTime > 0.0f && now - lastAdTime < adsMinimalTimeInterval) return false;
        // The 10 seconds are a fixed grace on the time rule, not a setting.
        bool due = C >= nextAdLevel || (now >= nextAdTime + 10.0f && C >= 2) || (now >= nextAdTime + 10.0f && F >= 3);
        // For example, with the defaults, an interstitial at 300 s with C = 3 in the first phase
        // sets nextAdLevel to 4 and nextAdTime to 420. The next is due at C = 4, or from 430 s
        // even without another level, since C is already at least 2.
        return due;
    }();
    engine::Trace::Emit("interstitial_request",
                        {{"C", C}, {"F", F}, {"level", level}, {"loaded", loaded}, {"shown", shown}});
    if (!shown) return;
    // Counted before UpdateNextAdTime, which picks the phase from this number. With the default
    // limit of 4, the fifth interstitial is the first to set the second phase's intervals.
    interestrialAdsCount += 1;
    UpdateNextAdTime();
    LogEvent_ShowAd();
    adController->ShowInterstitialAd();
}

void AdsManager::UpdateNextAdTime() {
    float now = Now();
    int C = GameStats::GetLevelsCompletedSessionCount();
    lastAdTime = now;
    bool second = interestrialAdsCount > adsCountChangeInterval_1_2;
    // A huge interval (a rule switched off remotely) saturates: the rule is never due, and the
    // sum never wraps round to a time or a level already passed.
    nextAdTime = std::min(now + (second ? adsTimeInterval_2 : adsTimeInterval_1), std::numeric_limits<float>::max());
    // The sum is made in long long, since an int sum could overflow before the limit is applied.
    nextAdLevel = static_cast<int>(std::min<long long>(
        static_cast<long long>(C) + (second ? adsNextLevelInterval_2 : adsNextLevelInterval_1), std::numeric_limits<int>::max()));
}

void AdsManager::LogEvent_ShowAd() {
    int total = engine::PlayerPrefs::GetInt(k_adsCount, 0) + 1;
    engine::PlayerPrefs::SetInt(k_adsCount, total);
    engine::Trace::Emit("ads_count", {{"total", total}});
    AnalyticsManager::LogEvent_AdsCount(total);
}

bool AdsManager::IsInterstitialAdReady() const { return initialized && adController && adController->IsInterstitialAdReady(); }

bool AdsManager::IsRewardedAdReady() const { return initialized && adController && adController->IsRewardedAdReady(); }

void AdsManager::ShowRewardedAd(const RewardedAdCompleteMethod& completeMethod) {
    // Every outcome the caller gets is in the trace.
    RewardedAdCompleteMethod traced = [completeMethod](bool userEarnedReward) {
        engine::Trace::Emit("rewarded_callback", {{"earned", userEarnedReward}});
        // An empty completeMethod is accepted. The lambda holds its own copy because the outcome
        // can come after the caller's reference has ended.
        if (completeMethod) completeMethod(userEarnedReward);
    };
    if (!IsRewardedAdReady()) {
        // The caller is answered before this call returns, and neither the pacing nor the total
        // changes.
        traced(false);
        return;
    }
    // interestrialAdsCount is left alone, so rewarded ads restart the waiting times but never
    // bring the second phase nearer.
    UpdateNextAdTime();
    LogEvent_ShowAd();
    adController->ShowRewardedAd(traced);
}

int AdsManager::GetAdsCountTotal() { return engine::PlayerPrefs::GetInt(k_adsCount, 0); }

bool AdsManager::IsShowingFullScreenAd() {
    // Reads the pointer instead of calling Instance, so asking does not create the manager.
    return instance && instance->adController && instance->adController->IsShowingFullScreenAd();
}

void AdsManager::UpdateUserConsent(ConsentStatus consent) {
    if (adController) adController->UpdateConsent(consent);
}

void AdsManager::OnDestroy() {
    // Only the current manager clears the statics; an older object destroyed late must not wipe
    // its successor's.
    if (instance != this) return;
    instance = nullptr;
    go = nullptr;
}

// The stored ad total is kept, and the thresholds and the interstitial count start afresh with the
// next object that Instance creates.
void AdsManager::ResetForTests() {
    instance = nullptr;
    go = nullptr;
    initialized = false;
    adsMinimalTimeInterval = kDefaultMinimalTimeInterval;
    adsMinimalLevelsCompleted = kDefaultMinimalLevelsCompleted;
    adsTimeInterval_1 = kDefaultTimeInterval_1;
    adsTimeInterval_2 = kDefaultTimeInterval_2;
    adsNextLevelInterval_1 = kDefaultNextLevelInterval_1;
    adsNextLevelInterval_2 = kDefaultNextLevelInterval_2;
    adsCountChangeInterval_1_2 = kDefaultCountChangeInterval_1_2;
}

}  // namespace DorvPlatform
