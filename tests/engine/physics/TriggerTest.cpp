// Trigger contacts: once per newly overlapping pair, on both sides, with the right child
// collider of a compound, also while the compound turns.
#include <cmath>
#include <map>
#include <string>

#include "PhysicsTestSupport.h"

using namespace engine;
using namespace physics_test;

namespace {

using physics_test::operator<<;

struct PhysicsTriggerTest : PhysicsFixture {
    // A kinematic ring of `count` boxes around the y axis at `radius`, tagged "Platform".
    GameObject* Ring(int count, float radius, float startDegrees) {
        GameObject* ring = Object("Ring", {0.0f, 0.0f, 0.0f});
        Body(ring, true);
        ring->transform().SetLocalEulerAngles({0.0f, startDegrees, 0.0f});
        float length = 2.0f * 3.14159265f * radius / static_cast<float>(count) + 0.05f;
        for (int i = 0; i < count; ++i) {
            float theta = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(count);
            GameObject* piece = Object("Box" + std::to_string(i), {radius * std::cos(theta), 0.0f, radius * std::sin(theta)},
                                       &ring->transform());
            piece->tag = "Platform";
            piece->transform().SetLocalEulerAngles({0.0f, -glm::degrees(theta) - 90.0f, 0.0f});  // x along the ring
            Box(piece, {length, 0.3f, 1.0f}, false);
            Record(piece);
        }
        return ring;
    }
};

// The tower turns 2 degrees every frame while the body falls through it.
class PhysicsTurningRingTest : public PhysicsTriggerTest, public ::testing::WithParamInterface<float> {};

TEST_P(PhysicsTurningRingTest, EachBoxTheFallingTriggerCrossesReportsOnce) {
    GameObject* ring = Ring(12, 3.0f, GetParam());
    GameObject* ball = FallingTrigger("Ball", {3.0f, 5.0f, 0.0f});
    for (int frame = 0; frame < 120; ++frame) {
        engine.Frame(kStep);
        ring->transform().Rotate({0.0f, 2.0f, 0.0f});
    }
    ASSERT_LT(ball->transform().position().y, -5.0f);
    int total = log.CountFor("Ball");
    EXPECT_GE(total, 1);
    EXPECT_LE(total, 2);  // the ring turns about 10 degrees while the ball is inside: one seam at most
    for (int i = 0; i < 12; ++i) {
        std::string box = "Box" + std::to_string(i);
        EXPECT_LE(log.Count("Ball", box), 1) << box;
        EXPECT_EQ(log.Count(box, "Ball"), log.Count("Ball", box)) << box;  // both sides hear of it
    }
    for (auto& e : log.entries) {
        if (e.receiver == "Ball") {
            EXPECT_EQ(e.otherTag, "Platform");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StartAngles, PhysicsTurningRingTest, ::testing::Values(0.0f, 7.0f, 14.0f, 29.0f),
                         [](const auto& info) { return "Deg" + std::to_string(static_cast<int>(info.param)); });

// A trigger that stays inside for many frames reports once, and again after it has been out.
struct ReentryCase {
    const char* name;
    bool turningBox;  // the box sits in a kinematic body that turns every frame
    int framesInside;
    int framesOutside;
};

class PhysicsReentryTest : public PhysicsTriggerTest, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(PhysicsReentryTest, ReportsOncePerEntry) {
    const ReentryCase& c = GetParam();
    GameObject* holder = Object("Holder", {0.0f, 0.0f, 0.0f});
    if (c.turningBox) Body(holder, true);
    GameObject* box = Object("Box", {0.0f, 0.0f, 0.0f}, &holder->transform());
    Box(box, {1.0f, 1.0f, 1.0f}, false);
    Record(box);
    GameObject* probe = Object("Probe", {3.0f, 0.0f, 0.0f});
    Body(probe, false, false);
    Sphere(probe, 0.25f, true);
    Record(probe);

    auto run = [&](glm::vec3 at, int frames) {
        probe->transform().SetPosition(at);
        for (int i = 0; i < frames; ++i) {
            engine.Frame(kStep);
            if (c.turningBox) holder->transform().Rotate({0.0f, 2.0f, 0.0f});
        }
    };
    run({3.0f, 0.0f, 0.0f}, 3);
    EXPECT_EQ(log.Count("Probe", "Box"), 0);
    run({0.2f, 0.0f, 0.0f}, c.framesInside);
    EXPECT_EQ(log.Count("Probe", "Box"), 1);
    EXPECT_EQ(log.Count("Box", "Probe"), 1);
    run({3.0f, 0.0f, 0.0f}, c.framesOutside);
    run({0.0f, 0.2f, 0.0f}, c.framesInside);
    EXPECT_EQ(log.Count("Probe", "Box"), 2);
    EXPECT_EQ(log.Count("Box", "Probe"), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsReentryTest,
                         ::testing::Values(ReentryCase{"AgainstStatic", false, 10, 3},
                                           ReentryCase{"AgainstTurningBody", true, 10, 3},
                                           // Out for a single step: stale contact points would hide the exit.
                                           ReentryCase{"OutForOneStep", false, 1, 1},
                                           ReentryCase{"OutForOneStepTurning", true, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A held (kinematic) body touches nothing; released inside a collider, it reports the contact.
TEST_F(PhysicsTriggerTest, HeldBodyTouchesNothingUntilReleased) {
    GameObject* holder = Object("Holder", {0.0f, 0.0f, 0.0f});
    Body(holder, true);
    Box(Object("Platform", {0.0f, 0.0f, 0.0f}, &holder->transform()), {2.0f, 0.5f, 2.0f}, false);
    Box(Object("Floor", {0.0f, -3.0f, 0.0f}), {2.0f, 0.5f, 2.0f}, false);
    GameObject* ball = Object("Ball", {0.0f, 0.1f, 0.0f});
    Rigidbody* body = Body(ball, true);
    Sphere(ball, 0.25f, true);
    Record(ball);
    Frames(5);
    ball->transform().SetPosition({0.0f, -3.0f, 0.0f});
    Frames(5);
    EXPECT_TRUE(log.entries.empty());
    body->SetKinematic(false);
    Frames(1);
    EXPECT_EQ(log.Count("Ball", "Floor"), 1);
    EXPECT_EQ(log.Count("Ball", "Platform"), 0);
}

// A pair reports when either collider is a trigger; a trigger never pushes anything.
struct KindCase {
    const char* name;
    bool ballTrigger;
    bool floorTrigger;
    int expectedEntries;
    bool ballStopsOnFloor;
};

class PhysicsTriggerKindTest : public PhysicsTriggerTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PhysicsTriggerKindTest, ReportsWhenEitherIsATriggerAndOnlySolidsCollide) {
    const KindCase& c = GetParam();
    GameObject* floor = Object("Floor", {0.0f, 0.0f, 0.0f});
    Box(floor, {4.0f, 0.5f, 4.0f}, c.floorTrigger);
    Record(floor);
    GameObject* ball = Object("Ball", {0.0f, 2.0f, 0.0f});
    Body(ball);
    Sphere(ball, 0.25f, c.ballTrigger);
    Record(ball);
    Frames(90);
    EXPECT_EQ(log.Count("Ball", "Floor"), c.expectedEntries);
    EXPECT_EQ(log.Count("Floor", "Ball"), c.expectedEntries);
    if (c.ballStopsOnFloor) {
        EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    } else {
        EXPECT_LT(ball->transform().position().y, -1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PhysicsTriggerKindTest,
                         ::testing::Values(KindCase{"TriggerOnSolid", true, false, 1, false},
                                           KindCase{"SolidOnTrigger", false, true, 1, false},
                                           KindCase{"TriggerOnTrigger", true, true, 1, false},
                                           KindCase{"SolidOnSolid", false, false, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Contacts with a compound name the child collider that was touched.
struct ChildCase {
    const char* name;
    float ballX;
    const char* expectedChild;
    bool childrenAddedLate;  // the children join after the body was already built
};

class PhysicsCompoundChildTest : public PhysicsTriggerTest, public ::testing::WithParamInterface<ChildCase> {};

TEST_P(PhysicsCompoundChildTest, ContactReportsTheTouchedChild) {
    const ChildCase& c = GetParam();
    GameObject* holder = Object("Holder", {0.0f, 0.0f, 0.0f});
    Body(holder, true);
    Record(holder);
    auto addChildren = [&] {
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            GameObject* child = Object(names[i], {-2.0f + 2.0f * static_cast<float>(i), 0.0f, 0.0f}, &holder->transform());
            child->tag = std::string("Tag") + names[i];
            Box(child, {1.0f, 0.3f, 1.0f}, false);
            Record(child);
        }
    };
    if (!c.childrenAddedLate) addChildren();
    Frames(2);
    if (c.childrenAddedLate) addChildren();
    FallingTrigger("Ball", {c.ballX, 2.0f, 0.0f});
    Frames(60);
    ASSERT_EQ(log.CountFor("Ball"), 1);
    for (auto& e : log.entries) {
        if (e.receiver == "Ball") {
            EXPECT_EQ(e.otherTag, std::string("Tag") + c.expectedChild);
        }
    }
    EXPECT_EQ(log.Count("Ball", c.expectedChild), 1);
    EXPECT_EQ(log.Count(c.expectedChild, "Ball"), 1);
    EXPECT_EQ(log.Count("Holder", "Ball"), 1);  // the body's object hears of its children's contacts
    EXPECT_EQ(world().bodyCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Children, PhysicsCompoundChildTest,
                         ::testing::Values(ChildCase{"Left", -2.0f, "A", false}, ChildCase{"Middle", 0.0f, "B", false},
                                           ChildCase{"Right", 2.0f, "C", false},
                                           ChildCase{"LeftAddedLate", -2.0f, "A", true},
                                           ChildCase{"RightAddedLate", 2.0f, "C", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A trigger child of a body that also has solid children lets a solid ball through; the
// solid child stops it.
struct MixedCase {
    const char* name;
    float ballX;
    bool stops;
    const char* touched;
};

class PhysicsMixedCompoundTest : public PhysicsTriggerTest, public ::testing::WithParamInterface<MixedCase> {};

TEST_P(PhysicsMixedCompoundTest, OnlyTheSolidChildPushes) {
    GameObject* holder = Object("Holder", {0.0f, 0.0f, 0.0f});
    Body(holder, true);
    GameObject* solid = Object("Solid", {-2.0f, 0.0f, 0.0f}, &holder->transform());
    Box(solid, {1.5f, 0.5f, 1.5f}, false);
    GameObject* zone = Object("Zone", {2.0f, 0.0f, 0.0f}, &holder->transform());
    Box(zone, {1.5f, 0.5f, 1.5f}, true);
    GameObject* ball = Object("Ball", {GetParam().ballX, 2.0f, 0.0f});
    Body(ball);
    Sphere(ball, 0.25f, false);
    Record(ball);
    Frames(90);
    if (GetParam().stops) {
        EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    } else {
        EXPECT_LT(ball->transform().position().y, -1.0f);
    }
    EXPECT_EQ(log.CountFor("Ball"), GetParam().touched ? 1 : 0);
    if (GetParam().touched) {
        EXPECT_EQ(log.Count("Ball", GetParam().touched), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Children, PhysicsMixedCompoundTest,
                         ::testing::Values(MixedCase{"OntoSolid", -2.0f, true, nullptr},
                                           MixedCase{"ThroughTrigger", 2.0f, false, "Zone"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The object's world scale is part of the collider's size.
struct ScaleCase {
    const char* name;
    bool box;
    float scale;
    bool touches;
};

class PhysicsScaleTest : public PhysicsTriggerTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(PhysicsScaleTest, ScaledCollidersReachFurther) {
    const ScaleCase& c = GetParam();
    // Scaled through a parent: the collider's own object keeps scale 1.
    GameObject* parent = Object("Parent", {0.0f, 0.0f, 0.0f});
    parent->transform().localScale = glm::vec3(c.scale);
    GameObject* zone = Object("Zone", {0.0f, 0.0f, 0.0f}, &parent->transform());
    if (c.box) {
        Box(zone, {1.0f, 1.0f, 1.0f}, true);
    } else {
        Sphere(zone, 0.5f, true);
    }
    Record(zone);
    GameObject* probe = Object("Probe", {0.0f, 0.0f, 1.2f});  // 1.2 from the centre, radius 0.3
    Body(probe, false, false);  // dynamic, floating: placed by its transform
    Sphere(probe, 0.3f, false);
    Frames(3);
    EXPECT_EQ(log.Count("Zone", "Probe"), c.touches ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, PhysicsScaleTest,
                         ::testing::Values(ScaleCase{"SphereUnscaled", false, 1.0f, false},
                                           ScaleCase{"SphereDoubled", false, 2.0f, true},
                                           ScaleCase{"BoxUnscaled", true, 1.0f, false},
                                           ScaleCase{"BoxDoubled", true, 2.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTriggerTest, ColliderCentreAndChildPoseInsideTheBodyAreHonoured) {
    // A child turned 90 degrees with an offset centre: the collider sits at (0, 0, -2) in the world.
    GameObject* holder = Object("Holder", {0.0f, 0.0f, 0.0f});
    Body(holder, true);
    GameObject* child = Object("Child", {0.0f, 0.0f, 0.0f}, &holder->transform());
    child->transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    Box(child, {0.5f, 0.5f, 0.5f}, true)->center = {2.0f, 0.0f, 0.0f};
    Record(child);
    GameObject* probe = Object("Probe", {0.0f, 0.0f, 2.0f});
    Body(probe, false, false);  // dynamic, floating: placed by its transform
    Sphere(probe, 0.1f, false);
    Frames(3);
    EXPECT_EQ(log.Count("Child", "Probe"), 0);
    probe->transform().SetPosition({0.0f, 0.0f, -2.0f});
    Frames(3);
    EXPECT_EQ(log.Count("Child", "Probe"), 1);
}

TEST_F(PhysicsTriggerTest, ConvexHullCollidersTouchWhereTheirPointsAre) {
    GameObject* wedge = Object("Wedge", {0.0f, 0.0f, 0.0f});
    auto* hull = wedge->AddComponent<ConvexCollider>();
    hull->points = {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {0, 1, 0}};
    hull->isTrigger = true;
    Record(wedge);
    GameObject* probe = Object("Probe", {1.6f, 0.0f, 1.6f});  // outside the slanted face
    Body(probe, false, false);  // dynamic, floating: placed by its transform
    Sphere(probe, 0.1f, false);
    Frames(3);
    EXPECT_EQ(log.Count("Wedge", "Probe"), 0);
    probe->transform().SetPosition({0.4f, 0.2f, 0.4f});
    Frames(3);
    EXPECT_EQ(log.Count("Wedge", "Probe"), 1);
}

TEST_F(PhysicsTriggerTest, StaticColliderMovedByItsTransformTouchesWhereItNowIs) {
    GameObject* zone = Object("Zone", {10.0f, 0.0f, 0.0f});
    Box(zone, {1.0f, 1.0f, 1.0f}, true);
    Record(zone);
    GameObject* probe = Object("Probe", {0.0f, 0.0f, 0.0f});
    Body(probe, false, false);  // dynamic, floating: placed by its transform
    Sphere(probe, 0.2f, false);
    Frames(3);
    EXPECT_EQ(log.CountFor("Zone"), 0);
    zone->transform().SetPosition({0.3f, 0.0f, 0.0f});
    Frames(3);
    EXPECT_EQ(log.Count("Zone", "Probe"), 1);
}

TEST_F(PhysicsTriggerTest, OnlyEnabledPartsOfActiveObjectsReceiveContacts) {
    GameObject* floor = Object("Floor", {0.0f, 0.0f, 0.0f});
    Box(floor, {4.0f, 0.5f, 4.0f}, false);
    TriggerRecorder* off = Record(floor);
    off->SetEnabled(false);
    TriggerLog second;
    Record(floor)->log = &second;
    FallingTrigger("Ball", {0.0f, 1.0f, 0.0f});
    Frames(60);
    EXPECT_EQ(log.Count("Floor", "Ball"), 0);
    EXPECT_EQ(second.Count("Floor", "Ball"), 1);
    EXPECT_EQ(log.Count("Ball", "Floor"), 1);
}

}  // namespace

namespace {
using namespace physics_test;

// A contact is reported in the step in which the shapes first overlap, not a step later: at the
// moment of the call the falling sphere has sunk into the floor by less than one step's fall.
struct PhysicsContactTimingTest : PhysicsFixture, ::testing::WithParamInterface<float> {};

TEST_P(PhysicsContactTimingTest, ReportsInTheStepTheOverlapBegins) {
    float speed = GetParam();
    engine::GameObject* floor = Object("Floor", {0.0f, 0.0f, 0.0f});
    floor->AddComponent<engine::BoxCollider>()->size = {4.0f, 0.2f, 4.0f};
    engine::GameObject* ball = Object("Ball", {0.0f, 2.0f, 0.0f});
    engine::Rigidbody* body = Body(ball, false, false);
    Sphere(ball, 0.3f, true);
    auto* recorder = ball->AddComponent<TriggerRecorder>();
    recorder->log = &log;
    float depthAtContact = -1.0f;
    recorder->onEnter = [&](engine::Collider&) { depthAtContact = 0.1f - (ball->transform().position().y - 0.3f); };
    body->SetVelocity({0.0f, -speed, 0.0f});
    for (int i = 0; i < 120 && depthAtContact < 0.0f; ++i) engine.Frame(kStep);
    ASSERT_GE(depthAtContact, 0.0f) << "no contact";
    EXPECT_LT(depthAtContact, speed * kStep + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PhysicsContactTimingTest, ::testing::Values(3.0f, 10.0f, 18.0f));
}  // namespace
