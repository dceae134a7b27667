/*
 * Holds a one-time dependency result and the continuations waiting for it; one mutex guards both,
 * and continuations run outside it.
 */
#include "sdk/analytics/Analytics.h"

namespace sdk::analytics {

void DependencyTask::ContinueWith(Continuation continuation) {
    {
        std::lock_guard lock(mutex_);
        if (!result_) {
            continuations_.push_back(std::move(continuation));
            return;
        }
    }
    // Already finished: the continuation still runs on the worker, never on the caller's thread.
    runner_([self = shared_from_this(), continuation = std::move(continuation)] { continuation(*self); });
}

bool DependencyTask::IsCompleted() const {
    std::lock_guard lock(mutex_);
    return result_.has_value();
}

DependencyStatus DependencyTask::Result() const {
    std::lock_guard lock(mutex_);
    // A pending task also reads as UnavailableOther; only IsCompleted tells the two apart.
    return result_.value_or(DependencyStatus::UnavailableOther);
}

void DependencyTask::Complete(DependencyStatus status) {
    std::vector<Continuation> due;
    {
        std::lock_guard lock(mutex_);
        // The first status stays; a repeated call runs nothing.
        if (result_) return;
        result_ = status;
        due.swap(continuations_);
    }
    // The lock is released by now, so a continuation can call Result or ContinueWith.
    for (auto& continuation : due) continuation(*this);
}

}  // namespace sdk::analytics
