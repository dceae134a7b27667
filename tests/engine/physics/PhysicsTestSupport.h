/*
 * Lets a test assemble a small scene from objects, bodies and colliders, advance it in fixed
 * frames and check which trigger contacts were reported. The builders attach components to objects
 * created in the fixture's engine, and recorders write into the fixture's one log. Build the scene
 * first, then call Frames, since the simulation advances only there or through a direct
 * engine.Frame.
 */
#pragma once
// Shared set-up for the physics tests: an engine, object builders and a trigger recorder.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

constexpr float kStep = 1.0f / 60.0f;
// A magnitude without sign; tests negate it for the downward direction.
constexpr float kGravity = 9.81f;

// Every OnTriggerEnter received, as "receiver<-other" with the other collider's tag.
struct TriggerLog {
    // Holds copies of the names and the tag, so an entry stays readable after its objects are
    // destroyed.
    struct Entry {
        std::string receiver;
        std::string other;
        std::string otherTag;
    };
    std::vector<Entry> entries;

    int Count(const std::string& receiver, const std::string& other) const {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of matching entries. Repeated
        // contacts count each time.
        for (auto& e : entries) n += e.receiver == receiver && e.other == other;
        return n;
    }
    int CountFor(const std::string& receiver) const {
        int n = 0;
        for (auto& e : entries) n += e.receiver == receiver;
        return n;
    }
};

class TriggerRecorder : public engine::Component {
public:
    // Must be set before the first contact, as the hook uses it unchecked. Record does so right
    // after adding the component.
    TriggerLog* log = nullptr;
    std::function<void(engine::Collider&)> onEnter;  // runs after the entry is logged
    void OnTriggerEnter(engine::Collider& other) override {
        log->entries.push_back({gameObject().name, other.gameObject().name, other.gameObject().tag});
        if (onEnter) onEnter(other);
    }
};

struct PhysicsFixture : ::testing::Test {
    PhysicsFixture() {
        engine::Debug::SetEcho(false);
        // Runs after the members are built, so the clock starts from zero with the engine already
        // in place.
        engine::Time::Reset();
    }

    // Members are destroyed in reverse order, so this field has to stay declared above the engine.
    TriggerLog log;  // outlives the engine, whose teardown still runs hooks
    engine::Engine engine;

    engine::PhysicsWorld& world() { return engine::PhysicsWorld::Current(); }

    engine::GameObject* Object(const std::string& name, glm::vec3 position, engine::Transform* parent = nullptr) {
        engine::GameObject* o = engine::GameObject::Create(name, parent);
        // The position is local: with a parent given, the object's place in the world also depends
        // on that parent.
        o->transform().localPosition = position;
        return o;
    }
    engine::Rigidbody* Body(engine::GameObject* o, bool kinematic = false, bool gravity = true) {
        auto* body = o->AddComponent<engine::Rigidbody>();
        // The flags are set before any frame runs, so the first step already sees them.
        body->SetKinematic(kinematic);
        body->useGravity = gravity;
        return body;
    }
    engine::SphereCollider* Sphere(engine::GameObject* o, float radius, bool trigger) {
        auto* c = o->AddComponent<engine::SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    engine::BoxCollider* Box(engine::GameObject* o, glm::vec3 size, bool trigger) {
        auto* c = o->AddComponent<engine::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    TriggerRecorder* Record(engine::GameObject* o) {
        auto* r = o->AddComponent<TriggerRecorder>();
        r->log = &log;
        return r;
    }
    // A dynamic trigger sphere that falls from `position`, recording its contacts.
    engine::GameObject* FallingTrigger(const std::string& name, glm::vec3 position, float radius = 0.25f) {
        engine::GameObject* o = Object(name, position);
        Body(o);
        Sphere(o, radius, true);
        Record(o);
        return o;
    }
    void Frames(int count, float dt = kStep) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }
};

// Table rows print as their name in test output.
template <class Row>
auto operator<<(std::ostream& os, const Row& row) -> decltype(row.name, os) {
    // The return type names row.name, which removes this overload for types without such a member;
    // they keep their usual printing.
    return os << row.name;
}

}  // namespace physics_test
