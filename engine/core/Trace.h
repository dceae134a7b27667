#pragma once
// The trace: JSON lines of what the game did, for tests and bots. Off unless a file is opened.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Trace {
public:
    using Fields = nlohmann::ordered_json;

    // Opens the trace file (truncating it); false when it cannot be written.
    static bool Open(const std::string& path);
    static void Close();
    // A file or a listener of every event is there.
    static bool Enabled();
    // Someone reads this event: the file, a listener of every event, or one that names it. A
    // costly line is made only then.
    static bool Wants(std::string_view event);
    // Why the trace file could not be written (a full disk, a file-size limit), once a line
    // failed; empty while every line has reached it. The file is closed at the first failure, so
    // a trace is never cut in the middle of a line and then continued.
    static std::string WriteFailure();

    // Writes one line {"t": game seconds, "frame": n, "event": event, ...fields} and tells listeners.
    static void Emit(std::string_view event, const Fields& fields = Fields::object());

    // Listeners see every event, file or not (the script runner waits on them).
    using Listener = std::function<void(const Fields& line)>;
    static int AddListener(Listener listener);
    // A listener of the named events only: it makes no other line worth writing.
    static int AddListener(std::vector<std::string> events, Listener listener);
    static void RemoveListener(int id);
};

}  // namespace engine
