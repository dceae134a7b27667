/*
 * Pins down the conventions that placement and random numbers follow, with values worked out by
 * hand. Transforms are checked for the range and order of Euler angles, for the path from local
 * through parent to world and back, and for LookAt and Rotate. Random ranges are checked at their
 * bounds and for repeating after a seed. The generator's state is shared, so each random test
 * seeds it before drawing.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(TransformTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        glm::vec3 set, read;
    };
    // Angles come back wrapped into one turn: -40 + 360 = 320 and 725 - 720 = 5. The last case
    // lies just under 360, where rounding could give 360 itself, which the half-open check below
    // refuses.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{0, -40, 0}, {0, 320, 0}},     {{0, 360, 0}, {0, 0, 0}},
        {{0, 725, 0}, {0, 5, 0}},       {{30, 45, 60}, {30, 45, 60}},   {{-10, 200, -30}, {350, 200, 330}},
        {{0, 179.5f, 0}, {0, 179.5f, 0}}, {{0, -0.0001f, 0}, {0, 359.9999f, 0}},
    };
    Engine engine;
    Transform& t = GameObject::Create("T")->transform();
    for (const Case& c : cases) {
        t.SetEulerAngles(c.set);
        glm::vec3 e = t.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        ExpectVec(e, c.read, 2e-3f);
    }
}

TEST(TransformTest, EulerOrderIsZThenXThenY) {
    // About z by 90 takes +x to +y; then about x by 90 takes +y to +z; then about y by 90 takes +z to +x.
    glm::vec3 v = Transform::EulerToQuat({90, 90, 90}) * glm::vec3(1, 0, 0);
    ExpectVec(v, {1, 0, 0});
    glm::vec3 w = Transform::EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1);
    ExpectVec(w, {1, 0, 0});
}

TEST(TransformTest, WorldAndLocalThroughParents) {
    Engine engine;
    Transform& parent = GameObject::Create("P")->transform();
    parent.localPosition = {0, 5, 0};
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.localScale = glm::vec3(2.0f);
    Transform& child = GameObject::Create("C", &parent)->transform();
    child.localPosition = {0, 0, 1};
    // Scale, then turn, then move: (0, 0, 1) doubles to (0, 0, 2), the turn takes +z to +x giving
    // (2, 0, 0), and the parent's position adds 5 in y.
    ExpectVec(child.position(), {2, 5, 0});

    // Sets a world position, so the parent has to be undone: the local position becomes (0, -2.5,
    // 0). The scale is not touched.
    child.SetPosition({0, 0, 0});
    ExpectVec(child.position(), {0, 0, 0});
    ExpectVec(child.lossyScale(), {2, 2, 2});

    // Each axis scaled by its own factor before the turn.
    Transform& stretched = GameObject::Create("S")->transform();
    stretched.localPosition = {0, 5, 0};
    stretched.SetLocalEulerAngles({0, 90, 0});
    stretched.localScale = {1, 2, 3};
    Transform& corner = GameObject::Create("SC", &stretched)->transform();
    corner.localPosition = {1, 1, 1};
    // (1, 1, 1) scales to (1, 2, 3), the turn gives (3, 2, -1), and adding y = 5 gives (3, 7, -1).
    // Turning before scaling would give other numbers.
    ExpectVec(corner.position(), {3, 7, -1});

    // Keeping world placement versus keeping local values.
    Transform& other = GameObject::Create("O")->transform();
    other.localPosition = {1, 1, 1};
    // With true the world placement stays, so the local scale must drop to 0.5 under a parent
    // scaled by 2.
    other.SetParent(&parent, true);
    ExpectVec(other.position(), {1, 1, 1});
    ExpectVec(other.lossyScale(), {1, 1, 1});
    Transform& kept = GameObject::Create("K")->transform();
    kept.localPosition = {0, 0, 1};
    // With false the local values stay, and the object takes on the parent's position, turn and
    // scale.
    kept.SetParent(&parent, false);
    ExpectVec(kept.localPosition, {0, 0, 1});
    ExpectVec(kept.position(), {2, 5, 0});
    EXPECT_NEAR(kept.eulerAngles().y, 90.0f, 1e-3f);
}

TEST(TransformTest, LookAtPointsForwardAndKeepsUpAndRotateTurnsAboutOwnAxes) {
    Engine engine;
    Transform& t = GameObject::Create("T")->transform();
    t.localPosition = {0, 0, 0};
    t.LookAt({3, 0, 0});
    ExpectVec(t.forward(), {1, 0, 0});
    ExpectVec(t.up(), {0, 1, 0});
    t.LookAt({0, 4, 4});
    ExpectVec(t.forward(), glm::normalize(glm::vec3(0, 1, 1)));
    // Looking upwards tilts the up axis, but it must not end upside down.
    EXPECT_GT(t.up().y, 0.0f);

    Transform& r = GameObject::Create("R")->transform();
    r.SetLocalEulerAngles({0, 0, 90});  // lying on its side: own y is world -x
    r.Rotate({0, 90, 0});               // about its own y: forward goes to own x, world +y
    ExpectVec(r.forward(), {0, 1, 0}, 1e-3f);
}

TEST(RandomTest, IntRangeIsHalfOpenAndEmptyOrInvertedRangesGiveTheLowerBound) {
    Random::InitState(7);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(0, -1), 0);
    EXPECT_EQ(Random::Range(10, 3), 10);
    // The upper bound is excluded, so in [0, 3) the highest value is 2. Both ends must turn up, or
    // a range that is too narrow would pass.
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        sawHigh |= v == 2;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(Random::Range(0, 1), 0);
}

// The numbers of a seed are the same with every standard library (libstdc++ here, libc++ in the
// browser and on phones): these are what the desktop always drew for seed 3.
TEST(RandomTest, IntRangesOfASeedAreTheSameOnEveryStandardLibrary) {
    Random::InitState(3);
    struct Case {
        int min, max, expected;
    };
    // The ranges draw in turn from one seed, so the order of the cases is part of the expected
    // values. INT_MIN to INT_MAX spans 2^32 - 1 values, a width that does not fit in an int.
    for (const Case& c : {Case{0, 10, 5}, Case{-5, 5, -4}, Case{0, 360, 212}, Case{INT_MIN, INT_MAX, -659840511},
                          Case{0, 2, 1}, Case{100, 1000000, 361366}}) {
        EXPECT_EQ(Random::Range(c.min, c.max), c.expected) << "[" << c.min << ", " << c.max << ")";
    }
}

TEST(RandomTest, FloatRangeIsInclusiveAndSeedingRepeats) {
    Random::InitState(42);
    float first[5];
    for (float& f : first) f = Random::Range(-1.0f, 1.0f);
    Random::InitState(42);
    // Compared exactly, without a tolerance: the same seed must give the same floats bit for bit.
    for (float f : first) EXPECT_EQ(Random::Range(-1.0f, 1.0f), f);
    for (int i = 0; i < 1000; ++i) {
        float v = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
    // Equal bounds are allowed and give that bound.
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

}  // namespace
