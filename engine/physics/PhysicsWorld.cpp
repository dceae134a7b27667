#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// The public face.

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

namespace {
PhysicsWorld* engineWorld = nullptr;

// Each engine's world: made with the engine, stepped after the hand-over from other threads.
struct EngineWorld final : EngineSystem {
    PhysicsWorld world;
    EngineWorld() { engineWorld = &world; }
    ~EngineWorld() override { engineWorld = nullptr; }
    void Step(float seconds) override { world.Simulate(seconds); }
};
const bool registered = EngineSystem::Register([] { return std::make_unique<EngineWorld>(); });
}  // namespace

PhysicsWorld& PhysicsWorld::Current() {
    assert(engineWorld && "no Engine exists");
    return *engineWorld;
}
PhysicsWorld* PhysicsWorld::TryCurrent() { return engineWorld; }

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::SetGravity(glm::vec3 gravity) { impl_->gravity = gravity; }  // taken at each step
long long PhysicsWorld::stepCount() const { return impl_->steps; }
int PhysicsWorld::bodyCount() const { return impl_->world.getNumCollisionObjects(); }

// Fixed steps out of frames of any length: the remainder waits in the accumulator for the next
// frame. A small tolerance keeps two frames of 1/60 s from adding up to a hair under 1/30 s.
void PhysicsWorld::Simulate(float seconds) {
    const double step = Time::fixedDeltaTime;
    if (step <= 0.0) return;
    impl_->accumulator += std::max(0.0f, seconds);
    int ran = 0;
    while (impl_->accumulator + 1e-7 >= step && ran < maxStepsPerFrame) {
        impl_->accumulator = std::max(0.0, impl_->accumulator - step);
        impl_->Step(static_cast<float>(step));
        ++ran;
    }
    if (impl_->accumulator >= step) impl_->accumulator = 0.0;  // too far behind: drop it
}

void PhysicsWorld::Add(Rigidbody& body) { impl_->AddBody(body); }
void PhysicsWorld::Remove(Rigidbody& body) { impl_->RemoveBody(body); }
void PhysicsWorld::Add(Collider& collider) { impl_->AddCollider(collider); }
void PhysicsWorld::Remove(Collider& collider) { impl_->RemoveCollider(collider); }

// ---------------------------------------------------------------------------------------------
// Parts joining and leaving. Bullet objects are made at the next step, when every field the
// scene or the script sets right after AddComponent has its value.

void PhysicsWorld::Impl::AddBody(Rigidbody& body) {
    if (body.handle) return;
    body.handle = NewRecord(&body, body.gameObject());
    replaceAll = true;  // colliders below it may sit in an ancestor's body or be static
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& body) {
    BodyRecord* record = body.handle;
    body.velocity_ = glm::vec3(0.0f);
    if (!record) return;
    // Its colliders go back to be placed again: into a body further up, or as static objects.
    for (Collider::Handle* c : record->colliders) {
        c->body = nullptr;
        unplaced.push_back(c->id);
    }
    record->colliders.clear();
    body.handle = nullptr;
    DeleteRecord(record);
}

void PhysicsWorld::Impl::AddCollider(Collider& collider) {
    if (collider.handle) return;
    auto handle = std::make_unique<Collider::Handle>();
    handle->world = this;
    handle->collider = &collider;
    handle->id = nextId++;
    handle->slot = colliders.size();
    collider.handle = handle.get();
    byId[handle->id] = handle.get();
    unplaced.push_back(handle->id);
    colliders.push_back(std::move(handle));
}

void PhysicsWorld::Impl::RemoveCollider(Collider& collider) {
    Collider::Handle* handle = collider.handle;
    if (!handle) return;
    Detach(*handle);
    byId.erase(handle->id);
    size_t slot = handle->slot;
    collider.handle = nullptr;
    if (slot + 1 != colliders.size()) {
        std::swap(colliders[slot], colliders.back());
        colliders[slot]->slot = slot;
    }
    colliders.pop_back();
}

