// The "PlayerShop" scene as built for play: its controls by name, the select control out of
// reach while the buy control shows, the rewarded amount, and the way back to the Game scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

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
    std::string SelectLabel() { return Object("ShopSelectButton")->GetComponentInChildren<engine::Text>()->text(); }

    PlayerShop* shop = nullptr;
};

TEST_F(PlayerShopSceneTest, TheControlsMoveBuyAndSelectAndTheSelectControlIsCoveredWhileLocked) {
    GameData::SetCoins(12);
    OpenShop();
    EXPECT_FALSE(IsActive("ShopLeftButton"));
    EXPECT_FALSE(IsActive("ShopUnlockButton"));
    EXPECT_EQ(SelectLabel(), "WEARING") << "the free hat, worn while none was chosen";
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
    StepSeconds(0.7f);  // the count rolls down to the new count
    EXPECT_EQ(TextOf("DiamondCount"), std::to_string(12 - price));
    EXPECT_TRUE(Events("hat_selected").empty());
    EXPECT_FALSE(IsActive("ShopUnlockButton"));
    EXPECT_EQ(SelectLabel(), "SELECT");

    Press("ShopSelectButton");
    EXPECT_EQ(GameData::GetSelectedHat(), hatId);
    OpenShop();
    EXPECT_EQ(shop->GetCurrent(), 1);
    EXPECT_EQ(SelectLabel(), "WEARING");
}

// Sounds heard in this run, by the object that played them, and whether the switch had them muted.
std::vector<std::pair<std::string, bool>> Sounds(const std::vector<engine::Trace::Fields>& audio) {
    std::vector<std::pair<std::string, bool>> heard;
    for (auto& line : audio) heard.emplace_back(line["object"].get<std::string>(), line["muted"].get<bool>());
    return heard;
}

// Too few diamonds: the buy control looks unavailable, a press on it shakes the price and plays
// the refusal (besides the click), and nothing is bought. Enough diamonds: it looks available,
// the purchase plays the reward sound and the count rolls through the numbers between.
TEST_F(PlayerShopSceneTest, ARefusedPurchaseShakesThePriceAndABoughtOneRollsTheCount) {
    GameData::SetCoins(0);
    OpenShop();
    Press("ShopRightButton");
    const int price = PlayerHat::Of(*shop->GetPlayerHats()[1]).price;
    ASSERT_GT(price, 1);
    auto* face = Object("ShopUnlockButton")->GetComponent<engine::Image>();
    const engine::Color unavailable = face->color;
    engine::GameObject* priceTag = Object("Price");
    const float restX = priceTag->GetComponent<engine::RectTransform>()->anchoredPosition.x;

    events.clear();
    Press("ShopUnlockButton");
    EXPECT_FALSE(GameData::IsHatUnlocked(PlayerHat::Of(*shop->GetPlayerHats()[1]).hatId));
    using Heard = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(Sounds(Events("audio")), (Heard{{"ShopUnlockButton", false}, {"Price", false}}));
    // It says why; at level 0 there is no +20 to offer with it.
    EXPECT_TRUE(IsActive("RefusalNotice"));
    EXPECT_FALSE(IsActive("RefusalOfferButton"));
    EXPECT_FALSE(IsActive("UnlockBanner"));
    float widest = 0.0f;
    for (int i = 0; i < 20; ++i) {
        Step();
        widest = std::max(widest, std::abs(priceTag->GetComponent<engine::RectTransform>()->anchoredPosition.x - restX));
    }
    EXPECT_GT(widest, 8.0f);
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(priceTag->GetComponent<engine::RectTransform>()->anchoredPosition.x, restX);  // back in place

    GameData::SetCoins(price + 40);
    Step();
    EXPECT_NE(face->color, unavailable);
    events.clear();
    Press("ShopUnlockButton");
    EXPECT_TRUE(GameData::IsHatUnlocked(PlayerHat::Of(*shop->GetPlayerHats()[1]).hatId));
    Step(3);  // the purchase's save lands
    // The unlock moment: a burst with its sound, and the banner with the hat's name.
    EXPECT_EQ(Sounds(Events("audio")), (Heard{{"ShopUnlockButton", false}, {"Diamonds", false}, {"UnlockBurst", false}}));
    EXPECT_TRUE(IsActive("UnlockBanner"));
    EXPECT_EQ(Object("UnlockName")->GetComponent<engine::Text>()->text(), shop->GetPlayerHats()[1]->name);
    EXPECT_FALSE(IsActive("RefusalNotice"));
    StepSeconds(0.8f);
    std::vector<std::string> shown;
    for (auto& line : Events("ui_text"))
        if (line["object"] == "DiamondCount") shown.push_back(line["text"]);
    // From the old count, through counts between, to the new one.
    auto start = std::find(shown.begin(), shown.end(), std::to_string(price + 40));
    ASSERT_NE(start, shown.end());
    EXPECT_GT(shown.end() - start, 3);
    for (auto it = start + 1; it != shown.end(); ++it) EXPECT_LT(std::stoi(*it), std::stoi(*(it - 1)));
    EXPECT_EQ(shown.back(), "40");
}

// A move to the next hat is a slide the eye follows: the camera passes places between the two
// mannequins over several frames instead of jumping.
TEST_F(PlayerShopSceneTest, TheCameraSlidesBetweenHats) {
    OpenShop();
    engine::GameObject* holder = Object("CameraHolder");
    const float from = holder->transform().position().x;
    Press("ShopRightButton");
    int between = 0;
    for (int i = 0; i < 60; ++i) {
        float x = holder->transform().position().x;
        if (x > from + 0.05f && x < from + shop->dist - 0.05f) ++between;
        Step();
    }
    EXPECT_FLOAT_EQ(holder->transform().position().x, from + shop->dist);
    EXPECT_GE(between, 18);  // at least 0.3 s under way at 60 frames a second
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
        if (key) engine::Input::InjectBack();
        else Press("ShopBackButton");
        Step(3);
        EXPECT_EQ(Events("vibrate").back()["what"], "purchase");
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
