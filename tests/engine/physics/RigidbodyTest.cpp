// Rigid bodies: gravity, velocity, the kinematic flag, teleports and the fixed step.
#include <cmath>
#include <functional>

#include "PhysicsTestSupport.h"

using namespace engine;
using namespace physics_test;

namespace {

using physics_test::operator<<;

struct PhysicsRigidbodyTest : PhysicsFixture {};

TEST_F(PhysicsRigidbodyTest, FallsAboutHalfGTSquaredInOneSecond) {
    GameObject* ball = Object("Ball", {0.0f, 10.0f, 0.0f});
    Rigidbody* body = Body(ball);
    Frames(60);
    // Stepping falls a little further than the formula: 60 steps give 9.81 * 1830 / 3600 = 4.987 m
    // against 4.905 m. The tolerance of 0.12 covers that difference of 0.08.
    EXPECT_NEAR(10.0f - ball->transform().position().y, 0.5f * kGravity, 0.12f);
    EXPECT_NEAR(body->velocity().y, -kGravity, 0.01f);
    EXPECT_FLOAT_EQ(ball->transform().position().x, 0.0f);
}

// When setWorldGravity is false the world keeps its default and worldGravity is ignored; that row
// still expects -9.81 if the body uses gravity.
struct GravityCase {
    const char* name;
    bool useGravity;
    bool setWorldGravity;
    glm::vec3 worldGravity;
    float expectedVelocityY;  // after one second
};

class PhysicsGravityTest : public PhysicsFixture, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(PhysicsGravityTest, VelocityAfterOneSecondFollowsTheWorldGravity) {
    const GravityCase& c = GetParam();
    if (c.setWorldGravity) world().SetGravity(c.worldGravity);
    GameObject* ball = Object("Ball", {0.0f, 0.0f, 0.0f});
    Rigidbody* body = Body(ball, false, c.useGravity);
    Frames(60);
    EXPECT_NEAR(body->velocity().y, c.expectedVelocityY, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsGravityTest,
                         ::testing::Values(GravityCase{"Default", true, false, {}, -9.81f},
                                           GravityCase{"Stronger", true, true, {0.0f, -20.0f, 0.0f}, -20.0f},
                                           GravityCase{"Upward", true, true, {0.0f, 3.0f, 0.0f}, 3.0f},
                                           GravityCase{"GravityOff", false, false, {}, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsRigidbodyTest, GravityChangedMidFallAppliesFromTheNextStep) {
    Rigidbody* body = Body(Object("Ball", {}));
    Frames(30);
    world().SetGravity({0.0f, 0.0f, 0.0f});
    // Thirty steps at full gravity give about -4.905 m/s. The next thirty without gravity must
    // keep that speed rather than reset it.
    float before = body->velocity().y;
    Frames(30);
    EXPECT_NEAR(body->velocity().y, before, 1e-4f);
    EXPECT_NEAR(before, -kGravity * 0.5f, 0.01f);
}

// Setting a velocity works whether the body already has its Bullet object or not.
class PhysicsVelocityTest : public PhysicsFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysicsVelocityTest, SetVelocityIsReadBackAndMovesTheBody) {
    // The extra frame lets the body join the simulation first. Gravity is off and the body at
    // rest, so that frame does not move it and both variants expect the same end position.
    bool afterJoining = GetParam();
    GameObject* ball = Object("Ball", {1.0f, 0.0f, 0.0f});
    Rigidbody* body = Body(ball, false, false);
    if (afterJoining) Frames(1);
    body->SetVelocity({2.0f, 0.0f, -1.0f});
    EXPECT_EQ(body->velocity(), glm::vec3(2.0f, 0.0f, -1.0f));
    Frames(30);
    // Thirty steps are half a second, so 2 m/s moves x from 1 to 2, and -1 m/s moves z to -0.5.
    EXPECT_NEAR(ball->transform().position().x, 1.0f + 2.0f * 0.5f, 1e-3f);
    EXPECT_NEAR(ball->transform().position().z, -0.5f, 1e-3f);
    EXPECT_NEAR(body->velocity().x, 2.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(WhenSet, PhysicsVelocityTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AfterJoining" : "BeforeJoining"; });

TEST_F(PhysicsRigidbodyTest, KinematicBodyFollowsItsTransformAndHasNoVelocity) {
    GameObject* holder = Object("Holder", {0.0f, 5.0f, 0.0f});
    Rigidbody* body = Body(holder, true);
    // A velocity given to a kinematic body has no effect: neither the position nor the reported
    // velocity may change, and both are compared exactly.
    body->SetVelocity({0.0f, 10.0f, 0.0f});
    Frames(30);
    EXPECT_EQ(holder->transform().position(), glm::vec3(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
}

// Whatever a body did before, each of these leaves it at rest where it was put.
struct DropCase {
    const char* name;
    // Must leave the body active and no longer kinematic, resting at releasedAt, because the test
    // goes on from there with a single free step.
    std::function<void(PhysicsFixture&, GameObject&, Rigidbody&)> before;  // runs after a 0.5 s fall
    glm::vec3 releasedAt;
};

class PhysicsVelocityDropTest : public PhysicsFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(PhysicsVelocityDropTest, ReleasedBodyFallsFromRest) {
    GameObject* ball = Object("Ball", {0.0f, 0.0f, 0.0f});
    Sphere(ball, 0.5f, true);
    Rigidbody* body = Body(ball);
    Frames(30);
    // Makes sure the ball really is falling at about -4.905 m/s; otherwise there would be no old
    // velocity to lose.
    ASSERT_NEAR(body->velocity().y, -kGravity * 0.5f, 0.01f);
    GetParam().before(*this, *ball, *body);
    ASSERT_FALSE(body->isKinematic());
    // Checked before any further frame: the velocity has to be gone at the release itself, not
    // only after the next step.
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    Frames(1);
    EXPECT_NEAR(body->velocity().y, -kGravity * kStep, 1e-3f);
    EXPECT_NEAR(body->velocity().x, 0.0f, 1e-4f);
    // One step from rest reaches 9.81 / 60 = 0.1635 m/s and moves the ball by that speed times
    // 1/60 s, about 0.0027 m below the release point.
    glm::vec3 expected = GetParam().releasedAt - glm::vec3(0.0f, kGravity * kStep * kStep, 0.0f);
    EXPECT_NEAR(glm::distance(ball->transform().position(), expected), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsVelocityDropTest,
    ::testing::Values(
        DropCase{"KinematicMovedReleased",
                 [](PhysicsFixture& f, GameObject& o, Rigidbody& b) {
                     // The jump is made while kinematic and a frame runs before the release, so
                     // the speed implied by the jump must not be carried into the free fall.
                     b.SetKinematic(true);
                     o.transform().SetPosition({0.0f, 3.5f, 0.0f});  // Bullet derives 210 m/s from this
                     f.Frames(1);
                     b.SetKinematic(false);
                 },
                 {0.0f, 3.5f, 0.0f}},
        DropCase{"KinematicHeldReleased",
                 [](PhysicsFixture& f, GameObject& o, Rigidbody& b) {
                     // Moved while still dynamic and made kinematic before any frame runs. The
                     // five frames must hold it at the new place, with the old falling speed
                     // forgotten.
                     o.transform().SetPosition({0.0f, 2.0f, 0.0f});
                     b.SetKinematic(true);
                     f.Frames(5);
                     b.SetKinematic(false);
                 },
                 {0.0f, 2.0f, 0.0f}},
        // The second chance: moved while inactive, made kinematic, activated, held, released.
        DropCase{"InactiveMovedKinematicActivatedReleased",
                 [](PhysicsFixture& f, GameObject& o, Rigidbody& b) {
                     o.SetActive(false);
                     o.transform().SetPosition({1.0f, 20.0f, 0.0f});
                     // These frames pass while the object is inactive, and the nine below while it
                     // is kinematic. Neither may move it from the place just set.
                     f.Frames(6);
                     b.SetKinematic(true);
                     o.SetActive(true);
                     f.Frames(9);
                     b.SetKinematic(false);
                 },
                 {1.0f, 20.0f, 0.0f}},
        DropCase{"DeactivatedAndActivated",
                 [](PhysicsFixture& f, GameObject& o, Rigidbody&) {
                     // No kinematic phase here: switching the object off and on is enough to drop
                     // the velocity, whereas a plain move of an active body keeps it.
                     o.SetActive(false);
                     f.Frames(2);
                     o.transform().SetPosition({0.0f, 4.0f, 0.0f});
                     o.SetActive(true);
                 },
                 {0.0f, 4.0f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsRigidbodyTest, MovingTheTransformTeleportsADynamicBodyAndKeepsItsVelocity) {
    GameObject* ball = Object("Ball", {0.0f, 0.0f, 0.0f});
    Rigidbody* body = Body(ball);
    Frames(30);
    float speed = body->velocity().y;
    ball->transform().SetPosition({5.0f, 50.0f, 0.0f});
    Frames(1);
    glm::vec3 p = ball->transform().position();
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    // The step starts from the new place with the old speed: -4.905 - 0.1635 = -5.0685 m/s, which
    // over 1/60 s lowers y from 50 to about 49.916.
    EXPECT_NEAR(p.y, 50.0f + (speed - kGravity * kStep) * kStep, 1e-3f);
    EXPECT_NEAR(body->velocity().y, speed - kGravity * kStep, 1e-3f);
}

TEST_F(PhysicsRigidbodyTest, DynamicBodyUnderAParentWritesItsWorldPosition) {
    GameObject* parent = Object("Parent", {10.0f, 0.0f, 0.0f});
    // The quarter turn makes local and world axes differ: the child's offset of 2 along local z
    // lies along world x. Writing a world position as a local one would shift x or z, which the
    // checks below would notice.
    parent->transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    GameObject* ball = Object("Ball", {0.0f, 0.0f, 2.0f}, &parent->transform());
    glm::vec3 start = ball->transform().position();
    Body(ball);
    Frames(60);
    glm::vec3 end = ball->transform().position();
    EXPECT_NEAR(end.x, start.x, 1e-3f);
    EXPECT_NEAR(end.z, start.z, 1e-3f);
    EXPECT_NEAR(start.y - end.y, 0.5f * kGravity, 0.12f);
}

// The same second of play gives the same fall however it is cut into frames.
struct FramePattern {
    const char* name;
    std::vector<float> frames;  // repeated until one second has passed
    // The frames times the repeats must add up to one second. For Uneven that is 0 + 1/30 + 1/60 +
    // 1/20 = 0.1 s, ten times.
    int repeats;
};

class PhysicsFrameRateTest : public PhysicsFixture, public ::testing::WithParamInterface<FramePattern> {};

TEST_P(PhysicsFrameRateTest, OneSecondOfFramesGivesTheSameFall) {
    GameObject* ball = Object("Ball", {0.0f, 10.0f, 0.0f});
    Rigidbody* body = Body(ball);
    for (int r = 0; r < GetParam().repeats; ++r) {
        for (float dt : GetParam().frames) engine.Frame(dt);
    }
    // Exact on purpose: rounding while frame times are added up must not lose or add a step, not
    // even at the very end of the second.
    EXPECT_EQ(world().stepCount(), 60);
    // Reference: sixty steps of the symplectic Euler Bullet integrates with.
    double v = 0.0, y = 10.0;
    // The velocity is updated before the position, and the order matters: this ends at y = 5.013,
    // while the smooth formula gives 5.095, far outside the tolerance of 1e-4.
    for (int i = 0; i < 60; ++i) {
        v -= kGravity * kStep;
        y += v * kStep;
    }
    EXPECT_NEAR(ball->transform().position().y, y, 1e-4);
    EXPECT_NEAR(body->velocity().y, v, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Patterns, PhysicsFrameRateTest,
                         ::testing::Values(FramePattern{"Sixty", {1.0f / 60.0f}, 60},
                                           FramePattern{"Thirty", {1.0f / 30.0f}, 30},
                                           FramePattern{"HundredTwenty", {1.0f / 120.0f}, 120},
                                           FramePattern{"Uneven", {0.0f, 1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 20.0f}, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// stepsAfterEach holds running totals, not steps per frame, and needs an entry for each frame
// because the test indexes both lists together.
struct StepCase {
    const char* name;
    std::vector<float> frames;
    std::vector<long long> stepsAfterEach;
};

class PhysicsStepCountTest : public PhysicsFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PhysicsStepCountTest, FramesRunTheStepsThatAreDue) {
    for (size_t i = 0; i < GetParam().frames.size(); ++i) {
        engine.Frame(GetParam().frames[i]);
        EXPECT_EQ(world().stepCount(), GetParam().stepsAfterEach[i]) << "after frame " << i;
    }
}

// Half steps show the carry-over: 1/120 s runs nothing, the second half completes one step, and
// the third waits again, giving 0, 1, 1. In the capped row the empty second frame must add no
// steps, which shows that the excess is not caught up later.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsStepCountTest,
    ::testing::Values(StepCase{"EmptyFrame", {0.0f, 0.0f}, {0, 0}},
                      StepCase{"OneStepFrames", {kStep, kStep}, {1, 2}},
                      StepCase{"TwoStepFrame", {1.0f / 30.0f}, {2}},
                      StepCase{"HalfStepsCarryOver", {kStep / 2, kStep / 2, kStep / 2}, {0, 1, 1}},
                      // A quarter second would be fifteen steps: capped, and the rest is dropped.
                      StepCase{"LongFrameIsCapped", {0.25f, 0.0f, kStep}, {PhysicsWorld::maxStepsPerFrame,
                                                                           PhysicsWorld::maxStepsPerFrame,
                                                                           PhysicsWorld::maxStepsPerFrame + 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsRigidbodyTest, SolidBoxFallsOntoAStaticFloorAndRests) {
    GameObject* floor = Object("Floor", {0.0f, 0.0f, 0.0f});
    Box(floor, {10.0f, 1.0f, 10.0f}, false);
    // The recorder sits on the floor so that a contact wrongly reported as a trigger would appear
    // in the log, which is expected to stay empty.
    Record(floor);
    GameObject* crate = Object("Crate", {0.0f, 3.0f, 0.0f});
    Box(crate, {1.0f, 1.0f, 1.0f}, false);
    Rigidbody* body = Body(crate);
    Frames(120);
    // Resting height of the centre: the floor's top is at 0.5 and half the crate is 0.5. The drop
    // of 2 m takes about 0.64 s, so most of the two seconds is left for settling.
    EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.05f);
    EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 0.05f);
    EXPECT_TRUE(log.entries.empty());  // solid against solid is no trigger contact
}

// The solver meets a solid body where it is at the start of the step: a falling crate that a
// script puts down onto the floor stops in that step instead of sinking in first.
TEST_F(PhysicsRigidbodyTest, SolidBoxPutOntoTheFloorStopsInTheStepItArrives) {
    GameObject* floor = Object("Floor", {0.0f, 0.0f, 0.0f});
    Box(floor, {10.0f, 1.0f, 10.0f}, false);
    GameObject* crate = Object("Crate", {0.0f, 20.0f, 0.0f});
    Box(crate, {1.0f, 1.0f, 1.0f}, false);
    Rigidbody* body = Body(crate, false, false);
    // Without gravity the crate moves a steady 0.1 m per step. It is put down just touching the
    // floor at y = 1, so a step that missed the contact would end at 0.9 and fail the check for
    // 0.99.
    body->SetVelocity({0.0f, -6.0f, 0.0f});
    // Two steps bring the crate only to about 19.8, so the solver has known no contact with the
    // floor before the move.
    Frames(2);
    crate->transform().SetPosition({0.0f, 1.0f, 0.0f});
    Frames(1);
    EXPECT_GT(crate->transform().position().y, 0.99f);
    EXPECT_GT(body->velocity().y, -0.5f);
}

// A box dropped half over a ledge tips over only when its rotation is free.
class PhysicsFreezeRotationTest : public PhysicsFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysicsFreezeRotationTest, RotationIsLockedOnlyWhenFrozen) {
    bool freeze = GetParam();
    GameObject* floor = Object("Floor", {0.0f, 0.0f, 0.0f});
    Box(floor, {10.0f, 1.0f, 10.0f}, false);
    // The floor ends at x = 5 and the crate reaches from 4.7 to 5.7. Its centre at 5.2 is beyond
    // the edge, so it lands on the ledge but cannot balance there.
    GameObject* crate = Object("Crate", {5.2f, 2.0f, 0.0f});
    Box(crate, {1.0f, 1.0f, 1.0f}, false);
    Rigidbody* body = Body(crate);
    // Set before the first frame, so the lock is already in force when the crate meets the ledge.
    body->freezeRotation = freeze;
    Frames(90);
    // The angle of the whole rotation, whatever its axis, so tipping in any direction counts.
    float turned = glm::degrees(glm::angle(crate->transform().rotation()));
    if (freeze) {
        EXPECT_NEAR(turned, 0.0f, 1e-3f);
    } else {
        EXPECT_GT(turned, 10.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PhysicsFreezeRotationTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Frozen" : "Free"; });

}  // namespace
