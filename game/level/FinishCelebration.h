#pragma once
// The finish, as the player sees it: a gold disc that stays square to the view with a gap in front
// where the egg rises through it. Once the level is complete the gap closes, the disc lights up
// with a pulsing halo and a sound, and the egg, falling back, lands on the disc and stays there
// (its looks stay on the disc after the body is put away). Presentation only: it watches the
// attempt and never changes what completes the level or when the body goes.
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class GameObject;
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

class Attempt;
class Player;

class FinishCelebration : public engine::Component {
public:
    const Attempt* attempt = nullptr;  // the controller's
    engine::GameObject* body = nullptr;
    engine::GameObject* disc = nullptr;  // the looks, kept square to the view (the gap in front)
    engine::GameObject* gate = nullptr;  // fills the gap once the level is complete
    engine::GameObject* halo = nullptr;  // pulses round the lit disc
    engine::MeshRenderer* face = nullptr;  // the disc's top, lit on completion
    engine::AudioSource* sound = nullptr;
    engine::ParticleSystem* sparkle = nullptr;
    float discTop = 0.03f;        // above the finish line's height
    float eggHalfHeight = 0.35f;  // the body's origin above its lowest point
    float catchDepth = 0.6f;      // how far below the disc's top a falling egg is still caught

    // Keeps the disc square to the view; on completion, lights it and catches the egg.
    void LateUpdate() override;

    bool isLit() const { return lit; }
    bool hasCaught() const { return caught; }

private:
    void Light();
    void Catch(Player& player);

    bool lit = false;
    bool caught = false;
    float glow = 0.0f;
};

namespace engine {
class Text;
}

// The complete card's numbers: the diamonds picked up in this level (those on its platforms at
// the start less those still there) and the next level's number, filled in when the level is
// complete.
class CompleteCard : public engine::Component {
public:
    const Attempt* attempt = nullptr;  // the controller's
    engine::Text* nextLevelNumber = nullptr;  // the HUD's number of the next level
    engine::Text* diamondsText = nullptr;
    engine::Text* nextLevelText = nullptr;

    void Update() override;

    // Diamonds still waiting on the tower's platforms.
    static int DiamondsOnTower();

private:
    int offered = -1;
    bool filled = false;
};
