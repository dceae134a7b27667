#pragma once
// The world's private records of bodies and colliders, shared by the physics sources only.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class GameObject;

// A compound whose bounds can be brought back to its children after one left: Bullet's removal
// by index keeps the bounds the compound had with it. Its tree's root holds the exact bounds.
// Made without a tree, it takes all its children first and then builds the tree in one go.
class ColliderCompound : public btCompoundShape {
public:
    using btCompoundShape::btCompoundShape;
    void FitBoundsToTree();
    void BuildTree();
    // Lets go of the tree (children added after are only appended), to build it afresh.
    void DropTree();
};

// One Bullet object: the body of a Rigidbody, or a static object made for one collider with no
// rigid body above it. Its shape is a compound whose child i is colliders[i], for i < built;
// colliders placed since the last step follow and join the compound at the next one.
struct Rigidbody::Handle {
    PhysicsWorld::Impl* world = nullptr;
    Rigidbody* rigidbody = nullptr;  // null for a static collider's object
    GameObject* object = nullptr;    // whose transform places the Bullet object
    std::vector<Collider::Handle*> colliders;
    size_t slot = 0;  // index in the world's list of records

    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> shape;  // the compound (or an empty shape)
    std::vector<std::shared_ptr<btCollisionShape>> childShapes;  // in the compound's order (hulls shared)
    size_t built = 0;              // colliders that are children of the compound
    std::vector<int> leftChildren; // compound children to remove, in order (Bullet moves its
                                   // last child into the place of a removed one, as colliders did)
    int triggers = 0;              // built children that are triggers

    bool dirty = true;       // the shape must be brought up to date before the next step
    bool inWorld = false;
    bool dynamic = false;    // as built: a Rigidbody that is not kinematic
    bool anyTrigger = false; // as built: one of its colliders is a trigger
    bool gravityOn = false;  // as last given to Bullet
    glm::vec3 gravity{0.0f};

    // The pose last written to (or read from) the object's transform; any other value there
    // means a script moved the object.
    glm::vec3 lastPosition{0.0f};
    glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};

    bool isStatic() const { return rigidbody == nullptr; }
};

using BodyRecord = Rigidbody::Handle;

struct Collider::Handle {
    PhysicsWorld::Impl* world = nullptr;
    Collider* collider = nullptr;
    uint64_t id = 0;              // unique for every time a collider joins the world
    BodyRecord* body = nullptr;   // null until placed at the next step
    size_t slot = 0;              // index in the world's list of colliders
    size_t child = 0;             // index in the body's colliders
    bool builtTrigger = false;    // a trigger when its compound child was made
};

// Builds the Bullet shape of one collider with the object's world scale baked in.
std::unique_ptr<btCollisionShape> MakeColliderShape(const Collider& collider, glm::vec3 scale);

// The hull shapes in use, one for each set of points at each scale: a tower's thousands of
// storeys share their one hull instead of each building and keeping a copy.
class HullShapes {
public:
    std::shared_ptr<btCollisionShape> ShapeOf(const Collider& collider, glm::vec3 scale);

private:
    struct Entry {
        std::vector<glm::vec3> points;
        glm::vec3 scale;
        std::weak_ptr<btCollisionShape> shape;
    };
    std::vector<Entry> entries_;
};

inline btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

}  // namespace engine
