#include "platform/PlatformReset.h"

#include "platform/ads/AdsManager.h"
#include "platform/services/AnalyticsManager.h"
#include "platform/services/AppReviewManager.h"
#include "platform/services/NativeAndroidAPI.h"
#include "platform/services/RemoteConfigManager.h"

namespace DorvPlatform {

void ResetForTests() {
    AdsManager::ResetForTests();
    AnalyticsManager::ResetForTests();
    AppReviewManager::ResetForTests();
    RemoteConfigManager::ResetForTests();
    Android::NativeAndroidAPI::ResetForTests();
}

}  // namespace DorvPlatform
