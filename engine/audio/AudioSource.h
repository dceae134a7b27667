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

    static void SetBackend(AudioBackend* backend);

private:
    int playCount_ = 0;
};

}  // namespace engine
