// Placeholder until the Bullet world lands: nothing moves or touches.
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Engine.h"

namespace engine {
// Complete, though empty, before the destructor below, which may have to delete an Impl.
struct PhysicsWorld::Impl {};
PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld& PhysicsWorld::Current() { return Engine::Current().physics(); }
void PhysicsWorld::Simulate(float) {}
void PhysicsWorld::Add(Rigidbody&) {}
void PhysicsWorld::Remove(Rigidbody&) {}
void PhysicsWorld::Add(Collider&) {}
void PhysicsWorld::Remove(Collider&) {}
glm::vec3 Rigidbody::velocity() const { return velocity_; }
// Only stored for velocity() to return; Simulate never turns it into motion.
void Rigidbody::SetVelocity(glm::vec3 v) { velocity_ = v; }
// Going kinematic zeroes the stored velocity, so switching back starts from rest unless
// SetVelocity, which ignores kinematic_, ran in between.
void Rigidbody::SetKinematic(bool k) { kinematic_ = k; if (k) velocity_ = glm::vec3(0.0f); }
void Rigidbody::OnEnable() {}
void Rigidbody::OnDisable() {}
// Looked up afresh on each call, with no cached body to invalidate.
Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }
void Collider::OnEnable() {}
void Collider::OnDisable() {}
}  // namespace engine
