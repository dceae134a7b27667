#pragma once
// The game's scenes and their build indices.
inline constexpr int kStartSceneBuildIndex = 0;
inline constexpr int kGameSceneBuildIndex = 1;
inline constexpr int kPlayerShopBuildIndex = 2;

// Registers "Game" and the hat shop it opens with the current engine.
void RegisterGameScenes();
// Registers "PlayerShop" alone (RegisterGameScenes does it too).
void RegisterPlayerShopScene();
// Registers "Start", the first scene: the splash, the consent dialog when due, service start-up.
void RegisterStartScene();
