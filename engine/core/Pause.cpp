#include "engine/core/Pause.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {
struct PauseState {
    bool byGame = false;
    bool paused = false;
    // Each source adds its name to the frame's list of what pauses it while its condition holds.
    CallbackList<void(std::vector<std::string>& by)> sources;
    // That list, kept from frame to frame so that polling allocates nothing; it goes into the
    // trace only when the pause changes.
    std::vector<std::string> by;
    decltype(sources)::KeptRound polled;  // the sources as last taken, again when they change
};

PauseState& State() {
    static PauseState state;
    return state;
}
}  // namespace

void Pause::SetPaused(bool paused) { State().byGame = paused; }
bool Pause::pausedByGame() { return State().byGame; }

int Pause::AddSource(const char* name, Source source) {
    return State().sources.Add([name = std::string(name), source = std::move(source)](std::vector<std::string>& by) {
        if (source()) by.push_back(name);
    });
}

void Pause::RemoveSource(int id) { State().sources.Remove(id); }

bool Pause::paused() { return State().paused; }

bool Pause::Decide() {
    PauseState& s = State();
    s.by.clear();
    if (s.byGame) s.by.emplace_back("game");
    s.sources.CallKept(s.polled, s.by);
    bool paused = !s.by.empty();
    if (paused != s.paused) {
        s.paused = paused;
        Trace::Emit("game_pause", {{"paused", paused}, {"by", s.by}});
    }
    return paused;
}

void Pause::Reset() {
    PauseState& s = State();
    s.byGame = s.paused = false;
    s.sources.Clear();
}

}  // namespace engine
