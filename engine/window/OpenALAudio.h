#pragma once
// Sounds AudioSource::Play through OpenAL Soft: the clips are synthesised once, and a small pool
// of AL sources lets several sounds (each with its own pitch and volume) play at once. With no
// audio device, or when muted, it stays silent and says so once in the log. The clips are
// synthesised on a thread of their own while the window draws its first frame (a start-up cost of
// about 20 ms otherwise); a clip played before they are ready waits for them. In a browser the
// device opens at the first poll after the player's first gesture on the page (before it the
// game is silent): the browser allows sound only from then.
#include <future>
#include <map>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"

namespace engine {

class OpenALAudio : public AudioBackend {
public:
    // Opens the default device; `mute` skips it.
    explicit OpenALAudio(bool mute);
    ~OpenALAudio() override;
    OpenALAudio(const OpenALAudio&) = delete;
    OpenALAudio& operator=(const OpenALAudio&) = delete;

    bool silent() const { return context_ == nullptr && !awaitingGesture_; }  // and stays so
    void Play(const AudioSource& source) override;
    // Takes the synthesised clips into the device's buffers once they are ready (each frame).
    void Poll();

    // For tests: how many sounds are playing now, and the pitch (as OpenAL holds it) of the last one started.
    int PlayingCount() const;
    float lastPitch() const { return lastPitch_; }
    bool synthesising() const { return synthesised_.valid(); }  // the start's clips not yet taken

    static constexpr int kVoices = 12;

private:
    using Clips = std::vector<std::pair<std::string, std::vector<int16_t>>>;
    unsigned BufferFor(const std::string& clip);
    unsigned Upload(const std::string& clip, const std::vector<int16_t>& pcm);
    void TakeSynthesised();
    void Open();  // the device, its context and voices, and the clips' synthesis

    std::future<Clips> synthesised_;  // the clips being made at start; taken on the main thread
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    std::map<std::string, unsigned> buffers_;  // 0: a name with no clip (warned once)
    std::vector<unsigned> sources_;
    std::vector<double> startedAt_;            // for reusing the oldest voice
    double clock_ = 0.0;
    float lastPitch_ = 0.0f;
    bool awaitingGesture_ = false;  // the browser allows no sound yet
};

}  // namespace engine
