// The Game scene's layout and tuning, with the real physics: a platform turned to 180 degrees
// in all lies under the body; a bounce clears the next platform but not the one after, a bounce
// pad the second but not the third; taps in the middle of the screen miss every control.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/EventSystem.h"
#include "game/level/Platform.h"
#include "game/level/Player.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

constexpr float kSpacing = 2.5f;
constexpr float kPlatformHalfThickness = 0.15f;

class GameSceneLayoutTest : public gametest::GameSceneTest {
protected:
    Platform* PlatformAt(int index) {
        for (Platform* p : engine().FindObjectsOfType<Platform>(true)) {
            if (p->platformIndex == index) return p;
        }
        return nullptr;
    }
    // Turns the tower so that `platform` is at 180 degrees in all, and drops the body from rest
    // one unit above it.
    void DropOnto(Platform* platform) {
        float turn = platform->transform().localEulerAngles().y;
        Object("LevelHolder")->transform().SetEulerAngles({0.0f, 180.0f - turn, 0.0f});
        Player* player = Find<Player>();
        player->rb->SetKinematic(true);
        glm::vec3 at = player->transform().position();
        player->transform().SetPosition({at.x, platform->transform().position().y + 1.0f, at.z});
        Step();
        player->rb->SetKinematic(false);
    }
    // Steps until the next landing; its platform index, or -1 when none came within `seconds`.
    int NextLanding(float seconds) {
        size_t before = Events("landing").size();
        for (int i = 0; i < static_cast<int>(seconds / gametest::kFrame); ++i) {
            Step();
            auto landings = Events("landing");
            if (landings.size() > before) return landings.back()["platformIndex"];
        }
        return -1;
    }
    // The body's highest point over the rest of its rise.
    float Apex() {
        engine::GameObject* body = Object("Player");
        float highest = body->transform().position().y;
        for (int i = 0; i < 240; ++i) {
            Step();
            float y = body->transform().position().y;
            if (y < highest) break;
            highest = y;
        }
        return highest;
    }
    float BodyRadius() { return Object("Player")->GetComponent<engine::SphereCollider>()->radius; }
};

TEST_F(GameSceneLayoutTest, APlatformTurnedTo180DegreesInAllIsUnderTheBody) {
    SetSavedLevel(12);
    LoadGame(7);
    for (int index : {3, 11, 26, 40}) {
        Platform* platform = PlatformAt(index);
        ASSERT_NE(platform, nullptr);
        DropOnto(platform);
        EXPECT_EQ(NextLanding(1.0f), index);
    }
}

struct BounceCase {
    int level;        // 0: no bounce pads; 10: a pad on every eligible platform without a diamond
    bool onPad;
    int clears;       // platforms above the landing one that the body's bottom rises above
};

std::ostream& operator<<(std::ostream& out, const BounceCase& c) {
    return out << "level " << c.level << (c.onPad ? ", on a bounce pad" : ", plain platform");
}

class BounceHeightTest : public GameSceneLayoutTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(BounceHeightTest, RisesAboveTheRightNumberOfPlatformsWithRoomToSpare) {
    SetSavedLevel(GetParam().level);
    LoadGame(3);
    Platform* platform = nullptr;
    for (int i = 1; i < 6 && !platform; ++i) {
        Platform* p = PlatformAt(i);
        if (p->hasBouncePad == GetParam().onPad) platform = p;
    }
    ASSERT_NE(platform, nullptr);
    DropOnto(platform);
    ASSERT_EQ(NextLanding(1.0f), platform->platformIndex);
    float bottom = Apex() - BodyRadius();
    float y = platform->transform().position().y;
    float cleared = y + static_cast<float>(GetParam().clears) * kSpacing + kPlatformHalfThickness;
    float notReached = y + static_cast<float>(GetParam().clears + 1) * kSpacing + kPlatformHalfThickness;
    EXPECT_GT(bottom - cleared, 0.5f);
    EXPECT_GT(notReached - bottom, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Bounces, BounceHeightTest,
                         ::testing::Values(BounceCase{0, false, 1}, BounceCase{10, true, 2}));

// The middle band of the screen, where the bot swipes and taps and where "tap to restart" is
// shown, is free of controls before play, during play and after a failure.
TEST_F(GameSceneLayoutTest, TheMiddleOfTheScreenIsFreeOfControls) {
    LoadGame();
    auto freeAt = [](glm::vec2 point) {
        engine::Input::InjectPointerMove(point);
        engine::Input::BeginFrame();
        return !engine::EventSystem::IsPointerOverGameObject();
    };
    auto checkBand = [&](const char* when) {
        for (float x : {200.0f, 540.0f, 880.0f}) {
            for (float y : {900.0f, 1150.0f, 1300.0f, 1440.0f}) EXPECT_TRUE(freeAt({x, y})) << when << " " << x << "," << y;
        }
    };
    checkBand("title");
    Find<GameManager>()->HideTitle();
    checkBand("play");
    Find<Player>()->rb->SetKinematic(true);
    Object("Player")->transform().SetPosition({0.0f, -10.0f, -1.45f});
    Step();
    ASSERT_TRUE(IsActive("TapToRestart"));
    checkBand("failed");
}

}  // namespace
