#pragma once
// What the player sees and hears when the egg falls: the egg cracks in a puff of shell with a
// sound and a short camera shake, and the tap-to-restart prompt comes as a card that says how
// far the climb got, with the title and the menu cleared out of its way. Presentation only: it
// watches the attempt and never changes its flow.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class GameObject;
class ParticleSystem;
class Text;
}  // namespace engine

class Attempt;
class CameraController;

class FailureFeedback : public engine::Component {
public:
    const Attempt* attempt = nullptr;  // the controller's
    engine::GameObject* body = nullptr;
    engine::GameObject* finishLine = nullptr;
    engine::GameObject* tapToRestart = nullptr;  // the prompt the card fills in
    engine::GameObject* title = nullptr;         // cleared from the card's way, with the two below
    engine::GameObject* startButtons = nullptr;
    engine::GameObject* privacyButton = nullptr;
    CameraController* cameraController = nullptr;
    engine::GameObject* effect = nullptr;  // moved to where the egg broke; carries the bursts
    engine::ParticleSystem* shellBurst = nullptr;
    engine::ParticleSystem* puff = nullptr;
    engine::AudioSource* crackSound = nullptr;
    engine::Text* titleText = nullptr;      // on the card: words for how far the climb got...
    engine::Text* percentText = nullptr;    // ...the progress bar's share...
    engine::Text* platformsText = nullptr;  // ...and the platforms climbed
    float shakeSeconds = 0.3f;
    float shakeAmount = 0.05f;

    void Update() override;

    // The card's title for a climb that reached `percent` of the tower: encouragement low down,
    // "SO CLOSE!" only near the top.
    static const char* Verdict(int percent);

    // Tests: whether the egg was seen breaking, and the card filled in.
    bool hasBroken() const { return broke; }
    bool isCardShown() const { return cardShown; }

private:
    void Break();
    void ShowCard();

    glm::vec3 lastBodyPosition{0.0f};
    bool broke = false;
    bool cardShown = false;
};
