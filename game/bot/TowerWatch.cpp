#include "game/bot/TowerWatch.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "game/level/LevelGenerator.h"
#include "game/level/Platform.h"
#include "game/level/Player.h"
#include "game/level/RotateLevel.h"

TowerWatch::TowerWatch() {
    // A scene load makes everything seen stale; the tower's trace says when a new one stands.
    // Only these two lines: a listener of every line would have the tower's whole list traced.
    listener_ = engine::Trace::AddListener({"scene_loaded", "level_built"}, [this](const engine::Trace::Fields& line) {
        ready_ = line["event"] == "level_built";
        current_ = false;
    });
    // Started in the middle of an attempt: the tower is already there.
    if (engine::Engine* engine = engine::Engine::TryCurrent()) {
        auto* generator = engine->FindObjectOfType<LevelGenerator>();
        ready_ = generator && generator->GetLevelSize() > 0;
    }
}

TowerWatch::~TowerWatch() { engine::Trace::RemoveListener(listener_); }

bool TowerWatch::Look(TowerView& view) {
    if (!ready_ || !engine::Engine::TryCurrent()) return false;
    if (current_) return true;
    engine::Engine& engine = engine::Engine::Current();
    view = TowerView{};
    if (auto* player = engine.FindObjectOfType<Player>()) view.body = &player->gameObject();
    view.rotate = engine.FindObjectOfType<RotateLevel>();
    for (const Platform* platform : engine.FindObjectsOfType<Platform>()) view.platforms.push_back(platform);
    std::sort(view.platforms.begin(), view.platforms.end(),
              [](const Platform* a, const Platform* b) { return a->platformIndex < b->platformIndex; });
    for (auto& object : engine.activeScene().objects()) {
        if (object->name == "TapToContinue") view.tapToContinue = object.get();
        if (object->name == "TapToRestart") view.tapToRestart = object.get();
        if (object->name == "SecondChanceButton") view.secondChanceButton = object.get();
        if (object->name == "RewardedAdCoinsButton") view.diamondsButton = object.get();
    }
    current_ = view.body && view.rotate && !view.platforms.empty();
    return current_;
}
