#include "engine/core/Random.h"

#include <chrono>
#include <random>

namespace engine {
namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 generator(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return generator;
}
uint64_t drawn = 0;  // words taken from the generator since it was last seeded

uint64_t Draw() {
    ++drawn;
    return Generator()();
}
}  // namespace

void Random::InitState(uint64_t seed) {
    Generator().seed(seed);
    drawn = 0;
}

void Random::SeedFromClock() {
    Generator().seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    drawn = 0;
}

uint64_t Random::draws() { return drawn; }

uint64_t Random::Peek() {
    std::mt19937_64 copy = Generator();
    return copy();
}

// Lemire's nearly divisionless mapping of the generator's 64 bits onto [min, max), written out
// instead of std::uniform_int_distribution, whose algorithm each standard library picks for
// itself: libc++ (the browser's, Android's) gives other numbers than libstdc++ for the same seed.
// This is libstdc++'s own choice, so a seed keeps the towers it always had.
int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t range = static_cast<uint64_t>(static_cast<long long>(max) - min);
    unsigned __int128 product = static_cast<unsigned __int128>(Draw()) * range;
    uint64_t low = static_cast<uint64_t>(product);
    if (low < range) {
        uint64_t threshold = -range % range;
        while (low < threshold) {
            product = static_cast<unsigned __int128>(Draw()) * range;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<int>(min + static_cast<long long>(product >> 64));
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // uniform_real_distribution is half-open; take 24 bits so both ends can come out.
    uint64_t bits = Draw() >> 40;
    float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * t;
}

}  // namespace engine
