/*
 * The audio source's mute flag is the live state: Awake and Toggle set it before Show reads it
 * back for the label.
 */
#include "game/flow/SoundToggle.h"

#include "engine/audio/AudioSource.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/ui/Graphic.h"

// Any stored value other than 1 counts as sound on.
bool SoundToggle::StoredMuted() { return engine::PlayerPrefs::GetInt(k_SoundMuted) == 1; }

void SoundToggle::Awake() {
    engine::AudioSource::SetMuted(StoredMuted());
    Show();
}

void SoundToggle::Toggle() {
    bool muted = !engine::AudioSource::muted();
    engine::AudioSource::SetMuted(muted);
    engine::PlayerPrefs::SetInt(k_SoundMuted, muted ? 1 : 0);  // on the disk a frame or two later, off the frame
    Show();
}

void SoundToggle::Show() {
    if (label) label->SetText(engine::AudioSource::muted() ? "SOUND OFF" : "SOUND ON");
}
