#pragma once
// The diamond counter's moment when diamonds come in or go out in one go (a rewarded ad's
// diamonds, a hat bought): the reward sound plays and the shown count rolls from the old count to
// the saved one over a short time, instead of jumping. Presentation only: the record is already
// changed when the roll starts.
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

class DiamondTally : public engine::Component {
public:
    engine::Text* label = nullptr;
    engine::AudioSource* rewardSound = nullptr;
    float rollSeconds = 0.6f;

    // Plays the reward sound and rolls the label from `from` to the saved count.
    void Roll(int from);
    // Each frame of a roll: the count between, ending on the saved count (which may still change).
    void Update() override;

    bool rolling() const { return rolling_; }

private:
    int from_ = 0;
    float elapsed_ = 0.0f;
    bool rolling_ = false;
};

// A short side-to-side shake of a control (the price of a hat the player cannot afford yet), with
// the refusal sound.
class RefusalShake : public engine::Component {
public:
    engine::AudioSource* refuseSound = nullptr;
    float seconds = 0.4f;
    float amplitude = 24.0f;  // reference pixels
    float shakesPerSecond = 14.0f;

    void Refuse();
    void Update() override;

    bool shaking() const { return elapsed_ < seconds; }

private:
    float restX_ = 0.0f;
    float elapsed_ = 1e9f;
};
