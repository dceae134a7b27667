/*
 * Turns its object each frame, rebuilding the cached quaternion only when the frame's angles
 * differ from the last.
 */
#include "game/level/Rotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void Rotate::Update() {
    glm::vec3 degrees = rotation * engine::Time::deltaTime;
    if (degrees != stepDegrees_) {
        stepDegrees_ = degrees;
        step_ = engine::Transform::EulerToQuat(degrees);
    }
    transform().Rotate(step_);
}
