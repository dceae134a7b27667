#include "game/bot/TowerWatch.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "game/level/LevelGenerator.h"

TowerWatch::TowerWatch() {
    // A scene load makes everything seen stale; the tower's trace says when a new one stands.
    engine::Trace::AddListener([this](const engine::Trace::Fields& line) {
        std::string event = line.value("event", "");
        if (event == "scene_loaded" || event == "level_built") {
            ready_ = event == "level_built";
            current_ = false;
        }
    });
    // Started in the middle of an attempt: the tower is already there.
    if (engine::Engine* engine = engine::Engine::TryCurrent()) {
        auto* generator = engine->FindObjectOfType<LevelGenerator>();
        ready_ = generator && generator->GetLevelSize() > 0;
    }
}
