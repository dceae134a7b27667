#pragma once
// The Bullet side of PhysicsWorld, shared by the physics sources only.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsRecords.h"

namespace engine {

class GameObject;

struct PhysicsWorld::Impl {
    // A pair of colliders by id, the smaller id first.
    using Pair = std::pair<uint64_t, uint64_t>;

    // Decides which Bullet objects may touch: a pair needs a dynamic body, so a held (kinematic)
    // body touches nothing, as with Bullet's default filter; a body without colliders never touches.
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
    };

    // Reads the trigger contacts right after collision detection, then removes them from the
    // manifolds so that the solver never pushes anything apart for a trigger and no stale point
    // is read again at the next step.
    class World : public btDiscreteDynamicsWorld {
    public:
        World(Impl& owner, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
              btConstraintSolver* solver, btCollisionConfiguration* configuration)
            : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), owner_(owner) {}
        void performDiscreteCollisionDetection() override;

    private:
        Impl& owner_;
    };

    Impl();
    ~Impl();

    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ChangeMotionType(BodyRecord& record);

    void Step(float seconds);
    void Resolve();
    void Place(Collider::Handle& handle, BodyRecord* target);
    void Detach(Collider::Handle& handle);
    BodyRecord* TargetBody(const Collider& collider) const;
    BodyRecord* NewRecord(Rigidbody* rigidbody, GameObject& object);
    void DeleteRecord(BodyRecord* record);
    void RemoveChild(BodyRecord& record, size_t index);
    void Rebuild(BodyRecord& record);
    void Update(BodyRecord& record);
    void AddChild(BodyRecord& record, btCompoundShape& compound, size_t index);
    void Enter(BodyRecord& record);
    void AddToWorld(BodyRecord& record);
    void RemoveFromWorld(BodyRecord& record);
    void ApplyMotionType(BodyRecord& record);  // mass, flags and gravity for the body's kind
    bool AnySolidMovingBody() const;
    void SyncBeforeStep();
    void WriteBackAfterStep();
    void CollectTriggerContacts();
    void DispatchBegins(const std::vector<Pair>& begins);
    void Deliver(uint64_t self, uint64_t other);
    Collider::Handle* Find(uint64_t id) const;

    // Sets the Bullet body to `pose` and drops every trace of its motion: velocities, forces and
    // the transforms Bullet interpolates and derives kinematic velocity from.
    static void Settle(BodyRecord& record, const btTransform& pose);
    static btTransform PoseOf(const GameObject& object);

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    World world{*this, &dispatcher, &broadphase, &solver, &configuration};

    std::vector<std::unique_ptr<BodyRecord>> records;
    std::vector<std::unique_ptr<Collider::Handle>> colliders;
    std::unordered_map<uint64_t, Collider::Handle*> byId;
    HullShapes hulls;
    std::vector<uint64_t> unplaced;  // colliders to place at the next step (ids: some may be gone)
    bool replaceAll = false;         // a body joined: colliders below it may have to move to it
    bool anyDirty = false;
    uint64_t nextId = 1;

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    double accumulator = 0.0;
    long long steps = 0;
    bool solverPass = true;      // false: the step's own collision pass is skipped
    std::vector<Pair> touching;  // pairs overlapping at the last step, sorted
    std::vector<Pair> current;   // pairs found during the step being run
};

}  // namespace engine
