/*
 * Collects log lines in a bounded queue while enabled and draws them as one text. Each new line
 * rebuilds that text, so drawing only reads it.
 */
#include "platform/services/LogToScreen.h"

namespace DorvPlatform::Utils {

void LogToScreen::Awake() {
    style.fontSize = 20;
    style.normal.textColor = {1.0f, 1.0f, 1.0f, 1.0f};
}

void LogToScreen::OnEnable() {
    // The callback captures this object, so it must not outlive it.
    callbackId = engine::Debug::AddLogCallback(
        [this](const std::string& text, const std::string& stack, engine::LogType type) { HandleLog(text, stack, type); });
}

void LogToScreen::OnDisable() {
    engine::Debug::RemoveLogCallback(callbackId);
    callbackId = 0;
}

void LogToScreen::HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type) {
    myLog = logString;
    myLogQueue.push_back("\n [" + std::string(engine::LogTypeName(type)) + "] : " + logString);
    // An exception takes two entries, so the cap can drop its message and still keep its stack
    // trace.
    if (type == engine::LogType::Exception) myLogQueue.push_back("\n" + stackTrace);
    while (myLogQueue.size() > kMaxEntries) myLogQueue.pop_front();
    myLog.clear();
    for (const std::string& entry : myLogQueue) myLog += entry;
}

void LogToScreen::OnGUI() { engine::GUILayout::Label(myLog + "\n\n\n\n\n\n\n\n\n\n\n\n", style); }

}  // namespace DorvPlatform::Utils
