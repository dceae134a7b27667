#pragma once
// A fixture for the ads manager and its controller on the composed ad SDK stand-in, without a
// scene: the clock can jump (a long frame), and the trace lines of the SDK's thread arrive at the
// next frame, as in the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AdsComposition.h"
#include "engine/core/Time.h"
#include "platform/ads/AdUnits.h"
#include "platform/ads/AdmobController.h"
#include "platform/ads/AdsManager.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace adstest {

using DorvPlatform::AdmobController;
using DorvPlatform::AdsManager;

class AdsTest : public gametest::GameSceneTest {
protected:
    sdk::ads::DesktopMobileAds& StandIn() { return *AdsStandIn(); }
    AdsManager& Ads() { return AdsManager::Instance(); }
    AdmobController& Controller() { return *Ads().controller(); }

    // Starts the ads manager and waits until the SDK is up and both kinds are loaded.
    void Start() {
        Ads().Initialize();
        Step(70);
    }
    // One frame that ends at game time `t` (a long one when `t` is far ahead): the SDK's clock
    // jumps ahead with the game's, so an ad shown meanwhile has played out.
    void FrameAt(double t) {
        double jump = t - gametest::kFrame - engine::Time::time;
        engine::Time::time += jump;
        engine::Time::unscaledTime += jump;
        Step();
    }
    // Frames until game time `t`.
    void RunUntil(double t) {
        while (engine::Time::time + 1e-9 < t) Step();
    }
    double Now() const { return engine::Time::time; }

    // Trace lines of an event whose fields include `fields`.
    std::vector<engine::Trace::Fields> Lines(const std::string& event, const engine::Trace::Fields& fields = {}) const {
        std::vector<engine::Trace::Fields> found;
        for (auto& line : Events(event)) {
            bool match = true;
            if (fields.is_object())
                for (auto& [key, value] : fields.items()) match = match && line.contains(key) && line[key] == value;
            if (match) found.push_back(line);
        }
        return found;
    }
    // The loads of `kind` that the SDK received, in order.
    std::vector<sdk::ads::ReceivedRequest> Requests(const std::string& kind) const {
        std::vector<sdk::ads::ReceivedRequest> found;
        for (auto& request : AdsStandIn()->receivedRequests())
            if (kind == sdk::ads::AdKindName(request.kind)) found.push_back(request);
        return found;
    }
    // The place in the game's unit list of each unit the SDK was asked for, in order (-1: a unit
    // that is not the game's).
    std::vector<int> RequestIndices(const std::string& kind) const {
        const std::vector<std::string>& units =
            kind == "rewarded" ? DorvPlatform::AdUnits::Rewarded : DorvPlatform::AdUnits::Interstitial;
        std::vector<int> indices;
        for (auto& request : Requests(kind)) {
            auto at = std::find(units.begin(), units.end(), request.adUnitId);
            indices.push_back(at == units.end() ? -1 : static_cast<int>(at - units.begin()));
        }
        return indices;
    }
};

}  // namespace adstest
