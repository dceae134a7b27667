#pragma once
// The hand-over from other threads to the main thread. SDK callbacks and worker threads post
// work here; the engine drains it once a frame, right after input and before physics, so the
// work runs where the game's parts live. Work posted while the queue drains waits for the next
// frame; work posted while no engine runs is dropped, never run on a dead scene.
#include <functional>

namespace engine {

class MainThread {
public:
    using Work = std::function<void()>;

    // Any thread. Queues `work` for the next drain; false (and dropped) when no engine runs.
    static bool Post(Work work);
    // True on the thread that runs the engine's frames.
    static bool IsMainThread();

    // Main thread, from the frame: lands the writers' outcomes that are due (HandOver), runs the
    // frame steps, then what was queued before the call.
    static void Drain();
    // A step run at every drain before the queued work (an SDK stand-in that delivers the events
    // that fell due this frame); returns an id for RemoveFrameStep. Main thread only.
    static int AddFrameStep(Work step);
    static void RemoveFrameStep(int id);

    // The engine opens the queue when it starts and closes it (dropping what waits) as it stops.
    static void Open();
    static void Close();
};

}  // namespace engine
