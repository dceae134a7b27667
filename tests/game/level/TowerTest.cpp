// The built tower's contract over many seeds and levels, read from the level_built trace and
// checked against the objects themselves; and the random draws in their stated order, replayed.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "game/scenes/GameTuning.h"
#include "game/level/LevelGenerator.h"
#include "game/level/Platform.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

constexpr float kSpacing = 2.5f;  // the scene's yOffset
constexpr float kStartHeight = 0.0f;

// The signed turn from one angle to another, in [-180, 180).
float TurnBetween(float from, float to) { return std::fmod(to - from + 540.0f, 360.0f) - 180.0f; }

// One parameter of the suite: the level decides the tower's size and chances, the seed decides the
// draws within them.
struct TowerCase {
    int level;
    uint64_t seed;
};

// GoogleTest prints the parameter through this operator, so a failing run names its level and
// seed.
std::ostream& operator<<(std::ostream& out, const TowerCase& c) {
    return out << "level " << c.level << ", seed " << c.seed;
}

class TowerContractTest : public gametest::GameSceneTest, public ::testing::WithParamInterface<TowerCase> {};

// Loads one tower per case and checks its trace entry from the bottom platform up, then compares
// the live objects with that same entry.
TEST_P(TowerContractTest, HoldsForTheBuiltTower) {
    // The level is saved before the load because the tower is built while the game loads.
    SetSavedLevel(GetParam().level);
    LoadGame(GetParam().seed);
    auto built = Events("level_built");
    ASSERT_EQ(built.size(), 1u);
    const auto& tower = built[0];
    const auto& platforms = tower["platforms"];
    int size = tower["levelSize"];
    int rotationMin = tower["rotationMin"];
    int rotationMax = tower["rotationMax"];
    int padChance = tower["bouncePadChance"];
    // Fatal on a mismatch, since the loop below indexes the array up to size.
    ASSERT_EQ(static_cast<int>(platforms.size()), size);
    // The finish sits one spacing above the last platform: with 40 platforms the last is at 97.5
    // and the finish at 100.
    EXPECT_FLOAT_EQ(tower["finishY"].get<float>(), kStartHeight + static_cast<float>(size) * kSpacing);
    EXPECT_NEAR(platforms[0]["turn"].get<float>(), 180.0f, 1e-3f);

    for (int i = 0; i < size; ++i) {
        const auto& p = platforms[static_cast<size_t>(i)];
        SCOPED_TRACE("platform " + std::to_string(i));
        EXPECT_EQ(p["index"], i);
        EXPECT_FLOAT_EQ(p["y"].get<float>(), kStartHeight + static_cast<float>(i) * kSpacing);
        bool diamond = p["diamond"];
        bool pad = p["bouncePad"];
        EXPECT_FALSE(diamond && pad);
        if (i == 0) {
            EXPECT_FALSE(diamond || pad);
        }
        // The top three platforms carry no pad, and a negative chance turns pads off for the whole
        // tower.
        if (i >= size - 3 || padChance < 0) {
            EXPECT_FALSE(pad);
        }
        if (i > 0) {
            EXPECT_FALSE(diamond && platforms[static_cast<size_t>(i - 1)]["diamond"].get<bool>());
        }
        // A chance of 1 in 1 leaves nothing to luck, so each eligible platform has either a
        // diamond or a pad.
        if (padChance == 1 && i > 0 && i < size - 3) {
            EXPECT_EQ(pad, !diamond);
        }
        if (i == 0) continue;
        // The difference is wrapped so that a turn across zero stays small: from 350 to 30 gives
        // fmod(220, 360) - 180 = 40, not -320.
        float turn = std::abs(TurnBetween(platforms[static_cast<size_t>(i - 1)]["turn"], p["turn"]));
        if (i == 1) {
            EXPECT_NEAR(turn, 40.0f, 1e-3f);
        } else {
            // Turns are whole degrees, and rotationMax is exclusive: a range of 10 to 60 allows 10
            // to 59.
            EXPECT_NEAR(turn, std::round(turn), 1e-3f);
            EXPECT_GE(std::lround(turn), rotationMin);
            EXPECT_LE(std::lround(turn), rotationMax - 1);
        }
    }

    // The trace says what the objects are: every platform sits on the holder, under the pole's top.
    auto* generator = Find<LevelGenerator>();
    std::vector<Platform*> objects = engine().FindObjectsOfType<Platform>(true);
    ASSERT_EQ(static_cast<int>(objects.size()), size);
    for (Platform* platform : objects) {
        // Looked up by the platform's own index, so the order in which the objects are found
        // doesn't matter.
        const auto& p = platforms[static_cast<size_t>(platform->platformIndex)];
        EXPECT_EQ(platform->transform().parent(), &generator->parent->transform());
        EXPECT_FLOAT_EQ(platform->transform().position().y, p["y"].get<float>());
        EXPECT_EQ(platform->hasBouncePad, p["bouncePad"].get<bool>());
        EXPECT_EQ(platform->bouncePad->activeSelf(), platform->hasBouncePad);
    }
    EXPECT_FLOAT_EQ(generator->pole->transform().localScale.y, tower["finishY"].get<float>());
}

