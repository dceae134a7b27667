// The writer thread of the saves and the preferences: writes in the order asked for, a waiting
// write replaced by the newest where asked, each write's outcome landing on the main thread at its
// own moment (the replaced ones with the newer write's outcome), failures handed over, and a
// platform's keep step holding the outcome until it is done.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/HandOver.h"
#include "engine/device/DiskWriter.h"

namespace {
using engine::DiskWriter;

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

TEST(DiskWriter, WritesInOrderOrOnlyTheNewestWaitingOneAndEveryOutcomeLandsInItsTurn) {
    struct Case {
        DiskWriter::Waiting waiting;
        std::vector<std::string> written;
        std::vector<std::string> outcomes;
    };
    const Case cases[] = {
        {DiskWriter::Waiting::Queue, {"1", "2", "3", "4"}, {"1:", "2:", "3:", "4:4 failed"}},
        // 2 and 3 waited behind 1 and were replaced by 4, whose failure is theirs too.
        {DiskWriter::Waiting::ReplaceByNewest, {"1", "4"}, {"1:", "2:4 failed", "3:4 failed", "4:4 failed"}},
    };
    for (const Case& c : cases) {
        DiskWriter writer(c.waiting);
        Gate gate;
        std::vector<std::string> written, outcomes;  // written: by the writer, read after Finish
        auto done = [&outcomes](std::string name) {
            return [&outcomes, name](const std::string& error) { outcomes.push_back(name + ":" + error); };
        };
        writer.Submit([&] { gate.Pass(); written.push_back("1"); }, done("1"));
        gate.WaitUntilEntered();
        for (std::string name : {"2", "3"}) writer.Submit([&written, name] { written.push_back(name); }, done(name));
        writer.Submit([&written] { written.push_back("4"); throw std::runtime_error("4 failed"); }, done("4"));
        gate.Open();
        writer.Finish();
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(outcomes, c.outcomes);
        EXPECT_EQ(engine::HandOver::pending(), 0u);
    }
}

// A write counts as done once the platform's keep step says so, with the step's error if any.
TEST(DiskWriter, AKeepStepHoldsTheOutcomeUntilItIsDoneAndGivesItsFailure) {
    std::mutex mutex;
    std::vector<std::function<void(const std::string&)>> keeps;
    DiskWriter::SetKeepStep([&](std::function<void(const std::string&)> kept) {
        std::lock_guard lock(mutex);
        keeps.push_back(std::move(kept));
    });
    std::vector<std::string> outcomes;
    {
        DiskWriter writer;
        writer.Submit([] {}, [&](const std::string& error) { outcomes.push_back("a:" + error); });
        writer.Submit([] { throw std::runtime_error("disk full"); },
                      [&](const std::string& error) { outcomes.push_back("b:" + error); });
    }  // both written; a's outcome waits for its keep step, b failed and has none
    DiskWriter::SetKeepStep(nullptr);
    ASSERT_EQ(keeps.size(), 1u);
    engine::HandOver::LandDue();  // no frame clock moved: nothing due yet either way
    EXPECT_TRUE(outcomes.empty());
    keeps[0]("sync failed");
    engine::HandOver::LandAll();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"a:sync failed", "b:disk full"}));
}

}  // namespace
