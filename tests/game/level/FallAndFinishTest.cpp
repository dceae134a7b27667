// How the end of an attempt looks: a fall cracks the egg where it was, shakes the camera and brings
// the card once the prompt is up; a finish lights the disc, which stays square to the view, and
// the egg falls back onto it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "game/level/CameraController.h"
#include "game/level/FailureFeedback.h"
#include "game/level/FinishCelebration.h"
#include "game/scenes/GameTuning.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

class FallAndFinishTest : public gametest::GameSceneTest {
protected:
    std::string TextOf(const std::string& name) { return Object(name)->GetComponent<engine::Text>()->text(); }
    int Plays(const std::string& name) { return Object(name)->GetComponent<engine::ParticleSystem>()->playCount(); }
    int Sounds(const std::string& name) { return Object(name)->GetComponent<engine::AudioSource>()->playCount(); }
    int Hides() { return Find<GameManager>()->title->GetComponent<engine::Animator>()->TriggerCount("Hide"); }
};

// A fall on the first storey, with the title still up: the egg cracks where it last was, with
// both bursts and the sound once; the camera shakes for its 0.3 s in steps of at most 0.05 per
// axis and is back after it; the card says how far the climb got and clears the title (hidden
// once) and the menu.
TEST_F(FallAndFinishTest, AFallOnTheTitleScreenCracksTheEggShakesAndClearsTheWayForTheCard) {
    LoadGame();
    Step(5);
    auto* manager = Find<GameManager>();
    auto* feedback = Find<FailureFeedback>();
    ASSERT_TRUE(IsActive("StartButtons"));
    ASSERT_EQ(Hides(), 0);
    engine::Transform& camera = Find<CameraController>()->cameraTransform->transform();
    const glm::vec3 rest = camera.localPosition;
    const glm::vec3 egg = Object("Player")->transform().position();
    manager->EndAttempt(false);

    int shaken = 0;
    glm::vec3 last = rest;
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        glm::vec3 at = camera.localPosition;
        if (at == rest) continue;  // not yet, or put back
        ++shaken;
        for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(at[axis] - last[axis]), 0.05f + 1e-5f) << frame;
        last = at;
    }
    EXPECT_GE(shaken, 17);
    EXPECT_LE(shaken, 19);
    EXPECT_EQ(camera.localPosition, rest);

    EXPECT_TRUE(feedback->hasBroken());
    glm::vec3 crack = Object("EggCrack")->transform().position();
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(crack[axis], egg[axis], 1e-3f);
    EXPECT_EQ(Plays("ShellBurst"), 1);
    EXPECT_EQ(Plays("Puff"), 1);
    EXPECT_EQ(Sounds("EggCrack"), 1);

    ASSERT_TRUE(IsActive("TapToRestart"));
    EXPECT_TRUE(feedback->isCardShown());
    EXPECT_EQ(TextOf("FailureTitle"), "TRY AGAIN!");
    EXPECT_EQ(TextOf("FailurePercent"), "0%");
    EXPECT_EQ(TextOf("FailurePlatforms"), "0 OF " + std::to_string(manager->GetAttempt().totalHeight) + " PLATFORMS");
    EXPECT_EQ(Hides(), 1);
    EXPECT_FALSE(IsActive("StartButtons"));
    EXPECT_FALSE(IsActive("PrivacyButton"));
}

// While a second chance is offered the card waits; it comes with the prompt when the countdown ends.
TEST_F(FallAndFinishTest, TheCardWaitsForTheSecondChanceToRunOut) {
    SetSavedLevel(3);
    LoadGame();
    StepSeconds(1.2f);  // the SDK is up and a rewarded ad has loaded
    auto* manager = Find<GameManager>();
    auto* feedback = Find<FailureFeedback>();
    manager->SetTotalHeight(30);
    manager->Jumped({0.0f, 18.0f, -1.45f}, 6, 17.5f, 40.0f);
    manager->EndAttempt(false);
    Step();
    ASSERT_TRUE(IsActive("SecondChance"));
    EXPECT_TRUE(feedback->hasBroken());
    StepSeconds(4.0f);
    EXPECT_FALSE(IsActive("TapToRestart"));
    EXPECT_FALSE(feedback->isCardShown());
    EXPECT_EQ(TextOf("FailurePlatforms"), "");
    StepSeconds(1.5f);
    ASSERT_TRUE(IsActive("TapToRestart"));
    EXPECT_TRUE(feedback->isCardShown());
    EXPECT_EQ(TextOf("FailureTitle"), "NICE TRY!");
    EXPECT_EQ(TextOf("FailurePercent"), "20%");
    EXPECT_EQ(TextOf("FailurePlatforms"), "6 OF 30 PLATFORMS");
    EXPECT_EQ(Sounds("EggCrack"), 1);
}

