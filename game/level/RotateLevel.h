#pragma once
// Turns the level holder, and with it the whole tower, about the vertical axis while the player
// drags horizontally anywhere on the screen. The turn is absolute within one press (the drag
// since the press times the sensitivity), so it never drifts with the frame rate. With a turn
// per screen width set, the sensitivity follows the screen's width: the same swipe, as a share of
// the screen, turns the tower the same on any screen. Only a press that began while the part
// was enabled turns anything: a finger still down from the tap that loaded the scene, or from
// before the input was switched off, drags nothing. A press that turned the tower ends with the
// trace line tower_turn.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

class RotateLevel : public engine::Component {
public:
    float sensitivity = 0.3f;  // degrees of turn per screen pixel of horizontal drag
    float turnPerScreenWidth = 0.0f;  // degrees for a drag across the whole width; 0: use `sensitivity`

    // A press that has turned the tower is traced as it ends here.
    void DisableInput();
    void EnableInput() { inputDisabled = false; }
    bool isInputDisabled() const { return inputDisabled; }
    // Degrees of turn per pixel of horizontal drag, as the drag is applied.
    float DegreesPerPixel() const;

    void Update() override;
    void OnDisable() override { pressSeen = false; }

private:
    void EndPress();
    glm::vec2 startPos{0.0f};
    float rotation = 0.0f;
    glm::vec3 startRotation{0.0f};
    bool inputDisabled = false;
    bool pressSeen = false;  // the current press went down while this part was enabled
};
