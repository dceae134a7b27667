#pragma once
// Uniform random numbers for the game: seedable (tests, bots), seeded from the clock otherwise.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    static void SeedFromClock();
    // An int in [min, max); an empty or inverted range returns min.
    static int Range(int min, int max);
    // A float in [min, max], both ends included.
    static float Range(float min, float max);
    static float value() { return Range(0.0f, 1.0f); }

    // The generator's state, for the state hash: the words drawn since it was seeded, and the
    // word it would give next (drawn from a copy: nothing changes).
    static uint64_t draws();
    static uint64_t Peek();
};

}  // namespace engine
