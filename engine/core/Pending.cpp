#include "engine/core/Pending.h"

namespace engine {

Pending Pending::Expected() {
    Pending pending;
    pending.state_ = std::make_shared<State>();
    return pending;
}

void Pending::Land(bool worked) {
    if (!state_ || state_->landed) return;
    state_->landed = true;
    state_->worked = worked;
    auto steps = std::move(state_->then);
    for (auto& step : steps) step(worked);
}

void Pending::Then(std::function<void(bool worked)> step) {
    if (landed()) {
        step(worked());
        return;
    }
    state_->then.push_back(std::move(step));
}

void Pending::await_suspend(Routine::Handle h) const {
    // Named first: a lambda with copied captures written inside a co_await is destroyed twice (g++ 12).
    auto state = state_;
    WaitUntil([state] { return state->landed; }).await_suspend(h);
}

}  // namespace engine
