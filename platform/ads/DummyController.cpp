/*
 * Keeps a debug switch and a started flag, and turns start and consent calls into debug lines
 * while the switch is on.
 */
#include "platform/ads/DummyController.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "platform/ads/AdsDebug.h"

namespace DorvPlatform {

void DummyController::Initialize(ConsentStatus, bool debugSwitch) {
    // Taken before the early return, so a repeated call can still change it.
    debug = debugSwitch;
    if (initialized) return;
    initialized = true;
    if (debug) engine::Debug::Log(gameObject().name + " (DorvPlatform.DummyController) Initialize");
}

void DummyController::UpdateConsent(ConsentStatus consent) {
    if (!debug) return;
    std::string line = "DummyController - Update consent to " + ConsentStatusName(consent);
    engine::Debug::Log(line);
    AdsDebug::Log(line);
}

}  // namespace DorvPlatform
