#pragma once
// The user's advertising consent: the stored choice and its version, whether the consent dialog
// is due, the event that tells subscribers of each new choice, and the one report of each choice
// to analytics. Static members only; main thread (LogEvent_ConsentStatus hands itself over to
// the main thread when it is called from another).
#include <functional>
#include <string>

#include "platform/services/ConsentStatus.h"

namespace DorvPlatform {

class ConsentManager {
public:
    using ConsentUpdated = std::function<void(ConsentStatus)>;

    static constexpr int consentVersion = 1;
    static constexpr const char* k_advertisementConsent = "DORV_Consent_Ads";
    static constexpr const char* k_consentVersion = "DORV_Consent_Version";
    static constexpr const char* k_consentWasLogEvent = "DORV_Consent_WasLogEvent";
    // The maker's privacy policy page (a setting).
    static inline std::string PrivacyPolicyUrl = "https://dorv.games/privacy-policy";

    // The stored choice as it is stored; Unset when there is none.
    static ConsentStatus GetAdvertisementConsent();
    // Stores Accept or Deny under the current version, marks it unreported, then tells every
    // subscriber, in the order they subscribed.
    static void SetAdvertisementConsent(bool accept);
    // True unless a choice other than 0 is stored under the current version.
    static bool ShouldShowConsentDialog();
    static std::string GetPrivacyPolicyUrl() { return PrivacyPolicyUrl; }
    // Reports the stored choice to analytics, once per choice.
    static void LogEvent_ConsentStatus();

    // Returns an id for Unsubscribe; an unknown id (or none subscribed) is ignored there.
    static int SubscribeAdvertisementConsentUpdated(ConsentUpdated callback);
    static void UnsubscribeAdvertisementConsentUpdated(int id);

    // Tests: no subscribers, as at process start.
    static void ResetForTests();
};

}  // namespace DorvPlatform
