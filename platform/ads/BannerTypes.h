#pragma once
// Where a banner sits and which size it asks of the ad SDK.
#include <cstdint>

namespace DorvPlatform {

enum class BannerPosition : int32_t { TOP = 0, BOTTOM = 1 };

enum class BannerType : int32_t {
    Banner = 0,       // the SDK's standard banner
    SmartBanner = 1,  // screen-wide, height chosen by the SDK
    Adaptive = 2,     // anchored adaptive for the current orientation, as wide as the screen
};

}  // namespace DorvPlatform
