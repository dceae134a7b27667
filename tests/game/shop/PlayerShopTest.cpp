// The hat shop: the row of mannequins, the camera holder's glide, the controls at both ends,
// swipes, buying, selecting and the rewarded-diamonds control.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "app/AdsComposition.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Graphic.h"
#include "game/level/Player.h"
#include "game/scenes/LevelPieces.h"
#include "engine/ui/RectTransform.h"
#include "game/shop/DiamondTally.h"
#include "game/shop/PlayerHat.h"
#include "game/shop/PlayerOutFit.h"
#include "game/shop/PlayerShop.h"
#include "game/shop/RewardedAdButton.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

constexpr int kTestShopIndex = 60;
constexpr float kDist = 3.0f;
constexpr float kDragDistance = 100.0f;
constexpr float kMaxDragTime = 0.5f;
constexpr float kTransitionSpeed = 6.0f;

// A shop of five hats h0..h4 priced 0 (free), 10, 20, 30, 40, on the real body template.
void BuildTestShop() {
    engine::Scene& scene = engine::SceneManager::GetActiveScene();
    std::vector<const engine::Template*> hats;
    for (int i = 0; i < 5; ++i) {
        hats.push_back(scene.AddTemplate(std::make_unique<engine::Template>("h" + std::to_string(i), [i] {
            auto* root = engine::GameObject::Create("Hat");
            root->transform().localPosition = {0.0f, 0.05f * static_cast<float>(i), 0.0f};
            auto* hat = root->AddComponent<PlayerHat>();
            hat->hatId = "h" + std::to_string(i);
            hat->price = 10 * i;
            hat->isFree = i == 0;
            return root;
        })));
    }
    auto* shop = engine::GameObject::Create("PlayerShop")->AddComponent<PlayerShop>();
    shop->playerPrefab =
        scene.AddTemplate(std::make_unique<engine::Template>("Player", [hats] { return BuildPlayerBody(hats); }));
    shop->dist = kDist;
    shop->dragDistance = kDragDistance;
    shop->maxDragTime = kMaxDragTime;
    shop->transitionSpeed = kTransitionSpeed;
    shop->cameraHolder = engine::GameObject::Create("CameraHolder");
    auto text = [](const char* name) { return engine::GameObject::Create(name)->AddComponent<engine::Text>(); };
    shop->diamonds = text("Diamonds");
    shop->priceLabel = text("Price");
    shop->nameLabel = text("Name");
    shop->rewarededAdCoinsButton = engine::GameObject::Create("RewardedAdCoinsButton");
    shop->leftButton = engine::GameObject::Create("Left");
    shop->rightButton = engine::GameObject::Create("Right");
    shop->unlockButton = engine::GameObject::Create("Unlock");
}

class PlayerShopTest : public gametest::GameSceneTest {
protected:
    PlayerShopTest() { engine::SceneManager::Register("TestShop", kTestShopIndex, BuildTestShop); }

    void OpenShop(const std::string& selected = "") {
        GameData::SetSelectedHat(selected);
        engine().LoadSceneNow(kTestShopIndex);
        Step();
        shop = Find<PlayerShop>();
    }
    std::vector<engine::GameObject*> Mannequins() const {
        std::vector<engine::GameObject*> found;
        for (PlayerOutFit* outfit : const_cast<PlayerShopTest*>(this)->engine().FindObjectsOfType<PlayerOutFit>(true))
            found.push_back(&outfit->gameObject());
        return found;
    }
    glm::vec3 HolderPosition() const { return shop->cameraHolder->transform().position(); }

    // A swipe of touch 0: began at `from`, then one move per frame of `step` pixels for `frames` frames.
    void Swipe(float from, float step, int frames) {
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, {from, 900.0f});
        Step();
        float x = from;
        for (int i = 0; i < frames; ++i) {
            x += step;
            engine::Input::InjectTouch(0, engine::TouchPhase::Moved, {x, 900.0f});
            Step();
        }
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, {x, 900.0f});
        Step();
    }

    // A press of the mouse alone, 240 pixels to the left in four frames.
    void MouseSwipe();

    PlayerShop* shop = nullptr;
};

