// The level generator: the settings it derives from the saved level (the rows of the table, the
// last digit from level 31 on, the special levels, the relief for a level failed often), the built
// tower's contract over many seeds and levels, read from the level_built trace and checked against
// the objects themselves, its colours, and its random draws in their stated order, replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/Template.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/PlaySession.h"
#include "game/level/CameraController.h"
#include "game/scenes/GameTuning.h"
#include "game/level/LevelGenerator.h"
#include "game/level/LevelSettings.h"
#include "game/level/LevelTheme.h"
#include "game/level/Platform.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

constexpr float kSpacing = 2.5f;  // the scene's yOffset
constexpr float kStartHeight = 0.0f;

struct SettingsRow {
    int level;
    int failed;  // failed attempts since the last completed level
    int ads;     // advertisements shown on the installation
    int levelSize, rotationMin, rotationMax, diamondChance, bouncePadChance;
};

std::ostream& operator<<(std::ostream& out, const SettingsRow& row) {
    return out << "level " << row.level << " F=" << row.failed << " A=" << row.ads;
}

class LevelSettingsTest : public ::testing::TestWithParam<SettingsRow> {};

TEST_P(LevelSettingsTest, FollowTheTable) {
    const SettingsRow& row = GetParam();
    LevelSettings settings = LevelSettings::For(row.level, row.failed, row.ads);
    EXPECT_EQ(settings.levelSize, row.levelSize);
    EXPECT_EQ(settings.rotationMin, row.rotationMin);
    EXPECT_EQ(settings.rotationMax, row.rotationMax);
    EXPECT_EQ(settings.diamondChance, row.diamondChance);
    EXPECT_EQ(settings.bouncePadChance, row.bouncePadChance);
}

// level, F, A -> levelSize, rotationMin, rotationMax, diamondChance, bouncePadChance
INSTANTIATE_TEST_SUITE_P(Rows, LevelSettingsTest, ::testing::Values(
    SettingsRow{0, 0, 0, 10, 10, 35, 3, -1},
    SettingsRow{1, 0, 0, 15, 10, 45, 2, -1},
    SettingsRow{4, 0, 0, 30, 10, 45, 2, -1},
    SettingsRow{5, 0, 0, 25, 10, 60, 3, 7},
    SettingsRow{6, 0, 0, 30, 10, 60, 3, 2},
    SettingsRow{7, 0, 0, 35, 10, 60, 3, 7},
    SettingsRow{8, 0, 0, 40, 10, 60, 3, 2},
    SettingsRow{9, 0, 0, 45, 10, 90, 4, 7},
    SettingsRow{10, 0, 0, 50, 10, 90, 2, 1},
    SettingsRow{15, 0, 0, 75, 10, 90, 2, 1},
    SettingsRow{15, 12, 20, 75, 10, 90, 2, 1},  // no relief up to level 15
    SettingsRow{16, 0, 0, 77, 10, 92, 5, 7},
    SettingsRow{17, 12, 20, 79, 10, 94, 5, 7},  // 94 is below the relief's reach
    SettingsRow{18, 0, 0, 81, 10, 96, 7, 4},
    SettingsRow{18, 7, 10, 81, 10, 95, 7, 4},
    SettingsRow{18, 12, 20, 81, 10, 95, 7, 4},
    SettingsRow{20, 0, 0, 85, 10, 100, 2, 1},
    SettingsRow{20, 7, 10, 85, 10, 95, 2, 1},
    SettingsRow{20, 12, 20, 85, 10, 95, 2, 1},
    SettingsRow{22, 0, 0, 89, 10, 104, 7, 4},
    SettingsRow{25, 0, 0, 95, 10, 110, 2, 1},
    SettingsRow{27, 0, 0, 99, 10, 114, 7, 4},
    SettingsRow{30, 0, 0, 105, 10, 120, 5, 7},
    SettingsRow{30, 7, 10, 105, 10, 113, 5, 7},
    SettingsRow{30, 12, 20, 105, 10, 107, 5, 7},
    SettingsRow{30, 12, 19, 105, 10, 113, 5, 7},  // many failures, too few ads: step 1
    SettingsRow{30, 11, 20, 105, 10, 113, 5, 7},
    SettingsRow{30, 6, 100, 105, 10, 120, 5, 7},  // too few failures: no relief
    SettingsRow{30, 7, 9, 105, 10, 120, 5, 7},
    SettingsRow{31, 0, 0, 107, 10, 115, 3, 7},
    SettingsRow{31, 7, 10, 107, 10, 108, 3, 7},
    SettingsRow{31, 12, 20, 107, 10, 100, 3, 7},
    SettingsRow{33, 0, 0, 111, 10, 105, 3, 7},
    SettingsRow{33, 7, 10, 111, 10, 100, 3, 7},
    SettingsRow{33, 12, 20, 111, 10, 100, 3, 7},
    SettingsRow{34, 0, 0, 113, 10, 110, 3, 3},
    SettingsRow{35, 0, 0, 115, 10, 115, 3, 7},
    SettingsRow{36, 0, 0, 117, 10, 120, 3, 5},
    SettingsRow{37, 0, 0, 119, 10, 115, 2, 1},
    SettingsRow{38, 0, 0, 121, 10, 110, 3, 7},
    SettingsRow{39, 0, 0, 123, 10, 115, 3, 7},
    SettingsRow{40, 0, 0, 125, 10, 120, 3, 7},
    SettingsRow{42, 0, 0, 129, 10, 110, 3, 7},
    SettingsRow{47, 0, 0, 139, 10, 115, 2, 1},
    SettingsRow{55, 0, 0, 155, 10, 115, 2, 1},
    SettingsRow{73, 0, 0, 191, 10, 105, 2, 1},
    SettingsRow{88, 0, 0, 221, 10, 110, 2, 1},
    SettingsRow{90, 0, 0, 225, 10, 120, 3, 7},
    SettingsRow{99, 0, 0, 243, 10, 115, 2, 1},
    SettingsRow{100, 0, 0, 245, 10, 130, 3, 7},
    SettingsRow{100, 7, 10, 245, 10, 123, 3, 7},
    SettingsRow{100, 12, 20, 245, 10, 115, 3, 7},
    SettingsRow{101, 0, 0, 247, 10, 115, 3, 7},
    // Saved extremes: a negative level builds the first one; high levels keep growing by two.
    SettingsRow{-1, 0, 0, 10, 10, 35, 3, -1},
    SettingsRow{-2147483647 - 1, 0, 0, 10, 10, 35, 3, -1},
    SettingsRow{1000, 0, 0, 2045, 10, 130, 3, 7},
    SettingsRow{1001, 0, 0, 2047, 10, 115, 3, 7},
    SettingsRow{2507, 12, 20, 5059, 10, 100, 3, 7}));

