// The "PlayerShop" scene as built for play: its controls by name, the select control out of
// reach while the buy control shows, the rewarded amount, and the way back to the Game scene.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/shop/PlayerHat.h"
#include "game/shop/PlayerShop.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

class PlayerShopSceneTest : public gametest::GameSceneTest {
protected:
    void OpenShop() {
        engine().LoadSceneNow(kPlayerShopBuildIndex);
        Step();
        shop = Find<PlayerShop>();
    }
    void Press(const std::string& name) { Tap(engine::ScreenRectOf(*Object(name)).center()); }
    std::string TextOf(const std::string& name) { return Object(name)->GetComponent<engine::Text>()->text(); }

    PlayerShop* shop = nullptr;
};

TEST_F(PlayerShopSceneTest, TheControlsMoveBuyAndSelectAndTheSelectControlIsCoveredWhileLocked) {
    GameData::gameDataStore().coins = 12;
    OpenShop();
    EXPECT_FALSE(IsActive("ShopLeftButton"));
    EXPECT_FALSE(IsActive("ShopUnlockButton"));
    Press("ShopRightButton");
    ASSERT_EQ(shop->GetCurrent(), 1);
    const PlayerHat& inView = PlayerHat::Of(*shop->GetPlayerHats()[1]);
    const std::string hatId = inView.hatId;  // the scene and its templates go with the select below
    const int price = inView.price;
    ASSERT_LE(price, 12);
    EXPECT_TRUE(IsActive("ShopUnlockButton"));
    EXPECT_EQ(TextOf("PriceLabel"), std::to_string(price));

    // A press on the select control's place reaches the buy control over it.
    Press("ShopSelectButton");
    EXPECT_TRUE(GameData::IsHatUnlocked(hatId));
    EXPECT_EQ(GameData::GetCoins(), 12 - price);
    EXPECT_EQ(TextOf("DiamondCount"), std::to_string(12 - price));
    EXPECT_TRUE(Events("hat_selected").empty());
    EXPECT_FALSE(IsActive("ShopUnlockButton"));

    Press("ShopSelectButton");
    EXPECT_EQ(GameData::GetSelectedHat(), hatId);
    Step(3);
    EXPECT_EQ(engine().activeScene().name, "Game");
}

// The back control and the back key leave the shop for the game with the hat worn as it was,
// whichever hat is in view and even when it was just bought; a purchase gives a pulse.
TEST_F(PlayerShopSceneTest, BackReturnsToTheGameWithTheHatWornUnchanged) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "back control");
        GameData::gameDataStore().coins = 100;
        OpenShop();
        const std::string worn = GameData::GetSelectedHat();
        for (int i = 0; i <= static_cast<int>(key); ++i) Press("ShopRightButton");  // a hat still locked
        ASSERT_TRUE(IsActive("ShopUnlockButton"));
        Press("ShopUnlockButton");
        EXPECT_EQ(Events("vibrate").back()["what"], "purchase");
        if (key) engine::Input::InjectBack();
        else Press("ShopBackButton");
        Step(3);
        EXPECT_EQ(engine().activeScene().name, "Game");
        EXPECT_EQ(GameData::GetSelectedHat(), worn);
        EXPECT_TRUE(Events("hat_selected").empty());
    }
}

TEST_F(PlayerShopSceneTest, TheRewardedControlShowsTheAmountAndTheHatsName) {
    OpenShop();
    // Hidden without a rewarded advertisement; shown, it writes the amount at its first frame.
    ASSERT_FALSE(IsActive("RewardedAdCoinsButton"));
    Object("RewardedAdCoinsButton")->SetActive(true);
    Step();
    EXPECT_EQ(TextOf("Amount"), "20");
    Press("ShopRightButton");
    Step();
    EXPECT_EQ(shop->nameLabel->text(), shop->GetPlayerHats()[1]->name);
}

TEST_F(PlayerShopSceneTest, AShopWithoutTemplateWarnsAndStaysEmpty) {
    std::vector<std::string> warnings;
    int id = engine::Debug::AddLogCallback([&](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Warning) warnings.push_back(text);
    });
    engine::SceneManager::Register("EmptyShop", 61, [] {
        auto* shop = engine::GameObject::Create("PlayerShop")->AddComponent<PlayerShop>();
        shop->rewarededAdCoinsButton = engine::GameObject::Create("RewardedAdCoinsButton");
        shop->cameraHolder = engine::GameObject::Create("CameraHolder");
    });
    engine().LoadSceneNow(61);
    Step(2);
    Find<PlayerShop>()->ChangeCharacter(true);
    engine::Debug::RemoveLogCallback(id);
    EXPECT_EQ(warnings, std::vector<std::string>{"No player prefab"});
}

}  // namespace