// A kinematic switch at any time: the body leaves Bullet's lists for its old kind, and comes
// back at its transform's pose with no velocity at all (Bullet would otherwise keep the speed
// it had, or the one it derived from the last kinematic move).
void PhysicsWorld::Impl::ChangeMotionType(BodyRecord& record) {
    if (!record.body) return;
    bool wasInWorld = record.inWorld;
    RemoveFromWorld(record);
    ApplyMotionType(record);
    Settle(record, PoseOf(*record.object));
    record.lastPosition = record.object->transform().position();
    record.lastRotation = record.object->transform().rotation();
    if (wasInWorld) AddToWorld(record);
}

// ---------------------------------------------------------------------------------------------
// Set-up and tear-down.

PhysicsWorld::Impl::Impl() {
    world.setGravity(ToBt(gravity));
    // Sleeping static objects keep their bounds; only moving objects are refreshed each step.
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
}

PhysicsWorld::Impl::~Impl() {
    // Parts that outlive the world must not point into it.
    for (auto& record : records) {
        RemoveFromWorld(*record);
        if (record->rigidbody) record->rigidbody->handle = nullptr;
    }
    for (auto& handle : colliders) handle->collider->handle = nullptr;
    records.clear();
}

BodyRecord* PhysicsWorld::Impl::NewRecord(Rigidbody* rigidbody, GameObject& object) {
    auto record = std::make_unique<BodyRecord>();
    record->world = this;
    record->rigidbody = rigidbody;
    record->object = &object;
    record->slot = records.size();
    BodyRecord* raw = record.get();
    records.push_back(std::move(record));
    anyDirty = true;
    return raw;
}

void PhysicsWorld::Impl::DeleteRecord(BodyRecord* record) {
    RemoveFromWorld(*record);
    size_t slot = record->slot;
    if (slot + 1 != records.size()) {
        std::swap(records[slot], records.back());
        records[slot]->slot = slot;
    }
    records.pop_back();
}

