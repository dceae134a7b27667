#include "platform/PlatformReset.h"

#include "platform/ads/AdsManager.h"
#include "platform/services/AnalyticsManager.h"
#include "platform/services/AppReviewManager.h"
#include "platform/services/NativeAndroidAPI.h"

namespace DorvPlatform {

void ResetForTests() {
    AdsManager::ResetForTests();
    AnalyticsManager::ResetForTests();
    AppReviewManager::ResetForTests();
    Android::NativeAndroidAPI::ResetForTests();
}

}  // namespace DorvPlatform
