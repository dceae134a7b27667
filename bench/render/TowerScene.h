#pragma once
// A stand-in for the largest level, built in code: 245 ring-sector platforms round a pole, the
// egg, a few diamonds, a particle effect and the play-screen UI. The bench frames the whole
// tower; the demo frames its top as the game's camera would.
namespace bench {

inline constexpr int kPlatforms = 245;

// Registers the scene under build index 0 with the engine that exists now.
void RegisterTowerScene(bool demo);

}  // namespace bench