// A completed level: before it the card is blank and the disc unlit; in its frame the gap closes
// and the disc lights with its halo and sound; the egg rises through the gap, falls back and is
// caught on the disc; the halo pulses about its size; and nothing cracks.
TEST_F(FallAndFinishTest, TheFinishLightsTheDiscCatchesTheFallingEggAndCracksNothing) {
    LoadGame();
    auto* manager = Find<GameManager>();
    auto* celebration = Find<FinishCelebration>();
    EXPECT_EQ(TextOf("CompleteNext"), "");
    EXPECT_FALSE(IsActive("FinishHalo"));
    const engine::Color unlit = celebration->face->material().color();
    const int coinsAtStart = GameData::GetCoins();
    const float discTop = Object("FinishLine")->transform().position().y + celebration->discTop;
    const float half = GameTuning::kEggHeight * 0.5f;
    engine::GameObject* body = Object("Player");
    WinUntil([&] { return manager->isLevelComplete(); }, 40.0f);
    ASSERT_TRUE(manager->isLevelComplete());
    EXPECT_TRUE(celebration->isLit());
    EXPECT_TRUE(IsActive("FinishGate"));
    EXPECT_TRUE(IsActive("FinishHalo"));
    EXPECT_EQ(Sounds("FinishLine"), 1);
    engine::Color lit = celebration->face->material().color();
    EXPECT_TRUE(lit.r != unlit.r || lit.g != unlit.g || lit.b != unlit.b);

    // Up through the gap, then down onto the disc.
    std::vector<float> heights;
    float smallest = 10.0f, largest = 0.0f;
    for (int i = 0; i < 80 && !celebration->hasCaught(); ++i) {
        heights.push_back(body->transform().position().y);
        Step();
        float pulse = Object("FinishHalo")->transform().localScale.x;
        smallest = std::min(smallest, pulse);
        largest = std::max(largest, pulse);
        EXPECT_EQ(Object("FinishHalo")->transform().localScale.y, 1.0f);
    }
    ASSERT_TRUE(celebration->hasCaught());
    ASSERT_GE(heights.size(), 3u);
    float peak = *std::max_element(heights.begin(), heights.end());
    EXPECT_GT(peak - half, discTop + 0.1f) << "the egg climbs through the gap";
    EXPECT_LT(heights.back(), peak - 0.05f) << "and is caught falling";
    EXPECT_GT(heights.back() - half, discTop) << "as it reaches the disc, not once it has sunk into it";
    EXPECT_NEAR(body->transform().position().y - half, discTop, 1e-4f);
    for (int i = 0; i < 60; ++i) {
        Step();
        float pulse = Object("FinishHalo")->transform().localScale.x;
        smallest = std::min(smallest, pulse);
        largest = std::max(largest, pulse);
    }
    EXPECT_GE(smallest, 0.88f - 1e-4f);
    EXPECT_LE(largest, 1.12f + 1e-4f);
    EXPECT_GT(largest - smallest, 0.15f);

    StepSeconds(1.0f);
    EXPECT_FALSE(body->activeSelf());
    EXPECT_FALSE(Find<FailureFeedback>()->hasBroken());
    EXPECT_EQ(Sounds("EggCrack"), 0);
    EXPECT_EQ(Sounds("FinishLine"), 1);
    int gained = GameData::GetCoins() - coinsAtStart;
    EXPECT_GT(gained, 0) << "the climb picks up diamonds, which the card counts";
    EXPECT_EQ(TextOf("CompleteDiamonds"), "+" + std::to_string(gained));
    EXPECT_EQ(TextOf("CompleteNext"), "NEXT: LEVEL 1");
}

// The finish disc keeps level and keeps its gap toward the egg's side of the tower, however the
// tower turns.
TEST_F(FallAndFinishTest, TheFinishDiscsGapFacesTheEggAtEveryTurnOfTheTower) {
    LoadGame();
    engine::Transform& disc = Find<FinishCelebration>()->disc->transform();
    for (float turn : {0.0f, 90.0f, 200.0f, 315.0f}) {
        Object("LevelHolder")->transform().SetEulerAngles({0.0f, turn, 0.0f});
        Step();
        glm::vec3 egg = Object("Player")->transform().position();
        glm::vec3 side = glm::normalize(glm::vec3(egg.x, 0.0f, egg.z));
        EXPECT_GT(glm::dot(disc.forward(), side), 0.9999f) << turn;
        EXPECT_GT(disc.up().y, 0.99999f) << turn;
    }
}

}  // namespace
