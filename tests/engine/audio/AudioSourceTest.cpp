// A sound source counts and traces every play, sounds it through the backend unless the player's
// switch is off, and caps the pitch it is heard at.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

using namespace engine;

namespace {

struct Recorder : AudioBackend {
    std::vector<float> pitches;
    void Play(const AudioSource& source) override { pitches.push_back(source.pitch); }
};

struct AudioSourceTest : ::testing::Test {
    ~AudioSourceTest() override {
        AudioSource::SetBackend(nullptr);
        AudioSource::SetMuted(false);
    }
    Engine engine;
};

TEST_F(AudioSourceTest, PlayIsCountedAndTracedWithItsPitch) {
    auto* jump = GameObject::Create("JumpAudio")->AddComponent<AudioSource>();
    std::vector<double> pitches;
    int id = Trace::AddListener([&](const Trace::Fields& line) {
        if (line["event"] == "audio" && line["object"] == "JumpAudio") pitches.push_back(line["pitch"]);
    });
    jump->Play();
    jump->pitch *= 1.05f;
    jump->Play();
    Trace::RemoveListener(id);
    EXPECT_EQ(jump->playCount(), 2);
    ASSERT_EQ(pitches.size(), 2u);
    EXPECT_NEAR(pitches[1], 1.05, 1e-6);
}

TEST_F(AudioSourceTest, TheBackendSoundsEveryPlayExceptWhileMuted) {
    Recorder backend;
    AudioSource::SetBackend(&backend);
    auto* source = GameObject::Create("Pop")->AddComponent<AudioSource>();
    source->pitch = 1.5f;
    source->Play();
    AudioSource::SetMuted(true);
    source->Play();  // counted, not sounded
    AudioSource::SetMuted(false);
    source->pitch = 2.0f;
    source->Play();
    EXPECT_EQ(source->playCount(), 3);
    EXPECT_EQ(backend.pitches, (std::vector<float>{1.5f, 2.0f}));
}

TEST(AudiblePitch, KeepsPitchesInTheAudibleRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float stored, heard;
    } cases[] = {
        {1.0f, 1.0f}, {2.5f, 2.5f}, {0.05f, 0.05f}, {3.0f, 3.0f},  // inside: as stored
        {0.01f, 0.05f}, {0.0f, 0.05f}, {-1.0f, 0.05f},             // below: the lowest audible
        {3.2f, 3.0f}, {1e30f, 3.0f}, {inf, 3.0f},                  // a compounded pitch: capped
        {nan, 1.0f},                                               // no pitch at all: as recorded
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(AudioSource::AudiblePitch(c.stored), c.heard) << c.stored;
}

}  // namespace