void PhysicsWorld::Impl::AddToWorld(BodyRecord& record) {
    if (record.inWorld || !record.body) return;
    world.addRigidBody(record.body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    if (record.isStatic()) {
        record.body->forceActivationState(ISLAND_SLEEPING);
    } else {
        record.body->forceActivationState(DISABLE_DEACTIVATION);
    }
    record.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyRecord& record) {
    if (!record.inWorld) return;
    world.removeRigidBody(record.body.get());
    record.inWorld = false;
}

btTransform PhysicsWorld::Impl::PoseOf(const GameObject& object) {
    const Transform& t = object.transform();
    return btTransform(ToBt(glm::normalize(t.rotation())), ToBt(t.position()));
}

void PhysicsWorld::Impl::Settle(BodyRecord& record, const btTransform& pose) {
    btRigidBody& body = *record.body;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    record.motion->setWorldTransform(pose);
}

// ---------------------------------------------------------------------------------------------
// Placing colliders into bodies.

// The nearest body above the collider (its own object included) that is in the world.
BodyRecord* PhysicsWorld::Impl::TargetBody(const Collider& collider) const {
    for (const Transform* t = &collider.gameObject().transform(); t; t = t->parent()) {
        for (auto& c : t->gameObject().components()) {
            auto* body = dynamic_cast<Rigidbody*>(c.get());
            if (body && body->handle) return body->handle;
        }
    }
    return nullptr;
}

void PhysicsWorld::Impl::Detach(Collider::Handle& handle) {
    BodyRecord* body = handle.body;
    if (!body) return;
    handle.body = nullptr;
    if (body->isStatic()) {
        body->colliders.clear();
        DeleteRecord(body);
        return;
    }
    RemoveChild(*body, handle.child);
    body->dirty = true;
    anyDirty = true;
}

// Takes colliders[index] out the way Bullet takes a compound child out: the last built collider
// moves into its place (and the last placed one into that one's), so that the compound, once
// its removals are replayed, still has child i for colliders[i].
void PhysicsWorld::Impl::RemoveChild(BodyRecord& record, size_t index) {
    auto& list = record.colliders;
    auto moveTo = [&list](size_t from, size_t to) {
        list[to] = list[from];
        list[to]->child = to;
    };
    if (index < record.built) {
        record.triggers -= list[index]->builtTrigger ? 1 : 0;
        record.leftChildren.push_back(static_cast<int>(index));
        size_t lastBuilt = --record.built;
        if (index != lastBuilt) moveTo(lastBuilt, index);
        index = lastBuilt;
    }
    if (index + 1 != list.size()) moveTo(list.size() - 1, index);
    list.pop_back();
}

void PhysicsWorld::Impl::Place(Collider::Handle& handle, BodyRecord* target) {
    if (handle.body && (handle.body == target || (!target && handle.body->isStatic()))) return;
    Detach(handle);
    if (!target) target = NewRecord(nullptr, handle.collider->gameObject());
    handle.child = target->colliders.size();
    target->colliders.push_back(&handle);
    handle.body = target;
    target->dirty = true;
    anyDirty = true;
}

// Brings the Bullet objects up to date with the parts that joined or left since the last step.
void PhysicsWorld::Impl::Resolve() {
    if (replaceAll) {
        replaceAll = false;
        unplaced.clear();
        for (size_t i = 0; i < colliders.size(); ++i) Place(*colliders[i], TargetBody(*colliders[i]->collider));
    }
    if (!unplaced.empty()) {
        auto ids = std::move(unplaced);
        unplaced.clear();
        for (uint64_t id : ids) {
            Collider::Handle* handle = Find(id);
            if (handle && !handle->body) Place(*handle, TargetBody(*handle->collider));
        }
    }
    if (anyDirty) {
        anyDirty = false;
        for (size_t i = 0; i < records.size(); ++i) {
            BodyRecord& record = *records[i];
            if (!record.dirty) continue;
            // A few changes go into the compound one by one; many at once (a level being
            // built) are worth one balanced build.
            size_t changes = record.leftChildren.size() + (record.colliders.size() - record.built);
            if (record.built == 0 || 4 * changes >= record.colliders.size()) {
                Rebuild(record);
            } else {
                Update(record);
            }
        }
    }
}

// The placement of `t` relative to `above`, one of its ancestors: the local placements in
// between, composed as the world's are. The same values whatever pose `above` stands in: a child
// added to a turning tower lands exactly where one added to the tower at rest does.
static bool PlacementBelow(const Transform& t, const GameObject& above, glm::mat4& placement, glm::quat& turn) {
    const Transform* chain[32];
    int count = 0;
    const Transform* p = &t;
    for (; p && &p->gameObject() != &above; p = p->parent()) {
        if (count == 32) return false;
        chain[count++] = p;
    }
    if (!p || count == 0) return false;
    for (int i = count - 1; i >= 0; --i) {
        const Transform& link = *chain[i];
        glm::mat4 local = glm::mat4_cast(link.localRotation);
        local[0] *= link.localScale.x;
        local[1] *= link.localScale.y;
        local[2] *= link.localScale.z;
        local[3] = glm::vec4(link.localPosition, 1.0f);
        placement = i == count - 1 ? local : placement * local;
        turn = i == count - 1 ? link.localRotation : turn * link.localRotation;
    }
    return true;
}

// The pose of a collider's child relative to the body's object, as it stands now.
static btTransform ChildPose(const GameObject& object, const Collider& collider) {
    const Transform& t = collider.gameObject().transform();
    glm::mat4 placement(1.0f);
    glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);  // both set when PlacementBelow finds the chain
    if (PlacementBelow(t, object, placement, turn)) {
        glm::vec3 centre = glm::vec3(placement * glm::vec4(collider.center, 1.0f));
        return btTransform(ToBt(glm::normalize(turn)), ToBt(centre));
    }
    glm::quat toBody = glm::inverse(glm::normalize(object.transform().rotation()));
    glm::vec3 bodyPosition = object.transform().position();
    glm::vec3 worldCenter = glm::vec3(t.localToWorldMatrix() * glm::vec4(collider.center, 1.0f));
    return btTransform(ToBt(glm::normalize(toBody * t.rotation())), ToBt(toBody * (worldCenter - bodyPosition)));
}