// The count of storeys for every level up to the bound where a tower would take the game past its
// memory (50,000 storeys), the bound itself for the levels beyond, up to the largest saved level,
// where 2·L+45 would leave the int.
TEST(LevelSizeTest, FollowsTheTableUpToFiftyThousandStoreys) {
    const std::pair<int, int> rows[] = {{0, 10},         {4, 30},          {15, 75},          {16, 77},
                                        {1000, 2045},    {1001, 2047},     {20000, 40045},    {24977, 49999},
                                        {24978, 50000},  {24979, 50000},   {1073741802, 50000},
                                        {2147483647, 50000}};
    for (auto [level, size] : rows) EXPECT_EQ(LevelSettings::LevelSizeOf(level), size) << "level " << level;
}

// The generator builds the saved level's row, eased by the run's failures and the installation's
// ads, over whatever the scene held in the derived settings, and tells the controller its size.
using LevelGeneratorSettingsTest = gametest::GameSceneTest;

TEST_F(LevelGeneratorSettingsTest, BuildsTheSavedLevelsRowWithTheRunsRelief) {
    const SettingsRow rows[] = {{20, 7, 10, 85, 10, 95, 2, 1}, {34, 0, 0, 113, 10, 110, 3, 3}, {31, 12, 20, 107, 10, 100, 3, 7}};
    for (const SettingsRow& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row));
        SetSavedLevel(row.level);
        PlaySession::SetCountsForTests(0, row.failed);
        engine::PlayerPrefs::SetInt("DORV_AdsManager_AdsCount", row.ads);
        events.clear();
        engine().LoadSceneNow(kGameSceneBuildIndex);
        auto* generator = Find<LevelGenerator>();
        generator->rotationMin = generator->rotationMax = generator->diamondChance = generator->bouncePadChance = 77;
        Step();

        auto built = Events("level_built");
        ASSERT_EQ(built.size(), 1u);
        EXPECT_EQ(built[0]["level"], row.level);
        EXPECT_EQ(built[0]["levelSize"], row.levelSize);
        EXPECT_EQ(built[0]["rotationMin"], row.rotationMin);
        EXPECT_EQ(built[0]["rotationMax"], row.rotationMax);
        EXPECT_EQ(built[0]["diamondChance"], row.diamondChance);
        EXPECT_EQ(built[0]["bouncePadChance"], row.bouncePadChance);
        EXPECT_EQ(built[0]["platforms"].size(), static_cast<size_t>(row.levelSize));
        EXPECT_EQ(Find<GameManager>()->GetAttempt().totalHeight, row.levelSize);
    }
}

