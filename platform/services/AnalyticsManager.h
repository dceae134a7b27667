#pragma once
// The only place that sends events to the analytics service. Events are sent only once the
// service has reported that it is usable; until the analytics SDK is wired in, it never does,
// so every event is dropped.
#include "platform/services/ConsentStatus.h"

namespace DorvPlatform {

class AnalyticsManager {
public:
    // Starts the readiness check once.
    static void Initialize();
    // After each completed level, with the new number of levels completed.
    static void LogEvent_LevelComplete(int levelsCompletedCount);
    // After each advertisement shown, with the new stored total.
    static void LogEvent_AdsCount(int adsCount);
    // The stored consent choice, once per choice (from ConsentManager::LogEvent_ConsentStatus).
    static void LogEvent_ConsentStatus(ConsentStatus consentStatus);

    static bool isInitialized() { return initialized; }
    static bool isReady() { return analyticsReady; }

    // Tests: back to the state at process start.
    static void ResetForTests();

private:
    static inline bool initialized = false;
    static inline bool analyticsReady = false;
};

}  // namespace DorvPlatform
