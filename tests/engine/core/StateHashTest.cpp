// The state hash: FNV-1a over the raw little-endian bits of what it is fed, and the trace line
// that carries it every few frames, group by group.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/StateHash.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace {
using namespace engine;

// Gives the reference the typed Add calls are held to: the same hash fed with bytes spelled out by
// hand. It leans on AddBytes alone, which IsFnv1aOfTheBytes checks against known values.
uint64_t HashOfBytes(const std::vector<unsigned char>& bytes) {
    StateHash h;
    h.AddBytes(bytes.data(), bytes.size());
    return h.value();
}

TEST(StateHashTest, IsFnv1aOfTheBytes) {
    // The published FNV-1a 64-bit values.
    struct Case {
        std::string text;
        uint64_t hash;
    } cases[] = {{"", 0xcbf29ce484222325ull}, {"a", 0xaf63dc4c8601ec8cull}, {"foobar", 0x85944171f73967e8ull}};
    for (const Case& c : cases) {
        // A fresh hash for each case, since every feed continues from the value before it. For the
        // empty text no byte is mixed in, so the value is still FNV's offset basis.
        StateHash h;
        h.AddBytes(c.text.data(), c.text.size());
        EXPECT_EQ(h.value(), c.hash) << c.text;
    }
    EXPECT_EQ(StateHash::Hex(0x0123456789abcdefull), "0123456789abcdef");
    // Leading zeros are kept, so a hash is 16 digits long whatever its value.
    EXPECT_EQ(StateHash::Hex(0x1ull), "0000000000000001");
}

TEST(StateHashTest, ValuesAreFedAsTheirRawLittleEndianBits) {
    struct Case {
        const char* what;
        std::function<void(StateHash&)> feed;
        // The expected bytes in the order they enter the hash: int32_t{-2} is 0xfffffffe, so fe
        // comes first. -0.0f keeps its sign bit in the last byte, 0x80, and so hashes unlike 0.0f,
        // though the two compare equal.
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"int", [](StateHash& h) { h.Add(int32_t{0x01020304}); }, {0x04, 0x03, 0x02, 0x01}},
        {"negative int", [](StateHash& h) { h.Add(int32_t{-2}); }, {0xfe, 0xff, 0xff, 0xff}},
        {"float", [](StateHash& h) { h.Add(1.0f); }, {0x00, 0x00, 0x80, 0x3f}},
        {"minus zero", [](StateHash& h) { h.Add(-0.0f); }, {0x00, 0x00, 0x00, 0x80}},
        {"double", [](StateHash& h) { h.Add(-2.0); }, {0, 0, 0, 0, 0, 0, 0x00, 0xc0}},
        {"wide", [](StateHash& h) { h.Add(uint64_t{0x0102030405060708ull}); }, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"long", [](StateHash& h) { h.Add(int64_t{-1}); }, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
        {"flags", [](StateHash& h) { h.Add(true), h.Add(false); }, {0x01, 0x00}},
        {"vector", [](StateHash& h) { h.Add(glm::vec3(1.0f, -0.0f, 2.0f)); },
         {0, 0, 0x80, 0x3f, 0, 0, 0, 0x80, 0, 0, 0, 0x40}},
        {"quaternion w first", [](StateHash& h) { h.Add(glm::quat(1.0f, 2.0f, 0.0f, 0.0f)); },
         {0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        StateHash h;
        c.feed(h);
        EXPECT_EQ(h.value(), HashOfBytes(c.bytes)) << c.what;
    }
}

// Runs a real Engine and collects the state_hash lines it traces, with one extra group that hashes
// the fixture's own counter. The clock, the generator and the groups are static, so SetUp puts
// them in a known state for each test.
class StateHashTraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock and the generator are hashed as groups of their own, so their start decides
        // the hashes. Seed 7 is the one the generator's test goes back to.
        Time::Reset();
        Random::InitState(7);
        Debug::SetEcho(false);
        StateHashTrace::ResetForTests();
        StateHashTrace::AddGroup("counter", [this](StateHash& h) { h.Add(counter); });
        listener = Trace::AddListener([this](const Trace::Fields& line) {
            if (line["event"] == "state_hash") lines.push_back(line);
        });
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        Trace::RemoveListener(listener);
        // The callback from SetUp captures this fixture. Adding the name again replaces that
        // callback, so no later hash reads counter once the fixture is gone.
        StateHashTrace::AddGroup("counter", [](StateHash&) {});
        StateHashTrace::ResetForTests();
        Debug::SetEcho(true);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60);
    }

    // Read afresh by its group at each hash, so a test changes the hashed state just by assigning
    // it.
    int32_t counter = 0;
    int listener = 0;
    std::vector<Trace::Fields> lines;
    std::unique_ptr<Engine> engine;
};