TEST_F(PlayerShopTest, FiveMannequinsStandInARowAndTheShopOpensOnTheSelectedHat) {
    OpenShop("h2");
    EXPECT_EQ(HolderPosition(), glm::vec3(6.0f, 0.0f, 0.0f)) << "there at once, no glide from the first";
    std::vector<engine::GameObject*> mannequins = Mannequins();
    ASSERT_EQ(mannequins.size(), 5u);
    StepSeconds(1.0f);  // none of them falls or runs the body's effects
    for (size_t i = 0; i < mannequins.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mannequins[i]->transform().position(), glm::vec3(kDist * static_cast<float>(i), 1.0f, 0.0f));
        EXPECT_FALSE(mannequins[i]->GetComponent<Player>()->enabled());
        EXPECT_TRUE(mannequins[i]->GetComponent<engine::Rigidbody>()->isKinematic());
        EXPECT_EQ(mannequins[i]->GetComponent<PlayerOutFit>()->wornHat()->GetComponent<PlayerHat>()->hatId,
                  "h" + std::to_string(i));
        EXPECT_EQ(mannequins[i]->GetComponent<Player>()->mesh->transform().localScale, glm::vec3(1.0f));
    }
    EXPECT_EQ(shop->GetCurrent(), 2);
    EXPECT_TRUE(shop->leftButton->activeSelf());
    EXPECT_TRUE(shop->rightButton->activeSelf());
    EXPECT_TRUE(shop->unlockButton->activeSelf());
    EXPECT_EQ(shop->priceLabel->text(), "20");
    ASSERT_EQ(Events("shop_view").size(), 1u);
    EXPECT_EQ(Events("shop_view")[0]["hatId"], "h2");
    EXPECT_EQ(Events("shop_view")[0]["locked"], true);
}

TEST_F(PlayerShopTest, TheControlsStopAtBothEndsAndTheHolderGlidesStraight) {
    OpenShop();  // no hat selected: the first
    EXPECT_EQ(shop->GetCurrent(), 0);
    EXPECT_FALSE(shop->leftButton->activeSelf());
    EXPECT_TRUE(shop->rightButton->activeSelf());
    EXPECT_FALSE(shop->unlockButton->activeSelf()) << "the first hat is free";
    shop->ChangeCharacter(false);
    EXPECT_EQ(shop->GetCurrent(), 0);

    shop->ChangeCharacter(true);
    EXPECT_EQ(shop->GetCurrent(), 1);
    EXPECT_TRUE(shop->leftButton->activeSelf());
    Step();
    EXPECT_NEAR(HolderPosition().x, kTransitionSpeed * gametest::kFrame, 1e-4f);
    StepSeconds(kDist / kTransitionSpeed);
    EXPECT_EQ(HolderPosition(), glm::vec3(kDist, 0.0f, 0.0f));

    for (int i = 2; i <= 4; ++i) {
        EXPECT_TRUE(shop->rightButton->activeSelf()) << "before " << i;
        shop->ChangeCharacter(true);
    }
    EXPECT_EQ(shop->GetCurrent(), 4);
    EXPECT_FALSE(shop->rightButton->activeSelf());
    shop->ChangeCharacter(true);
    EXPECT_EQ(shop->GetCurrent(), 4);
    EXPECT_EQ(Events("shop_view").size(), 5u) << "a view per move, none at an end";
}

TEST_F(PlayerShopTest, ASwipeSwitchesOnceWhenItPassesTheDistanceInTime) {
    struct Case {
        const char* name;
        float step;  // pixels per frame
        int frames;
        int expected;  // current after the swipe, starting at 2
    };
    const Case cases[] = {
        {"to the left: the next hat", -30.0f, 4, 3},
        {"to the right: the previous hat", 30.0f, 4, 1},
        {"exactly the distance", -25.0f, 4, 2},
        {"too slow", -1.5f, 80, 2},
        {"goes on past the switch", -50.0f, 20, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenShop("h2");
        Swipe(600.0f, c.step, c.frames);
        EXPECT_EQ(shop->GetCurrent(), c.expected);
    }
}

// Only a swipe longer than the longest time is too slow: at exactly that time it still switches.
TEST_F(PlayerShopTest, ASwipeOfExactlyTheLongestTimeStillSwitches) {
    for (double elapsed : {0.5, 0.5 + 1.0 / 64.0}) {
        SCOPED_TRACE(elapsed);
        OpenShop("h2");
        // The clock is set so that each frame lands on the time wanted (it advances before the shop runs).
        engine::Time::time = 10.0 - gametest::kFrame;
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, {600.0f, 900.0f});
        Step();
        engine::Time::time = 10.0 + elapsed - gametest::kFrame;
        engine::Input::InjectTouch(0, engine::TouchPhase::Moved, {400.0f, 900.0f});
        Step();
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, {400.0f, 900.0f});
        Step();
        EXPECT_EQ(shop->GetCurrent(), elapsed == 0.5 ? 3 : 2);
    }
}

