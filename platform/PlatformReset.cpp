/*
 * Clears process-wide state by calling each service's own reset in turn, so what one test leaves
 * behind does not reach the next.
 */
#include "platform/PlatformReset.h"

#include "platform/ads/AdmobController.h"
#include "platform/ads/AdsDebug.h"
#include "platform/ads/AdsManager.h"
#include "platform/services/AnalyticsManager.h"
#include "platform/services/AppReviewManager.h"
#include "platform/services/Haptics.h"
#include "platform/services/NativeAndroidAPI.h"
#include "platform/services/RemoteConfigManager.h"
#include "platform/services/ConsentManager.h"

namespace DorvPlatform {

void ResetForTests() {
    AdsManager::ResetForTests();
    // A static field that outlives any controller object, so it is emptied directly;
    // IsBannerAvailable then answers false.
    AdmobController::admobBannerID.clear();
    AdsDebug::ResetForTests();
    ConsentManager::ResetForTests();
    AnalyticsManager::ResetForTests();
    AppReviewManager::ResetForTests();
    RemoteConfigManager::ResetForTests();
    Android::NativeAndroidAPI::ResetForTests();
    Haptics::ResetForTests();
}

}  // namespace DorvPlatform
