#pragma once
// The physics world of the running scenes, on Bullet: fixed steps and trigger-enter contacts.
#include <glm/glm.hpp>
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

    // The running engine's world (one is made with every Engine), or null when no engine runs.
    static PhysicsWorld& Current();
    static PhysicsWorld* TryCurrent();

    // A long frame runs at most this many steps; the rest of its time is dropped, so that a slow
    // frame cannot make the next one slower still.
    static constexpr int maxStepsPerFrame = 8;

    // Advances by a frame of `seconds`: as many fixed steps of Time::fixedDeltaTime as are due
    // (time left over carries to the next frame), each followed by the OnTriggerEnter calls of
    // the pairs that began to overlap in it.
    void Simulate(float seconds);

    glm::vec3 gravity() const;
    void SetGravity(glm::vec3 gravity);  // (0, -9.81, 0) until set

    long long stepCount() const;  // fixed steps run so far
    int bodyCount() const;        // Bullet objects in the world: one per body or static collider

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
