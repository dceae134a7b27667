// The Game scene's presentation parts on the real scene: the egg's shadow lies on the platform
// under it, the floating plus carries the platforms a bounce climbed, a fall cracks the egg and
// brings the card with how far the climb got, and the sound switch is remembered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <glm/trigonometric.hpp>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/SoundToggle.h"
#include "game/level/BlobShadow.h"
#include "game/level/FailureFeedback.h"
#include "game/level/FinishCelebration.h"
#include "game/scenes/GameTuning.h"
#include "game/level/Platform.h"
#include "game/level/PlusNumber.h"
#include "game/shop/PlayerOutFit.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

class GameSceneLooksTest : public gametest::GameSceneTest {
protected:
    engine::Text* TextOf(const std::string& name) { return Object(name)->GetComponent<engine::Text>(); }
};

TEST_F(GameSceneLooksTest, TheShadowLiesOnThePlatformUnderTheEggAndGoesWhenNoneIs) {
    LoadGame();
    Step(3);
    auto* shadow = Find<BlobShadow>();
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(shadow->under(), nullptr);
    EXPECT_EQ(shadow->under()->platformIndex, 0);
    EXPECT_TRUE(IsActive("ShadowDisc"));
    float top = shadow->under()->transform().position().y + 0.15f;
    EXPECT_NEAR(shadow->transform().position().y, top + 0.02f, 1e-3f);
    glm::vec3 body = Object("Player")->transform().position();
    EXPECT_NEAR(shadow->transform().position().x, body.x, 1e-3f);
    EXPECT_NEAR(shadow->transform().position().z, body.z, 1e-3f);

    // Turned a quarter away, no platform is under the egg.
    Object("LevelHolder")->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    Step();
    EXPECT_EQ(shadow->under(), nullptr);
    EXPECT_FALSE(IsActive("ShadowDisc"));
}

// The sector's width is read as it stands: narrowed in play, the platform turned 20 degrees from
// the egg no longer takes the shadow, and widened again it does.
TEST_F(GameSceneLooksTest, TheShadowFollowsAChangeOfTheSectorsWidth) {
    LoadGame();
    Step(3);
    auto* shadow = Find<BlobShadow>();
    ASSERT_NE(shadow, nullptr);
    Object("LevelHolder")->transform().SetEulerAngles({0.0f, 20.0f, 0.0f});
    Step();
    ASSERT_NE(shadow->under(), nullptr);
    shadow->sectorHalfWidth = 10.0f;
    Step();
    EXPECT_EQ(shadow->under(), nullptr);
    shadow->sectorHalfWidth = 25.0f;
    Step();
    EXPECT_NE(shadow->under(), nullptr);
}

// High in a tower and at every turn of it, the shadow lies on the highest platform below the egg
// whose sector is under it, as a look at every platform finds it.
TEST_F(GameSceneLooksTest, TheShadowFindsTheHighestPlatformUnderTheEggAnywhereInTheTower) {
    SetSavedLevel(3);  // 25 platforms
    LoadGame();
    Step(3);
    auto* shadow = Find<BlobShadow>();
    engine::GameObject* player = Object("Player");
    std::vector<const Platform*> platforms;
    for (const Platform* platform : engine::Engine::Current().FindObjectsOfType<Platform>()) platforms.push_back(platform);
    ASSERT_EQ(platforms.size(), 25u);
    auto expected = [&](glm::vec3 b) {
        const Platform* best = nullptr;
        for (const Platform* platform : platforms) {
            float top = platform->transform().position().y + shadow->platformTop;
            glm::vec3 centre = platform->transform().forward();
            float apart =
                std::remainder(glm::degrees(std::atan2(b.x, b.z)) - glm::degrees(std::atan2(centre.x, centre.z)), 360.0f);
            if (top < b.y && std::abs(apart) <= shadow->sectorHalfWidth &&
                (!best || top > best->transform().position().y + shadow->platformTop))
                best = platform;
        }
        return best;
    };
    int found = 0, deeper = 0;
    for (float height : {3.0f, 13.0f, 31.0f, 58.0f}) {
        for (int turn = 7; turn < 360; turn += 15) {  // off the sectors' exact edges
            Object("LevelHolder")->transform().SetEulerAngles({0.0f, static_cast<float>(turn), 0.0f});
            glm::vec3 start = player->transform().position();
            player->transform().SetPosition({start.x, height, start.z});
            Step();
            glm::vec3 b = player->transform().position();
            const Platform* want = expected(b);
            EXPECT_EQ(shadow->under(), want) << "height " << height << ", turn " << turn;
            found += want != nullptr;
            deeper += want && want->transform().position().y + 3.0f < b.y;  // not just the one below
        }
    }
    EXPECT_GT(found, 10);
    EXPECT_GT(deeper, 5);
}

