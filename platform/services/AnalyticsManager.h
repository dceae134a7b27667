#pragma once
// The only place that sends events to the analytics service. It starts the analytics SDK once;
// events are sent only after the SDK's dependency check has reported it usable, and are dropped
// before that (and for the whole run when the check fails).
#include <atomic>
#include <string>

#include "platform/services/ConsentStatus.h"

namespace sdk::analytics {
class Analytics;
}

namespace DorvPlatform {

class AnalyticsManager {
public:
    // Starts the SDK's dependency check once. Its continuation runs on the SDK's worker thread:
    // it sets analyticsReady and hands the consent report to the main thread.
    static void Initialize();
    // After each completed level, with the new number of levels completed.
    static void LogEvent_LevelComplete(int levelsCompletedCount);
    // After each advertisement shown, with the new stored total.
    static void LogEvent_AdsCount(int adsCount);
    // The stored consent choice, once per choice (from ConsentManager::LogEvent_ConsentStatus).
    static void LogEvent_ConsentStatus(ConsentStatus consentStatus);
    // The store's review dialog has finished.
    static void LogEvent_ShowReviewDialog();
    // A hat was bought.
    static void LogEvent_BuyHat(const std::string& hatId, int price);

    static bool isInitialized() { return initialized; }
    static bool isReady() { return analyticsReady.load(); }

    // The composition hands in the SDK (null takes it away).
    static void SetSdk(sdk::analytics::Analytics* analytics);

    // Tests: back to the state at process start.
    static void ResetForTests();

private:
    static inline bool initialized = false;                // main thread only
    static inline std::atomic<bool> analyticsReady = false;  // set once, by the worker thread
    static inline sdk::analytics::Analytics* sdk = nullptr;
};

}  // namespace DorvPlatform
