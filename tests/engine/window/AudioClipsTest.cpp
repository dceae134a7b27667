// The clips are synthesised on a thread of their own while the window starts: a clip played before
// they are ready still sounds, and once they are taken every clip plays from its buffer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/window/ClipSynth.h"
#include "engine/window/OpenALAudio.h"

using namespace engine;

namespace {

void PlayEveryClip(OpenALAudio& audio) {
    AudioSource source;
    int expected = 0;
    for (const std::string& name : ClipSynth::Names()) {
        source.clip = name;
        audio.Play(source);
        expected = std::min(expected + 1, OpenALAudio::kVoices);
        EXPECT_EQ(audio.PlayingCount(), expected) << name;
    }
}

TEST(OpenALAudioClips, AClipPlayedBeforeOrAfterTheStartsSynthesisSounds) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    Debug::SetEcho(false);
    for (bool waitForSynthesis : {false, true}) {
        SCOPED_TRACE(waitForSynthesis ? "after the clips were taken" : "while they are synthesised");
        OpenALAudio audio(false);
        if (audio.silent()) GTEST_SKIP() << "OpenAL Soft opens no device here, not even the null one";
        EXPECT_TRUE(audio.synthesising());
        if (waitForSynthesis) {
            auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (audio.synthesising() && std::chrono::steady_clock::now() < limit) {
                audio.Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_FALSE(audio.synthesising());
        }
        PlayEveryClip(audio);
        EXPECT_FALSE(audio.synthesising());
    }
}

}  // namespace
