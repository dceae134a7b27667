// The game's groups of the state hash in the real Game scene: each piece of play state moves
// its own group, and a level's end is followed by a hash in the same frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/StateHash.h"
#include "engine/physics/Rigidbody.h"
#include "game/determinism/GameStateHash.h"
#include "game/level/Platform.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

class GameStateHashTest : public gametest::GameSceneTest {
protected:
    void SetUp() override {
        RegisterGameStateHash();
        LoadGame();
    }
    // Asks for a hash at once instead of waiting for one, then takes the newest recorded event,
    // since earlier ones may already be in the list.
    engine::Trace::Fields Groups() {
        engine::StateHashTrace::Emit("test");
        return Events("state_hash").back()["groups"];
    }
};

TEST_F(GameStateHashTest, EachPieceOfPlayStateMovesItsOwnGroup) {
    // Each case names the groups its change must move; every other group in the hash must keep its
    // value. The cases share one scene and nothing is undone between them, so changes are made
    // relative to the current state.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> moved;
    } cases[] = {
        {"the body's velocity",
         [this] {
             auto* rb = Object("Player")->GetComponent<engine::Rigidbody>();
             rb->SetVelocity(rb->velocity() + glm::vec3(0.0f, 0.5f, 0.0f));
         },
         {"body"}},
        {"the body's place",
         [this] { Object("Player")->transform().localPosition.x += 0.25f; },
         {"body"}},
        {"the tower's turn",
         [this] {
             auto& holder = Find<GameManager>()->levelHolder->transform();
             holder.SetEulerAngles(holder.eulerAngles() + glm::vec3(0.0f, 10.0f, 0.0f));
         },
         {"tower"}},
        {"a bounce pad", [this] { Find<Platform>()->hasBouncePad ^= true; }, {"platforms"}},
        {"a diamond taken",
         [this] {
             // The return ends the search at the first platform holding a diamond, so one bounce
             // takes one diamond. That alters both the platform and the diamond count, hence two
             // groups.
             for (Platform* p : engine().FindObjectsOfType<Platform>(true)) {
                 if (p->HasDiamond()) return p->Bounce({0.0f, 1.0f, -1.45f}, nullptr);
             }
         },
         {"platforms", "diamonds"}},
        {"the saved level", [] { GameData::SetLevel(GameData::GetLevel() + 1); }, {"diamonds"}},
        {"the pacing clock",
         [] { DorvPlatform::AdsManager::Instance().nextAdTime += 1.0f; },
         {"pacing"}},
        {"a pacing setting", [] { DorvPlatform::AdsManager::adsNextLevelInterval_2 += 1; }, {"pacing"}},
        {"a draw", [] { engine::Random::Range(0, 5); }, {"random"}},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so changes left by earlier cases are already in it. No frame
        // is stepped before the second hash, which leaves the change itself as the only cause of a
        // difference.
        auto before = Groups();
        c.change();
        auto after = Groups();
        for (auto& [name, hash] : before.items()) {
            bool moved = std::find(c.moved.begin(), c.moved.end(), name) != c.moved.end();
            if (moved) EXPECT_NE(after[name], hash) << c.what << ": " << name;
            else EXPECT_EQ(after[name], hash) << c.what << ": " << name;
        }
    }
}

TEST_F(GameStateHashTest, ALevelsEndIsFollowedByAHashInTheSameFrame) {
    Find<GameManager>()->EndAttempt(true);
    ASSERT_GE(events.size(), 2u);
    size_t end = 0;
    while (end < events.size() && events[end]["event"] != "level_end") ++end;
    // Covers a missing level_end as well as one with nothing after it: with 5 events and no match,
    // end stops at 5 and 6 < 5 fails before events[end + 1] is read.
    ASSERT_LT(end + 1, events.size());
    EXPECT_EQ(events[end + 1]["event"], "state_hash");
    EXPECT_EQ(events[end + 1]["at"], "level_end");
    EXPECT_EQ(events[end + 1]["frame"], events[end]["frame"]);
}

}  // namespace
