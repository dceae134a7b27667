#pragma once
// The game's scenes and their build indices (0 is kept for the Start scene).
inline constexpr int kGameSceneBuildIndex = 1;

// Registers "Game" with the current engine.
void RegisterGameScenes();
