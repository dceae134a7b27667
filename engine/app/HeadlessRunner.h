#pragma once
// Runs the engine without window, GL or audio device: a fixed step, scripted input, the trace.
#include <functional>
#include <optional>
#include <string>

#include "engine/app/Script.h"

namespace engine {

class Engine;

struct HeadlessOptions {
    double seconds = 0.0;     // stop after this many seconds of the unscaled clock (0: no limit)
    long long frames = 0;     // stop after this many frames (0: no limit)
    float step = 1.0f / 60.0f;
    std::optional<Script> script;          // without a time or frame limit the run ends with the script
    std::function<void()> beforeFrame;     // e.g. a bot that injects input
    std::function<bool()> shouldStop;      // checked after every frame
};

struct HeadlessResult {
    int exitCode = 0;     // 0, or 3 when an until command timed out
    std::string message;  // why the run failed
};

// Runs frames until a limit, the script's end, a stop or a quit that the handlers allow.
// The end of a run raises the quit request too, so what the quit handlers save is saved.
HeadlessResult RunHeadless(Engine& engine, HeadlessOptions& options);

}  // namespace engine