// The relief lasts only until the next completed level clears the failure count.
using LevelReliefTest = gametest::GameSceneTest;

TEST_F(LevelReliefTest, EndsWithTheNextCompletedLevel) {
    SetSavedLevel(29);
    PlaySession::SetCountsForTests(0, 12);
    engine::PlayerPrefs::SetInt("DORV_AdsManager_AdsCount", 20);
    LoadGame();
    auto* player = Object("Player");
    player->transform().SetPosition({0.0f, Object("FinishLine")->transform().position().y + 1.0f, -1.45f});
    StepSeconds(2.4f);  // the prompt, up long enough for a tap
    Tap(OpenPoint());
    Step();

    auto built = Events("level_built");
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0]["rotationMax"], 2 * 29 + 60 - 13);
    EXPECT_EQ(built[1]["level"], 30);
    EXPECT_EQ(built[1]["rotationMax"], 120);
}

// The signed turn from one angle to another, in [-180, 180).
float TurnBetween(float from, float to) { return std::fmod(to - from + 540.0f, 360.0f) - 180.0f; }

struct TowerCase {
    int level;
    uint64_t seed;
};

std::ostream& operator<<(std::ostream& out, const TowerCase& c) {
    return out << "level " << c.level << ", seed " << c.seed;
}

class TowerContractTest : public gametest::GameSceneTest, public ::testing::WithParamInterface<TowerCase> {};

TEST_P(TowerContractTest, HoldsForTheBuiltTower) {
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
    ASSERT_EQ(static_cast<int>(platforms.size()), size);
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
        if (i >= size - 3 || padChance < 0) {
            EXPECT_FALSE(pad);
        }
        if (i > 0) {
            EXPECT_FALSE(diamond && platforms[static_cast<size_t>(i - 1)]["diamond"].get<bool>());
        }
        if (padChance == 1 && i > 0 && i < size - 3) {
            EXPECT_EQ(pad, !diamond);
        }
        if (i == 0) continue;
        float turn = std::abs(TurnBetween(platforms[static_cast<size_t>(i - 1)]["turn"], p["turn"]));
        if (i == 1) {
            EXPECT_NEAR(turn, 40.0f, 1e-3f);
        } else {
            EXPECT_NEAR(turn, std::round(turn), 1e-3f);
            EXPECT_GE(std::lround(turn), rotationMin);
            EXPECT_LE(std::lround(turn), rotationMax - 1);
        }
    }

    // The trace says what the objects are: every platform sits on the holder, under the pole's top,
    // and its pieces (made here for all, as the climbing body would) show what was decided.
    auto* generator = Find<LevelGenerator>();
    std::vector<Platform*> objects = engine().FindObjectsOfType<Platform>(true);
    ASSERT_EQ(static_cast<int>(objects.size()), size);
    for (Platform* platform : objects) platform->MakePieces();
    for (Platform* platform : objects) {
        const auto& p = platforms[static_cast<size_t>(platform->platformIndex)];
        EXPECT_EQ(platform->transform().parent(), &generator->parent->transform());
        EXPECT_FLOAT_EQ(platform->transform().position().y, p["y"].get<float>());
        EXPECT_EQ(platform->hasBouncePad, p["bouncePad"].get<bool>());
        EXPECT_EQ(platform->bouncePad->activeSelf(), platform->hasBouncePad);
        EXPECT_EQ(platform->diamondHolder->activeSelf(), p["diamond"].get<bool>());
        EXPECT_EQ(platform->circleImage->material().color() == engine::Colors::red, platform->hasBouncePad);
        EXPECT_EQ(platform->transform().localScale, generator->platform->prototype().transform().localScale);
    }
    // The finish line joins the holder too, so it turns with the tower; the pole only grows.
    EXPECT_EQ(generator->finishLine->transform().parent(), &generator->parent->transform());
    EXPECT_FLOAT_EQ(generator->finishLine->transform().position().y, tower["finishY"].get<float>());
    const glm::vec3 poleScale = generator->pole->transform().localScale;
    EXPECT_EQ(poleScale, glm::vec3(1.0f, tower["finishY"].get<float>(), 1.0f));
}

