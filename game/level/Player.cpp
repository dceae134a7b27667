/*
 * Turns trigger contacts into bounces and shapes the mesh and face from the body's speed. The two
 * methods meet only in the rigidbody: OnTriggerEnter sets its velocity and LateUpdate reads it, so
 * a bounce reaches the looks without a call between them.
 */
#include "game/level/Player.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/Platform.h"

namespace {
// A landing above this height shows that play has begun.
constexpr float kStartHeight = 1.0f;
}  // namespace

void Player::LateUpdate() {
    glm::vec3 velocity = rb->velocity();
    // At the default jump speed, 11 * 0.02 = 0.22 is clamped to 0.2, so the mesh heads for 1.2
    // tall and 0.8 wide.
    float c = std::clamp(velocity.y * meshEffect, -meshEffectLimit, meshEffectLimit);
    glm::vec3 targetScale{1.0f - c, 1.0f + c, 1.0f - c};

    glm::vec3& scale = mesh->transform().localScale;
    glm::vec3 toTarget = targetScale - scale;
    float step = engine::Time::deltaTime * meshEffectSpeed;
    float distance = glm::length(toTarget);
    // Snapping within one step prevents overshoot and keeps a zero distance out of the division.
    scale = distance <= step ? targetScale : scale + toTarget * (step / distance);

    faceRenderer->SetMaterial(velocity.y < faceChangeVelocity ? faces[0] : faces[1]);
}

void Player::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& hit = other.gameObject();
    if (!hit.CompareTag("Platform")) return;
    glm::vec3 bodyPosition = transform().position();
    // A contact from below does not count; the direction of motion is not looked at.
    if (bodyPosition.y < hit.transform().position().y) return;

    // The tagged collider must sit on a direct child of the Platform's object.
    Platform* platform = hit.transform().parent()->gameObject().GetComponent<Platform>();
    platform->Bounce(bodyPosition - glm::vec3(0.0f, eggHeight, 0.0f), eggMat);
    // Replaces the fall speed instead of adding to it, so the drop's height does not affect the
    // bounce.
    rb->SetVelocity({0.0f, platform->hasBouncePad ? bouncePadJumpForce : jumpForce, 0.0f});

    engine::Transform& platformTransform = platform->transform();
    landed.Call(Landing{bodyPosition, platform->platformIndex, platformTransform.position().y,
                        platformTransform.localEulerAngles().y});
    if (bodyPosition.y > kStartHeight) landedAboveStart.Call();
}
