#include "engine/core/Routine.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// 0.2f is slightly above 0.2: without a little slack a wait would wake a frame late.
constexpr double kWaitSlack = 1e-5;

bool Due(const Routine::promise_type& p) {
    switch (p.wait) {
        case Routine::WaitKind::None: return true;
        case Routine::WaitKind::Seconds: return Time::time + kWaitSlack >= p.resumeAt;
        case Routine::WaitKind::Frame: return Time::frameCount >= p.resumeFrame;
        case Routine::WaitKind::Child: return true;  // the child has ended, or it would be on top
        case Routine::WaitKind::Until: return p.until();
    }
    return true;
}
}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.Release();
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::WaitKind::Seconds;
    h.promise().resumeAt = Time::time + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::WaitKind::Frame;
    h.promise().resumeFrame = Time::frameCount + 1;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    h.promise().wait = Routine::WaitKind::Until;
    h.promise().until = condition;
}

void RoutineRunner::Start(Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return;
    tasks_.push_back(Task{{handle}});
    auto it = std::prev(tasks_.end());
    ++stepping_;
    bool ended = Step(*it);
    --stepping_;
    if (ended) {
        Destroy(*it);
        tasks_.erase(it);
    }
    if (stopRequested_ && stepping_ == 0) StopAll();
}

// Loops over the stack instead of resuming routines from inside each other, so a long chain
// of routines that end at once cannot overflow the stack.
bool RoutineRunner::Step(Task& task) {
    while (!task.stack.empty()) {
        Routine::Handle top = task.stack.back();
        if (!Due(top.promise())) return false;
        top.promise().wait = Routine::WaitKind::None;
        top.promise().until = nullptr;
        top.resume();
        if (stopRequested_) return false;
        if (top.done()) {
            if (top.promise().error) {
                try {
                    std::rethrow_exception(top.promise().error);
                } catch (const std::exception& error) {
                    Debug::LogException(error);
                } catch (...) {
                    Debug::LogError("A routine ended with an unknown exception");
                }
            }
            top.destroy();
            task.stack.pop_back();
            continue;  // the caller, if any, resumes now
        }
        if (top.promise().child) {
            task.stack.push_back(top.promise().child);
            top.promise().child = {};
            continue;  // the nested routine starts at once
        }
        return false;
    }
    return true;
}

void RoutineRunner::Destroy(Task& task) {
    // Innermost first: a routine's frame may own objects that refer to its caller's.
    while (!task.stack.empty()) {
        task.stack.back().destroy();
        task.stack.pop_back();
    }
}

void RoutineRunner::StopAll() {
    if (stepping_ > 0) {
        stopRequested_ = true;  // a routine is running now: finish when it has suspended
        return;
    }
    stopRequested_ = false;
    for (Task& task : tasks_) Destroy(task);
    tasks_.clear();
}

void RoutineRunner::Invoke(std::function<void()> call, float seconds) {
    invokes_.push_back({Time::time + seconds, std::move(call)});
}

void RoutineRunner::CancelInvokes() {
    if (stepping_ > 0) {
        cancelRequested_ = true;
        return;
    }
    cancelRequested_ = false;
    invokes_.clear();
}

void RoutineRunner::RunDue(bool runRoutines) {
    ++stepping_;
    if (runRoutines) {
        for (auto it = tasks_.begin(); it != tasks_.end() && !stopRequested_;) {
            if (Step(*it)) {
                Destroy(*it);
                it = tasks_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto it = invokes_.begin(); it != invokes_.end() && !cancelRequested_;) {
        if (Time::time + kWaitSlack >= it->dueAt) {
            auto call = std::move(it->call);
            it = invokes_.erase(it);
            call();
        } else {
            ++it;
        }
    }
    --stepping_;
    if (stepping_ == 0) {
        if (stopRequested_) StopAll();
        if (cancelRequested_) CancelInvokes();
    }
}

}  // namespace engine
