#include "engine/core/Trace.h"

#include <cmath>
#include <fstream>
#include <map>

#include "engine/core/Time.h"

namespace engine {
namespace {
struct TraceState {
    std::ofstream file;
    std::map<int, Trace::Listener> listeners;
    int nextId = 1;
};
TraceState& State() {
    static TraceState state;
    return state;
}
}  // namespace

bool Trace::Open(const std::string& path) {
    Close();
    State().file.open(path, std::ios::out | std::ios::trunc);
    return State().file.is_open();
}

void Trace::Close() {
    if (State().file.is_open()) State().file.close();
}

bool Trace::Enabled() { return State().file.is_open() || !State().listeners.empty(); }

void Trace::Emit(std::string_view event, const Fields& fields) {
    if (!Enabled()) return;
    Fields line = Fields::object();
    line["t"] = std::round(Time::time * 1e6) / 1e6;  // microseconds are plenty, and read better
    line["frame"] = Time::frameCount;
    line["event"] = event;
    for (auto& [key, value] : fields.items()) line[key] = value;
    if (State().file.is_open()) {
        State().file << line.dump() << '\n';
        State().file.flush();
    }
    auto listeners = State().listeners;
    for (auto& [id, listener] : listeners) listener(line);
}

int Trace::AddListener(Listener listener) {
    int id = State().nextId++;
    State().listeners.emplace(id, std::move(listener));
    return id;
}

void Trace::RemoveListener(int id) { State().listeners.erase(id); }

}  // namespace engine
