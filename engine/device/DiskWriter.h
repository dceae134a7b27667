#pragma once
// Files written on a thread of their own, so that no frame waits on the disk (the game's saves,
// the preferences). Writes run one at a time, in the order they were asked for. Each write's
// outcome reaches the main thread through HandOver: on the game clock at a fixed latency after it
// was asked for (headless runs repeat frame for frame), or in the window once it is done.
//
// A writer that only ever needs its newest content on the disk (the preferences) replaces a
// write that waits by a newer one; the replaced write's outcome is then the newer write's, and it
// still lands at its own moment, so the landings do not depend on how fast the thread was.
//
// When is a write done? Once its write function has returned (the file written, flushed to the
// disk, renamed into place: AtomicFileWriter) and, where the platform keeps files in one more
// step, once that step is done: SetKeepStep installs it (the browser's sync of the data folder to
// IndexedDB), and every outcome, with all that waits for it, waits for that step too.
//
// A build without threads (EGGSCEND_ONE_THREAD: the browser page without cross-origin isolation)
// writes at once, on the main thread: its files are in memory there, and the step that keeps
// them (the write-back to IndexedDB) ends later without anyone waiting. The outcomes land
// through HandOver as they do with a thread.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/HandOver.h"

namespace engine {

class DiskWriter {
public:
    using Write = std::function<void()>;  // writer thread: throws when the write failed
    using Done = std::function<void(const std::string& error)>;  // main thread: empty error: written
    // Writer thread, after a write that worked: calls `kept` (from any thread, once) when the
    // written files are kept, with an empty text, or with what went wrong.
    using KeepStep = std::function<void(std::function<void(const std::string& error)> kept)>;

    enum class Waiting { Queue, ReplaceByNewest };

    explicit DiskWriter(Waiting waiting = Waiting::Queue);
    ~DiskWriter();  // writes what was asked for first; outcomes still due land at a later drain
    DiskWriter(const DiskWriter&) = delete;
    DiskWriter& operator=(const DiskWriter&) = delete;

    // Main thread. `done` runs on the main thread once `write` ran, when its hand-over lands.
    void Submit(Write write, Done done);
    // Main thread: waits until every write asked for is done, then lands their outcomes (and any
    // other hand-over still due: HandOver::LandAll).
    void Finish();

    // Every writer's extra step after a write (none by default: a write is kept once written).
    static void SetKeepStep(KeepStep step);

private:
    struct Expecting {
        HandOver::Ticket ticket;
        Done done;
    };
    struct Job {
        Write write;
        std::vector<Expecting> outcomes;  // this write's, and those of the writes it replaced
    };
    static void Run(DiskWriter* self);
    // Writes `job` and hands its outcomes over (on the writer thread, or here without one).
    static void Perform(Job job);
    static void Deliver(std::vector<Expecting> outcomes, const std::string& error);

    const Waiting waiting_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Job> queue_;  // not begun yet
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the rest is in place; none without threads
};

}  // namespace engine
