#include "engine/core/HandOver.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Time.h"

namespace engine {
namespace {
struct Expected {
    HandOver::Ticket ticket;
    double dueAt;  // unscaled clock
    bool finished = false;
    HandOver::Work outcome;
};

struct Queue {
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<Expected> expected;  // in ticket order, which is also the order of dueAt
    HandOver::Ticket next = 1;
    bool realTime = false;
    std::optional<std::size_t> quota;  // a replay's count for the next LandDue
    std::uint64_t landedAtFrames = 0;
};

// Never destroyed: a writer thread of a static owner (the preferences) may still hand over work
// while the process exits.
Queue& TheQueue() {
    static Queue& queue = *new Queue;
    return queue;
}

// A clock of accumulated float frames may sit a hair below the moment it was meant to reach.
constexpr double kDueSlack = 1e-9;

void RunAll(std::vector<HandOver::Work>& outcomes) {
    for (HandOver::Work& outcome : outcomes) {
        if (outcome) outcome();
    }
}
}  // namespace

HandOver::Ticket HandOver::Expect() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    Ticket ticket = q.next++;
    q.expected.push_back({ticket, Time::unscaledTime + kLatency, false, nullptr});
    return ticket;
}

void HandOver::Finish(Ticket ticket, Work outcome) {
    Queue& q = TheQueue();
    {
        std::lock_guard lock(q.mutex);
        for (Expected& each : q.expected) {
            if (each.ticket != ticket) continue;
            each.finished = true;
            each.outcome = std::move(outcome);
            break;
        }
    }
    q.finished.notify_all();
}

namespace {
// Main thread: the outcomes that are due, in ticket order; on the game clock waiting for the work of
// a due ticket, in real time only what has finished.
void Land(bool realTime) {
    Queue& q = TheQueue();
    std::vector<HandOver::Work> due;
    {
        std::unique_lock lock(q.mutex);
        if (q.quota) {
            // A replay lands what its recording landed in this frame, however long the work takes.
            for (std::size_t n = *std::exchange(q.quota, std::nullopt); n > 0 && !q.expected.empty(); --n) {
                q.finished.wait(lock, [&q] { return q.expected.front().finished; });
                due.push_back(std::move(q.expected.front().outcome));
                q.expected.pop_front();
            }
        } else if (realTime) {
            // What has finished lands now; what has not waits for a later frame, in its turn.
            while (!q.expected.empty() && q.expected.front().finished) {
                due.push_back(std::move(q.expected.front().outcome));
                q.expected.pop_front();
            }
        } else {
            while (!q.expected.empty() && Time::unscaledTime + kDueSlack >= q.expected.front().dueAt) {
                q.finished.wait(lock, [&q] { return q.expected.front().finished; });
                due.push_back(std::move(q.expected.front().outcome));
                q.expected.pop_front();
            }
        }
        q.landedAtFrames += due.size();
    }
    RunAll(due);  // outside the lock: an outcome may ask for more work
}
}  // namespace

void HandOver::LandDue() { Land(realTime()); }

void HandOver::LandAll() {
    Queue& q = TheQueue();
#ifdef __EMSCRIPTEN__
    // A page's thread never waits (what the writers wait for needs its event loop): what is done
    // lands now, the rest at the frames to come (a tab has no quit that ends them).
    (void)q;
    Land(true);
    return;
#endif
    for (;;) {
        std::vector<Work> due;
        {
            std::unique_lock lock(q.mutex);
            if (q.expected.empty()) return;
            for (Expected& each : q.expected) {
                q.finished.wait(lock, [&each] { return each.finished; });
                due.push_back(std::move(each.outcome));
            }
            q.expected.clear();
        }
        RunAll(due);  // may take new tickets: the loop lands them too
    }
}

void HandOver::SetRealTime(bool realTime) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.realTime = realTime;
}

bool HandOver::realTime() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.realTime;
}

std::uint64_t HandOver::landedAtFrames() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.landedAtFrames;
}

void HandOver::SetQuota(std::optional<std::size_t> count) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.quota = count;
}

bool HandOver::WouldWaitAt(double unscaledTime) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    if (q.realTime) return false;
    for (const Expected& each : q.expected) {
        if (unscaledTime + kDueSlack < each.dueAt) return false;  // in order of dueAt: the rest are later
        if (!each.finished) return true;
    }
    return false;
}

std::size_t HandOver::pending() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.expected.size();
}

}  // namespace engine