void PhysicsWorld::Impl::AddChild(BodyRecord& record, btCompoundShape& compound, size_t index) {
    Collider::Handle& handle = *record.colliders[index];
    const Collider& collider = *handle.collider;
    record.childShapes.push_back(hulls.ShapeOf(collider, collider.gameObject().transform().lossyScale()));
    compound.addChildShape(ChildPose(*record.object, collider), record.childShapes.back().get());
    handle.builtTrigger = collider.isTrigger;
    record.triggers += collider.isTrigger ? 1 : 0;
}

namespace {
btDbvtNode* NewTreeNode(btDbvtNode* parent) {
    auto* node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    node->parent = parent;
    node->childs[0] = node->childs[1] = nullptr;
    return node;
}

// The subtree over the children first[0, count): halved at the median of their centres along the
// axis those centres spread most, down to single children.
btDbvtNode* BuildSubtree(const std::vector<btDbvtVolume>& bounds, int* first, int count, btDbvtNode* parent,
                         btAlignedObjectArray<btCompoundShapeChild>& children) {
    btDbvtNode* node = NewTreeNode(parent);
    if (count == 1) {
        node->volume = bounds[static_cast<size_t>(first[0])];
        node->data = reinterpret_cast<void*>(static_cast<size_t>(first[0]));
        children[first[0]].m_node = node;
        return node;
    }
    btVector3 lo = bounds[static_cast<size_t>(first[0])].Center(), hi = lo;
    for (int i = 1; i < count; ++i) {
        btVector3 centre = bounds[static_cast<size_t>(first[i])].Center();
        lo.setMin(centre);
        hi.setMax(centre);
    }
    const int axis = (hi - lo).maxAxis();
    const int half = count / 2;
    std::nth_element(first, first + half, first + count, [&bounds, axis](int a, int b) {
        return bounds[static_cast<size_t>(a)].Center()[axis] < bounds[static_cast<size_t>(b)].Center()[axis];
    });
    node->childs[0] = BuildSubtree(bounds, first, half, node, children);
    node->childs[1] = BuildSubtree(bounds, first + half, count - half, node, children);
    Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
    return node;
}
}  // namespace

// Bullet's own tree takes children one at a time, each walking down from the root (in height
// order a tower's tree grows into a chain), and its balancing passes are slow (bottom-up in
// groups, cubic in the group) or loose (top-down at the middle of the bounds). Here the tree is
// built at once, top-down, each range of children halved at its median along the axis its
// centres spread most: a balanced tree with tight boxes, in n log n.
void ColliderCompound::BuildTree() {
    if (m_dynamicAabbTree || m_children.size() == 0) return;
    const int count = m_children.size();
    std::vector<btDbvtVolume> bounds(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        btVector3 min, max;
        m_children[i].m_childShape->getAabb(m_children[i].m_transform, min, max);
        bounds[static_cast<size_t>(i)] = btDbvtVolume::FromMM(min, max);
    }
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
    m_dynamicAabbTree = new (btAlignedAlloc(sizeof(btDbvt), 16)) btDbvt();
    m_dynamicAabbTree->m_root = BuildSubtree(bounds, order.data(), count, nullptr, m_children);
    m_dynamicAabbTree->m_leaves = count;
}

void ColliderCompound::DropTree() {
    if (!m_dynamicAabbTree) return;
    m_dynamicAabbTree->~btDbvt();
    btAlignedFree(m_dynamicAabbTree);
    m_dynamicAabbTree = nullptr;
    for (int i = 0; i < m_children.size(); ++i) m_children[i].m_node = nullptr;
}

