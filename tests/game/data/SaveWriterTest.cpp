// The save writer's thread: writes in the order asked for, a waiting write replaced by a newer
// one, Finish waiting for the disk, and outcomes (failures too) run on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "game/data/SaveWriter.h"

namespace {

// A write that waits until the test lets it go, so the next ones queue up behind it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, open = false;
    void Pass() {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    void WaitUntilEntered() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

TEST(SaveWriter, NewestWaitingWriteReplacesTheOthersAndWritesKeepTheirOrder) {
    SaveWriter writer;
    Gate gate;
    std::vector<std::string> written, outcomes;  // written: by the writer, read after Finish
    writer.Submit([&] { gate.Pass(); written.push_back("first"); }, [&](const std::string&) { outcomes.push_back("first"); });
    gate.WaitUntilEntered();
    for (const char* name : {"second", "third", "fourth"}) {
        writer.Submit([&written, name] { written.push_back(name); },
                      [&outcomes, name](const std::string&) { outcomes.push_back(name); });
    }
    gate.Open();
    writer.Finish();
    EXPECT_EQ(written, (std::vector<std::string>{"first", "fourth"}));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"first", "fourth"}));
}

TEST(SaveWriter, FinishWaitsForTheWriteAndHandsOverItsFailure) {
    SaveWriter writer;
    std::atomic<bool> done{false};
    std::string error = "none";
    std::thread::id outcomeThread;
    writer.Submit(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            done = true;
            throw std::runtime_error("disk full");
        },
        [&](const std::string& why) {
            error = why;
            outcomeThread = std::this_thread::get_id();
        });
    writer.Finish();
    EXPECT_TRUE(done);
    EXPECT_EQ(error, "disk full");
    EXPECT_EQ(outcomeThread, std::this_thread::get_id());
}

// With an engine running, the outcome comes at a frame, on the frame's thread, once only.
TEST(SaveWriter, OutcomeReachesTheMainThreadAtAFrame) {
    engine::Engine engine;
    SaveWriter writer;
    int outcomes = 0;
    std::string error = "none";
    writer.Submit([] {}, [&](const std::string& why) {
        EXPECT_TRUE(engine::MainThread::IsMainThread());
        error = why;
        ++outcomes;
    });
    for (int frame = 0; frame < 2000 && outcomes == 0; ++frame) {
        engine.Frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(outcomes, 1);
    EXPECT_EQ(error, "");
    writer.Finish();
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(outcomes, 1);
}

}  // namespace
