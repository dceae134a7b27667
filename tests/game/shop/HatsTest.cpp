// Hats: buying by the exact-balance rule, the catalogue, and the outfit that wears one copy on the
// body's anchor in the Game scene.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Template.h"
#include "game/level/Player.h"
#include "game/scenes/HatTemplates.h"
#include "game/shop/PlayerHat.h"
#include "game/shop/PlayerOutFit.h"
#include "platform/services/AnalyticsManager.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

using HatsTest = gametest::GameSceneTest;

TEST_F(HatsTest, UnlockBuysOnlyWhatIsLockedAndAffordable) {
    DorvPlatform::AnalyticsManager::Initialize();
    StepSeconds(0.35f);  // analytics ready: a purchase is reported
    struct Case {
        const char* name;
        bool isFree;
        bool owned;
        int coins;
        int price;
        bool result;
        int coinsAfter;
        bool bought;  // a purchase was recorded, reported and saved
    };
    const Case cases[] = {
        {"free, no coins", true, false, 0, 30, true, 0, false},
        {"owned already", false, true, 100, 30, true, 100, false},
        {"exact balance", false, false, 50, 50, true, 0, true},
        {"one short", false, false, 50, 51, false, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameData::gameDataStore() = GameDataStore();  // a fresh record for each case
        GameData::SetCoins(c.coins);
        if (c.owned) GameData::BuyHat("hat", 0);
        events.clear();

        PlayerHat hat;
        hat.hatId = "hat";
        hat.price = c.price;
        hat.isFree = c.isFree;
        EXPECT_EQ(hat.Unlock(), c.result);
        // A purchase is told only once its save is on the disk.
        EXPECT_TRUE(Events("hat_bought").empty());
        EXPECT_TRUE(Events("analytics_event").empty());
        GameData::FinishSaves();
        EXPECT_EQ(GameData::GetCoins(), c.coinsAfter);
        EXPECT_EQ(hat.IsUnlocked(), c.result);
        EXPECT_EQ(GameData::IsHatUnlocked("hat"), c.owned || c.bought);
        EXPECT_EQ(Events("hat_bought").size(), c.bought ? 1u : 0u);
        ASSERT_EQ(Events("analytics_event").size(), c.bought ? 1u : 0u);
        if (c.bought) {
            EXPECT_EQ(Events("hat_bought")[0]["price"], c.price);
            EXPECT_EQ(Events("hat_bought")[0]["coins"], c.coinsAfter);
            EXPECT_EQ(Events("analytics_event")[0]["name"], "spend_virtual_currency");
            EXPECT_EQ(Events("analytics_event")[0]["params"],
                      nlohmann::json::parse(R"([["item_name","hat"],["value",)" + std::to_string(c.price) + "]]"));
            GameData::ResetForTests();  // a restart reads the purchase back from the file
            EXPECT_TRUE(GameData::IsHatUnlocked("hat"));
            EXPECT_EQ(GameData::GetCoins(), c.coinsAfter);
        }
    }
}

TEST_F(HatsTest, TheCatalogueStartsFreeAndThenCostsAFewLevelsOfDiamondsEach) {
    LoadGame();
    const auto& hats = Find<PlayerOutFit>()->playerHats;
    // Fatal when the catalogue is too short, since hats[1] is read directly at the end.
    ASSERT_GE(hats.size(), 8u);
    std::set<std::string> ids;
    for (size_t i = 0; i < hats.size(); ++i) {
        const PlayerHat& hat = PlayerHat::Of(*hats[i]);
        SCOPED_TRACE(hat.hatId);
        EXPECT_TRUE(ids.insert(hat.hatId).second) << "identifiers are unique";
        EXPECT_EQ(hat.isFree, i == 0);
        // Prices must rise strictly from the third hat on. The second is not compared with the
        // first, which is free whatever its price says.
        if (i >= 2) {
            EXPECT_GT(hat.price, PlayerHat::Of(*hats[i - 1]).price);
        }
    }
    // The bot gathers about five diamonds a level: the first hat to buy is two or three levels away.
    EXPECT_LE(PlayerHat::Of(*hats[1]).price, 15);
}

class OutfitTest : public gametest::GameSceneTest {
protected:
    // The hats below the anchor that are not being destroyed.
    static std::vector<engine::GameObject*> HatsOn(const PlayerOutFit& outfit) {
        // A replaced hat that is marked destroyed may still be listed under the anchor, so
        // counting the children alone could report two hats.
        std::vector<engine::GameObject*> hats;
        for (engine::Transform* child : outfit.hatPosition->transform().children()) {
            if (!child->gameObject().destroyed()) hats.push_back(&child->gameObject());
        }
        return hats;
    }
};

// Both calls fall in the same frame, so the second must replace a hat put on a moment before. The
// Step that follows lets the frame's pending work finish before the count.
TEST_F(OutfitTest, SetHatTwiceLeavesOneCopyWithTheTemplatesOffset) {
    LoadGame();
    auto* outfit = Find<PlayerOutFit>();
    outfit->SetHat(3);
    outfit->SetHat(1);
    Step();
    std::vector<engine::GameObject*> worn = HatsOn(*outfit);
    ASSERT_EQ(worn.size(), 1u);
    EXPECT_EQ(worn[0], outfit->wornHat());
    const engine::Template& party = *outfit->playerHats[1];
    EXPECT_EQ(worn[0]->GetComponent<PlayerHat>()->hatId, PlayerHat::Of(party).hatId);
    // The template's placement is the copy's placement relative to the anchor.
    const engine::Transform& prototype = party.prototype().transform();
    // These are local values, so they match the prototype exactly wherever the body stands and
    // however it is squashed at that moment.
    EXPECT_EQ(worn[0]->transform().localPosition, prototype.localPosition);
    EXPECT_EQ(worn[0]->transform().localRotation, prototype.localRotation);
    EXPECT_EQ(worn[0]->transform().localScale, prototype.localScale);
    // One line for each SetHat call and none from loading, as no hat was selected. Index 1 is
    // therefore the second call.
    ASSERT_EQ(Events("hat_worn").size(), 2u);
    EXPECT_EQ(Events("hat_worn")[1]["hatId"], PlayerHat::Of(party).hatId);
    EXPECT_EQ(Events("hat_worn")[1]["scene"], "Game");
}

// The near misses differ from "crown" by one capital letter or one trailing space, so a comparison
// that trims or ignores case would fail here.
TEST_F(OutfitTest, TheSavedHatIsWornOnlyOnAnExactMatch) {
    struct Case {
        std::string selected;
        bool worn;
    };
    // "cap" is the first of the catalogue, matched like any other.
    for (const Case& c : {Case{"crown", true}, Case{"cap", true}, Case{"Crown", false}, Case{"crown ", false},
                          Case{"", false}}) {
        SCOPED_TRACE("selected '" + c.selected + "'");
        // Set before the scene loads, because the outfit is expected to wear the saved hat by the
        // end of the first frame. Each pass loads the scene anew and must find the outfit again.
        GameData::SetSelectedHat(c.selected);
        LoadGame();
        auto* outfit = Find<PlayerOutFit>();
        EXPECT_EQ(HatsOn(*outfit).size(), c.worn ? 1u : 0u);
        if (c.worn) {
            EXPECT_EQ(outfit->wornHat()->GetComponent<PlayerHat>()->hatId, c.selected);
        }
    }
}

// The hat is never moved by the test: it has to follow through its place in the body's hierarchy,
// in position, scale and rotation.
TEST_F(OutfitTest, TheWornHatMovesSquashesAndTurnsWithTheBody) {
    GameData::SetSelectedHat("tophat");
    LoadGame();
    auto* player = Find<Player>();
    engine::GameObject* hat = Find<PlayerOutFit>()->wornHat();
    ASSERT_NE(hat, nullptr);
    bool squashed = false, stretched = false;
    // Four seconds at 60 frames a second, long enough for the bounce to both squash and stretch
    // the mesh.
    for (int frame = 0; frame < 240; ++frame) {
        Step();
        const glm::vec3 meshScale = player->mesh->transform().localScale;
        squashed |= meshScale.y < 0.95f;
        stretched |= meshScale.y > 1.05f;
        // Above the body's centre by the anchor's height, scaled as the mesh is.
        glm::vec3 offset = hat->transform().position() - player->transform().position();
        ASSERT_NEAR(offset.x, 0.0f, 1e-4f);
        // With the mesh at 0.9 of its height, the anchor's 0.22 becomes 0.198 above the centre. A
        // hat attached outside the scaled mesh would stay at 0.22 and fail.
        ASSERT_NEAR(offset.y, 0.22f * meshScale.y, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(hat->transform().lossyScale().y, meshScale.y, 1e-4f);
    }
    // Without both extremes the checks in the loop could pass on a body that hardly changed shape.
    EXPECT_TRUE(squashed && stretched) << "the body bounced";
    // The turn is applied to the player's root and read back with no frame between, so the hat's
    // rotation must come from its parents at once.
    player->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    EXPECT_NEAR(hat->transform().eulerAngles().y, 90.0f, 1e-3f);
}

}  // namespace
