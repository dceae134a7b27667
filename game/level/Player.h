#pragma once
// The bouncing body. Gravity pulls it down; every landing on a platform from above sets its
// speed straight up, plays the platform's feedback and is told to whoever listens. Each frame
// its mesh squashes or stretches with its vertical speed and its face follows rising or falling.
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "game/level/Landing.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Rigidbody;
}  // namespace engine

class Player : public engine::Component {
public:
    engine::Rigidbody* rb = nullptr;
    float jumpForce = 11.0f;           // upward speed after a landing, units per second
    float bouncePadJumpForce = 14.1f;  // the same on a platform with a bounce pad
    engine::GameObject* mesh = nullptr;
    float meshEffect = 0.02f;       // stretch per unit of vertical speed
    float meshEffectSpeed = 2.5f;   // largest change of the mesh's scale per second
    float meshEffectLimit = 0.2f;   // largest stretch or squash
    float eggHeight = 0.35f;        // from the body's origin down to its lowest point
    engine::MaterialPtr eggMat;
    std::vector<engine::MaterialPtr> faces;  // [0] while falling faster than faceChangeVelocity, [1] else
    engine::MeshRenderer* faceRenderer = nullptr;
    float faceChangeVelocity = -2.0f;

    // Every landing from above on a platform, once its bounce is given.
    engine::CallbackList<void(const Landing&)> landed;
    // Then, for a landing above the start's height: play has begun (the title goes).
    engine::CallbackList<void()> landedAboveStart;

    // Squash and stretch, and the face.
    void LateUpdate() override;
    // A landing: only on a collider tagged "Platform", and only from above.
    void OnTriggerEnter(engine::Collider& other) override;
};
