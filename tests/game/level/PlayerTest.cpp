// The body's landings (from above only), its jump speeds, its squash and stretch and its face.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/Platform.h"
#include "game/level/Player.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

// Runs against the loaded game scene, but the landing tests call OnTriggerEnter themselves instead
// of letting the body fall, so each result comes from that one call at a height the test chose.
class PlayerTest : public gametest::GameSceneTest {
protected:
    void SetUp() override {
        SetSavedLevel(10);  // pads on every eligible platform without a diamond
        LoadGame();
        player = Find<Player>();
        for (Platform* p : engine().FindObjectsOfType<Platform>(true)) platforms.push_back(p);
    }
    // The collider of a platform, and the body held at a height relative to it.
    engine::Collider& ColliderOf(Platform* platform) {
        // Returned by reference, so a test can change the tag on the real collider's object. The
        // lookup is unchecked: a platform needs a child named "Collider" that carries one.
        return *platform->transform().Find("Collider")->gameObject().GetComponent<engine::Collider>();
    }
    // Kinematic keeps physics from moving the body off the chosen height. Tests that check the
    // velocity after a landing switch it off again first. The height is measured from the
    // platform's own position, not its top.
    void HoldAt(Platform* platform, float above) {
        player->rb->SetKinematic(true);
        player->transform().SetPosition({0.0f, platform->transform().position().y + above, -1.45f});
    }
    // Takes the first match in the engine's order and skips index 0. Gives null when nothing
    // matches, so assert the result before using it.
    Platform* PlatformWith(bool diamond, bool pad) {
        for (Platform* p : platforms) {
            if (p->platformIndex > 0 && p->HasDiamond() == diamond && p->hasBouncePad == pad) return p;
        }
        return nullptr;
    }

    Player* player = nullptr;
    std::vector<Platform*> platforms;
};

TEST_F(PlayerTest, ALandingFromBelowIsIgnoredAndFromAboveCounts) {
    Platform* platform = PlatformWith(true, false);
    ASSERT_NE(platform, nullptr);
    int coins = GameData::GetCoins();
    HoldAt(platform, -0.01f);
    player->OnTriggerEnter(ColliderOf(platform));
    EXPECT_EQ(GameData::GetCoins(), coins);
    EXPECT_TRUE(Events("landing").empty());

    HoldAt(platform, 0.0f);  // level with the platform counts as above
    player->rb->SetKinematic(false);
    player->OnTriggerEnter(ColliderOf(platform));
    // The chosen platform holds a diamond, hence one coin more than the count taken before both
    // calls.
    EXPECT_EQ(GameData::GetCoins(), coins + 1);
    ASSERT_EQ(Events("landing").size(), 1u);
    EXPECT_EQ(Events("landing")[0]["platformIndex"], platform->platformIndex);
    // Exact equality: the landing sets the whole velocity rather than adding to it.
    EXPECT_EQ(player->rb->velocity(), glm::vec3(0.0f, player->jumpForce, 0.0f));
    // The platform's feedback: the shell burst just below the body, the body's material.
    glm::vec3 below = player->transform().position() - glm::vec3(0.0f, player->eggHeight, 0.0f);
    EXPECT_LT(glm::length(platform->shellParticles->transform().position() - below), 1e-5f);
    for (auto* renderer : platform->renderers) EXPECT_EQ(renderer->sharedMaterial(), player->eggMat);
}

TEST_F(PlayerTest, ABouncePadGivesItsOwnSpeedWhateverTheSpeedBefore) {
    Platform* pad = PlatformWith(false, true);
    ASSERT_NE(pad, nullptr);
    HoldAt(pad, 0.4f);
    player->rb->SetKinematic(false);
    // Sideways and fast downward speed that must leave no trace: x and z end at 0, and the -40
    // takes nothing off the pad's speed.
    player->rb->SetVelocity({3.0f, -40.0f, 2.0f});
    player->OnTriggerEnter(ColliderOf(pad));
    EXPECT_EQ(player->rb->velocity(), glm::vec3(0.0f, player->bouncePadJumpForce, 0.0f));
}

