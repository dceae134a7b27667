#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "portablemath/PortableMath.h"

namespace engine {
namespace {
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    if (wrapped >= 360.0f) wrapped -= 360.0f;  // fmod of a value just below 0 can round up to 360
    return wrapped == 0.0f ? 0.0f : wrapped;   // never -0
}

// glm::angleAxis on the portable sine and cosine (docs/determinism.md), without them for a zero
// angle (most turns are about one axis): the sine of a zero is that zero and its cosine 1.
glm::quat AngleAxis(float radians, glm::vec3 axis) {
    float half = radians * 0.5f;
    if (half == 0.0f) return glm::quat(1.0f, axis * half);
    return glm::quat(portablemath::Cos(half), axis * portablemath::Sin(half));
}
}  // namespace

glm::quat Transform::EulerToQuat(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = AngleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = AngleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = AngleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;  // z first, then x, then y
}

glm::vec3 Transform::QuatToEuler(glm::quat q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row]. R = Ry * Rx * Rz.
    auto at = [&](int row, int col) { return m[col][row]; };
    float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x, y, z;
    if (std::abs(sx) > 0.99999f) {  // looking straight up or down: fold z into y
        x = portablemath::Asin(sx);
        y = portablemath::Atan2(-at(2, 0), at(0, 0));
        z = 0.0f;
    } else {
        x = portablemath::Asin(sx);
        y = portablemath::Atan2(at(0, 2), at(2, 2));
        z = portablemath::Atan2(at(1, 0), at(1, 1));
    }
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    return {Wrap360(degrees.x), Wrap360(degrees.y), Wrap360(degrees.z)};
}

glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation); }
void Transform::SetLocalEulerAngles(glm::vec3 degrees) { localRotation = EulerToQuat(degrees); }

glm::mat4 Transform::localToWorldMatrix() const {
    // Translation * rotation * scale written out: the rotation's columns scaled, the position
    // as the last column (the same values as the two matrix products, at a fraction of the cost).
    glm::mat4 local = glm::mat4_cast(localRotation);
    local[0] *= localScale.x;
    local[1] *= localScale.y;
    local[2] *= localScale.z;
    local[3] = glm::vec4(localPosition, 1.0f);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::vec3 Transform::position() const {
    return parent_ ? glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition, 1.0f)) : localPosition;
}

void Transform::SetPosition(glm::vec3 world) {
    localPosition = parent_ ? glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }

void Transform::SetRotation(glm::quat world) {
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : glm::normalize(world);
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(EulerToQuat(degrees)); }

glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this) return;  // would make a cycle
    }
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    ++GameObject::structureChanges_;
    ++GameObject::reparents_;
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        localScale = worldScale / parentScale;
    }
    owner_->RefreshActiveInHierarchy();
    owner_->OnHierarchyChanged(wasActive);
}

Transform* Transform::Find(const char* name) const {
    for (Transform* child : children_) {
        if (child->owner_->name == name) return child;
    }
    return nullptr;
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    glm::vec3 forward = target - position();
    if (glm::length(forward) < 1e-6f) return;
    forward = glm::normalize(forward);
    glm::vec3 up = worldUp;
    if (std::abs(glm::dot(forward, glm::normalize(up))) > 0.9999f) up = {0.0f, 0.0f, 1.0f};
    // quatLookAtLH points +z along the direction, which is our forward axis.
    SetRotation(glm::quatLookAtLH(forward, up));
}

void Transform::Rotate(glm::vec3 eulerDegrees) { Rotate(EulerToQuat(eulerDegrees)); }

void Transform::Rotate(glm::quat turn) { localRotation = glm::normalize(localRotation * turn); }

}  // namespace engine