std::vector<TowerCase> Cases() {
    std::vector<TowerCase> cases;
    for (int level : {0, 1, 4, 5, 6, 10, 15, 18, 20, 25, 34, 37, 64, 100}) {
        for (uint64_t seed : {1u, 2u, 3u, 17u, 99u}) cases.push_back({level, seed});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LevelsAndSeeds, TowerContractTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) + "Seed" +
                                    std::to_string(info.param.seed);
                         });

// Every storey stands from the start with what it carries decided; its pieces (looks, collider)
// are made for the storeys within reach of the body and the camera, and for the ones above as the
// view climbs, showing what was decided for them. A listener of the tower's line alone does not
// get its thousands of platforms.
using TowerPiecesTest = gametest::GameSceneTest;

TEST_F(TowerPiecesTest, AreMadeAsTheViewClimbsAndShowWhatWasDecided) {
    SetSavedLevel(100);
    LoadGame(7);
    EXPECT_EQ(Events("level_built").at(0)["platforms"].size(), 245u);  // a reader of every line has them
    StopCapture();
    std::vector<engine::Trace::Fields> towers;
    int counter = engine::Trace::AddListener({"level_built"}, [&](const engine::Trace::Fields& line) { towers.push_back(line); });
    LoadGame(7);
    engine::Trace::RemoveListener(counter);
    ASSERT_EQ(towers.size(), 1u);
    EXPECT_EQ(towers[0]["levelSize"], 245);
    EXPECT_FALSE(towers[0].contains("platforms"));

    auto* generator = Find<LevelGenerator>();
    std::vector<Platform*> storeys = engine().FindObjectsOfType<Platform>(true);
    ASSERT_EQ(storeys.size(), 245u);
    engine::Transform& rig = Find<CameraController>()->transform();
    // Every storey within reach has its pieces, and a batch more above it, none above that.
    auto expectPiecesUpTo = [&](float top) {
        int made = 0, batch = 0;
        for (Platform* storey : storeys) {
            float y = storey->transform().position().y;
            SCOPED_TRACE("storey at " + std::to_string(y) + ", reach up to " + std::to_string(top));
            if (y <= top) {
                EXPECT_TRUE(storey->hasPieces());
            } else if (y > top + generator->pieceBatch) {
                EXPECT_FALSE(storey->hasPieces());
            }
            batch += y > top && storey->hasPieces();
            if (!storey->hasPieces()) continue;
            ++made;
            EXPECT_EQ(storey->diamondHolder->activeSelf(), storey->HasDiamond());
            EXPECT_EQ(storey->bouncePad->activeSelf(), storey->hasBouncePad);
            const LevelTheme* theme = generator->levelThemes[static_cast<size_t>(generator->GetSelectedLevelTheme())];
            EXPECT_EQ(storey->connectionPart->material().color(), theme->platformConnectionPartColor);
            EXPECT_NE(storey->transform().Find("Collider"), nullptr);
        }
        EXPECT_GT(made, 0);
        EXPECT_GE(batch, 4);  // 20 units of storeys 2.5 apart, less the part of a storey below the reach
    };
    auto viewHeight = [&] {
        float body = Find<GameManager>()->player->transform().position().y;
        return std::max(body, engine::Camera::main()->transform().position().y);
    };
    expectPiecesUpTo(viewHeight() + generator->pieceReach);
    EXPECT_LT(viewHeight() + generator->pieceReach, 200.0f);

    Find<CameraController>()->SetEnabled(false);  // the test lifts the view itself
    rig.localPosition.y = 300.0f;
    Step();
    expectPiecesUpTo(viewHeight() + generator->pieceReach);
}

// The tower wears the chosen theme: the pole its pole colour, every platform's connection part its
// connection colour; and the sky is one of the candidate colours. Over a few seeds every theme
// comes up, so the choice is drawn, not fixed.
using TowerColoursTest = gametest::GameSceneTest;

