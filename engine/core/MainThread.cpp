#include "engine/core/MainThread.h"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/HandOver.h"

namespace engine {
namespace {
struct Queue {
    std::mutex mutex;
    std::vector<MainThread::Work> work;
    bool open = false;
    std::thread::id mainThread;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

CallbackList<void()> frameSteps;  // main thread only
}  // namespace

bool MainThread::Post(Work work) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    if (!q.open) return false;
    q.work.push_back(std::move(work));
    return true;
}

bool MainThread::IsMainThread() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.open && q.mainThread == std::this_thread::get_id();
}

void MainThread::Drain() {
    // Work of the writer threads that is due on the clock comes first, in the order it was asked for.
    HandOver::LandDue();
    // A step added by a step runs in this drain; one removed before its turn does not.
    frameSteps.ForEachLive([](const Work& step) { step(); });
    std::vector<Work> due;
    {
        Queue& q = TheQueue();
        std::lock_guard lock(q.mutex);
        due.swap(q.work);
    }
    for (Work& work : due) work();
}

int MainThread::AddFrameStep(Work step) { return frameSteps.Add(std::move(step)); }

void MainThread::RemoveFrameStep(int id) { frameSteps.Remove(id); }

void MainThread::Open() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.open = true;
    q.mainThread = std::this_thread::get_id();
    q.work.clear();
}

void MainThread::Close() {
    // Outlives the lock below, so destructors of captured objects run unlocked.
    std::vector<Work> dropped;
    {
        Queue& q = TheQueue();
        std::lock_guard lock(q.mutex);
        q.open = false;
        dropped.swap(q.work);
    }
    frameSteps.Clear();
}

}  // namespace engine
