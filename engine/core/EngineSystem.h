#pragma once
// A piece of the engine beside the core (physics, the UI's pointer) that the core reaches only
// through this: each Engine makes one of every registered kind as it starts, calls it at its
// moments of the frame, and drops it as it stops, after its scenes are unloaded. A kind
// registers itself from its own source file, so the core includes none of them.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    // Input is latched for the frame; the work handed over from other threads has not run yet.
    virtual void AfterInput() {}
    // After the work handed over from other threads, before Start and Update; not while paused.
    virtual void Step(float /*seconds*/) {}

    using Maker = std::function<std::unique_ptr<EngineSystem>()>;
    // Every Engine made from now on makes one with `make`, in the order of registration. Returns
    // true, for a static initialiser.
    static bool Register(Maker make);
    // What the Engine calls: the systems for a new engine.
    static std::vector<std::unique_ptr<EngineSystem>> MakeAll();
};

}  // namespace engine
