#pragma once
// Lifts the camera rig after the body as it climbs, never down, and offers a shake.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class CameraController : public engine::Component {
public:
    engine::GameObject* player = nullptr;
    float offset = 3.5f;     // how far below the body's best height the rig's target lies
    float movespeed = 10.0f;  // units per second toward the target
    engine::GameObject* cameraTransform = nullptr;

    void Update() override;

    // A random walk of the camera for `duration` seconds, steps of up to `amount` per axis;
    // the camera's local position is put back at the end.
    engine::Routine Shake(float duration, float amount);

    glm::vec3 GetTarget() const { return target; }

private:
    glm::vec3 target{0.0f};
};
