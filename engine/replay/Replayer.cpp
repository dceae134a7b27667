/*
 * Feeds a recording to the engine frame by frame and compares the state hashes traced on the way
 * with the recorded ones. For each index BeforeFrame comes first, then the engine's frame, then
 * AfterFrame; the trace listener calls Compare in between. The first difference is kept and ends
 * the loop in RunHeadless. The Replayer holds a reference to the recording, which must outlive it.
 */
#include "engine/replay/Replayer.h"

#include "engine/app/Script.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/HandOver.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"

namespace engine::replay {

Replayer::Replayer(const Recording& recording) : recording_(recording) {
    // The answers of all frames form one queue, so NextFetched depends on their order and not on
    // the frame under way.
    for (const Frame& frame : recording.frames) fetched_.insert(fetched_.end(), frame.fetched.begin(), frame.fetched.end());
    listener_ = Trace::AddListener({"state_hash"}, [this](const Trace::Fields& line) { Compare(HashFromTrace(line)); });
}

// The listener captures this object and must go with it.
Replayer::~Replayer() {
    Trace::RemoveListener(listener_);
    HandOver::SetQuota(std::nullopt);
}

float Replayer::BeforeFrame(size_t index) {
    const Frame& f = recording_.frames.at(index);
    frame_ = index;
    // Filled before the commands run, so a hash traced by one of them already meets this frame's
    // list.
    expected_.assign(f.hashes.begin(), f.hashes.end());
    // The script's commands ran before the frame's input in the recording too.
    for (auto& [name, value] : f.commands) {
        std::string error;
        auto script = Script::Parse(nlohmann::json{{name, value}}.dump(), error);
        // A command that cannot be parsed is logged and skipped; the replay goes on.
        if (!script) Debug::LogError("replay: frame " + std::to_string(index) + ": " + error);
        else script->Advance();
    }
    for (const InputEvent& e : f.input) Input::Inject(e);
    Application::SetFocused(f.focused);
    Screen::SetSize(f.width, f.height);
    HandOver::SetQuota(f.landed);
    return f.dt;
}

std::optional<Fetched> Replayer::NextFetched() {
    std::lock_guard lock(fetchedMutex_);
    if (fetched_.empty()) return std::nullopt;
    Fetched next = std::move(fetched_.front());
    fetched_.pop_front();
    return next;
}

void Replayer::Compare(const Hash& replayed) {
    if (differs()) return;
    std::string where = "frame " + std::to_string(frame_) + " (state_hash at " + replayed.at + ")";
    if (expected_.empty()) {
        difference_ = where + ": the replay traced a state hash that the recording did not";
        return;
    }
    // Copied, because pop_front destroys the element.
    Hash recorded = expected_.front();
    expected_.pop_front();
    if (recorded.at != replayed.at) {
        difference_ = where + ": the recording traced its hash at " + recorded.at;
        return;
    }
    ++checked_;
    if (recorded.groups.size() != replayed.groups.size()) {
        difference_ = where + ": the recording hashed " + std::to_string(recorded.groups.size()) +
                      " groups, this build " + std::to_string(replayed.groups.size());
        return;
    }
    // Groups are compared before the whole hash so that the message can name one. The name comes
    // from the replayed side, as the file stores none.
    for (size_t i = 0; i < replayed.groups.size(); ++i) {
        if (recorded.groups[i].second == replayed.groups[i].second) continue;
        difference_ = where + ": group " + replayed.groups[i].first + " differs (recorded " +
                      recorded.groups[i].second + ", replayed " + replayed.groups[i].second + ")";
        return;
    }
    if (recorded.hash == replayed.hash) return;
    difference_ = where + ": the hash differs (recorded " + recorded.hash + ", replayed " + replayed.hash + ")";
}

bool Replayer::AfterFrame(size_t index) {
    HandOver::SetQuota(std::nullopt);
    // Catches hashes that never came: with two recorded and one traced, the second is still
    // waiting here.
    if (!differs() && !expected_.empty()) {
        difference_ = "frame " + std::to_string(index) + " (state_hash at " + expected_.front().at +
                      "): the recording traced a state hash that the replay did not";
    }
    return !differs();
}

void RunHeadless(Engine& engine, Replayer& replayer) {
    Time::fixedDeltaTime = 1.0f / 60.0f;
    for (size_t i = 0; i < replayer.frames(); ++i) {
        float dt = replayer.BeforeFrame(i);
        engine.Frame(dt);
        if (!replayer.AfterFrame(i)) break;
    }
    // Reached after the last frame and after an early stop alike.
    Application::RequestQuit();
}

}  // namespace engine::replay
