#include "engine/core/Pause.h"

#include <string>
#include <utility>

#include "engine/core/CallbackList.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {
struct PauseState {
    bool byGame = false;
    bool paused = false;
    // Each source adds its name to the frame's list of what pauses it while its condition holds.
    CallbackList<void(Trace::Fields& by)> sources;
};

PauseState& State() {
    static PauseState state;
    return state;
}
}  // namespace

void Pause::SetPaused(bool paused) { State().byGame = paused; }
bool Pause::pausedByGame() { return State().byGame; }

int Pause::AddSource(const char* name, Source source) {
    return State().sources.Add([name = std::string(name), source = std::move(source)](Trace::Fields& by) {
        if (source()) by.push_back(name);
    });
}

void Pause::RemoveSource(int id) { State().sources.Remove(id); }

bool Pause::paused() { return State().paused; }

bool Pause::Decide() {
    PauseState& s = State();
    Trace::Fields by = Trace::Fields::array();
    if (s.byGame) by.push_back("game");
    s.sources.Call(by);
    bool paused = !by.empty();
    if (paused != s.paused) {
        s.paused = paused;
        Trace::Emit("game_pause", {{"paused", paused}, {"by", by}});
    }
    return paused;
}

void Pause::Reset() {
    PauseState& s = State();
    s.byGame = s.paused = false;
    s.sources.Clear();
}

}  // namespace engine
