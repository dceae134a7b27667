#include "engine/audio/AudioSource.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {
AudioBackend* backend = nullptr;
}

void AudioSource::SetBackend(AudioBackend* b) { backend = b; }

void AudioSource::Play() {
    ++playCount_;
    Trace::Emit("audio", {{"object", gameObject().name}, {"pitch", pitch}});
    if (backend) backend->Play(*this);
}

}  // namespace engine
