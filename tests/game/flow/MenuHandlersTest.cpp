// The Game scene's menu and rate-us handlers: the store link, the rate-us state kept in memory
// until the record's next save, the records panel, and the way to the hat shop and back.
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/shop/PlayerShop.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

class MenuHandlersTest : public gametest::GameSceneTest {
protected:
    void Press(const std::string& name) { Tap(engine::ScreenRectOf(*Object(name)).center()); }
    void OpenRateUs() {
        Object("RateUsPanel")->SetActive(true);  // nothing in the game shows it (QA does, by script)
        Step();
    }
};

TEST_F(MenuHandlersTest, RateOpensTheStorePageAndRemembersInMemoryOnly) {
    SetSavedLevel(15);
    LoadGame();
    OpenRateUs();
    Press("RateButton");
    EXPECT_FALSE(IsActive("RateUsPanel"));
    EXPECT_TRUE(GameData::GetRateUsRated());
    EXPECT_EQ(GameData::GetRateUsLastLevel(), 15);
    ASSERT_EQ(Events("url").size(), 1u) << "no store app on the desktop: the web page opens";
    EXPECT_EQ(Events("url")[0]["url"], "https://play.google.com/store/apps/details?id=" + engine::Application::identifier());

    GameData::ResetForTests();  // a restart without a save in between
    EXPECT_FALSE(GameData::GetRateUsRated());
    EXPECT_EQ(GameData::GetRateUsLastLevel(), 0);
}

TEST_F(MenuHandlersTest, LaterRemembersTheLevelEachTime) {
    SetSavedLevel(15);
    LoadGame();
    OpenRateUs();
    Press("LaterButton");
    EXPECT_FALSE(IsActive("RateUsPanel"));
    EXPECT_EQ(GameData::GetRateUsLastLevel(), 15);
    EXPECT_FALSE(GameData::GetRateUsRated());
    EXPECT_TRUE(Events("url").empty());

    SetSavedLevel(25);
    OpenRateUs();
    Press("LaterButton");
    EXPECT_EQ(GameData::GetRateUsLastLevel(), 25);
    GameData::SetLevel(26);  // the next save carries it
    GameData::ResetForTests();
    EXPECT_EQ(GameData::GetRateUsLastLevel(), 25);
}

TEST_F(MenuHandlersTest, TheRecordsPanelShowsTheSavedRecordAndCloses) {
    SetSavedLevel(7);
    GameData::SetCoins(12);
    GameData::BuyHat("crown", 0);
    LoadGame();
    EXPECT_FALSE(IsActive("LeaderboardPanel"));
    Press("LeaderboardButton");
    ASSERT_TRUE(IsActive("LeaderboardPanel"));
    EXPECT_EQ(Object("RecordsText")->GetComponent<engine::Text>()->text(),
              "Playing level 7, next 8\nLevels completed 7\nDiamonds 12\nHats owned 1\nSession best height 0.0 m");
    Press("LeaderboardCloseButton");
    EXPECT_FALSE(IsActive("LeaderboardPanel"));
    EXPECT_FALSE(Find<GameManager>()->isGameOver());

    // The session's best height is the highest new best of any attempt of the run.
    Find<GameManager>()->Jumped({0.0f, 12.34f, -1.45f}, 6, 12.0f, 0.0f);
    LoadGame();
    Find<GameManager>()->Jumped({0.0f, 5.0f, -1.45f}, 2, 4.7f, 0.0f);
    Press("LeaderboardButton");
    const std::string records = Object("RecordsText")->GetComponent<engine::Text>()->text();
    EXPECT_EQ(records.substr(records.rfind('\n') + 1), "Session best height 12.3 m");
}

TEST_F(MenuHandlersTest, TheShopEndsTheAttemptAndReturnsToTheSameLevel) {
    SetSavedLevel(4);
    LoadGame();
    Press("ShopButton");
    Step(2);
    ASSERT_EQ(engine().activeScene().name, "PlayerShop");
    Find<PlayerShop>()->Select();
    Step(2);
    ASSERT_EQ(engine().activeScene().name, "Game");
    std::vector<engine::Trace::Fields> built = Events("level_built");
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[1]["level"], 4);  // a fresh attempt at the same level
}

}  // namespace
