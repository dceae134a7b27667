#pragma once
// The ad controller's debug lines and trace lines. Debug lines go to the engine's log and the ad
// debug log while the switch that the ads manager gives the controller is on. Any thread.
#include <atomic>
#include <string>

#include "sdk/ads/MobileAds.h"

namespace DorvPlatform {

class AdmobLog {
public:
    void SetDebug(bool on) { debug = on; }
    bool On() const { return debug.load(); }
    // Writes `line` while the switch is on.
    void operator()(const std::string& line) const;

private:
    std::atomic<bool> debug{false};
};

// What happened to an ad of `kind` ("interstitial", "rewarded", "banner") at unit `index` (-1:
// none), with the SDK's message when there is one.
void TraceAdEvent(const char* kind, const char* event, int index, const std::string* message = nullptr);
// A load of `kind` at `unit` with the request as it goes to the SDK.
void TraceAdRequest(const char* kind, int index, const std::string& unit, const sdk::ads::AdRequest& request);
void TraceAdShow(const char* kind, int index);

}  // namespace DorvPlatform
