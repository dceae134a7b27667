// The synthesised clips and the OpenAL backend (on OpenAL Soft's null device).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/window/ClipSynth.h"
#include "engine/window/OpenALAudio.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

// Upward zero crossings per second in [from, to) seconds: the pitch heard there.
double CrossingRate(const std::vector<int16_t>& pcm, double from, double to) {
    size_t a = static_cast<size_t>(from * ClipSynth::kSampleRate), b = static_cast<size_t>(to * ClipSynth::kSampleRate);
    int crossings = 0;
    for (size_t i = a + 1; i < b && i < pcm.size(); ++i) crossings += pcm[i - 1] < 0 && pcm[i] >= 0;
    return crossings / (to - from);
}

}  // namespace

TEST(ClipSynth, EveryClipIsLoudCleanAndBouncesMoveTheirWay) {
    for (const std::string& name : ClipSynth::Names()) {
        SCOPED_TRACE(name);
        std::vector<int16_t> pcm = ClipSynth::Synthesize(name);
        ASSERT_GT(pcm.size(), static_cast<size_t>(ClipSynth::kSampleRate / 50));
        int peak = 0;
        for (int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 20000);
        // No click at either end.
        EXPECT_LT(std::abs(pcm.front()), 500);
        EXPECT_LT(std::abs(pcm.back()), 500);
    }
    EXPECT_TRUE(ClipSynth::Synthesize("no such clip").empty());

    std::vector<int16_t> pad = ClipSynth::Synthesize("bouncepad");
    EXPECT_GT(CrossingRate(pad, 0.2, 0.28), 2.0 * CrossingRate(pad, 0.0, 0.08));  // rises
    std::vector<int16_t> bounce = ClipSynth::Synthesize("bounce");
    EXPECT_LT(CrossingRate(bounce, 0.1, 0.17), CrossingRate(bounce, 0.0, 0.07));  // drops
}

TEST(OpenALAudio, PlaysSeveralSourcesAtTheirPitchAndStaysSilentWhenMuted) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    Debug::SetEcho(false);
    Engine engine;
    engine.RegisterScene("Sounds", 0, [] {
        GameObject::Create("Chime")->AddComponent<AudioSource>();
        GameObject::Create("Pad")->AddComponent<AudioSource>();
    });
    engine.LoadSceneNow(0);
    auto* chime = engine.activeScene().objects()[0]->GetComponent<AudioSource>();
    auto* pad = engine.activeScene().objects()[1]->GetComponent<AudioSource>();
    chime->clip = "diamond";
    chime->pitch = 1.5f;
    pad->clip = "bouncepad";
    pad->pitch = 0.8f;

    {
        OpenALAudio audio(false);
        if (audio.silent()) GTEST_SKIP() << "OpenAL Soft opens no device here, not even the null one";
        AudioSource::SetBackend(&audio);
        chime->Play();
        EXPECT_FLOAT_EQ(audio.lastPitch(), 1.5f);
        pad->Play();
        EXPECT_FLOAT_EQ(audio.lastPitch(), 0.8f);
        EXPECT_EQ(audio.PlayingCount(), 2);
        pad->clip = "no such clip";
        pad->Play();
        EXPECT_EQ(audio.PlayingCount(), 2);
        // More sounds than voices: the oldest voices are reused, nothing fails.
        for (int i = 0; i < OpenALAudio::kVoices + 3; ++i) chime->Play();
        EXPECT_EQ(audio.PlayingCount(), OpenALAudio::kVoices);

        // What is heard is capped at three times; the stored pitch keeps its value.
        for (auto [stored, heard] : {std::pair{5.0f, 3.0f}, {3.0f, 3.0f}, {2.9f, 2.9f}, {0.01f, 0.05f}}) {
            chime->pitch = stored;
            chime->Play();
            EXPECT_FLOAT_EQ(audio.lastPitch(), heard) << stored;
            EXPECT_FLOAT_EQ(chime->pitch, stored);
        }
        // The sound switch: muted, nothing reaches the device, but the play is still counted.
        chime->pitch = 1.0f;
        AudioSource::SetMuted(true);
        int plays = chime->playCount();
        chime->Play();
        EXPECT_EQ(chime->playCount(), plays + 1);
        EXPECT_FLOAT_EQ(audio.lastPitch(), 0.05f);
        AudioSource::SetMuted(false);
        chime->Play();
        EXPECT_FLOAT_EQ(audio.lastPitch(), 1.0f);
        AudioSource::SetBackend(nullptr);
    }
    OpenALAudio muted(true);
    EXPECT_TRUE(muted.silent());
    muted.Play(*chime);
    EXPECT_EQ(muted.PlayingCount(), 0);
}
