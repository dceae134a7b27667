/*
 * Counts and traces each play, then passes it to the installed backend unless sound is muted; the
 * backend and the mute switch are shared by all sources.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {
AudioBackend* backend = nullptr;
std::atomic<bool> soundMuted{false};
}  // namespace

float AudioSource::AudiblePitch(float pitch) {
    // clamp would let NaN through, since its comparisons are all false.
    if (!(pitch == pitch)) return 1.0f;  // NaN
    return std::clamp(pitch, kMinAudiblePitch, kMaxAudiblePitch);
}

void AudioSource::SetMuted(bool muted) { soundMuted = muted; }
bool AudioSource::muted() { return soundMuted; }

void AudioSource::SetBackend(AudioBackend* b) { backend = b; }

void AudioSource::Play() {
    ++playCount_;
    Trace::Emit("audio", {{"object", gameObject().name}, {"pitch", pitch}, {"muted", soundMuted.load()}});
    if (backend && !soundMuted) backend->Play(*this);
}

}  // namespace engine
