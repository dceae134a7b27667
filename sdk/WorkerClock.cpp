/*
 * Registers a frame step that passes the host's clock to the worker's Advance, and removes that
 * step again on destruction.
 */
#include "sdk/WorkerClock.h"

namespace sdk {

WorkerClock::WorkerClock(const Host& host, EventWorker& worker) : stop_(host.stopEveryFrame) {
    worker.SetWaitsInPage(!host.realTime);
    if (!host.everyFrame) return;
    step_ = host.everyFrame([gameTime = host.gameTime, &worker] { worker.Advance(gameTime()); });
    registered_ = true;
}

WorkerClock::~WorkerClock() {
    if (registered_ && stop_) stop_(step_);
}

}  // namespace sdk
