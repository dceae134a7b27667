#pragma once
// A host for the SDK stand-ins without an engine: a clock the test sets, a main-thread queue the
// test drains with Frame, and the per-frame steps run at each Frame as the engine would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/device/AtomicFile.h"
#include "engine/device/DataFile.h"
#include "sdk/Host.h"

namespace sdktest {

class TestHost {
public:
    TestHost() : mainThread_(std::this_thread::get_id()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "eggscend-sdk-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder");
        folder_ = pattern;
    }
    ~TestHost() { std::filesystem::remove_all(folder_); }
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    sdk::Host host() {
        sdk::Host h;
        h.gameTime = [this] { return now; };
        h.postToMainThread = [this](sdk::Host::Work work) {
            std::lock_guard lock(mutex_);
            posted_.push_back(std::move(work));
        };
        h.everyFrame = [this](sdk::Host::Work step) {
            steps_[++nextStep_] = std::move(step);
            return nextStep_;
        };
        h.stopEveryFrame = [this](int id) { steps_.erase(id); };
        h.dataFolder = folder_;
        h.replaceDataFile = engine::ReplaceFile;
        h.readDataFile = engine::ReadDataFileInto;
        return h;
    }

    // One frame at game time `t`: the frame steps, then the work posted to the main thread.
    void Frame(double t) {
        now = t;
        for (auto& [id, step] : steps_) step();
        std::vector<sdk::Host::Work> due;
        {
            std::lock_guard lock(mutex_);
            due.swap(posted_);
        }
        for (auto& work : due) work();
    }
    // Frames of 1/60 s up to game time `t`.
    void RunUntil(double t) {
        const double step = 1.0 / 60.0;
        while (now < t) Frame(t - now < step + 1e-9 ? t : now + step);  // the last frame lands on t
    }
    bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }
    size_t frameSteps() const { return steps_.size(); }  // registered and not stopped

    const std::string& folder() const { return folder_; }
    double now = 0.0;

private:
    std::string folder_;
    std::thread::id mainThread_;
    std::mutex mutex_;
    std::vector<sdk::Host::Work> posted_;
    std::map<int, sdk::Host::Work> steps_;
    int nextStep_ = 0;
};

}  // namespace sdktest
