#pragma once
// The game's sound clips, synthesised in code by name: "bounce" (a round pop), "bouncepad"
// (a rising whoop), "diamond" (a two-note chime), "victory" (a short jingle), "tap" (a click), "crack" (the egg breaking),
// "refuse" (a purchase refused), "reward" (diamonds coming in), "celebrate" (the finish disc lighting up).
#include <cstdint>
#include <string>
#include <vector>

namespace engine::ClipSynth {

inline constexpr int kSampleRate = 44100;

// Mono 16-bit samples of the named clip; empty for a name it does not know.
std::vector<int16_t> Synthesize(const std::string& name, int sampleRate = kSampleRate);
// The clip names Synthesize knows.
const std::vector<std::string>& Names();

}  // namespace engine::ClipSynth
