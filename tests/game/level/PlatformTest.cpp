// A platform of the real tower: what SetDiamond decides and what a landing does.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Template.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/LevelGenerator.h"
#include "game/level/Platform.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

// Loads a level 10 tower and checks single platforms on it: the decision a platform shows for its
// diamond and bounce pad, and what a landing through Bounce changes in coins, sounds, particles,
// animations and materials. SetUp gathers the platforms once the tower is built, and the tests
// pick one by index or through With. Tests that need a platform untouched by the generator
// instantiate the template instead and step a frame before using the copy.
class PlatformTest : public gametest::GameSceneTest {
protected:
    void SetUp() override {
        SetSavedLevel(10);  // bounce pads on every eligible platform without a diamond
        LoadGame();
        for (Platform* p : engine().FindObjectsOfType<Platform>(true)) platforms.push_back(p);
    }
    // Returns the first match above platform 0, which is skipped because it carries neither
    // diamond nor pad. Neighbours never both hold diamonds, so With(false) finds platform 1 or 2
    // when the list runs from the bottom, far below the top three storeys that get no pad. Without
    // a match it gives null, so callers assert first.
    Platform* With(bool diamond) {
        for (Platform* p : platforms) {
            if (p->platformIndex > 0 && p->HasDiamond() == diamond) return p;
        }
        return nullptr;
    }
    static int Plays(engine::AudioSource* source) { return source->playCount(); }

    std::vector<Platform*> platforms;
    engine::MaterialPtr eggMat = std::make_shared<engine::Material>("Egg", engine::Colors::red);
};

TEST_F(PlatformTest, TwoLandingsOnADiamondGiveOneDiamondButTwoBounces) {
    Platform* platform = With(true);
    ASSERT_NE(platform, nullptr);
    int coins = GameData::GetCoins();
    platform->Bounce({0, 1, -1.45f}, eggMat);
    platform->Bounce({0, 1, -1.45f}, eggMat);
    // Compared with the count read before the landings, so coins already saved do not matter.
    EXPECT_EQ(GameData::GetCoins(), coins + 1);
    EXPECT_EQ(Plays(platform->diamondSound), 1);
    EXPECT_EQ(platform->diamondParticles->playCount(), 1);
    EXPECT_FALSE(platform->diamondHolder->activeSelf());
    EXPECT_EQ(platform->bounceAnim->TriggerCount("Bounce"), 2);
    EXPECT_EQ(platform->circle->TriggerCount("Play"), 2);
    EXPECT_EQ(platform->shellParticles->playCount(), 2);
    // The shell burst must move to the contact point passed to Bounce, not stay at the platform's
    // own height.
    EXPECT_LT(glm::length(platform->shellParticles->transform().position() - glm::vec3(0, 1, -1.45f)), 1e-5f);
    // Compares pointers: the renderers must hold the very material passed in, not a copy of it.
    for (auto* renderer : platform->renderers) EXPECT_EQ(renderer->sharedMaterial(), eggMat);
}

TEST_F(PlatformTest, ADiamondNeverSharesItsPlatformWithABouncePad) {
    Platform* platform = With(true);
    ASSERT_NE(platform, nullptr);
    // With chance 1 the pad draw, Range(0, 1) == 0, cannot fail, so only the diamond can keep the
    // pad away.
    platform->bouncePadChance = 1;
    platform->SetDiamond(true, true);
    EXPECT_FALSE(platform->hasBouncePad);
    EXPECT_FALSE(platform->bouncePad->activeSelf());
    EXPECT_TRUE(platform->diamondHolder->activeSelf());
}

TEST_F(PlatformTest, WithChanceOneAnEligiblePlatformGetsTheRedPad) {
    Platform* platform = With(false);
    ASSERT_NE(platform, nullptr);
    EXPECT_TRUE(platform->hasBouncePad);
    EXPECT_TRUE(platform->bouncePad->activeSelf());
    EXPECT_EQ(platform->circleImage->material().color(), engine::Colors::red);
    platform->Bounce({0, 1, -1.45f}, eggMat);
    EXPECT_EQ(Plays(platform->bouncePadSound), 1);
}

TEST_F(PlatformTest, NoDiamondAndNoPadAllowedShowsNeither) {
    Platform* platform = platforms.front();
    ASSERT_EQ(platform->platformIndex, 0);
    EXPECT_FALSE(platform->HasDiamond());
    EXPECT_FALSE(platform->hasBouncePad);
    EXPECT_FALSE(platform->diamondHolder->activeSelf());
    EXPECT_FALSE(platform->bouncePad->activeSelf());
}

TEST_F(PlatformTest, TheThemeColoursOnlyItsOwnConnectionPart) {
    Platform* a = platforms[1];
    Platform* b = platforms[2];
    a->SetColor(engine::Colors::black);
    EXPECT_EQ(a->connectionPart->material().color(), engine::Colors::black);
    // Holds only if SetColor changes a material of a's own; a shared one would turn b black too.
    EXPECT_NE(b->connectionPart->material().color(), engine::Colors::black);
}

// A copy whose pieces are already made shows a decision at once: with chance 1, the pad and the
// red circle, and no diamond.
TEST_F(PlatformTest, ADecisionOnAPlatformWithItsPiecesShowsAtOnce) {
    engine::GameObject* copy = engine::Instantiate(*Find<LevelGenerator>()->platform);
    copy->transform().SetPosition({40.0f, 0.0f, 0.0f});  // away from the body
    // The copy gets its pieces during this frame; the checks below read them.
    Step();
    Platform* loose = copy->GetComponent<Platform>();
    ASSERT_TRUE(loose->hasPieces());
    EXPECT_TRUE(loose->diamondHolder->activeSelf());  // as the template makes it
    loose->bouncePadChance = 1;
    loose->SetDiamond(false, true);
    EXPECT_TRUE(loose->hasBouncePad);
    EXPECT_TRUE(loose->bouncePad->activeSelf());
    EXPECT_FALSE(loose->diamondHolder->activeSelf());
    EXPECT_EQ(loose->circleImage->material().color(), engine::Colors::red);
}

// A platform copied outside the generator finds the scene's controller at its first frame, so
// its diamond still counts.
TEST_F(PlatformTest, ACopyMadeOutsideTheGeneratorFindsTheControllerItself) {
    engine::GameObject* copy = engine::Instantiate(*Find<LevelGenerator>()->platform);
    copy->transform().SetPosition({40.0f, 0.0f, 0.0f});  // away from the body
    Step();
    Platform* loose = copy->GetComponent<Platform>();
    loose->SetDiamond(true, false);
    // Read after the decision and just before the landing, so the difference is that landing's
    // alone.
    int coins = GameData::GetCoins();
    loose->Bounce({40.0f, 1.0f, 0.0f}, eggMat);
    EXPECT_EQ(GameData::GetCoins(), coins + 1);
}

}  // namespace
