#include "engine/core/Trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <mutex>

#include "engine/core/CallbackList.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
struct TraceState {
    std::recursive_mutex mutex;  // a listener may emit or unsubscribe while being called
    int file = -1;
    std::string path;
    std::string writeFailure;
    CallbackList<void(const Trace::Fields&)> listeners;
    // The listeners of named events only, by id, with their events.
    std::vector<std::pair<int, std::vector<std::string>>> named;
    // A file or a listener of every event is there: read without the lock, since parts ask on
    // every change (each platform of a tower, as it is built, asks whether to trace its activation).
    std::atomic<bool> enabled{false};
    std::atomic<bool> anyNamed{false};

    // Called with the lock held after the file or the listeners changed.
    void Refresh() {
        bool all = file >= 0 || listeners.Size() > named.size();
        enabled.store(all, std::memory_order_release);
        anyNamed.store(!named.empty(), std::memory_order_release);
    }
};

// Each line goes out at once, so a killed run keeps every line before its end.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

TraceState& State() {
    static TraceState state;
    return state;
}
}  // namespace

bool Trace::Open(const std::string& path) {
    Close();
    std::lock_guard lock(State().mutex);
    // A new trace is readable by this user only, like every file the game writes: it tells what
    // the player did. Whatever already exists (a file, a FIFO a reader waits on) is left as it is.
    State().file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    State().path = path;
    State().writeFailure.clear();
    State().Refresh();
    return State().file >= 0;
}

void Trace::Close() {
    std::lock_guard lock(State().mutex);
    if (State().file >= 0) ::close(State().file);
    State().file = -1;
    State().Refresh();
}

std::string Trace::WriteFailure() {
    std::lock_guard lock(State().mutex);
    return State().writeFailure;
}

bool Trace::Enabled() { return State().enabled.load(std::memory_order_acquire); }

bool Trace::Wants(std::string_view event) {
    if (Enabled()) return true;
    if (!State().anyNamed.load(std::memory_order_acquire)) return false;
    std::lock_guard lock(State().mutex);
    for (const auto& [id, events] : State().named) {
        if (std::find(events.begin(), events.end(), event) != events.end()) return true;
    }
    return false;
}

// Other threads hand their lines to the main thread, which stamps them with its clock at the
// next hand-over (the same frame when an SDK delivers its events in step with the frame), so
// the file stays in time order and listeners run where the game's parts live.
void Trace::Emit(std::string_view event, const Fields& fields) {
    if (!Wants(event)) return;
    if (!MainThread::IsMainThread() &&
        MainThread::Post([event = std::string(event), fields] { Emit(event, fields); }))
        return;
    std::lock_guard lock(State().mutex);
    Fields line = Fields::object();
    line["t"] = std::round(Time::time * 1e6) / 1e6;  // microseconds are plenty, and read better
    line["frame"] = Time::frameCount;
    line["event"] = event;
    for (auto& [key, value] : fields.items()) line[key] = value;
    if (State().file >= 0) {
        // Bytes that are not UTF-8 (a damaged file quoted in a warning) are replaced, not fatal.
        std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
        if (!WriteAll(State().file, text)) {
            State().writeFailure = State().path + ": " + std::strerror(errno);
            ::close(State().file);
            State().file = -1;
            State().Refresh();
        }
    }
    State().listeners.Call(line);
}

int Trace::AddListener(Listener listener) {
    std::lock_guard lock(State().mutex);
    int id = State().listeners.Add(std::move(listener));
    State().Refresh();
    return id;
}

int Trace::AddListener(std::vector<std::string> events, Listener listener) {
    std::lock_guard lock(State().mutex);
    auto wanted = [events](const Fields& line) {
        const std::string& event = line["event"].get_ref<const std::string&>();
        return std::find(events.begin(), events.end(), event) != events.end();
    };
    int id = State().listeners.Add([wanted, listener = std::move(listener)](const Fields& line) {
        if (wanted(line)) listener(line);
    });
    State().named.emplace_back(id, std::move(events));
    State().Refresh();
    return id;
}

void Trace::RemoveListener(int id) {
    std::lock_guard lock(State().mutex);
    State().listeners.Remove(id);
    std::erase_if(State().named, [id](const auto& entry) { return entry.first == id; });
    State().Refresh();
}

}  // namespace engine
