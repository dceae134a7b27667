#pragma once
// The worker thread of an SDK stand-in. Real SDKs call back from their own threads after network
// latency; here each event falls due at a time of the host's clock (the one that runs on under a
// pause) and runs on the worker thread. By default events run only while the main thread waits
// in Advance, once a frame, for every event that fell due: one scheduled mid-frame for a time
// already passed runs at the next Advance, never beside the frame, so a headless run is the same
// for the same seed. Asynchronous delivery runs what fell due alongside the next frame instead,
// after a small real-time jitter (for the thread-sanitizer stress tests and racing scenarios): an
// event is late by one frame at most.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace sdk {

class EventWorker {
public:
    using Event = std::function<void()>;

    EventWorker();
    ~EventWorker();  // undelivered events are dropped
    EventWorker(const EventWorker&) = delete;
    EventWorker& operator=(const EventWorker&) = delete;

    // Any thread: runs `event` on the worker once the clock given to Advance reaches `dueAt`.
    // Events due at the same time run in the order they were scheduled.
    void Schedule(double dueAt, Event event);
    // Main thread, once a frame: the clock now. Unless asynchronous, returns once every
    // event due by `now` has run (events they schedule for `now` or earlier included). In the
    // browser it waits only when told to (SetWaitsInPage); else events run a frame or so late.
    void Advance(double now);
    // A browser page's play on the game clock (a fixed step, not a person's real time): Advance
    // waits there as on the desktop, so the page repeats the desktop's run. The events' own work
    // never needs the page's event loop. No effect outside a browser.
    void SetWaitsInPage(bool waits);
    // Asynchronous delivery: Advance waits only for the events due by the clock of the call
    // before (they run while the main thread plays that frame), and each event starts after a
    // jitter of up to `maxJitterMicroseconds` of real time.
    void SetAsynchronous(bool asynchronous, int maxJitterMicroseconds = 500);

    bool IsWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }
    // Events scheduled and not yet delivered.
    size_t pending() const;

private:
    void Run();
    bool HasDue() const { return !events_.empty() && events_.begin()->first.first <= now_; }
    // What the worker may run now: synchronous delivery only within an Advance.
    bool MayRun() const { return HasDue() && (asynchronous_ || advancing_); }

    mutable std::mutex mutex_;
    std::condition_variable wake_;     // the worker: a new clock or a new event
    std::condition_variable settled_;  // the main thread: nothing due is left
    std::map<std::pair<double, uint64_t>, Event> events_;
    uint64_t sequence_ = 0;
    double now_ = -1.0;
    bool delivering_ = false;
    bool advancing_ = false;  // synchronous delivery: the main thread waits in Advance
    bool asynchronous_ = false;
    bool waitsInPage_ = false;
    int maxJitter_ = 500;
    uint64_t jitterState_ = 0x9E3779B97F4A7C15ull;
    bool stopping_ = false;
    std::thread thread_;  // last: started after every other member exists
};

}  // namespace sdk