// The egg and what it wears draw over the platforms (rising, it passes through the slab above),
// a hat put on in play as well as the egg's own looks; the platforms themselves do not.
TEST_F(GameSceneLooksTest, TheEggAndEveryHatPutOnInPlayDrawOverThePlatforms) {
    LoadGame();
    Step(3);
    auto renderersOf = [](const engine::GameObject& object) {
        std::vector<engine::MeshRenderer*> found;
        object.GetComponentsInChildren(found);
        return found;
    };
    auto egg = renderersOf(*Object("Player"));
    ASSERT_FALSE(egg.empty());
    for (engine::MeshRenderer* renderer : egg) EXPECT_TRUE(renderer->drawOnTop) << renderer->gameObject().name;
    for (engine::MeshRenderer* renderer : renderersOf(*Object("Platform"))) EXPECT_FALSE(renderer->drawOnTop);

    auto* outfit = Find<PlayerOutFit>();
    ASSERT_NE(outfit, nullptr);
    for (size_t hat = 0; hat < outfit->playerHats.size(); ++hat) {
        outfit->SetHat(static_cast<int>(hat));
        Step();
        for (engine::MeshRenderer* renderer : renderersOf(*outfit->wornHat())) {
            EXPECT_TRUE(renderer->drawOnTop) << "hat " << hat << ", " << renderer->gameObject().name;
        }
    }
}

TEST_F(GameSceneLooksTest, PlusShowsThePlatformsEachNewBestClimbed) {
    LoadGame();
    engine::GameObject& controller = *engine::GameObject::Create("Controller");
    // From the start (best 0): the first platform counts one; then the gains between bests.
    const std::pair<int, int> bests[] = {{0, 1}, {1, 1}, {3, 2}, {4, 1}, {4, 1}, {10, 6}};
    for (auto [best, gain] : bests) EXPECT_EQ(PlusNumber::ClimbGain(best, controller), gain) << best;
}

// The "+1" of a climb of one platform draws a one with its flag and foot, not a lone stroke that
// reads as "+ |".
TEST_F(GameSceneLooksTest, ThePlusOneDrawsAOneWithAFlagAndAFoot) {
    LoadGame();
    engine::GameObject* plus = engine::Instantiate(*Find<GameManager>()->plusEffect);
    auto* number = plus->GetComponent<PlusNumber>();
    ASSERT_NE(number, nullptr);
    number->Count(1, Find<GameManager>()->gameObject());  // one platform up from the start
    Step();
    ASSERT_EQ(number->GetShown(), 1);
    int upright = 0, across = 0, leaning = 0;
    for (engine::Transform* child : plus->transform().children()) {
        if (child->gameObject().name != "DigitBar") continue;
        float turn = child->localEulerAngles().z;
        if (std::abs(turn) < 1.0f) ++upright;
        else if (std::abs(turn - 90.0f) < 1.0f) ++across;
        else ++leaning;
    }
    EXPECT_EQ(upright, 2);  // the stem
    EXPECT_EQ(leaning, 1);  // the flag
    EXPECT_EQ(across, 1);   // the foot
}

