// The SDK stand-ins' worker thread: events run on it, when the game clock reaches them, in order;
// by default the main thread's Advance returns only once they have run.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/EventWorker.h"

namespace {

TEST(EventWorker, DeliversDueEventsOnItsThreadInTimeOrderBeforeAdvanceReturns) {
    sdk::EventWorker worker;
    std::vector<int> seen;  // written on the worker, read after Advance returned
    std::thread::id mainThread = std::this_thread::get_id();
    bool onWorker = true;
    auto note = [&](int n) {
        return [&, n] {
            onWorker = onWorker && std::this_thread::get_id() != mainThread && worker.IsWorkerThread();
            seen.push_back(n);
        };
    };
    worker.Schedule(1.0, note(2));
    worker.Schedule(0.5, note(1));
    worker.Schedule(1.0, note(3));  // same time: after the one scheduled before it
    worker.Schedule(2.0, note(4));
    worker.Advance(0.4);
    EXPECT_TRUE(seen.empty());
    worker.Advance(1.0);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(worker.pending(), 1u);
    EXPECT_TRUE(onWorker);
}

TEST(EventWorker, EventsScheduledByAnEventForNowRunInTheSameAdvance) {
    sdk::EventWorker worker;
    std::vector<int> seen;
    worker.Schedule(1.0, [&] {
        seen.push_back(1);
        worker.Schedule(1.0, [&] { seen.push_back(2); });
        worker.Schedule(5.0, [&] { seen.push_back(3); });
    });
    worker.Advance(1.0);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

// An event scheduled mid-frame for a time the clock has passed (a continuation attached to a task
// that already finished, a delay of 0) waits for the next Advance: run at once, it would land
// beside the frame, wherever the main thread happened to be.
TEST(EventWorker, AnEventAlreadyDueWhenScheduledWaitsForTheNextAdvance) {
    sdk::EventWorker worker;
    worker.Advance(1.0);
    std::atomic<bool> ran{false};
    worker.Schedule(0.5, [&] { ran = true; });
    worker.Schedule(-1.0, [&] {});
    // Time for a worker that runs events beside the frame to take them (it wakes at once).
    for (int spin = 0; spin < 100 && worker.pending() == 2; ++spin)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(worker.pending(), 2u);
    EXPECT_FALSE(ran);
    worker.Advance(1.0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(worker.pending(), 0u);
}

TEST(EventWorker, AsynchronousDeliveryRunsEveryEventOnceWithoutWaiting) {
    sdk::EventWorker worker;
    worker.SetAsynchronous(true, 50);
    std::atomic<int> delivered{0};
    std::vector<std::thread> schedulers;
    for (int t = 0; t < 4; ++t) {
        schedulers.emplace_back([&, t] {
            for (int i = 0; i < 250; ++i) worker.Schedule(0.001 * (i % 7) + t, [&] { ++delivered; });
        });
    }
    for (auto& s : schedulers) s.join();
    for (double now = 0.0; now < 5.0; now += 0.25) worker.Advance(now);
    for (int spin = 0; spin < 2000 && delivered.load() < 1000; ++spin)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(delivered.load(), 1000);
    EXPECT_EQ(worker.pending(), 0u);
}

// Frames that cost nothing, as in a headless run: the clock must still not run ahead of the worker,
// or an event due in one frame would arrive any number of frames later (a show's events after the
// scene has given up waiting for them).
TEST(EventWorker, AsynchronousEventsArriveWithinTheFrameAfterTheyFellDue) {
    sdk::EventWorker worker;
    worker.SetAsynchronous(true, 200);
    constexpr int kFrames = 40;
    std::atomic<int> framesDone{0};                      // Advance calls that have returned
    std::vector<std::atomic<int>> doneWhenRun(kFrames);  // framesDone as each event ran
    for (int frame = 0; frame < kFrames; ++frame) {
        doneWhenRun[frame] = -1;
        worker.Schedule(frame, [&, frame] { doneWhenRun[frame] = framesDone.load(); });
    }
    for (int frame = 0; frame <= kFrames; ++frame) {  // the last call waits for the last event
        worker.Advance(frame);
        framesDone = frame + 1;
    }
    for (int frame = 0; frame < kFrames; ++frame) {
        // Ran after the Advance of its own frame started and before the next one returned.
        EXPECT_GE(doneWhenRun[frame], frame) << "event of frame " << frame;
        EXPECT_LE(doneWhenRun[frame], frame + 1) << "event of frame " << frame;
    }
}

TEST(EventWorker, UndeliveredEventsAreDroppedWithTheWorker) {
    int ran = 0;
    {
        sdk::EventWorker worker;
        worker.Schedule(10.0, [&] { ++ran; });
        worker.Advance(1.0);
    }
    EXPECT_EQ(ran, 0);
}

}  // namespace
