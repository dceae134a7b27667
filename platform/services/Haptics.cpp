#include "platform/services/Haptics.h"

#include "engine/core/Trace.h"
#include "engine/device/PlayerPrefs.h"

namespace DorvPlatform {

bool Haptics::IsEnabled() { return engine::PlayerPrefs::GetInt(k_hapticsOff) != 1; }

void Haptics::SetEnabled(bool enabled) {
    engine::PlayerPrefs::SetInt(k_hapticsOff, enabled ? 0 : 1);  // on the disk a frame or two later, off the frame
}

void Haptics::Vibrate(const std::string& what, int milliseconds) {
    if (!s_deviceVibrates || !IsEnabled()) return;
    engine::Trace::Emit("vibrate", {{"what", what}, {"ms", milliseconds}});
}

}  // namespace DorvPlatform
