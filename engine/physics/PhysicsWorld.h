#pragma once
// The physics world of the running scenes, on Bullet: fixed steps and trigger-enter contacts.
#include <memory>

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Current();  // the engine's world

    // Advances by a frame of `seconds`: as many fixed steps as are due, each followed by the
    // OnTriggerEnter calls of the pairs that began to overlap in it.
    void Simulate(float seconds);

    // Parts join and leave the world as they are enabled and disabled.
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Add(Collider& collider);
    void Remove(Collider& collider);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
