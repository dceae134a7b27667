// Outcomes of other threads' work: on the game clock at a fixed latency whatever the thread did,
// in real time as soon as done and never waited for, every ticket at LandAll, in ticket order; and a
// routine that awaits such work goes on at its landing.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HandOver.h"
#include "engine/core/Pending.h"
#include "engine/core/Time.h"

namespace {
using namespace engine;
constexpr float kStep = 1.0f / 60.0f;

class HandOverTest : public ::testing::Test {
protected:
    HandOverTest() { Time::Reset(); }
    ~HandOverTest() override {
        HandOver::LandAll();
        HandOver::SetRealTime(false);
    }
    // Frames until `landed` holds (at most `limit`); the frame it held in, or -1.
    long long FrameOf(const std::function<bool()>& landed, int limit = 30) {
        for (int i = 0; i < limit; ++i) {
            engine_.Frame(kStep);
            if (landed()) return Time::frameCount;
        }
        return -1;
    }
    Engine engine_;
};

// However long the work takes in wall time (at once, or well after its moment has come), its
// outcome lands on the same frame: the first whose unscaled clock reaches the ask plus the latency.
TEST_F(HandOverTest, OnTheGameClockTheOutcomeLandsAtAFixedFrameHoweverLongTheWorkTook) {
    engine_.Frame(kStep);
    const long long asked = Time::frameCount;
    const long long due = asked + static_cast<long long>(HandOver::kLatency / kStep) + 1;
    for (int wallMilliseconds : {0, 5, 60}) {
        SCOPED_TRACE(wallMilliseconds);
        Time::Reset();
        engine_.Frame(kStep);
        bool landed = false;
        std::vector<std::thread::id> ranOn;
        HandOver::Ticket ticket = HandOver::Expect();
        std::thread worker([&, ticket] {
            std::this_thread::sleep_for(std::chrono::milliseconds(wallMilliseconds));
            HandOver::Finish(ticket, [&] {
                ranOn.push_back(std::this_thread::get_id());
                landed = true;
            });
        });
        EXPECT_EQ(FrameOf([&] { return landed; }), due);
        worker.join();
        EXPECT_EQ(ranOn, std::vector<std::thread::id>{std::this_thread::get_id()});
        EXPECT_EQ(HandOver::pending(), 0u);
    }
}

// In the window no frame waits: unfinished work lets frames go by and lands at the first frame
// after it is done, however early or late that is.
TEST_F(HandOverTest, InRealTimeFramesGoOnUntilTheWorkIsDoneAndItLandsAtTheNext) {
    HandOver::SetRealTime(true);
    bool landed = false;
    HandOver::Ticket ticket = HandOver::Expect();
    for (int i = 0; i < 10; ++i) engine_.Frame(kStep);
    EXPECT_FALSE(landed);
    std::thread([&, ticket] { HandOver::Finish(ticket, [&] { landed = true; }); }).join();
    EXPECT_FALSE(landed) << "only at a frame";
    engine_.Frame(kStep);
    EXPECT_TRUE(landed);
}

// LandAll runs every outcome, due or not, finished in any order, in the order asked for.
// A browser page may not wait, so before a frame it asks whether that frame would wait for work
// on the game clock, and holds it back if so: yes only for unfinished work that is due by then,
// looking past finished tickets, never in real time.
TEST_F(HandOverTest, AFrameThatWouldWaitForUnfinishedWorkIsToldBeforeItRuns) {
    engine_.Frame(kStep);
    HandOver::Ticket first = HandOver::Expect();
    const double firstDue = Time::unscaledTime + HandOver::kLatency;
    engine_.Frame(kStep);
    HandOver::Ticket second = HandOver::Expect();
    const double secondDue = Time::unscaledTime + HandOver::kLatency;
    EXPECT_FALSE(HandOver::WouldWaitAt(firstDue - 1e-6)) << "nothing is due yet";
    EXPECT_TRUE(HandOver::WouldWaitAt(firstDue));
    HandOver::Finish(first, nullptr);
    EXPECT_FALSE(HandOver::WouldWaitAt(firstDue)) << "the due work is done and the next is not due";
    EXPECT_TRUE(HandOver::WouldWaitAt(secondDue)) << "past the finished ticket, the unfinished one is due";
    HandOver::SetRealTime(true);
    EXPECT_FALSE(HandOver::WouldWaitAt(secondDue)) << "real time never waits";
    HandOver::SetRealTime(false);
    HandOver::Finish(second, nullptr);
    EXPECT_FALSE(HandOver::WouldWaitAt(secondDue + 1.0));
}

TEST_F(HandOverTest, LandAllWaitsForEveryTicketAndRunsThemInTheOrderAskedFor) {
    std::vector<int> order;
    HandOver::Ticket first = HandOver::Expect(), second = HandOver::Expect();
    std::thread late([&, first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        HandOver::Finish(first, [&] { order.push_back(1); });
    });
    HandOver::Finish(second, [&] { order.push_back(2); });
    HandOver::LandAll();
    late.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(HandOver::pending(), 0u);
}

// A routine that awaits work goes on in the frame of its landing, with whether it worked; steps
// given to Then run at the landing too, and at once when it has landed.
TEST_F(HandOverTest, AnAwaitingRoutineAndThenStepsGoOnAtTheLandingWithItsOutcome) {
    struct Waiter : Component {
        std::vector<std::string> notes;
        Routine Await(Pending pending) {
            bool worked = co_await pending;
            notes.push_back(std::string(worked ? "worked" : "failed") + "@" + std::to_string(Time::frameCount));
        }
    };
    auto* waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
    engine_.Frame(kStep);
    for (bool worked : {true, false}) {
        waiter->notes.clear();
        Pending pending = Pending::Expected();
        std::vector<bool> then;
        pending.Then([&](bool ok) { then.push_back(ok); });
        waiter->StartCoroutine(waiter->Await(pending));
        for (int i = 0; i < 3; ++i) engine_.Frame(kStep);
        EXPECT_TRUE(waiter->notes.empty());
        EXPECT_TRUE(then.empty());
        pending.Land(worked);
        EXPECT_EQ(then, std::vector<bool>{worked});
        engine_.Frame(kStep);
        EXPECT_EQ(waiter->notes,
                  std::vector<std::string>{std::string(worked ? "worked" : "failed") + "@" +
                                           std::to_string(Time::frameCount)});
        pending.Then([&](bool ok) { then.push_back(ok); });
        EXPECT_EQ(then, (std::vector<bool>{worked, worked})) << "landed already: at once";
    }
    // Nothing to wait for: the routine does not even wait a frame.
    waiter->notes.clear();
    waiter->StartCoroutine(waiter->Await(Pending()));
    EXPECT_EQ(waiter->notes, std::vector<std::string>{"worked@" + std::to_string(Time::frameCount)});
}

}  // namespace
