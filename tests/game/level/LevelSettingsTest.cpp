// The level settings, read from the built tower's trace: the rows of the table, the last digit
// of the levels from 31 on, the six special levels, and the relief for a level failed often.
#include <gtest/gtest.h>

#include "engine/device/PlayerPrefs.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

struct SettingsRow {
    int level;
    int failed;  // failed attempts since the last completed level
    int ads;     // advertisements shown on the installation
    int levelSize, rotationMin, rotationMax, diamondChance, bouncePadChance;
};

std::ostream& operator<<(std::ostream& out, const SettingsRow& row) {
    return out << "level " << row.level << " F=" << row.failed << " A=" << row.ads;
}

class LevelSettingsTest : public gametest::GameSceneTest, public ::testing::WithParamInterface<SettingsRow> {};

TEST_P(LevelSettingsTest, FollowTheTable) {
    const SettingsRow& row = GetParam();
    SetSavedLevel(row.level);
    GameManager::SetSessionCountsForTests(0, row.failed);
    if (row.ads > 0) engine::PlayerPrefs::SetInt("DORV_AdsManager_AdsCount", row.ads);
    LoadGame();

    auto built = Events("level_built");
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0]["level"], row.level);
    EXPECT_EQ(built[0]["levelSize"], row.levelSize);
    EXPECT_EQ(built[0]["rotationMin"], row.rotationMin);
    EXPECT_EQ(built[0]["rotationMax"], row.rotationMax);
    EXPECT_EQ(built[0]["diamondChance"], row.diamondChance);
    EXPECT_EQ(built[0]["bouncePadChance"], row.bouncePadChance);
    EXPECT_EQ(built[0]["platforms"].size(), static_cast<size_t>(row.levelSize));
    EXPECT_EQ(Find<GameManager>()->totalHeight, row.levelSize);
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
    // Saved extremes: a negative level builds the first one, the tower stops growing at level 1000.
    SettingsRow{-1, 0, 0, 10, 10, 35, 3, -1},
    SettingsRow{-2147483647 - 1, 0, 0, 10, 10, 35, 3, -1},
    SettingsRow{1000, 0, 0, 2045, 10, 130, 3, 7},
    SettingsRow{2147483647, 12, 20, 2045, 10, 100, 3, 7}));

// The relief lasts only until the next completed level clears the failure count.
using LevelReliefTest = gametest::GameSceneTest;

TEST_F(LevelReliefTest, EndsWithTheNextCompletedLevel) {
    SetSavedLevel(29);
    GameManager::SetSessionCountsForTests(0, 12);
    engine::PlayerPrefs::SetInt("DORV_AdsManager_AdsCount", 20);
    LoadGame();
    auto* player = Object("Player");
    player->transform().SetPosition({0.0f, Object("FinishLine")->transform().position().y + 1.0f, -1.45f});
    StepSeconds(2.1f);
    Tap(OpenPoint());
    Step();

    auto built = Events("level_built");
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0]["rotationMax"], 2 * 29 + 60 - 13);
    EXPECT_EQ(built[1]["level"], 30);
    EXPECT_EQ(built[1]["rotationMax"], 120);
}

}  // namespace