TEST_F(GameSceneLooksTest, AFallCracksTheEggAndTheCardSaysHowFarTheClimbGot) {
    SetSavedLevel(1);
    LoadGame();
    WinUntil([&] { return Find<GameManager>()->GetLastPlatformIndex() >= 4; }, 20.0f);
    int climbed = Find<GameManager>()->GetLastPlatformIndex();
    ASSERT_GE(climbed, 4);
    Object("LevelHolder")->transform().SetEulerAngles({0.0f, 0.0f, 0.0f});  // nothing under the egg
    auto* feedback = Find<FailureFeedback>();
    EXPECT_FALSE(feedback->hasBroken());
    StepSeconds(3.0f);
    ASSERT_TRUE(Find<GameManager>()->isGameOver());
    EXPECT_TRUE(feedback->hasBroken());
    EXPECT_EQ(Object("EggCrack")->GetComponent<engine::AudioSource>()->playCount(), 1);
    ASSERT_TRUE(IsActive("TapToRestart"));
    EXPECT_TRUE(feedback->isCardShown());
    int total = Find<GameManager>()->GetAttempt().totalHeight;
    EXPECT_EQ(TextOf("FailurePercent")->text(), std::to_string(static_cast<int>(std::lround(100.0 * climbed / total))) + "%");
    EXPECT_EQ(TextOf("FailurePlatforms")->text(), std::to_string(climbed) + " OF " + std::to_string(total) + " PLATFORMS");
    EXPECT_EQ(TextOf("FailureTitle")->text(), FailureFeedback::Verdict(static_cast<int>(std::lround(100.0 * climbed / total))));
    EXPECT_FALSE(IsActive("StartButtons"));
    EXPECT_FALSE(IsActive("PrivacyButton"));
}

// A completed level is a moment: the egg climbs through the disc's gap, the gap closes and the disc
// lights with its sound, the egg falls back onto the disc and stays on it, also after the body
// is put away, and the card gives the diamonds picked up in the level and the next level.
TEST_F(GameSceneLooksTest, TheEggLandsOnTheLitFinishDiscAndTheCardGivesTheLevelsNumbers) {
    LoadGame();
    const int coinsAtStart = GameData::GetCoins();
    auto* manager = Find<GameManager>();
    auto* celebration = Find<FinishCelebration>();
    const float discTop = Object("FinishLine")->transform().position().y + celebration->discTop;
    engine::GameObject* body = Object("Player");
    WinUntil([&] { return manager->isLevelComplete(); }, 40.0f);
    ASSERT_TRUE(manager->isLevelComplete());
    EXPECT_TRUE(celebration->isLit());  // in the frame of the finish
    EXPECT_TRUE(IsActive("FinishGate"));
    EXPECT_EQ(Object("FinishLine")->GetComponent<engine::AudioSource>()->playCount(), 1);

    // From the finish until the body goes: once the egg is back down it never sinks into the disc.
    float lowestAfterCatch = 1e9f;
    for (int i = 0; i < 80; ++i) {
        Step();
        if (celebration->hasCaught()) lowestAfterCatch = std::min(lowestAfterCatch, body->transform().position().y);
    }
    ASSERT_TRUE(celebration->hasCaught());
    EXPECT_NEAR(lowestAfterCatch - GameTuning::kEggHeight * 0.5f, discTop, 1e-3f);
    StepSeconds(1.0f);
    EXPECT_FALSE(body->activeSelf());  // put away 1.5 s after the finish, as always
    engine::GameObject* looks = Object("Mesh");
    ASSERT_NE(looks, nullptr);
    EXPECT_TRUE(looks->activeInHierarchy());
    EXPECT_NEAR(looks->transform().position().y - GameTuning::kEggHeight * 0.5f, discTop, 0.05f);

    EXPECT_EQ(TextOf("CompleteDiamonds")->text(), "+" + std::to_string(GameData::GetCoins() - coinsAtStart));
    EXPECT_EQ(TextOf("CompleteNext")->text(), "NEXT: LEVEL 1");
    StepSeconds(1.0f);
    EXPECT_TRUE(IsActive("TapToContinue"));
}

