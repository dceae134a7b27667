/*
 * Runs file writes on a background thread and returns their outcomes through HandOver. Submit
 * takes a ticket and queues a job under mutex_; Run takes jobs from the front and performs them
 * unlocked; Perform passes the result, or the keep step's later answer, to Deliver, which finishes
 * each ticket. With EGGSCEND_ONE_THREAD, Submit calls Perform directly.
 */
#include "engine/device/DiskWriter.h"

#include <exception>
#include <utility>

namespace engine {
namespace {
std::mutex keepStepMutex;
DiskWriter::KeepStep keepStep;  // guarded by keepStepMutex

// Returns a copy, so the step runs without keepStepMutex held and may itself call SetKeepStep.
DiskWriter::KeepStep TheKeepStep() {
    std::lock_guard lock(keepStepMutex);
    return keepStep;
}
}  // namespace

DiskWriter::DiskWriter(Waiting waiting) : waiting_(waiting) {
#ifndef EGGSCEND_ONE_THREAD
    thread_ = std::thread([this] { Run(this); });
#endif
}

DiskWriter::~DiskWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();  // the writer takes what waits before it stops
}

void DiskWriter::SetKeepStep(KeepStep step) {
    std::lock_guard lock(keepStepMutex);
    keepStep = std::move(step);
}

void DiskWriter::Submit(Write write, Done done) {
    Expecting expecting{HandOver::Expect(), std::move(done)};
#ifdef EGGSCEND_ONE_THREAD
    Job now{std::move(write), {}};
    now.outcomes.push_back(std::move(expecting));
    Perform(std::move(now));
    return;
#endif
    {
        std::lock_guard lock(mutex_);
        // A write already begun has left queue_, so it is not replaced. With A running and B
        // waiting, submitting C drops B's write, and C's result answers both tickets.
        if (waiting_ == Waiting::ReplaceByNewest && !queue_.empty()) {
            Job& waiting = queue_.back();
            waiting.write = std::move(write);
            waiting.outcomes.push_back(std::move(expecting));
        } else {
            queue_.push_back(Job{std::move(write), {}});
            queue_.back().outcomes.push_back(std::move(expecting));
        }
    }
    wake_.notify_one();
}

void DiskWriter::Finish() { HandOver::LandAll(); }

void DiskWriter::Deliver(std::vector<Expecting> outcomes, const std::string& error) {
    for (Expecting& each : outcomes) {
        HandOver::Finish(each.ticket, [done = std::move(each.done), error] {
            if (done) done(error);
        });
    }
}

void DiskWriter::Run(DiskWriter* self) {
    std::unique_lock lock(self->mutex_);
    for (;;) {
        self->wake_.wait(lock, [self] { return !self->queue_.empty() || self->stopping_; });
        if (self->queue_.empty()) return;  // stopping, nothing left
        Job job = std::move(self->queue_.front());
        self->queue_.erase(self->queue_.begin());
        lock.unlock();
        Perform(std::move(job));  // the write's captures die in there, outside the lock
        lock.lock();
    }
}

void DiskWriter::Perform(Job job) {
    std::string error;
    try {
        job.write();
    } catch (const std::exception& failure) {
        error = failure.what();
        // An empty text means success further on, so a failure without a message is given one.
        if (error.empty()) error = "the write failed";
    }
    KeepStep keep = error.empty() ? TheKeepStep() : KeepStep{};
    if (keep) {
        // Copies of the callback share one vector, which the first call empties. Nothing in it
        // refers to the DiskWriter, so the answer may come after the writer's destruction.
        auto outcomes = std::make_shared<std::vector<Expecting>>(std::move(job.outcomes));
        keep([outcomes](const std::string& keptError) { Deliver(std::move(*outcomes), keptError); });
    } else {
        Deliver(std::move(job.outcomes), error);
    }
}

}  // namespace engine
