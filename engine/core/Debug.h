#pragma once
// The engine's log: plain text lines with a kind, echoed to stderr and to subscribers.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Log kinds by value, as the on-screen log overlay names them.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);  // "Error", "Assert", "Warning", "Log", "Exception"

class Debug {
public:
    // A subscriber to every log line: (text, stack trace, kind).
    using LogCallback = std::function<void(const std::string&, const std::string&, LogType)>;

    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void LogException(const std::exception& error);

    // Subscribes a callback; the returned id unsubscribes it.
    static int AddLogCallback(LogCallback callback);
    static void RemoveLogCallback(int id);

    // Whether lines are echoed to stderr (tests turn it off to stay quiet).
    static void SetEcho(bool echo);

private:
    static void Write(LogType type, std::string_view text, std::string_view stackTrace = {});
    static void Dispatch(LogType type, const std::string& line, const std::string& stackTrace);
};

}  // namespace engine
