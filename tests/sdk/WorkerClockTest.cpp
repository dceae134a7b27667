// The frame step that moves a stand-in's worker along the game clock: it runs every frame while
// its owner lives and is removed when it goes; a host without frame steps is neither asked nor told.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "sdk/WorkerClock.h"

namespace {

// The frame-step side of a host: steps by id, the ids it was asked to stop.
struct FrameSteps {
    sdk::Host Host(bool canAdd, bool canStop) {
        sdk::Host host;
        host.gameTime = [this] { return now; };
        if (canAdd) host.everyFrame = [this](sdk::Host::Work step) {
            steps[nextId] = std::move(step);
            return nextId++;
        };
        if (canStop) host.stopEveryFrame = [this](int id) {
            stopped.push_back(id);
            steps.erase(id);
        };
        return host;
    }
    void Frame(double t) {
        now = t;
        for (auto& [id, step] : steps) step();
    }
    double now = 0.0;
    int nextId = 0;  // an id of 0 is as good as any other
    std::map<int, sdk::Host::Work> steps;
    std::vector<int> stopped;
};

TEST(WorkerClock, AdvancesTheWorkerToTheGameClockEveryFrameUntilItGoes) {
    FrameSteps frames;
    sdk::EventWorker worker;
    int ran = 0;  // written on the worker, read after the frame's Advance returned
    worker.Schedule(1.0, [&] { ++ran; });
    worker.Schedule(2.0, [&] { ++ran; });
    {
        sdk::WorkerClock clock(frames.Host(true, true), worker);
        ASSERT_EQ(frames.steps.size(), 1u);
        frames.Frame(0.5);
        EXPECT_EQ(ran, 0);
        frames.Frame(1.0);
        EXPECT_EQ(ran, 1);
    }
    EXPECT_TRUE(frames.steps.empty());
    EXPECT_EQ(frames.stopped, std::vector<int>{0});
    frames.Frame(2.0);
    EXPECT_EQ(ran, 1) << "no step once the clock has gone";
}

TEST(WorkerClock, AHostWithoutFrameStepsIsNeitherAskedNorTold) {
    const struct {
        const char* name;
        bool canAdd, canStop;
    } cases[] = {{"steps that cannot be stopped", true, false},
                 {"stopping without steps", false, true},
                 {"no frame steps at all", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameSteps frames;
        sdk::EventWorker worker;
        { sdk::WorkerClock clock(frames.Host(c.canAdd, c.canStop), worker); }
        EXPECT_EQ(frames.steps.size(), c.canAdd && !c.canStop ? 1u : 0u);
        EXPECT_TRUE(frames.stopped.empty()) << "nothing to stop";
    }
}

}  // namespace
