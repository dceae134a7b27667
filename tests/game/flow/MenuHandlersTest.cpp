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

// The records control shows the player's own records: the level reached, the best height of any
// attempt, the hats owned out of the catalogue with the free one counted, and
// the diamonds.
TEST_F(MenuHandlersTest, TheRecordsPanelShowsThePlayersOwnRecordsAndCloses) {
    SetSavedLevel(7);
    GameData::SetCoins(12);
    GameData::BuyHat("crown", 0);
    LoadGame();
    EXPECT_FALSE(IsActive("RecordsPanel"));
    EXPECT_EQ(Object("RecordsButton")->GetComponentInChildren<engine::Text>()->text(), "RECORDS");
    Press("RecordsButton");
    ASSERT_TRUE(IsActive("RecordsPanel"));
    EXPECT_EQ(Object("RecordsText")->GetComponent<engine::Text>()->text(),
              "Best level 7\nBest height 0.0 m\nHats owned 2 of 9\nDiamonds 12");
    Press("RecordsCloseButton");
    EXPECT_FALSE(IsActive("RecordsPanel"));
    EXPECT_FALSE(Find<GameManager>()->isGameOver());

    // The best height is the highest new best of any ended attempt, kept in the preference store.
    auto* gm = Find<GameManager>();
    gm->SetTotalHeight(30);
    gm->Jumped({0.0f, 12.34f, -1.45f}, 6, 12.0f, 0.0f);
    gm->EndAttempt(false);
    LoadGame();
    gm = Find<GameManager>();
    gm->SetTotalHeight(30);
    gm->Jumped({0.0f, 5.0f, -1.45f}, 2, 4.7f, 0.0f);
    gm->EndAttempt(false);
    LoadGame();
    Press("RecordsButton");
    const std::string records = Object("RecordsText")->GetComponent<engine::Text>()->text();
    EXPECT_NE(records.find("Best height 12.3 m"), std::string::npos) << records;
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

namespace {
// The diamond counter never shows anything but the saved count as a scene comes in: it is built
// with it, so the first frame drawn (before the scene's controllers start) already reads true.
TEST_F(MenuHandlersTest, TheDiamondCountReadsTheSavedCountFromTheSceneFirstFrame) {
    GameData::SetCoins(17);
    for (int scene : {kGameSceneBuildIndex, kPlayerShopBuildIndex}) {
        SCOPED_TRACE(scene);
        events.clear();
        engine().LoadSceneNow(scene);
        Step(2);
        auto shown = Events("ui_text");
        size_t counted = 0;
        for (auto& line : shown) {
            if (line["object"] != "DiamondCount") continue;
            counted += 1;
            EXPECT_EQ(line["text"], "17");
        }
        EXPECT_GE(counted, 1u);
    }
}
}  // namespace