TEST_F(TowerColoursTest, ThePoleAndEveryPlatformWearTheChosenTheme) {
    std::set<int> chosen;
    for (uint64_t seed = 1; seed <= 24 && chosen.size() < std::size(GameTuning::kThemes); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        LoadGame(seed);
        auto* generator = Find<LevelGenerator>();
        int theme = generator->GetSelectedLevelTheme();
        chosen.insert(theme);
        ASSERT_GE(theme, 0);
        ASSERT_LT(theme, static_cast<int>(generator->levelThemes.size()));
        const LevelTheme* wears = generator->levelThemes[static_cast<size_t>(theme)];
        EXPECT_EQ(generator->pole->GetComponent<engine::MeshRenderer>()->material().color(), wears->poleColor);
        for (Platform* platform : engine().FindObjectsOfType<Platform>(true)) {
            platform->MakePieces();  // a storey coloured before its pieces are made wears it too
            EXPECT_EQ(platform->connectionPart->material().color(), wears->platformConnectionPartColor);
            // Turned about the tower's axis only: every platform lies flat.
            const glm::vec3 up = platform->transform().localRotation * glm::vec3(0.0f, 1.0f, 0.0f);
            EXPECT_NEAR(up.y, 1.0f, 1e-5f);
        }
        const auto& skies = generator->backgroundColors;
        EXPECT_NE(std::find(skies.begin(), skies.end(), engine::Camera::main()->backgroundColor), skies.end());
    }
    EXPECT_EQ(chosen.size(), std::size(GameTuning::kThemes));
}

// The tower is built in the holder's own frame: a holder that stands turned, raised and scaled
// before the first frame carries platforms and finish line at the same local places, turns and
// scales as a holder at rest would.
using TowerFrameTest = gametest::GameSceneTest;

TEST_F(TowerFrameTest, IsBuiltInTheHoldersOwnFrame) {
    SetSavedLevel(3);
    engine::Random::InitState(5);
    engine().LoadSceneNow(kGameSceneBuildIndex);
    auto* generator = Find<LevelGenerator>();
    engine::Transform& holder = generator->parent->transform();
    holder.SetEulerAngles({0.0f, 70.0f, 0.0f});
    holder.localPosition = {0.0f, 4.0f, 0.0f};
    holder.localScale = glm::vec3(2.0f);
    Step();
    auto built = Events("level_built");
    const auto& platforms = built.at(0)["platforms"];
    const glm::vec3 templateScale = generator->platform->prototype().transform().localScale;
    for (Platform* platform : engine().FindObjectsOfType<Platform>(true)) {
        const engine::Transform& t = platform->transform();
        SCOPED_TRACE("platform " + std::to_string(platform->platformIndex));
        const float y = kStartHeight + static_cast<float>(platform->platformIndex) * kSpacing;
        EXPECT_LT(glm::length(t.localPosition - glm::vec3(0.0f, y, 0.0f)), 1e-4f);
        EXPECT_NEAR(t.localEulerAngles().y, platforms[static_cast<size_t>(platform->platformIndex)]["turn"].get<float>(), 1e-3f);
        EXPECT_LT(glm::length(t.localScale - templateScale), 1e-5f);
    }
    const float top = kStartHeight + static_cast<float>(platforms.size()) * kSpacing;
    EXPECT_LT(glm::length(generator->finishLine->transform().localPosition - glm::vec3(0.0f, top, 0.0f)), 1e-4f);
}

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
        bool diamond = i != 0 && !belowHasDiamond && engine::Random::Range(0, 3) == 0;
        bool pad = false;
        if (!diamond) pad = engine::Random::Range(0, 2) == 0 && i != 0 && i < 40 - 3;
        EXPECT_EQ(p["diamond"].get<bool>(), diamond);
        EXPECT_EQ(p["bouncePad"].get<bool>(), pad);
        EXPECT_NEAR(TurnBetween(angle, p["turn"]), 0.0f, 1e-3f);
        int drawn = engine::Random::Range(10, 60);
        int direction = engine::Random::Range(0, 2);
        int turn = i == 0 ? 40 : drawn;
        angle += direction == 0 ? -static_cast<float>(turn) : static_cast<float>(turn);
        belowHasDiamond = diamond;
    }
}

}  // namespace
