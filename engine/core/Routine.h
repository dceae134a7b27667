#pragma once
// Timed routines as C++20 coroutines, and the per-part runner that drives them on the game clock.
//
//   Routine GameManager::LevelCompletedSaveDataAsync() {
//       co_await WaitForSeconds(0.2f);
//       ...
//       co_await NextFrame();
//       co_await OtherRoutine();   // runs the nested routine to its end first
//       co_await GameData::SetLevel(level);  // a Pending: goes on once the save has landed
//   }
#include <coroutine>
#include <exception>
#include <functional>
#include <list>
#include <vector>

namespace engine {

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Seconds, Frame, Child, Until };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0.0;      // game time, for Seconds
        long long resumeFrame = 0;  // frame number, for Frame
        Handle child;               // a nested routine to run before this one resumes
        std::function<bool()> until;  // for Until: true once the routine may go on (main thread)
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // co_await on a routine nests it: the caller continues after the nested routine has ended.
    bool await_ready() const noexcept { return !handle_; }
    void await_suspend(Handle caller) noexcept {
        caller.promise().wait = WaitKind::Child;
        caller.promise().child = Release();
    }
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// Resumes the routine once `seconds` of game time have passed.
struct WaitForSeconds {
    // Spelled out: clang before 16 (emscripten's) has no parenthesised aggregate initialisation.
    constexpr explicit WaitForSeconds(float s) noexcept : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes the routine in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes the routine at the first step of the runner at which `condition` holds (looked at once
// per frame; at once when it holds already).
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Owns a part's running routines and delayed calls; the frame loop steps the due ones.
class RoutineRunner {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner() { StopAll(); CancelInvokes(); }

    void Start(Routine routine);
    void StopAll();
    void Invoke(std::function<void()> call, float seconds);
    void CancelInvokes();
    // Resumes what is due: routines when runRoutines, delayed calls always.
    void RunDue(bool runRoutines);
    bool empty() const { return tasks_.empty() && invokes_.empty(); }
    size_t routineCount() const { return tasks_.size(); }

private:
    struct Task {
        std::vector<Routine::Handle> stack;  // innermost routine last
    };
    struct DelayedCall {
        double dueAt;
        std::function<void()> call;
    };
    // Runs the task until it waits; true when it has ended.
    bool Step(Task& task);
    static void Destroy(Task& task);

    std::list<Task> tasks_;
    std::list<DelayedCall> invokes_;
    int stepping_ = 0;
    bool stopRequested_ = false;
    bool cancelRequested_ = false;
};

}  // namespace engine
