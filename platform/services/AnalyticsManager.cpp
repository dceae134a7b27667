#include "platform/services/AnalyticsManager.h"

namespace DorvPlatform {

void AnalyticsManager::Initialize() {
    if (initialized) return;
    initialized = true;
    // The SDK's dependency check starts here once the analytics stand-in exists; until then
    // nothing ever reports readiness.
}

void AnalyticsManager::LogEvent_LevelComplete(int /*levelsCompletedCount*/) {
    if (!analyticsReady) return;
}

void AnalyticsManager::LogEvent_AdsCount(int /*adsCount*/) {
    if (!analyticsReady) return;
}

void AnalyticsManager::LogEvent_ConsentStatus(ConsentStatus /*consentStatus*/) {
    if (!analyticsReady) return;
}

void AnalyticsManager::ResetForTests() {
    initialized = false;
    analyticsReady = false;
}

}  // namespace DorvPlatform
