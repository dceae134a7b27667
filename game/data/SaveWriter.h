#pragma once
// The game's saves, written on a thread of their own so that no frame waits on the disk. Writes
// run one at a time in the order they were asked for; a write asked for while another runs waits,
// and a newer one replaces a waiting one (the newest record holds everything the older one did).
// Each finished write's outcome is handed to the main thread at its next frame
// (MainThread::Post), or to whoever calls Finish first.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class SaveWriter {
public:
    using Write = std::function<void()>;  // writer thread: throws when the save failed
    using Done = std::function<void(const std::string& error)>;  // main thread: empty error: saved

    SaveWriter();
    ~SaveWriter();  // writes what was asked for first; outcomes not handed over by then are dropped
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Main thread. `done` runs on the main thread once `write` ran (not at all when a newer write
    // replaced it before it began).
    void Submit(Write write, Done done);
    // Main thread: waits until every write asked for is on the disk, then runs their outcomes.
    void Finish();

private:
    struct Job {
        Write write;
        Done done;
    };
    // Shared with the outcomes posted to the main thread, which may run after the writer is gone.
    struct State {
        std::mutex mutex;
        std::condition_variable wake, idle;
        std::optional<Job> waiting;
        bool writing = false;
        bool stopping = false;
        std::vector<std::pair<Done, std::string>> finished;
        void Deliver();  // main thread: runs the outcomes of the writes finished so far
    };
    static void Run(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::thread m_thread;  // last: starts once the rest is in place
};