// Fourteen levels with five seeds each make 70 towers.
std::vector<TowerCase> Cases() {
    std::vector<TowerCase> cases;
    for (int level : {0, 1, 4, 5, 6, 10, 15, 18, 20, 25, 34, 37, 64, 100}) {
        for (uint64_t seed : {1u, 2u, 3u, 17u, 99u}) cases.push_back({level, seed});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LevelsAndSeeds, TowerContractTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // printed form with its comma and spaces can't serve here.
                             return "Level" + std::to_string(info.param.level) + "Seed" +
                                    std::to_string(info.param.seed);
                         });

// Replaying the draws with the same seed in the stated order gives the same tower: the
// background, the theme, then per platform the diamond (when allowed), the bounce pad (for every
// platform without a diamond), the turn and its direction.
using TowerDrawOrderTest = gametest::GameSceneTest;

TEST_F(TowerDrawOrderTest, FollowsTheStatedOrder) {
    SetSavedLevel(8);  // 40 platforms, bounce pads 1 in 2, diamonds 1 in 3, turns 10 to 59
    LoadGame(42);
    auto built = Events("level_built");
    const auto& platforms = built.at(0)["platforms"];
    ASSERT_EQ(platforms.size(), 40u);

    // Puts the generator back to the state the load started from; from here each call must match
    // one draw of the build, in number and order.
    engine::Random::InitState(42);
    int colour = engine::Random::Range(0, static_cast<int>(std::size(GameTuning::kBackgroundColors)));
    int theme = engine::Random::Range(0, static_cast<int>(std::size(GameTuning::kThemes)));
    EXPECT_EQ(engine::Camera::main()->backgroundColor, GameTuning::kBackgroundColors[colour]);
    EXPECT_EQ(Find<LevelGenerator>()->GetSelectedLevelTheme(), theme);

    float angle = 180.0f;
    bool belowHasDiamond = false;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE("platform " + std::to_string(i));
        const auto& p = platforms[static_cast<size_t>(i)];
        // The short circuit matters: platform 0 and a platform above a diamond use up no diamond
        // draw.
        bool diamond = i != 0 && !belowHasDiamond && engine::Random::Range(0, 3) == 0;
        bool pad = false;
        // Here the draw comes first, so platform 0 and platforms 37 to 39 use one up even though
        // their result is dropped.
        if (!diamond) pad = engine::Random::Range(0, 2) == 0 && i != 0 && i < 40 - 3;
        EXPECT_EQ(p["diamond"].get<bool>(), diamond);
        EXPECT_EQ(p["bouncePad"].get<bool>(), pad);
        // Compared as a wrapped difference, so a running angle of -140 matches a traced turn of
        // 220.
        EXPECT_NEAR(TurnBetween(angle, p["turn"]), 0.0f, 1e-3f);
        // Platform 0 draws a turn too, but the step to platform 1 is fixed at 40 degrees; only its
        // direction is random.
        int drawn = engine::Random::Range(10, 60);
        int direction = engine::Random::Range(0, 2);
        int turn = i == 0 ? 40 : drawn;
        angle += direction == 0 ? -static_cast<float>(turn) : static_cast<float>(turn);
        belowHasDiamond = diamond;
    }
}

}  // namespace
