#pragma once
// Work on its way from another thread (a save of the game, the preferences), as the main thread
// sees it: it has landed once its outcome has reached the main thread, and it worked or failed.
// co_await it in a routine to go on once it has landed (frames go on meanwhile); the co_await
// gives whether it worked, so a routine can go on either way. Then() is the same for code that is
// no routine: a step run at the landing.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Pending {
public:
    // Nothing to wait for: landed, and it worked.
    Pending() = default;
    // Work just asked for: not landed until Land is called (on the main thread).
    static Pending Expected();

    // Main thread: the outcome has come; the steps given to Then run now, in the order given.
    void Land(bool worked);
    // Main thread: runs `step` with whether it worked once landed (at once when it has landed).
    void Then(std::function<void(bool worked)> step);
    bool landed() const { return !state_ || state_->landed; }
    bool worked() const { return !state_ || state_->worked; }

    bool await_ready() const noexcept { return landed(); }
    void await_suspend(Routine::Handle h) const;
    bool await_resume() const noexcept { return worked(); }

private:
    struct State {
        bool landed = false;
        bool worked = false;
        std::vector<std::function<void(bool)>> then;
    };
    std::shared_ptr<State> state_;  // shared by the copies, so each sees the landing
};

}  // namespace engine
