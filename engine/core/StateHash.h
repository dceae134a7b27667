#pragma once
// The state hash: FNV-1a (64 bits) over the raw bits of what decides how a run goes on, traced
// as `state_hash` every few frames and where a run reaches a milestone, so two runs (two machines,
// two compilers, a replay against its recording) can be compared line by line. The pieces of
// state are fed in named groups, in a fixed order; each group also has a hash of its own, so a
// difference names the group it begins in.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class StateHash {
public:
    static constexpr uint64_t kOffsetBasis = 14695981039346656037ull;
    static constexpr uint64_t kPrime = 1099511628211ull;

    // Bytes of a value as it lies in memory (little-endian on every target the game builds for);
    // floats by their bits, so -0 and 0 differ and nothing is rounded.
    void AddBytes(const void* data, size_t size);
    void Add(float value);
    void Add(double value);
    void Add(int32_t value);
    void Add(int64_t value);
    void Add(uint64_t value);
    void Add(bool value);
    void Add(glm::vec3 value);
    void Add(glm::quat value);  // w, x, y, z

    uint64_t value() const { return value_; }
    static std::string Hex(uint64_t value);  // 16 lower-case hex digits

private:
    uint64_t value_ = kOffsetBasis;
};

// The `state_hash` trace event: the engine's own groups ("clock", "random"), then those that the
// game adds, each fed into the whole hash and into one of its own.
class StateHashTrace {
public:
    static constexpr int kDefaultInterval = 60;  // frames: one second of a headless run

    using Feeder = std::function<void(StateHash&)>;
    // Adds a group after those added before (the order is part of the hash). A name added again
    // replaces its feeder in place.
    static void AddGroup(std::string name, Feeder feeder);
    // Every `frames` frames at the frame's end (0: never; milestones are still traced).
    static void SetInterval(int frames);
    static int interval();

    // At the end of every frame (the engine's frame loop).
    static void EndOfFrame();
    // Traces the hash now, with `at` naming why ("frame", or a milestone such as "level_end").
    static void Emit(std::string_view at);
    // The whole hash as Emit would trace it.
    static uint64_t Compute();

    // Tests: the default interval (the groups stay: they only read state).
    static void ResetForTests();
};

}  // namespace engine
