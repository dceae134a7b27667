#pragma once
// Opens the windowed driver for a test: SDL's offscreen driver first, else X when a display is
// there. Null (with the reasons) where neither starts; the caller skips then.
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/window/WindowedGame.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

inline std::unique_ptr<engine::WindowedGame> OpenTestWindow(engine::Engine& engine, const engine::WindowOptions& options,
                                                            std::string& why) {
    for (const char* driver : {"offscreen", "x11"}) {
        if (std::string(driver) == "x11" && !std::getenv("DISPLAY")) continue;
        setenv("SDL_VIDEODRIVER", driver, 1);
        auto game = std::make_unique<engine::WindowedGame>(engine);
        std::string error;
        if (game->Open(options, error)) return game;
        why += std::string(driver) + ": " + error + "; ";
    }
    return nullptr;
}

// A UI object with its rectangle, for the test scenes.
inline engine::GameObject* UiObject(const char* name, glm::vec2 anchor, glm::vec2 size) {
    engine::GameObject* o = engine::GameObject::Create(name);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->anchor = anchor;
    rect->sizeDelta = size;
    return o;
}