// Also right after a touch that began and ended as a tap: its swipe ended with it.
TEST_F(PlayerShopTest, AMousePressAloneStartsNoSwipe) {
    for (bool afterATap : {false, true}) {
        SCOPED_TRACE(afterATap ? "after a tap" : "first press");
        OpenShop("h2");
        if (afterATap) Swipe(600.0f, 0.0f, 1);
        MouseSwipe();
        EXPECT_EQ(shop->GetCurrent(), 2);
    }
}

void PlayerShopTest::MouseSwipe() {
    engine::Input::InjectPointerDown({600.0f, 900.0f});
    Step();
    for (int i = 1; i <= 4; ++i) {
        engine::Input::InjectPointerMove({600.0f - 60.0f * static_cast<float>(i), 900.0f});
        Step();
    }
    engine::Input::InjectPointerUp({360.0f, 900.0f});
    Step();
}

TEST_F(PlayerShopTest, BuyingNeedsTheCoinsAndThenHidesTheBuyControl) {
    GameData::SetCoins(15);
    OpenShop("h2");  // costs 20
    shop->Unlock();
    EXPECT_EQ(GameData::GetCoins(), 15);
    EXPECT_TRUE(shop->unlockButton->activeSelf());
    EXPECT_TRUE(Events("hat_bought").empty());

    GameData::SetCoins(25);
    const std::string shown = shop->diamonds->text();
    shop->Unlock();
    EXPECT_EQ(GameData::GetCoins(), 5);
    // The purchase shows once its save is on the disk, frames later.
    EXPECT_TRUE(shop->unlockButton->activeSelf());
    EXPECT_EQ(shop->diamonds->text(), shown);
    EXPECT_TRUE(Events("hat_bought").empty());
    Step(3);
    EXPECT_EQ(Events("hat_bought").size(), 1u);
    EXPECT_FALSE(shop->unlockButton->activeSelf());
    EXPECT_EQ(shop->diamonds->text(), "5");
    EXPECT_EQ(shop->priceLabel->text(), "20");
    EXPECT_TRUE(GameData::IsHatUnlocked("h2"));

    shop->Unlock();  // bought already: no second charge
    EXPECT_EQ(GameData::GetCoins(), 5);
}

TEST_F(PlayerShopTest, SelectKeepsTheChoiceInMemoryAndLoadsTheGame) {
    OpenShop();
    shop->ChangeCharacter(true);
    events.clear();
    shop->Select();
    EXPECT_EQ(GameData::GetSelectedHat(), "h1");
    ASSERT_EQ(Events("hat_selected").size(), 1u);
    EXPECT_EQ(Events("hat_selected")[0]["hatId"], "h1");
    Step(3);
    ASSERT_FALSE(Events("scene_loaded").empty());
    EXPECT_EQ(Events("scene_loaded")[0]["name"], "Game");
    GameData::ResetForTests();  // a restart without a save: the file never heard of it
    EXPECT_EQ(GameData::GetSelectedHat(), "");
}

TEST_F(PlayerShopTest, TheRewardedControlIsDecidedOnceAndAnOfferWithoutAdAddsNothing) {
    SetSavedLevel(5);
    GameData::SetCoins(7);
    OpenShop();
    EXPECT_FALSE(shop->rewarededAdCoinsButton->activeSelf()) << "no rewarded advertisement is loaded";
    shop->rewarededAdCoinsButton->SetActive(true);
    shop->ShowRewardedAdForCoins();
    Step();
    EXPECT_FALSE(shop->rewarededAdCoinsButton->activeSelf());
    EXPECT_EQ(GameData::GetCoins(), 7);
    EXPECT_EQ(shop->diamonds->text(), "7");
}

