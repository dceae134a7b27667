#pragma once
// Colliders: spheres, boxes and convex hulls, solid or trigger. A collider below an object with
// a Rigidbody joins that body; one with none above it is static.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    // Shape fields (and the object's scale) are read when the collider's body is built: at the
    // first step after the collider is enabled, or when a collider joins or leaves that body.
    bool isTrigger = false;
    glm::vec3 center{0.0f};  // offset in the object's local space

    // The rigid body this collider belongs to (on its object or above), or null.
    Rigidbody* attachedRigidbody() const;

    // Joins the world (placed at the next step) and leaves it.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    struct Handle;  // the world's record of this collider
    Handle* handle = nullptr;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};
};

// A convex hull of points in the object's local space (a platform's ring sector, say).
class ConvexCollider : public Collider {
public:
    std::vector<glm::vec3> points;
};

}  // namespace engine
