#pragma once
// The game's scenes and their build indices (0 is kept for the Start scene).
inline constexpr int kGameSceneBuildIndex = 1;
inline constexpr int kPlayerShopBuildIndex = 2;

// Registers "Game" and the hat shop it opens with the current engine.
void RegisterGameScenes();
// Registers "PlayerShop" alone (RegisterGameScenes does it too).
void RegisterPlayerShopScene();
