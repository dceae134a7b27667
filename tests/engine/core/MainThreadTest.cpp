// The hand-over from other threads to the main thread: order, many posting threads, work posted
// while the queue drains, and work posted after the engine stopped.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

namespace {
using namespace engine;

class MainThreadTest : public ::testing::Test {
protected:
    MainThreadTest() { Time::Reset(); }
    std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
};

TEST_F(MainThreadTest, RunsOnTheMainThreadInPostingOrderAfterInputBeforeUpdate) {
    struct Probe : Component {
        std::vector<int>* seen = nullptr;
        void Update() override { seen->push_back(0); }
    };
    std::vector<int> seen;
    GameObject::Create("Probe")->AddComponent<Probe>()->seen = &seen;
    engine_->Frame(1.0f / 60);  // the probe starts
    seen.clear();
    std::thread poster([&] {
        for (int i = 1; i <= 3; ++i) {
            EXPECT_TRUE(MainThread::Post([&seen, i] {
                EXPECT_TRUE(MainThread::IsMainThread());
                seen.push_back(i);
            }));
        }
    });
    poster.join();
    EXPECT_TRUE(seen.empty()) << "nothing runs before the frame";
    engine_->Frame(1.0f / 60);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
}

TEST_F(MainThreadTest, EveryPostFromManyThreadsRunsExactlyOnce) {
    constexpr int kThreads = 8, kPosts = 2000;
    std::vector<int> runs(kThreads * kPosts, 0);  // main thread only
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) MainThread::Post([&runs, n = t * kPosts + i] { ++runs[n]; });
        });
    }
    for (int frame = 0; frame < 50; ++frame) engine_->Frame(1.0f / 60);  // drains while threads post
    for (auto& p : posters) p.join();
    engine_->Frame(1.0f / 60);
    for (int n = 0; n < kThreads * kPosts; ++n) ASSERT_EQ(runs[n], 1) << "post " << n;
}

TEST_F(MainThreadTest, WorkPostedWhileDrainingWaitsForTheNextFrame) {
    int first = 0, second = 0;
    MainThread::Post([&] {
        ++first;
        MainThread::Post([&] { ++second; });
    });
    engine_->Frame(1.0f / 60);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    engine_->Frame(1.0f / 60);
    EXPECT_EQ(second, 1);
}

TEST_F(MainThreadTest, WorkPostedAfterTheEngineStopsIsDroppedNotRun) {
    int ran = 0;
    MainThread::Post([&] { ++ran; });  // waiting when the engine goes
    engine_.reset();
    EXPECT_FALSE(MainThread::Post([&] { ++ran; }));
    EXPECT_FALSE(MainThread::IsMainThread());
    engine_ = std::make_unique<Engine>();  // a new engine starts with an empty queue
    engine_->Frame(1.0f / 60);
    EXPECT_EQ(ran, 0);
}

TEST_F(MainThreadTest, FrameStepsRunBeforeQueuedWorkUntilRemoved) {
    std::vector<char> order;
    int id = MainThread::AddFrameStep([&] { order.push_back('s'); });
    MainThread::Post([&] { order.push_back('w'); });
    engine_->Frame(1.0f / 60);
    MainThread::RemoveFrameStep(id);
    engine_->Frame(1.0f / 60);
    EXPECT_EQ(order, (std::vector<char>{'s', 'w'}));
}

// An SDK that stops its step from inside it: the steps after it still run in that drain.
TEST_F(MainThreadTest, AStepThatRemovesItselfLeavesTheNextStepItsTurn) {
    std::vector<char> order;
    int first = 0;
    first = MainThread::AddFrameStep([&] {
        order.push_back('1');
        MainThread::RemoveFrameStep(first);
    });
    MainThread::AddFrameStep([&] { order.push_back('2'); });
    engine_->Frame(1.0f / 60);
    engine_->Frame(1.0f / 60);
    EXPECT_EQ(order, (std::vector<char>{'1', '2', '2'}));
}

}  // namespace
