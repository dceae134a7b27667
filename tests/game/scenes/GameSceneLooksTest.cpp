// The Game scene's presentation parts on the real scene: the egg's shadow lies on the platform
// under it, the floating plus carries the platforms a bounce climbed, a fall cracks the egg and
// brings the card with how far the climb got, and the sound switch is remembered.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <glm/trigonometric.hpp>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/SoundToggle.h"
#include "game/level/BlobShadow.h"
#include "game/level/FailureFeedback.h"
#include "game/level/Platform.h"
#include "game/level/PlusNumber.h"
#include "game/level/SwipeHint.h"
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

TEST_F(GameSceneLooksTest, PlusShowsThePlatformsEachNewBestClimbed) {
    LoadGame();
    engine::GameObject& controller = *engine::GameObject::Create("Controller");
    // From the start (best 0): the first platform counts one; then the gains between bests.
    const std::pair<int, int> bests[] = {{0, 1}, {1, 1}, {3, 2}, {4, 1}, {4, 1}, {10, 6}};
    for (auto [best, gain] : bests) EXPECT_EQ(PlusNumber::ClimbGain(best, controller), gain) << best;
}

TEST_F(GameSceneLooksTest, AFallCracksTheEggAndTheCardSaysHowFarTheClimbGot) {
    SetSavedLevel(1);
    LoadGame();
    AutoplayBot::Instance().SetMode(AutoplayBot::Mode::Win);
    for (int i = 0; i < 60 * 20 && Find<GameManager>()->GetLastPlatformIndex() < 4; ++i) {
        AutoplayBot::Instance().BeforeFrame();
        Step();
    }
    AutoplayBot::Instance().SetMode(AutoplayBot::Mode::Off);
    int climbed = Find<GameManager>()->GetLastPlatformIndex();
    ASSERT_GE(climbed, 4);
    Object("LevelHolder")->transform().SetEulerAngles({0.0f, 0.0f, 0.0f});  // nothing under the egg
    auto* feedback = Find<FailureFeedback>();
    EXPECT_FALSE(feedback->broke());
    StepSeconds(3.0f);
    ASSERT_TRUE(Find<GameManager>()->isGameOver());
    EXPECT_TRUE(feedback->broke());
    EXPECT_EQ(Object("EggCrack")->GetComponent<engine::AudioSource>()->playCount(), 1);
    ASSERT_TRUE(IsActive("TapToRestart"));
    EXPECT_TRUE(feedback->cardShown());
    int total = Find<GameManager>()->totalHeight;
    EXPECT_EQ(TextOf("FailurePercent")->text(), std::to_string(static_cast<int>(std::lround(100.0 * climbed / total))) + "%");
    EXPECT_EQ(TextOf("FailurePlatforms")->text(), std::to_string(climbed) + " OF " + std::to_string(total) + " PLATFORMS");
    EXPECT_EQ(TextOf("FailureTitle")->text(), FailureFeedback::Verdict(static_cast<int>(std::lround(100.0 * climbed / total))));
    EXPECT_FALSE(IsActive("StartButtons"));
    EXPECT_FALSE(IsActive("PrivacyButton"));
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
    press("LeaderboardButton");
    press("LeaderboardCloseButton");
    press("SoundButton");  // its click sounds, then the sound goes off
    press("LeaderboardButton");
    press("LeaderboardCloseButton");
    press("SoundButton");  // silent click, then the sound comes back
    EXPECT_EQ(clicks("LeaderboardButton"), (std::vector<bool>{false, true}));
    EXPECT_EQ(clicks("LeaderboardCloseButton"), (std::vector<bool>{false, true}));
    EXPECT_EQ(clicks("SoundButton"), (std::vector<bool>{false, true}));
    std::vector<std::string> heard;
    for (const std::string& name : device.heard)
        if (name != "JumpAudio") heard.push_back(name);  // the egg bounces meanwhile
    EXPECT_EQ(heard, (std::vector<std::string>{"LeaderboardButton", "LeaderboardCloseButton", "SoundButton"}));
    engine::AudioSource::SetBackend(nullptr);
}

TEST_F(GameSceneLooksTest, TheSoundSwitchIsRememberedAcrossStarts) {
    LoadGame();
    EXPECT_FALSE(engine::AudioSource::muted());
    ASSERT_TRUE(IsActive("SoundButton"));
    Tap(engine::ScreenRectOf(*Object("SoundButton")).center());
    EXPECT_TRUE(engine::AudioSource::muted());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(SoundToggle::k_SoundMuted), 1);

    // A new start of the app: the stored choice comes back before anything sounds.
    engine::AudioSource::SetMuted(false);
    engine::PlayerPrefs::Reload();
    LoadGame();
    EXPECT_TRUE(engine::AudioSource::muted());
    Tap(engine::ScreenRectOf(*Object("SoundButton")).center());
    EXPECT_FALSE(engine::AudioSource::muted());
    engine::PlayerPrefs::Reload();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(SoundToggle::k_SoundMuted), 0);
}

TEST(SwipeHint, TheHandAppearsDragsAcrossAndFades) {
    SwipeHint hint;
    hint.distance = 200.0f;
    hint.period = 2.0f;
    EXPECT_FLOAT_EQ(hint.PoseAt(0.0f).alpha, 0.0f);
    EXPECT_FLOAT_EQ(hint.PoseAt(0.3f).x, 100.0f);
    EXPECT_FLOAT_EQ(hint.PoseAt(0.3f).alpha, 1.0f);
    EXPECT_FLOAT_EQ(hint.PoseAt(1.2f).x, -100.0f);
    EXPECT_GT(hint.PoseAt(0.75f).x, hint.PoseAt(0.9f).x);  // moving left mid-swipe
    EXPECT_FLOAT_EQ(hint.PoseAt(1.8f).alpha, 0.0f);
    EXPECT_FLOAT_EQ(hint.PoseAt(2.3f).x, hint.PoseAt(0.3f).x);  // and again
}

}  // namespace
