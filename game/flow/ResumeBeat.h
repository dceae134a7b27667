#pragma once
// The beat before play goes on: after the pause card, a full-screen ad or a second chance the
// game holds still for a short count (3, 2, 1 over about a second) instead of dropping the player
// back into a bounce already under way. The game is paused meanwhile (traced as "resume_beat"),
// so its clock, physics and routines wait with it.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class GameManager;

class ResumeBeat : public engine::Component {
public:
    static constexpr float kSeconds = 0.9f;  // on the clock that runs while paused
    static constexpr int kCount = 3;

    // Scene settings.
    GameManager* manager = nullptr;
    engine::GameObject* sign = nullptr;  // shown during the beat
    engine::Text* count = nullptr;       // its number

    ResumeBeat() { runsWhilePaused = true; }
    void Awake() override;
    void OnDestroy() override;
    // Counts the beat down; starts one when a full-screen ad has closed over an attempt under way.
    void Update() override;

    // Holds the game for the count (again from the top when one is under way).
    void Begin();
    bool isCounting() const { return left > 0.0f; }

private:
    void Show();
    // A full-screen ad seen showing at the last frame has closed over an attempt under way.
    bool AdJustClosed() const;
    float left = 0.0f;
    bool adWasShowing = false;
    int pauseSource = 0;
};
