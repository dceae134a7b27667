#pragma once
// Plays a recording again: before each frame what reached the recorded frame from outside, at its
// time, and after it a check of every state hash against the recorded one; the first difference
// stops the run and names the frame and the group it begins in.
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "engine/replay/ReplayFile.h"

namespace engine {
class Engine;
}

namespace engine::replay {

class Replayer {
public:
    explicit Replayer(const Recording& recording);
    ~Replayer();
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    size_t frames() const { return recording_.frames.size(); }
    // Before frame `index`: its commands, input, focus, screen and hand-overs; returns its time.
    float BeforeFrame(size_t index);
    // After the frame: false once the run has parted from the recording.
    bool AfterFrame(size_t index);

    // The recorded outcomes of the frame under way.
    const std::vector<std::string>& outcomes() const {
        static const std::vector<std::string> none;
        return frame_ < recording_.frames.size() ? recording_.frames[frame_].outcomes : none;
    }

    // The next server answer of the recording, in the order the fetches completed; nullopt when
    // none is left. Any thread (a fetch's own).
    std::optional<Fetched> NextFetched();

    bool differs() const { return !difference_.empty(); }
    // Where the run parted from the recording: the frame, the place in it and the group.
    const std::string& difference() const { return difference_; }
    size_t hashesChecked() const { return checked_; }

private:
    void Compare(const Hash& replayed);

    const Recording& recording_;
    size_t frame_ = 0;
    std::deque<Hash> expected_;  // of the frame under way
    size_t checked_ = 0;
    std::string difference_;
    int listener_ = 0;
    std::mutex fetchedMutex_;
    std::deque<Fetched> fetched_;  // not handed out yet
};

// Runs the whole recording headless; the Replayer says whether it matched.
void RunHeadless(Engine& engine, Replayer& replayer);

}  // namespace engine::replay
