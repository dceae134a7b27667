/*
 * Keeps a body's velocity and kinematic flag and passes changes on to the physics world through
 * handle. While a Bullet body exists it holds the current velocity; otherwise velocity_ does.
 * Enabling joins the running world, if there is one, and disabling or destruction leaves it.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

Rigidbody::~Rigidbody() {
    if (handle) handle->world->RemoveBody(*this);
}

// A kinematic body has no velocity of its own: it is wherever its transform puts it.
glm::vec3 Rigidbody::velocity() const {
    if (kinematic_) return glm::vec3(0.0f);
    if (handle && handle->body) return ToGlm(handle->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    if (kinematic_) return;
    velocity_ = velocity;
    if (handle && handle->body) {
        handle->body->setLinearVelocity(ToBt(velocity));
        // Bullet puts resting bodies to sleep, and a sleeping one would not move with its new
        // velocity until woken.
        handle->body->activate(true);
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    velocity_ = glm::vec3(0.0f);
    if (handle) handle->world->ChangeMotionType(*handle);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::TryCurrent()) world->Add(*this);
}

void Rigidbody::OnDisable() {
    velocity_ = glm::vec3(0.0f);
    if (handle) handle->world->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    if (handle) handle->world->RemoveBody(*this);
}

}  // namespace engine
