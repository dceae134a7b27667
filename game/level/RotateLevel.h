#pragma once
// Turns the level holder, and with it the whole tower, about the vertical axis while the player
// drags horizontally anywhere on the screen. The turn is absolute within one press (the drag
// since the press times the sensitivity), so it never drifts with the frame rate. With a turn
// per screen width set, the sensitivity follows the screen's width: the same swipe, as a share of
// the screen, turns the tower the same on any screen. A press that turned it ends with the trace
// line tower_turn.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

class RotateLevel : public engine::Component {
public:
    float sensitivity = 0.3f;  // degrees of turn per screen pixel of horizontal drag
    float turnPerScreenWidth = 0.0f;  // degrees for a drag across the whole width; 0: use `sensitivity`

    void DisableInput() { inputDisabled = true; }
    void EnableInput() { inputDisabled = false; }
    bool isInputDisabled() const { return inputDisabled; }
    // Degrees of turn per pixel of horizontal drag, as the drag is applied.
    float DegreesPerPixel() const;

    void Update() override;

private:
    glm::vec2 startPos{0.0f};
    float rotation = 0.0f;
    glm::vec3 startRotation{0.0f};
    bool inputDisabled = false;
};
