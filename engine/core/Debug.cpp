#include "engine/core/Debug.h"

#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/CallbackList.h"
#include "engine/core/MainThread.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;  // the echo: lines from several threads are not interleaved
    bool echo = true;
    CallbackList<void(const std::string&, const std::string&, LogType)> callbacks;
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

int Debug::AddLogCallback(LogCallback callback) { return State().callbacks.Add(std::move(callback)); }

void Debug::RemoveLogCallback(int id) { State().callbacks.Remove(id); }

void Debug::SetEcho(bool echo) {
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

// Any thread may log: the line is echoed at once; callbacks and the trace run on the main
// thread (at its next hand-over when the line comes from another thread).
void Debug::Write(LogType type, std::string_view text, std::string_view stackTrace) {
    std::string line(text);
    {
        std::lock_guard lock(State().mutex);
        if (State().echo) std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), line.c_str());
    }
    if (!MainThread::IsMainThread() &&
        MainThread::Post([type, line, stack = std::string(stackTrace)] { Dispatch(type, line, stack); }))
        return;
    Dispatch(type, line, std::string(stackTrace));
}

void Debug::Dispatch(LogType type, const std::string& line, const std::string& stackTrace) {
    if (Trace::Wants("log")) Trace::Emit("log", {{"type", LogTypeName(type)}, {"text", line}});
    // The callbacks there as the line came; one may unsubscribe itself while being called.
    State().callbacks.Call(line, stackTrace, type);
}

}  // namespace engine
