#pragma once
// Short vibrations for the game's big moments (a new best, a failure, a purchase), behind the
// player's switch, which is stored. A device without a vibrator does nothing, and the pause card
// shows no switch for it (a browser without the Vibration API); the desktop has none to feel, so
// there a vibration is only traced (the `vibrate` line), as it would have been felt: a log line
// for each new best drowned a headless run's output. Every pulse is traced.
#include <string>

namespace DorvPlatform {

class Haptics {
public:
    // 1 while the player has switched vibration off; missing (a fresh install): on.
    static constexpr const char* k_hapticsOff = "DORV_Haptics_Off";
    static constexpr int ShortPulseMilliseconds = 30;

    static bool IsEnabled();
    static void SetEnabled(bool enabled);  // stores the switch

    // One pulse of `milliseconds`, when switched on; `what` names the moment in the trace.
    static void Vibrate(const std::string& what, int milliseconds = ShortPulseMilliseconds);

    // Whether the device can vibrate (engine::Application::CanVibrate): without, every pulse is a
    // no-op and the switch is not shown. Tests say a device has none.
    static bool DeviceVibrates();
    static void SetDeviceVibrates(bool vibrates) { s_deviceVibrates = vibrates; }
    static void ResetForTests() { s_deviceVibrates = true; }

private:
    static inline bool s_deviceVibrates = true;
};

}  // namespace DorvPlatform
