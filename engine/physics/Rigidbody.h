#pragma once
// A rigid body: gravity, velocity and the kinematic flag. Colliders on its object and below it
// join its shape and move with it.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.0f;  // taken when the body's shape is built
    bool useGravity = true;
    // A dynamic body keeps its rotation (the player's body never tumbles); when false, it turns
    // as Bullet turns it and the rotation is written back to the transform too.
    bool freezeRotation = true;

    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 velocity);

    bool isKinematic() const { return kinematic_; }
    // Making a body kinematic drops its velocity; it then follows its transform.
    void SetKinematic(bool kinematic);

    // Joins the world (built at the next step); leaving it drops the velocity.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    struct Handle;  // the world's record of this body
    Handle* handle = nullptr;

private:
    friend struct PhysicsWorld::Impl;
    bool kinematic_ = false;
    glm::vec3 velocity_{0.0f};  // kept while the body is outside the world
};

}  // namespace engine
