// The "PlayerShop" scene as built for play: its controls by name, the select control out of
// reach while the buy control shows, the rewarded amount, and the way back to the Game scene.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/scenes/LevelPieces.h"
#include "game/shop/PlayerHat.h"
#include "game/shop/PlayerOutFit.h"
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
    GameData::SetCoins(12);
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

// Neither a missing body template nor an empty catalogue may bring the shop down: each warns
// once and leaves a shop whose controls do nothing.
TEST_F(PlayerShopSceneTest, AShopWithoutTemplateOrHatsWarnsAndStaysEmpty) {
    struct Case {
        const char* name;
        bool withTemplate;
        const char* warning;
    };
    const Case cases[] = {
        {"no template", false, "No player prefab"},
        {"an empty catalogue", true, "No hats in the catalogue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> warnings;
        int id = engine::Debug::AddLogCallback([&](const std::string& text, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Warning) warnings.push_back(text);
        });
        engine::SceneManager::Register("EmptyShop", 61, [withTemplate = c.withTemplate] {
            engine::Scene& scene = engine::SceneManager::GetActiveScene();
            auto* shop = engine::GameObject::Create("PlayerShop")->AddComponent<PlayerShop>();
            shop->rewarededAdCoinsButton = engine::GameObject::Create("RewardedAdCoinsButton");
            shop->cameraHolder = engine::GameObject::Create("CameraHolder");
            if (withTemplate)
                shop->playerPrefab =
                    scene.AddTemplate(std::make_unique<engine::Template>("Player", [] { return BuildPlayerBody({}); }));
        });
        engine().LoadSceneNow(61);
        Step(2);
        auto* shop = Find<PlayerShop>();
        shop->ChangeCharacter(true);
        shop->Unlock();
        shop->Select();
        Step(2);
        engine::Debug::RemoveLogCallback(id);
        EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
        EXPECT_TRUE(engine().FindObjectsOfType<PlayerOutFit>(true).empty());
        EXPECT_EQ(engine().activeScene().name, "EmptyShop");
    }
}

}  // namespace
