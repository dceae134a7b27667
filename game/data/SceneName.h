#pragma once
// The names of the game's scenes.

struct SceneName {
    static constexpr const char* Start = "Start";            // the first scene; nothing loads it
    static constexpr const char* Game = "Game";              // one load per level attempt
    static constexpr const char* PlayerShop = "PlayerShop";  // the hat shop
};
