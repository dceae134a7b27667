#include "game/data/SaveWriter.h"

#include <exception>

#include "engine/core/MainThread.h"

SaveWriter::SaveWriter() : m_thread([state = m_state] { Run(state); }) {}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_one();
    m_thread.join();  // the writer takes what waits before it stops
}

void SaveWriter::Submit(Write write, Done done) {
    {
        std::lock_guard lock(m_state->mutex);
        // Overwriting the slot drops an unstarted job along with its callback: with A running, B
        // waiting and C submitted, only A and C run.
        m_state->waiting = Job{std::move(write), std::move(done)};
    }
    m_state->wake.notify_one();
}

void SaveWriter::Finish() {
    // In the browser a write is kept only once the page has stored it, which takes the page's own
    // thread: that thread does not wait here (and a tab does not end at a quit).
#ifndef __EMSCRIPTEN__
    {
        std::unique_lock lock(m_state->mutex);
        m_state->idle.wait(lock, [this] { return !m_state->waiting && !m_state->writing; });
    }
#endif
    m_state->Deliver();
}

void SaveWriter::State::Deliver() {
    std::vector<std::pair<Done, std::string>> outcomes;
    {
        std::lock_guard lock(mutex);
        // Swapped out so the callbacks run without the lock; a callback may then call Submit
        // without deadlocking, and no outcome is delivered twice.
        outcomes.swap(finished);
    }
    for (auto& [done, error] : outcomes) {
        if (done) done(error);
    }
}

void SaveWriter::Run(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&] { return state->waiting || state->stopping; });
        // The slot is tested before stopping counts, so a last job is still written.
        if (!state->waiting) return;  // stopping, nothing left
        Job job = std::move(*state->waiting);
        state->waiting.reset();
        state->writing = true;
        lock.unlock();
        std::string error;
        try {
            job.write();
        } catch (const std::exception& failure) {
            error = failure.what();
            // An empty string means success to the callback, so a failure without text gets one.
            if (error.empty()) error = "the save failed";
        }
        lock.lock();
        state->writing = false;
        state->finished.emplace_back(std::move(job.done), std::move(error));
        state->idle.notify_all();
        lock.unlock();
        // Handed over at the next frame (without an engine, at the next Finish). Posted outside
        // the lock: the main thread takes it while it delivers.
        engine::MainThread::Post([state] { state->Deliver(); });
        lock.lock();
    }
}
