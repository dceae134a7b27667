/*
 * Update moves the rig toward a target that only rises, at a limited speed, while Shake displaces
 * the cameraTransform object for a time.
 */
#include "game/level/CameraController.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

void CameraController::Update() {
    float bodyHeight = player->transform().position().y;
    // With an offset of 3.5, a body at 10 lifts the target to 6.5; falling back to 8 leaves it
    // there.
    if (bodyHeight > target.y + offset) target = {0.0f, bodyHeight - offset, 0.0f};

    glm::vec3 position = transform().position();
    glm::vec3 toTarget = target - position;
    float step = engine::Time::deltaTime * movespeed;
    float distance = glm::length(toTarget);
    // Stopping on the target within one step prevents overshoot and a division by zero distance.
    transform().SetPosition(distance <= step ? target : position + toTarget * (step / distance));
}

engine::Routine CameraController::Shake(float duration, float amount) {
    engine::Transform& camera = cameraTransform->transform();
    glm::vec3 rest = camera.localPosition;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        float rx = engine::Random::Range(-1.0f, 1.0f);
        float ry = engine::Random::Range(-1.0f, 1.0f);
        float rz = engine::Random::Range(-1.0f, 1.0f);
        camera.SetPosition(camera.position() + glm::vec3(rx, ry, rz) * amount);
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    camera.localPosition = rest;
}