// Contrast of two colours as the web's accessibility rules measure it (1 to 21).
float Contrast(engine::Color a, engine::Color b) {
    auto lum = [](engine::Color c) {
        auto ch = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * ch(c.r) + 0.7152f * ch(c.g) + 0.0722f * ch(c.b);
    };
    float la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Both level numbers read on their circles, on the title and once the next level's circle has
// taken the current level's colour at the finish.
TEST_F(GameSceneLooksTest, TheLevelNumbersReadOnTheirCirclesBeforeAndAfterTheFinish) {
    LoadGame();
    auto* manager = Find<GameManager>();
    auto check = [&](const char* when) {
        for (auto [circle, digit] : {std::pair{"LeftCircle", "LeftText"}, std::pair{"RightCircle", "RightText"}})
            EXPECT_GE(Contrast(Object(circle)->GetComponent<engine::Image>()->color, TextOf(digit)->color), 4.5f)
                << digit << " " << when;
    };
    Step();
    check("title");
    manager->EndAttempt(true);
    Step();
    check("complete");
}

// The card's words follow the climb, with the steps at their edges: no "SO CLOSE!" low down.
TEST(FailureVerdict, WordsFollowHowFarTheClimbGot) {
    const std::pair<int, const char*> cases[] = {{0, "TRY AGAIN!"},      {14, "TRY AGAIN!"},     {15, "NICE TRY!"},
                                                 {49, "NICE TRY!"},      {50, "HALFWAY THERE!"}, {79, "HALFWAY THERE!"},
                                                 {80, "SO CLOSE!"},      {99, "SO CLOSE!"}};
    for (auto [percent, words] : cases) EXPECT_STREQ(FailureFeedback::Verdict(percent), words) << percent;
}

// What reaches the sound device.
class HeardSounds : public engine::AudioBackend {
public:
    void Play(const engine::AudioSource& source) override { heard.push_back(source.gameObject().name); }
    std::vector<std::string> heard;
};

// Every control press clicks before it acts; while the switch has the sound off, the clicks (and
// every other sound) are traced as muted and none reaches the device.
TEST_F(GameSceneLooksTest, EveryControlPressClicksAndTheMuteSilencesIt) {
    HeardSounds device;
    engine::AudioSource::SetBackend(&device);
    LoadGame();
    auto press = [&](const char* name) { Tap(engine::ScreenRectOf(*Object(name)).center()); };
    auto clicks = [&](const char* name) {
        std::vector<bool> muted;
        for (auto& line : Events("audio"))
            if (line["object"] == name) muted.push_back(line["muted"]);
        return muted;
    };
    press("RecordsButton");
    press("RecordsCloseButton");
    press("SoundButton");  // its click sounds, then the sound goes off
    press("RecordsButton");
    press("RecordsCloseButton");
    press("SoundButton");  // silent click, then the sound comes back
    EXPECT_EQ(clicks("RecordsButton"), (std::vector<bool>{false, true}));
    EXPECT_EQ(clicks("RecordsCloseButton"), (std::vector<bool>{false, true}));
    EXPECT_EQ(clicks("SoundButton"), (std::vector<bool>{false, true}));
    std::vector<std::string> heard;
    for (const std::string& name : device.heard)
        if (name != "JumpAudio") heard.push_back(name);  // the egg bounces meanwhile
    EXPECT_EQ(heard, (std::vector<std::string>{"RecordsButton", "RecordsCloseButton", "SoundButton"}));
    engine::AudioSource::SetBackend(nullptr);
}

TEST_F(GameSceneLooksTest, TheSoundSwitchIsRememberedAcrossStarts) {
    LoadGame();
    EXPECT_FALSE(engine::AudioSource::muted());
    ASSERT_TRUE(IsActive("SoundButton"));
    auto label = [&](const char* button) { return Object(button)->GetComponentInChildren<engine::Text>(true)->text(); };
    EXPECT_EQ(label("SoundButton"), "SOUND ON");
    Tap(engine::ScreenRectOf(*Object("SoundButton")).center());
    EXPECT_TRUE(engine::AudioSource::muted());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(SoundToggle::k_SoundMuted), 1);
    EXPECT_EQ(label("SoundButton"), "SOUND OFF");

    // A new start of the app: the stored choice comes back before anything sounds, and shows on
    // both switches, the title's and the pause card's.
    engine::AudioSource::SetMuted(false);
    engine::PlayerPrefs::Reload();
    LoadGame();
    EXPECT_TRUE(engine::AudioSource::muted());
    EXPECT_EQ(label("SoundButton"), "SOUND OFF");
    EXPECT_EQ(label("PauseSoundButton"), "SOUND OFF");
    Tap(engine::ScreenRectOf(*Object("SoundButton")).center());
    EXPECT_FALSE(engine::AudioSource::muted());
    engine::PlayerPrefs::Reload();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(SoundToggle::k_SoundMuted), 0);
}

}  // namespace