TEST_F(StateHashTraceTest, TracedEveryIntervalAtTheFramesEnd) {
    StateHashTrace::SetInterval(3);
    // Frames count from 1 after the reset: of 1 to 7 only 3 and 6 are multiples of the interval,
    // which makes two lines.
    Frames(7);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["frame"], 3);
    EXPECT_EQ(lines[1]["frame"], 6);
    EXPECT_EQ(lines[0]["at"], "frame");

    lines.clear();
    // An interval of 0 turns the periodic lines off: the seven frames add nothing, and the one
    // line found below is Emit's.
    StateHashTrace::SetInterval(0);
    Frames(7);
    StateHashTrace::Emit("level_end");  // milestones are traced with the interval off too
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["at"], "level_end");
}

TEST_F(StateHashTraceTest, TheWholeHashRunsOverTheGroupsInOrderAndEachGroupHasItsOwn) {
    counter = 5;
    StateHashTrace::Emit("frame");
    ASSERT_EQ(lines.size(), 1u);
    // A copy, not a reference: the second Emit pushes onto lines, which may move its elements.
    auto groups = lines[0]["groups"];
    std::vector<std::string> names;
    // Taken in the line's own key order, which the checks below hold to be the order the groups
    // are hashed in.
    for (auto& [name, value] : groups.items()) names.push_back(name);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "clock");
    EXPECT_EQ(names[1], "random");
    EXPECT_EQ(names.back(), "counter");

    StateHash own;
    own.Add(counter);
    EXPECT_EQ(groups["counter"], StateHash::Hex(own.value()));
    // The clock group rebuilt by hand: the frame count widened to 64 bits, then the time. Another
    // width or order would feed other bytes and give another hash.
    StateHash clock;
    clock.Add(static_cast<int64_t>(Time::frameCount));
    clock.Add(Time::time);
    EXPECT_EQ(groups["clock"], StateHash::Hex(clock.value()));
    EXPECT_EQ(lines[0]["hash"], StateHash::Hex(StateHashTrace::Compute()));

    // One group's change moves its own hash and the whole one, and no other group's.
    counter = 6;
    // No frame runs between the two lines, so the clock and random groups must stay as they were.
    StateHashTrace::Emit("frame");
    ASSERT_EQ(lines.size(), 2u);
    for (auto& name : names) {
        if (name == "counter") EXPECT_NE(lines[1]["groups"][name], groups[name]);
        else EXPECT_EQ(lines[1]["groups"][name], groups[name]) << name;
    }
    EXPECT_NE(lines[1]["hash"], lines[0]["hash"]);
}

TEST_F(StateHashTraceTest, TheRandomGroupFollowsTheGeneratorWithoutMovingIt) {
    uint64_t before = StateHashTrace::Compute();
    EXPECT_EQ(StateHashTrace::Compute(), before);  // hashing draws nothing
    Random::Range(0, 10);
    uint64_t after = StateHashTrace::Compute();
    EXPECT_NE(after, before);
    // Seeding again restores the whole hashed state, the count of draws included, so the hash
    // returns to its first value.
    Random::InitState(7);
    EXPECT_EQ(StateHashTrace::Compute(), before);
    EXPECT_EQ(Random::draws(), 0u);
    int first = Random::Range(0, 1000);
    Random::InitState(7);
    uint64_t peeked = Random::Peek();
    EXPECT_EQ(Random::draws(), 0u);
    // The peeked word is the one the next draw maps onto the range.
    EXPECT_EQ(first, static_cast<int>((static_cast<unsigned __int128>(peeked) * 1000) >> 64));
}

TEST_F(StateHashTraceTest, AGroupAddedAgainKeepsItsPlace) {
    StateHashTrace::AddGroup("later", [](StateHash& h) { h.Add(1); });
    // Another callback under a known name: it must take over the old place, ahead of "later", and
    // not add a second entry at the end.
    StateHashTrace::AddGroup("counter", [](StateHash& h) { h.Add(2); });
    StateHashTrace::Emit("frame");
    std::vector<std::string> names;
    for (auto& [name, value] : lines[0]["groups"].items()) names.push_back(name);
    auto counterAt = std::find(names.begin(), names.end(), "counter");
    auto laterAt = std::find(names.begin(), names.end(), "later");
    ASSERT_NE(counterAt, names.end());
    EXPECT_LT(counterAt, laterAt);
    EXPECT_EQ(std::count(names.begin(), names.end(), "counter"), 1);
    StateHashTrace::AddGroup("later", [](StateHash&) {});
}

}  // namespace
