#pragma once
// Moves a stand-in's worker along the host's clock: once a frame, at the host's hand-over on the
// main thread, for as long as it lives. A host without frame steps is left alone (its owner then
// advances the worker itself).
#include <functional>

#include "sdk/EventWorker.h"
#include "sdk/Host.h"

namespace sdk {

class WorkerClock {
public:
    WorkerClock(const Host& host, EventWorker& worker);
    ~WorkerClock();  // the step is removed: it never runs once its owner has gone
    WorkerClock(const WorkerClock&) = delete;
    WorkerClock& operator=(const WorkerClock&) = delete;

private:
    std::function<void(int id)> stop_;
    int step_ = 0;
    bool registered_ = false;
};

}  // namespace sdk
