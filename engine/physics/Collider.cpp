/*
 * Ties colliders to the physics world and builds their Bullet shapes. Enabling a collider has the
 * current world give it a handle; disabling, destroying and the destructor all remove it through
 * that handle, which removal sets to null, so only the first of them has an effect.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

Collider::~Collider() {
    if (handle) handle->world->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &gameObject().transform(); t; t = t->parent()) {
        for (auto& c : t->gameObject().components()) {
            // A disabled body is passed over and the search goes on upwards.
            auto* body = dynamic_cast<Rigidbody*>(c.get());
            if (body && body->enabled()) return body;
        }
    }
    return nullptr;
}

void Collider::OnEnable() {
    // Without a world the handle stays null, and the removals do nothing.
    if (PhysicsWorld* world = PhysicsWorld::TryCurrent()) world->Add(*this);
}

void Collider::OnDisable() {
    if (handle) handle->world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (handle) handle->world->RemoveCollider(*this);
}

// Bullet shapes have no scale of their own here: the object's world scale is multiplied into the
// dimensions (a sphere takes the largest axis, as a sphere cannot stretch).
std::unique_ptr<btCollisionShape> MakeColliderShape(const Collider& collider, glm::vec3 scale) {
    glm::vec3 s = glm::abs(scale);
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        float largest = std::max({s.x, s.y, s.z});
        return std::make_unique<btSphereShape>(std::abs(sphere->radius) * largest);
    }
    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        // Bullet takes half extents: size (2, 1, 1) at scale (1, -3, 1) gives (1, 1.5, 0.5).
        return std::make_unique<btBoxShape>(ToBt(0.5f * glm::abs(box->size) * s));
    }
    if (auto* hull = dynamic_cast<const ConvexCollider*>(&collider)) {
        if (hull->points.empty()) return std::make_unique<btEmptyShape>();
        auto shape = std::make_unique<btConvexHullShape>();
        // The signed scale is used here, so a negative axis mirrors the hull. Passing false puts
        // off the bounds, which recalcLocalAabb then works out once for all points.
        for (const glm::vec3& p : hull->points) shape->addPoint(ToBt(p * scale), false);
        // Bullet grows a hull by its margin; keep it thin so that a platform is the size it looks.
        shape->setMargin(0.01f);
        shape->recalcLocalAabb();
        return shape;
    }
    return std::make_unique<btEmptyShape>();
}

std::shared_ptr<btCollisionShape> HullShapes::ShapeOf(const Collider& collider, glm::vec3 scale) {
    auto* hull = dynamic_cast<const ConvexCollider*>(&collider);
    if (!hull || hull->points.empty()) return MakeColliderShape(collider, scale);
    for (const Entry& entry : entries_) {
        if (entry.scale != scale || entry.points != hull->points) continue;
        // An expired entry does not end the search.
        if (auto shape = entry.shape.lock()) return shape;
    }
    std::erase_if(entries_, [](const Entry& entry) { return entry.shape.expired(); });
    std::shared_ptr<btCollisionShape> shape = MakeColliderShape(collider, scale);
    // The entry holds its own copy of the points, so a collider whose points change later no
    // longer matches it. Its weak pointer leaves the shape's lifetime to the bodies using it.
    entries_.push_back({hull->points, scale, shape});
    return shape;
}

}  // namespace engine
