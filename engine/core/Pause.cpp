#include "engine/core/Pause.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Trace.h"

namespace engine {
namespace {
struct PauseState {
    bool byGame = false;
    bool paused = false;
    int nextId = 1;
    struct Entry {
        int id;
        std::string name;
        Pause::Source source;
    };
    std::vector<Entry> sources;
};

PauseState& State() {
    static PauseState state;
    return state;
}
}  // namespace

void Pause::SetPaused(bool paused) { State().byGame = paused; }
bool Pause::pausedByGame() { return State().byGame; }

int Pause::AddSource(const char* name, Source source) {
    PauseState& s = State();
    s.sources.push_back({s.nextId, name, std::move(source)});
    return s.nextId++;
}

void Pause::RemoveSource(int id) {
    std::erase_if(State().sources, [id](const auto& entry) { return entry.id == id; });
}

bool Pause::paused() { return State().paused; }

bool Pause::Decide() {
    PauseState& s = State();
    Trace::Fields by = Trace::Fields::array();
    if (s.byGame) by.push_back("game");
    for (const auto& entry : s.sources) {
        if (entry.source()) by.push_back(entry.name);
    }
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
    s.sources.clear();
}

}  // namespace engine
