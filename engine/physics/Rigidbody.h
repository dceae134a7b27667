#pragma once
// A rigid body: gravity, velocity and the kinematic flag. Colliders on its object and below it
// join its shape and move with it.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Rigidbody : public Component {
public:
    float mass = 1.0f;
    bool useGravity = true;

    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 velocity);

    bool isKinematic() const { return kinematic_; }
    // Making a body kinematic drops its velocity; it then follows its transform.
    void SetKinematic(bool kinematic);

    void OnEnable() override;
    void OnDisable() override;

    struct Handle;  // the world's record of this body
    Handle* handle = nullptr;

private:
    bool kinematic_ = false;
    glm::vec3 velocity_{0.0f};  // kept while the body is outside the world
};

}  // namespace engine
