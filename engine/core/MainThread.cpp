#include "engine/core/MainThread.h"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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

struct FrameStep {
    int id;
    MainThread::Work step;
};
std::vector<FrameStep> frameSteps;  // main thread only
int nextStepId = 0;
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
    for (size_t i = 0; i < frameSteps.size(); ++i) frameSteps[i].step();
    std::vector<Work> due;
    {
        Queue& q = TheQueue();
        std::lock_guard lock(q.mutex);
        due.swap(q.work);
    }
    for (Work& work : due) work();
}

int MainThread::AddFrameStep(Work step) {
    frameSteps.push_back({++nextStepId, std::move(step)});
    return nextStepId;
}

void MainThread::RemoveFrameStep(int id) {
    std::erase_if(frameSteps, [id](const FrameStep& s) { return s.id == id; });
}

void MainThread::Open() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.open = true;
    q.mainThread = std::this_thread::get_id();
    q.work.clear();
}

void MainThread::Close() {
    std::vector<Work> dropped;
    {
        Queue& q = TheQueue();
        std::lock_guard lock(q.mutex);
        q.open = false;
        dropped.swap(q.work);
    }
    frameSteps.clear();
}

}  // namespace engine