// The reward comes up to a second after the close, so Select may have loaded the Game scene by
// then: it still reaches the record, saturating at the 32-bit limit, and the loaded scene shows it.
TEST_F(PlayerShopTest, AnEarnedRewardReachesTheRecordWhicheverSceneIsLoadedAndSaturates) {
    struct Case {
        const char* name;
        int coins;
        bool selectBeforeTheReward;
        int expected;
    };
    const Case cases[] = {
        {"in the shop", 7, false, 27},
        {"after select loaded the game", 7, true, 27},
        {"at the limit", std::numeric_limits<int>::max() - 5, false, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndSession();
        StartSession();
        engine::SceneManager::Register("TestShop", kTestShopIndex, BuildTestShop);
        SetSavedLevel(5);
        LoadGame();  // the ad services start with the Game scene
        StepSeconds(1.2f);
        GameData::SetCoins(c.coins);
        OpenShop();
        ASSERT_TRUE(shop->rewarededAdCoinsButton->activeSelf());
        AdsStandIn()->SetNextShow(sdk::ads::AdKind::Rewarded, {1.0, 1.7, std::nullopt});
        shop->ShowRewardedAdForCoins();
        StepSeconds(1.2f);  // closed; the reward is still to come
        ASSERT_EQ(GameData::GetCoins(), c.coins);
        if (c.selectBeforeTheReward) {
            shop->Select();
            Step(2);
            ASSERT_EQ(engine().activeScene().name, "Game");
        }
        StepSeconds(1.5f);
        EXPECT_EQ(GameData::GetCoins(), c.expected);
        engine::Text* label = c.selectBeforeTheReward ? Find<GameManager>()->diamondCount : shop->diamonds;
        EXPECT_EQ(label->text(), std::to_string(c.expected));
    }
}

// One interval for both offers: taken in the shop, the Game scene's control stays hidden for
// 300 s from that moment, and the next shop decides the same way.
TEST_F(PlayerShopTest, AnOfferTakenInTheShopHoldsOffTheGameScenesForThreeHundredSeconds) {
    SetSavedLevel(5);
    LoadGame();  // the ad services start with the Game scene
    StepSeconds(1.2f);
    engine::Time::time = 100.0;
    OpenShop();
    ASSERT_TRUE(shop->rewarededAdCoinsButton->activeSelf());
    shop->ShowRewardedAdForCoins();
    StepSeconds(4.0f);
    for (double at : {150.0, 399.5, 400.5}) {
        SCOPED_TRACE(at);
        LoadGame();
        Step(60);  // a rewarded ad is loaded again
        engine::Time::time = at;
        LoadGame();  // decided at the first frame
        EXPECT_EQ(IsActive("RewardedAdCoinsButton"), at >= 400.0);
        engine::Time::time = at;
        OpenShop();
        EXPECT_EQ(shop->rewarededAdCoinsButton->activeSelf(), at >= 400.0);
    }
}

// The counter's roll ends on the saved count, whatever the frames, and stops; a second roll rolls
// again from its own start. The price's shake ends where the price stood, a second refusal
// during a shake included.
TEST_F(PlayerShopTest, TheCountRollsToTheSavedCountAndThePriceShakesBackToItsPlace) {
    OpenShop();
    auto* counter = engine::GameObject::Create("Counter");
    auto* tally = counter->AddComponent<DiamondTally>();
    tally->label = counter->AddComponent<engine::Text>();
    tally->rollSeconds = 0.59f;  // not a whole number of frames: the last frame goes past the end
    GameData::SetCoins(100000);
    tally->Roll(0);
    StepSeconds(0.65f);
    EXPECT_FALSE(tally->rolling());
    EXPECT_EQ(tally->label->text(), "100000");
    GameData::SetCoins(100020);
    tally->Roll(100000);
    Step();
    EXPECT_LT(std::stoi(tally->label->text()), 100020) << "the second roll starts from its own start";

    auto* price = engine::GameObject::Create("PriceTag");
    auto* rect = price->AddComponent<engine::RectTransform>();
    rect->anchoredPosition.x = 50.0f;
    auto* shake = price->AddComponent<RefusalShake>();
    shake->Refuse();
    StepSeconds(0.2f);
    EXPECT_NE(rect->anchoredPosition.x, 50.0f);
    shake->Refuse();  // again, from wherever the shake has it now
    StepSeconds(0.6f);
    EXPECT_FALSE(shake->shaking());
    EXPECT_EQ(rect->anchoredPosition.x, 50.0f);
}

TEST(RewardedAdButton, WritesWholeNumbersWithDigitGrouping) {
    struct Case {
        long long value;
        const char* text;
    };
    for (const Case& c : {Case{20, "20"}, Case{0, "0"}, Case{999, "999"}, Case{1500, "1,500"},
                          Case{1234567, "1,234,567"}, Case{-1500, "-1,500"}}) {
        EXPECT_EQ(RewardedAdButton::FormatN0(c.value), c.text);
    }
}

}  // namespace
