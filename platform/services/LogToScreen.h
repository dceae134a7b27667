#pragma once
// Debug overlay: every engine log line on the screen, newest last, drawn with the debug GUI.
#include <cstddef>
#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/ui/GUI.h"

namespace DorvPlatform::Utils {

class LogToScreen : public engine::Component {
public:
    // The queue keeps the newest entries only, so a log line costs the same however long the run
    // (the text is rebuilt from at most this many entries) and the memory stays bounded.
    static constexpr std::size_t kMaxEntries = 100;

    std::string myLog;
    std::deque<std::string> myLogQueue;
    engine::GUIStyle style;

    // Font size 20, white text.
    void Awake() override;
    // Subscribes to the engine's log; disabling stops the intake.
    void OnEnable() override;
    void OnDisable() override;
    // One automatically placed label: the log and twelve line breaks.
    void OnGUI() override;

private:
    friend struct LogToScreenTestAccess;
    void HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type);

    int callbackId = 0;
};

}  // namespace DorvPlatform::Utils