void ColliderCompound::FitBoundsToTree() {
    if (!m_dynamicAabbTree || !m_dynamicAabbTree->m_root) return;
    m_localAabbMin = m_dynamicAabbTree->m_root->volume.Mins();
    m_localAabbMax = m_dynamicAabbTree->m_root->volume.Maxs();
}

// Brings a built compound up to date in place: the children that left go, in the order they
// left, and the colliders placed since are added. Added children get the tree built afresh:
// Bullet's insertion one at a time grows a tower made storey by storey into a chain, which the
// egg's every step would walk.
void PhysicsWorld::Impl::Update(BodyRecord& record) {
    record.dirty = false;
    RemoveFromWorld(record);
    auto& compound = static_cast<ColliderCompound&>(*record.shape);
    const bool adding = record.built < record.colliders.size();
    if (adding) compound.DropTree();
    for (int index : record.leftChildren) {
        compound.removeChildShapeByIndex(index);
        std::swap(record.childShapes[index], record.childShapes.back());
        record.childShapes.pop_back();
    }
    const bool left = !record.leftChildren.empty();
    record.leftChildren.clear();
    for (size_t i = record.built; i < record.colliders.size(); ++i) AddChild(record, compound, i);
    record.built = record.colliders.size();
    if (adding) compound.BuildTree();
    if (adding || left) compound.FitBoundsToTree();
    Enter(record);
}

// Makes the compound of a record from scratch from its colliders, each child placed by the
// collider's pose relative to the record's object, and (re)enters the Bullet object.
void PhysicsWorld::Impl::Rebuild(BodyRecord& record) {
    record.dirty = false;
    RemoveFromWorld(record);

    std::unique_ptr<btCollisionShape> shape;
    auto oldChildShapes = std::move(record.childShapes);
    record.childShapes.clear();
    record.leftChildren.clear();
    record.triggers = 0;
    if (record.colliders.empty()) {
        shape = std::make_unique<btEmptyShape>();
    } else {
        // The tree is built once all children are in: a balanced tree makes a step against a
        // thousand-child tower cost about a third of what a lopsided one does.
        auto compound = std::make_unique<ColliderCompound>(false, static_cast<int>(record.colliders.size()));
        for (size_t i = 0; i < record.colliders.size(); ++i) AddChild(record, *compound, i);
        compound->BuildTree();
        shape = std::move(compound);
    }
    record.built = record.colliders.size();

    if (!record.body) {
        btTransform pose = PoseOf(*record.object);
        record.motion = std::make_unique<btDefaultMotionState>(pose);
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, record.motion.get(), shape.get());
        record.body = std::make_unique<btRigidBody>(info);
        record.body->setUserPointer(&record);
        record.body->setFlags(record.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (record.rigidbody && !record.rigidbody->kinematic_) {
            record.body->setLinearVelocity(ToBt(record.rigidbody->velocity_));
        }
    }
    // A body that had a shape keeps its velocity. The old shapes go only after it let go of them.
    auto oldShape = std::move(record.shape);
    record.shape = std::move(shape);
    Enter(record);
}

