#pragma once
// A sound source: a named clip played at a pitch. Headless it only records and traces;
// the windowed game installs a backend that sounds it.
#include <string>

#include "engine/core/Component.h"

namespace engine {

class AudioSource;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(const AudioSource& source) = 0;
};

class AudioSource : public Component {
public:
    std::string clip;  // the name of a clip the backend can synthesise
    float pitch = 1.0f;
    float volume = 1.0f;

    void Play();
    int playCount() const { return playCount_; }

    // The pitch as it is heard. A stored pitch may climb without limit (the jump sound compounds
    // its pitch at every new best bounce), but past three times a short clip is only a click, so
    // the audio layer caps what it sounds, as common engines do.
    static constexpr float kMinAudiblePitch = 0.05f;
    static constexpr float kMaxAudiblePitch = 3.0f;
    static float AudiblePitch(float pitch);

    // The player's sound switch: while muted nothing is sounded (plays are still counted and traced).
    static void SetMuted(bool muted);
    static bool muted();

    static void SetBackend(AudioBackend* backend);

private:
    int playCount_ = 0;
};

}  // namespace engine
