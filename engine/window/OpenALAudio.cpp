#include "engine/window/OpenALAudio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>

#include "engine/window/ClipSynth.h"
#include "engine/core/Debug.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {
ALCdevice* Device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Context(void* p) { return static_cast<ALCcontext*>(p); }

// A browser starts sound only after the player has touched, clicked or typed on the page: an
// AudioContext made before stays suspended, with a warning in the console at every try. The
// device is opened once the page has had that gesture (a browser that cannot tell has it).
bool MaySound() {
#ifdef __EMSCRIPTEN__
    return EM_ASM_INT({ return !navigator.userActivation || navigator.userActivation.hasBeenActive ? 1 : 0; }) != 0;
#else
    return true;
#endif
}
}  // namespace

OpenALAudio::OpenALAudio(bool mute) {
    if (mute) {
        Debug::Log("Sound: muted, the game runs silent");
        return;
    }
    if (!MaySound()) {
        Debug::Log("Sound: starts at the player's first touch, click or key");
        awaitingGesture_ = true;
        return;
    }
    Open();
}

void OpenALAudio::Open() {
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
        Debug::Log("Sound: no audio device, the game runs silent");
        return;
    }
    context_ = alcCreateContext(Device(device_), nullptr);
    if (!context_ || !alcMakeContextCurrent(Context(context_))) {
        Debug::Log("Sound: the audio device gives no context, the game runs silent");
        if (context_) alcDestroyContext(Context(context_));
        context_ = nullptr;
        alcCloseDevice(Device(device_));
        device_ = nullptr;
        return;
    }
    sources_.resize(kVoices);
    alGenSources(kVoices, sources_.data());
    startedAt_.assign(kVoices, 0.0);
    // Synthesis is plain arithmetic on the thread's own buffers; OpenAL sees only the main thread.
    // A build without threads makes them at the first poll instead.
#ifdef EGGSCEND_ONE_THREAD
    constexpr std::launch kWhere = std::launch::deferred;
#else
    constexpr std::launch kWhere = std::launch::async;
#endif
    synthesised_ = std::async(kWhere, [] {
        Clips clips;
        for (const std::string& name : ClipSynth::Names()) clips.emplace_back(name, ClipSynth::Synthesize(name));
        return clips;
    });
}

void OpenALAudio::Poll() {
    if (awaitingGesture_ && MaySound()) {
        awaitingGesture_ = false;
        Open();
    }
    // Ready, or deferred (no threads): taken now.
    if (synthesised_.valid() && synthesised_.wait_for(std::chrono::seconds(0)) != std::future_status::timeout) TakeSynthesised();
}

void OpenALAudio::TakeSynthesised() {
    // get() waits if the thread is still busy and leaves the future invalid, so the set is taken
    // once.
    for (const auto& [name, pcm] : synthesised_.get()) {
        if (!buffers_.count(name)) buffers_.emplace(name, Upload(name, pcm));
    }
}

OpenALAudio::~OpenALAudio() {
    if (!context_) return;
    // Sources go before buffers: OpenAL refuses to delete a buffer that a source still holds.
    for (unsigned s : sources_) alSourceStop(s);
    alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (auto& [name, buffer] : buffers_) {
        if (buffer) alDeleteBuffers(1, &buffer);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(context_));
    alcCloseDevice(Device(device_));
}

unsigned OpenALAudio::BufferFor(const std::string& clip) {
    auto it = buffers_.find(clip);
    if (it != buffers_.end()) return it->second;
    if (synthesised_.valid()) {
        TakeSynthesised();
        if (auto made = buffers_.find(clip); made != buffers_.end()) return made->second;
    }
    // A name outside the start set is synthesised on the spot. A result of 0 is stored too, so an
    // unknown name warns once.
    unsigned buffer = Upload(clip, ClipSynth::Synthesize(clip));
    buffers_.emplace(clip, buffer);
    return buffer;
}

unsigned OpenALAudio::Upload(const std::string& clip, const std::vector<int16_t>& pcm) {
    ALuint buffer = 0;
    if (pcm.empty()) {
        Debug::LogWarning("Sound: no clip named \"" + clip + "\"");
    } else {
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                     ClipSynth::kSampleRate);
    }
    return buffer;
}

void OpenALAudio::Play(const AudioSource& source) {
    if (!context_) return;
    ALuint buffer = BufferFor(source.clip);
    if (!buffer) return;
    // A free voice, else the one that started longest ago.
    int voice = 0;
    // The first voice not playing ends the search. If all twelve play, with starts numbered 13 to
    // 24, the one numbered 13 is cut off.
    for (int i = 0; i < kVoices; ++i) {
        ALint state = 0;
        alGetSourcei(sources_[i], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            voice = i;
            break;
        }
        if (startedAt_[i] < startedAt_[voice]) voice = i;
    }
    ALuint s = sources_[voice];
    // A source's buffer cannot be changed while it plays.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(s, AL_PITCH, AudioSource::AudiblePitch(source.pitch));
    alSourcef(s, AL_GAIN, std::clamp(source.volume, 0.0f, 1.0f));
    alSourcePlay(s);
    alGetSourcef(s, AL_PITCH, &lastPitch_);
    // The clock counts starts, not seconds.
    startedAt_[voice] = ++clock_;
}

int OpenALAudio::PlayingCount() const {
    int playing = 0;
    for (unsigned s : sources_) {
        ALint state = 0;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        playing += state == AL_PLAYING;
    }
    return playing;
}

}  // namespace engine
