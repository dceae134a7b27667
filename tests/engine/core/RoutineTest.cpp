/*
 * Checks when coroutines and delayed calls run, by stepping an engine by hand and comparing the
 * frame number noted at each step. A routine runs inside StartCoroutine up to its first wait, and
 * later steps run from within Engine::Frame. The tests therefore run one frame first, so that the
 * clock stands at a known frame 1, and count from there. They also cover when a routine's frame is
 * freed, and how waits round at frame boundaries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
constexpr float kStep = 1.0f / 60.0f;

// Notes each step with the frame it ran in.
class Sequencer : public Component {
public:
    std::vector<std::string> steps;

    void Note(const std::string& what) { steps.push_back(what + "@" + std::to_string(Time::frameCount)); }

    Routine Inner() {
        Note("inner begin");
        co_await WaitForSeconds(0.2f);
        Note("inner end");
    }
    // Inner runs inside this routine's own step up to its wait, and the line after the co_await
    // runs in the frame in which Inner ends. Only the explicit NextFrame moves on by a frame.
    Routine Outer() {
        Note("outer begin");
        co_await Inner();
        Note("after inner");
        co_await NextFrame();
        Note("next frame");
    }
    // A routine that ends at once, many times over: must not grow the stack.
    Routine Quick() { co_return; }
    Routine ManyQuick() {
        // Each awaited routine is already finished when control comes back. If each return nested
        // one more call, 100000 rounds would use up the stack.
        for (int i = 0; i < 100000; ++i) co_await Quick();
        Note("many done");
    }
    // Sets *freed when its frame is destroyed.
    Routine Forever(bool* freed) {
        // The loop never leaves by itself, so this local is destroyed only when the coroutine's
        // frame is. The flag must outlive the routine, since the destructor writes through the
        // pointer.
        struct Guard {
            bool* flag;
            ~Guard() { *flag = true; }
        } guard{freed};
        for (;;) co_await NextFrame();
    }
    void Delayed() { Note("delayed"); }
};

struct RoutineTest : ::testing::Test {
    void SetUp() override {
        Debug::SetEcho(false);
        Time::Reset();
    }
    Engine engine;
    // Members are built in order of declaration, so the engine exists before this object is
    // created in it. Both exist before SetUp resets the clock.
    Sequencer* seq = GameObject::Create("Seq")->AddComponent<Sequencer>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kStep);
    }
};

TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndCallerWaitsForIt) {
    engine.Frame(kStep);  // frame 1
    seq->StartCoroutine(seq->Outer());
    // 0.2 s from frame 1 is 12 frames of 1/60 s: the inner routine ends in frame 13.
    Frames(14);
    // Fourteen frames after frame 1 end at frame 15, one past the last expected step, so a step
    // too many would show up here.
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"outer begin@1", "inner begin@1", "inner end@13",
                                                    "after inner@13", "next frame@14"}));
}

TEST_F(RoutineTest, ChainOfRoutinesThatEndAtOnceDoesNotOverflow) {
    engine.Frame(kStep);
    seq->StartCoroutine(seq->ManyQuick());
    // No frame runs after StartCoroutine, so the whole chain has finished inside that one call.
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"many done@1"}));
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectEndsItsRoutinesAndFreesThem) {
    engine.Frame(kStep);
    bool freedByDeactivation = false;
    seq->StartCoroutine(seq->Forever(&freedByDeactivation));
    Frames(3);
    EXPECT_FALSE(freedByDeactivation);
    // Switching the object off frees the routine's frame within the call, with no engine frame in
    // between.
    seq->gameObject().SetActive(false);
    EXPECT_TRUE(freedByDeactivation);

    seq->gameObject().SetActive(true);
    bool freedByDestroy = false;
    seq->StartCoroutine(seq->Forever(&freedByDestroy));
    Destroy(&seq->gameObject());
    // Destroy only marks the object: the routine still exists after the call and is freed during
    // the next frame.
    EXPECT_FALSE(freedByDestroy);
    engine.Frame(kStep);
    EXPECT_TRUE(freedByDestroy);
}

TEST_F(RoutineTest, RoutineMayStopItsOwnObject) {
    struct SelfStopper : Component {
        int after = 0;
        Routine Run() {
            co_await NextFrame();
            gameObject().SetActive(false);
            ++after;  // runs on until the next wait, which never resumes
            co_await NextFrame();
            ++after;
        }
    };
    auto* s = GameObject::Create("S")->AddComponent<SelfStopper>();
    engine.Frame(kStep);
    s->StartCoroutine(s->Run());
    Frames(5);
    // Five frames leave room for a second resume, which would have made this 2.
    EXPECT_EQ(s->after, 1);
}

TEST_F(RoutineTest, DelayedCallRunsOnceOnTheGameClockAndSurvivesDeactivation) {
    engine.Frame(kStep);  // t = 1/60
    seq->Invoke(&Sequencer::Delayed, 1.5f);
    // The object is off for the whole delay, so the call cannot depend on its updates or routines.
    seq->gameObject().SetActive(false);
    Frames(89);  // t = 90/60 = 1.5: not yet 1.5 s after the call
    EXPECT_TRUE(seq->steps.empty());
    // The call was made at 1/60 s, so it is due at 91/60 s, which is frame 91.
    Frames(1);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"delayed@91"}));
    Frames(100);
    EXPECT_EQ(seq->steps.size(), 1u);
}

TEST_F(RoutineTest, WaitForSecondsOfAFloatDoesNotWakeAFrameLate) {
    struct Waiter : Component {
        long long woke = 0;
        Routine Run() {
            co_await WaitForSeconds(0.2f);
            woke = Time::frameCount;
        }
    };
    auto* w = GameObject::Create("W")->AddComponent<Waiter>();
    Time::fixedDeltaTime = 0.1f;
    engine.Frame(0.1f);
    w->StartCoroutine(w->Run());
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    // The wait starts in frame 1 at 0.1 s and is due at 0.3 s, which is frame 3. A rounding error
    // in the sum would push it to frame 4.
    EXPECT_EQ(w->woke, 3);
    // The fixed step is static and outlives this test's engine, so it is set back by hand.
    Time::fixedDeltaTime = kStep;
}

}  // namespace
