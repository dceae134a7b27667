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

void AnalyticsManager::ResetForTests() {
    initialized = false;
    analyticsReady = false;
}

}  // namespace DorvPlatform
