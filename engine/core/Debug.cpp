#include "engine/core/Debug.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"

namespace engine {
namespace {
struct LogState {
    std::map<int, Debug::LogCallback> callbacks;
    int nextId = 1;
    bool echo = true;
};
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

void Debug::Log(std::string_view text) { Write(LogType::Log, text); }
void Debug::LogWarning(std::string_view text) { Write(LogType::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogType::Error, text); }
void Debug::LogException(const std::exception& error) {
    Write(LogType::Exception, error.what(), "(no stack trace)");
}

int Debug::AddLogCallback(LogCallback callback) {
    int id = State().nextId++;
    State().callbacks.emplace(id, std::move(callback));
    return id;
}

void Debug::RemoveLogCallback(int id) { State().callbacks.erase(id); }

void Debug::SetEcho(bool echo) { State().echo = echo; }

void Debug::Write(LogType type, std::string_view text, std::string_view stackTrace) {
    std::string line(text);
    if (State().echo) std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), line.c_str());
    if (Trace::Enabled()) Trace::Emit("log", {{"type", LogTypeName(type)}, {"text", line}});
    // Copy so a callback may unsubscribe itself while being called.
    auto callbacks = State().callbacks;
    for (auto& [id, callback] : callbacks) callback(line, std::string(stackTrace), type);
}

}  // namespace engine