TEST_F(PlayerTest, OnlyCollidersTaggedPlatformCount) {
    Platform* platform = PlatformWith(true, false);
    HoldAt(platform, 0.4f);
    engine::Collider& collider = ColliderOf(platform);
    // At 0.4 above the platform the height is no reason to refuse the landing, so only the tag can
    // be.
    collider.gameObject().tag = "Untagged";
    player->OnTriggerEnter(collider);
    EXPECT_TRUE(Events("landing").empty());
}

TEST_F(PlayerTest, TheTitleHidesOnlyAfterALandingAboveHeightOne) {
    // Relies on the engine listing the lowest platform first.
    Platform* lowest = platforms.front();
    HoldAt(lowest, 1.0f);  // the lowest platform stands at 0: the body is at exactly 1
    player->OnTriggerEnter(ColliderOf(lowest));
    EXPECT_TRUE(IsActive("StartButtons"));
    HoldAt(lowest, 1.01f);
    player->OnTriggerEnter(ColliderOf(lowest));
    EXPECT_FALSE(IsActive("StartButtons"));
}

// One speed with the mesh scale and the index into the player's faces it should give. Speed 10
// times 0.015 is 0.15, so y is 1.15 and x and z are 0.85; speed 100 would give 1.5 and is held at
// 0.2. At exactly -2.5 the face is still 1, at -2.51 it is 0.
struct StretchCase {
    float verticalSpeed;
    glm::vec3 scale;
    int face;
};

// Lets a failed case print its speed instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const StretchCase& c) { return out << "vertical speed " << c.verticalSpeed; }

class PlayerStretchTest : public PlayerTest, public ::testing::WithParamInterface<StretchCase> {};

TEST_P(PlayerStretchTest, FollowsTheVerticalSpeed) {
    // Far from the tower, without gravity, with a fast mesh: one frame reaches the target.
    player->transform().SetPosition({30.0f, 5.0f, 0.0f});
    // Gravity would change the speed within the frame and push the -2.5 case past the face's
    // threshold.
    player->rb->useGravity = false;
    player->meshEffectSpeed = 1000.0f;
    player->faceChangeVelocity = -2.5f;
    player->rb->SetVelocity({0.0f, GetParam().verticalSpeed, 0.0f});
    Step();
    glm::vec3 scale = player->mesh->transform().localScale;
    EXPECT_NEAR(scale.x, GetParam().scale.x, 1e-4f);
    EXPECT_NEAR(scale.y, GetParam().scale.y, 1e-4f);
    EXPECT_NEAR(scale.z, GetParam().scale.z, 1e-4f);
    EXPECT_EQ(player->faceRenderer->sharedMaterial(), player->faces[static_cast<size_t>(GetParam().face)]);
}

// meshEffect 0.015, limit 0.2, faces change at -2.5
INSTANTIATE_TEST_SUITE_P(Speeds, PlayerStretchTest, ::testing::Values(
    StretchCase{0.0f, {1.0f, 1.0f, 1.0f}, 1},
    StretchCase{10.0f, {0.85f, 1.15f, 0.85f}, 1},
    StretchCase{100.0f, {0.8f, 1.2f, 0.8f}, 1},
    StretchCase{-2.5f, {1.0375f, 0.9625f, 1.0375f}, 1},
    StretchCase{-2.51f, {1.03765f, 0.96235f, 1.03765f}, 0},
    StretchCase{-100.0f, {1.2f, 0.8f, 1.2f}, 0}));

TEST_F(PlayerTest, TheMeshMovesTowardItsTargetAtItsOwnSpeed) {
    player->transform().SetPosition({30.0f, 5.0f, 0.0f});
    player->rb->useGravity = false;
    player->rb->SetVelocity({0.0f, 100.0f, 0.0f});
    glm::vec3 before = player->mesh->transform().localScale;
    Step();
    // The step is measured as the length of the whole scale change, not per axis. It equals speed
    // times frame time only while the target is farther away than one step, which is why the body
    // gets a speed at the stretch limit.
    float moved = glm::length(player->mesh->transform().localScale - before);
    EXPECT_NEAR(moved, player->meshEffectSpeed * gametest::kFrame, 1e-5f);
}

}  // namespace