// Flags, mass and pose for the record's shape as it now is (its pose is where the transform
// says it is), and into the world.
void PhysicsWorld::Impl::Enter(BodyRecord& record) {
    const GameObject& object = *record.object;
    btTransform pose = PoseOf(object);
    record.body->setCollisionShape(record.shape.get());
    record.body->setWorldTransform(pose);
    record.body->setInterpolationWorldTransform(pose);
    record.motion->setWorldTransform(pose);
    record.anyTrigger = record.triggers > 0;
    bool allTriggers = !record.colliders.empty() && record.triggers == static_cast<int>(record.colliders.size());
    int flags = record.body->getCollisionFlags();
    if (allTriggers) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else {
        flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    record.body->setCollisionFlags(flags);
    ApplyMotionType(record);
    record.lastPosition = object.transform().position();
    record.lastRotation = object.transform().rotation();
    AddToWorld(record);
}

// Mass, collision flags, rotation lock and gravity for what the record is now.
void PhysicsWorld::Impl::ApplyMotionType(BodyRecord& record) {
    btRigidBody& body = *record.body;
    Rigidbody* rb = record.rigidbody;
    record.dynamic = rb && !rb->kinematic_;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (record.dynamic) {
        float mass = rb->mass > 0.0f ? rb->mass : 1.0f;
        btVector3 inertia(0, 0, 0);
        if (record.colliders.empty()) {
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
        } else {
            record.shape->calculateLocalInertia(mass, inertia);
        }
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(flags & ~btCollisionObject::CF_STATIC_OBJECT);
        body.setAngularFactor(rb->freezeRotation ? 0.0f : 1.0f);
        body.updateInertiaTensor();
    } else {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        if (rb) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    record.gravityOn = record.dynamic && rb->useGravity;
    record.gravity = record.gravityOn ? gravity : glm::vec3(0.0f);
    body.setGravity(ToBt(record.gravity));
}

// ---------------------------------------------------------------------------------------------
// One step.

void PhysicsWorld::Impl::Step(float seconds) {
    Resolve();
    SyncBeforeStep();
    // Bullet's own pass inside the step sees the positions the step begins with, for the solver;
    // when no moving body pushes back (only triggers move) the solver has nothing to do and that
    // pass is skipped. The pass after the step, on the positions it ended in, reports a contact in
    // the step it happens, not one later.
    solverPass = AnySolidMovingBody();
    world.stepSimulation(seconds, 1, seconds);
    solverPass = true;
    ++steps;
    WriteBackAfterStep();
    current.clear();
    world.performDiscreteCollisionDetection();

    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    std::vector<Pair> begins;
    std::set_difference(current.begin(), current.end(), touching.begin(), touching.end(),
                        std::back_inserter(begins));
    touching.swap(current);
    DispatchBegins(begins);
}

// Transforms to Bullet: kinematic bodies follow their objects, dynamic bodies take a position a
// script gave them, and static objects that were moved are moved.
void PhysicsWorld::Impl::SyncBeforeStep() {
    for (auto& r : records) {
        BodyRecord& record = *r;
        if (!record.body) continue;
        const Transform& t = record.object->transform();
        if (record.isStatic()) {
            glm::vec3 position = t.position();
            glm::quat rotation = t.rotation();
            if (position == record.lastPosition && rotation == record.lastRotation) continue;
            record.lastPosition = position;
            record.lastRotation = rotation;
            record.body->setWorldTransform(PoseOf(*record.object));
            world.updateSingleAabb(record.body.get());
            continue;
        }
        if (!record.dynamic) {
            record.motion->setWorldTransform(PoseOf(*record.object));
            continue;
        }
        Rigidbody& rb = *record.rigidbody;
        glm::vec3 position = t.position();
        glm::quat rotation = t.rotation();
        if (position != record.lastPosition || rotation != record.lastRotation) {
            btTransform pose = PoseOf(*record.object);
            record.body->setWorldTransform(pose);
            record.body->setInterpolationWorldTransform(pose);
            record.motion->setWorldTransform(pose);
            record.lastPosition = position;
            record.lastRotation = rotation;
        }
        bool gravityOn = rb.useGravity;
        if (gravityOn != record.gravityOn || (gravityOn && record.gravity != gravity)) {
            record.gravityOn = gravityOn;
            record.gravity = gravityOn ? gravity : glm::vec3(0.0f);
            record.body->setGravity(ToBt(record.gravity));
        }
        record.body->setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
        if (rb.freezeRotation) record.body->setAngularVelocity(btVector3(0, 0, 0));
    }
}

// Bullet to transforms: dynamic bodies move their objects.
void PhysicsWorld::Impl::WriteBackAfterStep() {
    for (auto& r : records) {
        BodyRecord& record = *r;
        if (!record.body || !record.dynamic) continue;
        Transform& t = record.object->transform();
        const btTransform& pose = record.body->getWorldTransform();
        t.SetPosition(ToGlm(pose.getOrigin()));
        if (!record.rigidbody->freezeRotation) t.SetRotation(ToGlm(pose.getRotation()));
        record.lastPosition = t.position();
        record.lastRotation = t.rotation();
    }
}

// ---------------------------------------------------------------------------------------------
// Trigger contacts.

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                                             btBroadphaseProxy* proxy1) const {
    auto* a = static_cast<const BodyRecord*>(static_cast<btCollisionObject*>(proxy0->m_clientObject)->getUserPointer());
    auto* b = static_cast<const BodyRecord*>(static_cast<btCollisionObject*>(proxy1->m_clientObject)->getUserPointer());
    if (!a || !b || a == b) return false;
    if (a->colliders.empty() || b->colliders.empty()) return false;
    return a->dynamic || b->dynamic;
}

// A dynamic body in the world with a solid collider: its contacts need the solver.
bool PhysicsWorld::Impl::AnySolidMovingBody() const {
    for (const auto& record : records) {
        if (record->dynamic && record->inWorld && record->body->hasContactResponse() && !record->colliders.empty()) {
            return true;
        }
    }
    return false;
}

void PhysicsWorld::Impl::World::performDiscreteCollisionDetection() {
    if (!owner_.solverPass) return;
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    owner_.CollectTriggerContacts();
}

namespace {
// The collider of compound child `index`; a one-child compound answers for any index.
Collider::Handle* ChildAt(const BodyRecord& record, int index) {
    const auto& list = record.colliders;
    if (index >= 0 && index < static_cast<int>(list.size())) return list[index];
    return list.size() == 1 ? list[0] : nullptr;
}
}  // namespace

void PhysicsWorld::Impl::CollectTriggerContacts() {
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        auto* a = static_cast<const BodyRecord*>(manifold->getBody0()->getUserPointer());
        auto* b = static_cast<const BodyRecord*>(manifold->getBody1()->getUserPointer());
        if (!a || !b || (!a->anyTrigger && !b->anyTrigger)) continue;
        for (int j = manifold->getNumContacts() - 1; j >= 0; --j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            Collider::Handle* ca = ChildAt(*a, point.m_index0);
            Collider::Handle* cb = ChildAt(*b, point.m_index1);
            if (!ca || !cb) continue;
            if (!ca->collider->isTrigger && !cb->collider->isTrigger) continue;
            if (point.getDistance() <= 0.0f) {
                current.emplace_back(std::min(ca->id, cb->id), std::max(ca->id, cb->id));
            }
            manifold->removeContactPoint(j);
        }
    }
}

