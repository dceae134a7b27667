#pragma once
// The number on the floating "+" of a new best bounce: how many platforms that bounce climbed
// (1 for the next platform up, 2 over a bounce pad's leap). Drawn as bar digits beside the plus,
// in the plus's own material, so it rises, faces the camera and goes with it.
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

class PlusNumber : public engine::Component {
public:
    engine::MeshPtr segment;  // one bar of a digit, upright: turned for the across bars
    engine::MaterialPtr material;
    float digitWidth = 0.2f, digitHeight = 0.36f, digitGap = 0.1f;
    float firstDigitX = 0.08f;  // the first digit's centre, right of the plus

    // The new best bounce this plus stands for, from the controller that made it: the number is
    // the platforms climbed since the attempt's last plus. Before the plus's first frame.
    void Count(int bestPlatformIndex, engine::GameObject& controllerObject);
    // Draws the number (none when nothing was counted).
    void Start() override;

    int GetShown() const { return shown; }  // the number drawn, for tests

    // Platforms climbed since the last new best of this attempt (at least 1).
    static int ClimbGain(int bestPlatformIndex, engine::GameObject& controllerObject);

private:
    void BuildDigit(char digit, float x);

    int shown = 0;
};
