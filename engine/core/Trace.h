#pragma once
// The trace: JSON lines of what the game did, for tests and bots. Off unless a file is opened.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

class Trace {
public:
    using Fields = nlohmann::ordered_json;

    // Opens the trace file (truncating it); false when it cannot be written.
    static bool Open(const std::string& path);
    static void Close();
    static bool Enabled();

    // Writes one line {"t": game seconds, "frame": n, "event": event, ...fields} and tells listeners.
    static void Emit(std::string_view event, const Fields& fields = Fields::object());

    // Listeners see every event, file or not (the script runner waits on them).
    using Listener = std::function<void(const Fields& line)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

}  // namespace engine