Collider::Handle* PhysicsWorld::Impl::Find(uint64_t id) const {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

// Handlers may deactivate, destroy or move anything, load a scene, or change bodies: every
// delivery looks its two colliders up again, and a collider that left the world ends it.
void PhysicsWorld::Impl::DispatchBegins(const std::vector<Pair>& begins) {
    for (const Pair& pair : begins) {
        Deliver(pair.first, pair.second);
        Deliver(pair.second, pair.first);
    }
}

// OnTriggerEnter(other) on the parts of `self`'s object, then on those of its body's object.
void PhysicsWorld::Impl::Deliver(uint64_t self, uint64_t other) {
    for (int target = 0; target < 2; ++target) {
        Collider::Handle* mine = Find(self);
        Collider::Handle* theirs = Find(other);
        if (!mine || !theirs) return;
        GameObject* object = &mine->collider->gameObject();
        if (target == 1) {
            if (!mine->body || mine->body->isStatic() || mine->body->object == object) return;
            object = mine->body->object;
        }
        size_t count = object->components().size();  // parts added by a handler wait
        for (size_t i = 0; i < count; ++i) {
            // A handler may have freed the object: the colliders' records say whether it lives.
            if (!Find(self) || !Find(other) || object->destroyed()) return;
            Component* component = object->components()[i].get();
            if (!component->isActiveAndEnabled()) continue;
            component->OnTriggerEnter(*theirs->collider);
        }
    }
}

}  // namespace engine
