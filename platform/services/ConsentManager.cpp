/*
 * Keeps the advertisement consent in the preference store: the choice, the version of the question
 * it answered, and a mark for having been reported. SetAdvertisementConsent() writes all of these
 * before it tells the subscribers, and LogEvent_ConsentStatus() later reports the choice once. A
 * change of consentVersion makes the dialog due again for players who have already answered.
 */
#include "platform/services/ConsentManager.h"

#include <utility>

#include "engine/core/CallbackList.h"
#include "engine/core/MainThread.h"
#include "engine/core/Trace.h"
#include "engine/device/PlayerPrefs.h"
#include "platform/services/AnalyticsManager.h"

namespace DorvPlatform {

namespace {
engine::CallbackList<void(ConsentStatus)> onAdvertisementConsentUpdated;

using engine::PlayerPrefs;
}  // namespace

ConsentStatus ConsentManager::GetAdvertisementConsent() {
    if (!PlayerPrefs::HasKey(k_advertisementConsent)) return ConsentStatus::Unset;
    return static_cast<ConsentStatus>(PlayerPrefs::GetInt(k_advertisementConsent, 0));
}

void ConsentManager::SetAdvertisementConsent(bool accept) {
    ConsentStatus status = accept ? ConsentStatus::Accept : ConsentStatus::Deny;
    PlayerPrefs::SetInt(k_advertisementConsent, static_cast<int>(status));
    PlayerPrefs::SetInt(k_consentVersion, consentVersion);
    // Clears the mark, so the next report sends this choice even if an earlier one was already
    // sent.
    PlayerPrefs::SetInt(k_consentWasLogEvent, 0);
    engine::Trace::Emit("consent", {{"status", ConsentStatusName(status)}});
    // Those subscribed as the choice came: a subscriber may subscribe or leave while being told.
    onAdvertisementConsentUpdated.Call(status);
}

bool ConsentManager::ShouldShowConsentDialog() {
    if (!PlayerPrefs::HasKey(k_advertisementConsent)) return true;
    if (!PlayerPrefs::HasKey(k_consentVersion)) return true;
    if (PlayerPrefs::GetInt(k_advertisementConsent, 0) == 0) return true;
    // Any difference counts, higher or lower: with 2 stored and 3 current the question is due
    // again, though the old choice can still be read.
    return PlayerPrefs::GetInt(k_consentVersion, 0) != consentVersion;
}

void ConsentManager::LogEvent_ConsentStatus() {
    // The analytics service calls this from its readiness continuation, on a worker thread; the
    // preference store belongs to the main thread.
    if (!engine::MainThread::IsMainThread()) {
        engine::MainThread::Post([] { LogEvent_ConsentStatus(); });
        return;
    }
    if (PlayerPrefs::GetInt(k_consentWasLogEvent, 0) != 0) return;
    // Set before sending, so when two reports have been posted to the main thread, the second
    // finds the mark and returns.
    PlayerPrefs::SetInt(k_consentWasLogEvent, 1);
    AnalyticsManager::LogEvent_ConsentStatus(static_cast<ConsentStatus>(PlayerPrefs::GetInt(k_advertisementConsent, 0)));
}

int ConsentManager::SubscribeAdvertisementConsentUpdated(ConsentUpdated callback) {
    return onAdvertisementConsentUpdated.Add(std::move(callback));
}

void ConsentManager::UnsubscribeAdvertisementConsentUpdated(int id) { onAdvertisementConsentUpdated.Remove(id); }

void ConsentManager::ResetForTests() { onAdvertisementConsentUpdated.Clear(); }

}  // namespace DorvPlatform
