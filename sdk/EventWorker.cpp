#include "sdk/EventWorker.h"

#include <chrono>

namespace sdk {

EventWorker::EventWorker() : thread_([this] { Run(); }) {}

EventWorker::~EventWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void EventWorker::Schedule(double dueAt, Event event) {
    {
        std::lock_guard lock(mutex_);
        events_.emplace(std::make_pair(dueAt, sequence_++), std::move(event));
    }
    wake_.notify_all();
}

void EventWorker::Advance(double now) {
    std::unique_lock lock(mutex_);
#ifdef __EMSCRIPTEN__
    // A person's page may never hold its thread: what fell due runs alongside the next frames.
    if (!waitsInPage_) {
        now_ = now;
        advancing_ = true;
        if (HasDue()) wake_.notify_all();
        return;
    }
#endif
    // What fell due by the last call is done before the clock moves on. Synchronous delivery
    // waited for it then; asynchronous delivery ran it alongside the frame since, and without
    // this wait a frame that costs less than the worker's wake-up and jitter (headless) would let
    // the game clock run any distance ahead of the events.
    settled_.wait(lock, [this] { return stopping_ || (!delivering_ && !(asynchronous_ && HasDue())); });
    now_ = now;
    if (!HasDue()) return;  // most frames: nothing fell due, so the worker sleeps on
    advancing_ = !asynchronous_;
    wake_.notify_all();
    if (asynchronous_) return;
    settled_.wait(lock, [this] { return stopping_ || (!delivering_ && !HasDue()); });
    advancing_ = false;
}

void EventWorker::SetAsynchronous(bool asynchronous, int maxJitterMicroseconds) {
    std::lock_guard lock(mutex_);
    asynchronous_ = asynchronous;
    maxJitter_ = maxJitterMicroseconds > 0 ? maxJitterMicroseconds : 0;
}

void EventWorker::SetWaitsInPage(bool waits) {
    std::lock_guard lock(mutex_);
    waitsInPage_ = waits;
}

size_t EventWorker::pending() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

void EventWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || MayRun(); });
        if (stopping_) break;
        auto first = events_.begin();
        Event event = std::move(first->second);
        events_.erase(first);
        delivering_ = true;
        int jitter = 0;
        if (asynchronous_ && maxJitter_ > 0) {
            jitterState_ = jitterState_ * 6364136223846793005ull + 1442695040888963407ull;
            jitter = static_cast<int>((jitterState_ >> 33) % static_cast<uint64_t>(maxJitter_ + 1));
        }
        lock.unlock();
        if (jitter > 0) std::this_thread::sleep_for(std::chrono::microseconds(jitter));
        event();
        event = nullptr;  // the event's captures die here, outside the lock
        lock.lock();
        delivering_ = false;
        if (!HasDue()) settled_.notify_all();
    }
    delivering_ = false;
    settled_.notify_all();
}

}  // namespace sdk
