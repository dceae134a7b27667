/*
 * Folds the state that decides a run into a 64-bit number and traces it. Registered feeders push
 * values through the Add overloads, which break them into bytes for AddBytes. The group list and
 * the interval live in one shared state, with the engine's groups ahead of added ones. The frame's
 * end and milestones both go through Emit, while Compute walks the same groups without tracing.
 */
#include "engine/core/StateHash.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace engine {

void StateHash::AddBytes(const void* data, size_t size) {
    auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        // Xor before multiply is what makes this FNV-1a; the product wraps modulo 2^64.
        value_ ^= bytes[i];
        value_ *= kPrime;
    }
}

// The bits through memcpy: the browser's standard library has no std::bit_cast.
void StateHash::Add(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // The cast picks the int32_t overload; a bare uint32_t would be ambiguous among the overloads.
    Add(static_cast<int32_t>(bits));
}
void StateHash::Add(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Add(bits);
}
void StateHash::Add(int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    // Shifts fix the order at low byte first whatever the machine's own: 258 feeds 2, 1, 0, 0.
    unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                              static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    AddBytes(bytes, sizeof bytes);
}
void StateHash::Add(int64_t value) { Add(static_cast<uint64_t>(value)); }
void StateHash::Add(uint64_t value) {
    // Low half first, so the eight bytes also run from lowest to highest.
    Add(static_cast<int32_t>(static_cast<uint32_t>(value)));
    Add(static_cast<int32_t>(static_cast<uint32_t>(value >> 32)));
}
void StateHash::Add(bool value) {
    unsigned char byte = value ? 1 : 0;
    AddBytes(&byte, 1);
}
void StateHash::Add(glm::vec3 value) {
    Add(value.x);
    Add(value.y);
    Add(value.z);
}
void StateHash::Add(glm::quat value) {
    Add(value.w);
    Add(value.x);
    Add(value.y);
    Add(value.z);
}

std::string StateHash::Hex(uint64_t value) {
    char text[17];
    // Sixteen zero-padded digits and the terminator fill the 17 chars exactly.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

namespace {
struct Group {
    std::string name;
    StateHashTrace::Feeder feeder;
};

// The engine's own state: the clock (frames and game time) and the random generator.
std::vector<Group> EngineGroups() {
    return {
        {"clock",
         [](StateHash& h) {
             h.Add(static_cast<int64_t>(Time::frameCount));
             h.Add(Time::time);
         }},
        {"random",
         [](StateHash& h) {
             h.Add(Random::draws());
             // Peek rather than a draw: feeding the hash must not move the state it measures.
             h.Add(Random::Peek());
         }},
    };
}

struct HashState {
    std::vector<Group> groups = EngineGroups();
    int interval = StateHashTrace::kDefaultInterval;
};
HashState& State() {
    static HashState state;
    return state;
}
}  // namespace

void StateHashTrace::AddGroup(std::string name, Feeder feeder) {
    for (auto& group : State().groups) {
        if (group.name == name) {
            // Replacing in place keeps the group's position, and so the order of bytes in the
            // whole hash.
            group.feeder = std::move(feeder);
            return;
        }
    }
    State().groups.push_back({std::move(name), std::move(feeder)});
}

void StateHashTrace::SetInterval(int frames) { State().interval = frames > 0 ? frames : 0; }
int StateHashTrace::interval() { return State().interval; }

void StateHashTrace::EndOfFrame() {
    int every = State().interval;
    // The test for a positive interval comes first, as it also guards the modulo against zero.
    // With 60, frame 120 is traced and 121 is not.
    if (every > 0 && Time::frameCount % every == 0 && Trace::Wants("state_hash")) Emit("frame");
}

// The whole hash runs on over every group's bytes in order; each group's own starts afresh.
void StateHashTrace::Emit(std::string_view at) {
    if (!Trace::Wants("state_hash")) return;
    StateHash whole;
    Trace::Fields groups = Trace::Fields::object();
    for (auto& group : State().groups) {
        StateHash own;
        group.feeder(own);
        // The feeder runs twice per Emit, so it must feed the same values both times and change
        // nothing.
        group.feeder(whole);
        groups[group.name] = StateHash::Hex(own.value());
    }
    Trace::Emit("state_hash", {{"at", at}, {"hash", StateHash::Hex(whole.value())}, {"groups", groups}});
}

uint64_t StateHashTrace::Compute() {
    StateHash whole;
    for (auto& group : State().groups) group.feeder(whole);
    return whole.value();
}

void StateHashTrace::ResetForTests() { State().interval = kDefaultInterval; }

}  // namespace engine
