#pragma once
// The ad debug log: while the ads manager's debug switch is on, the ad controller's lines are
// also collected into one text, drawn over the whole screen with a "Clear" button. The text
// lives for the process; its holder object "AdsDebugMessagesHolder" lives in the active scene
// and is made again by the next line after a scene load.
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace DorvPlatform {

class AdsDebug : public engine::Component {
public:
    // Appends a line (any thread). On the main thread it reads the switch itself and makes the
    // holder when there is none; on another thread (the ad SDK's) the caller has checked the
    // switch, the line is appended at once and the holder is made at the main thread's next turn.
    static void Log(const std::string& message);

    // Draws the text and the "Clear" button, while the switch is on.
    void OnGUI() override;
    void OnDestroy() override;

    // The collected text (none until the first line, and after "Clear").
    static std::optional<std::string> GetLogMessage();
    static bool HasHolder() { return instance != nullptr; }
    static void ResetForTests();

private:
    static void Append(const std::string& line);  // with `mutex` held
    static void CreateHolder();                   // main thread

    static inline std::mutex mutex;  // guards logMessage and holderComing
    static inline std::optional<std::string> logMessage;
    static inline bool holderComing = false;  // a holder is made or on its way
    static inline AdsDebug* instance = nullptr;  // main thread
};

}  // namespace DorvPlatform
