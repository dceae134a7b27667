/*
 * Puts each pulse behind two conditions, the device's ability and the player's stored switch, then
 * traces it before passing it to the engine.
 */
#include "platform/services/Haptics.h"

#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/device/PlayerPrefs.h"

namespace DorvPlatform {

// The switch is stored inverted, and any value other than 1 reads as on.
bool Haptics::IsEnabled() { return engine::PlayerPrefs::GetInt(k_hapticsOff) != 1; }

void Haptics::SetEnabled(bool enabled) {
    engine::PlayerPrefs::SetInt(k_hapticsOff, enabled ? 0 : 1);  // on the disk a frame or two later, off the frame
}

bool Haptics::DeviceVibrates() { return s_deviceVibrates && engine::Application::CanVibrate(); }

void Haptics::Vibrate(const std::string& what, int milliseconds) {
    if (!DeviceVibrates() || !IsEnabled()) return;
    engine::Trace::Emit("vibrate", {{"what", what}, {"ms", milliseconds}});
    engine::Application::Vibrate(milliseconds);
}

}  // namespace DorvPlatform
