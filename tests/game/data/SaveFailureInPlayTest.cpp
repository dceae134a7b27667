// The saved record in play: a disk that takes no writes never stops the game and shows a notice;
// saved values at the 32-bit limits stay there.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "SaveTestSupport.h"
#include "engine/device/Application.h"
#include "engine/ui/Graphic.h"
#include "game/shop/PlayerHat.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

class SavedRecordInPlay : public gametest::GameSceneTest {
protected:
    // Lifts the body above the finish line and plays until the tap-to-continue prompt.
    void CompleteLevel() {
        Object("Player")->transform().SetPosition({0.0f, Object("FinishLine")->transform().position().y + 1.0f, -1.45f});
        StepSeconds(2.1f);
    }
    std::string TextOf(const std::string& name) const { return Object(name)->GetComponent<engine::Text>()->text(); }
};

}  // namespace

// The saves are written off the frame: a failure shows at the first frame after it arrived (here
// the test waits for the writer, as a slow disk would take a few frames).
TEST_F(SavedRecordInPlay, DiskThatTakesNoWritesShowsANoticeUntilASaveWorksAgain) {
    {
        savetest::FileSizeLimit full(0);
        LoadGame();
        GameData::FinishSaves();
        Step();
        EXPECT_TRUE(IsActive("SaveNotice"));
        CompleteLevel();
        EXPECT_TRUE(IsActive("TapToContinue"));
        EXPECT_EQ(GameData::GetLevel(), 1);  // kept in memory
        GameData::FinishSaves();
        Step();
        EXPECT_TRUE(IsActive("SaveNotice"));
    }
    EXPECT_TRUE(engine::Application::RequestQuit());  // the quit's save now works
    Step();
    EXPECT_FALSE(IsActive("SaveNotice"));
    GameData::ResetForTests();
    EXPECT_EQ(GameData::GetLevel(), 1);
}

// A hat bought while the disk takes no writes stays bought, and the next save keeps it.
TEST_F(SavedRecordInPlay, HatBoughtWhenTheSaveFailsStaysBought) {
    LoadGame();
    GameData::SetCoins(10);
    auto* part = engine::GameObject::Create("Hat")->AddComponent<PlayerHat>();
    part->hatId = "crown";
    part->price = 4;
    {
        savetest::FileSizeLimit full(0);
        EXPECT_TRUE(part->Unlock());
    }
    EXPECT_TRUE(GameData::IsHatUnlocked("crown"));
    EXPECT_EQ(GameData::GetCoins(), 6);
    EXPECT_TRUE(GameData::SaveFailing());
    EXPECT_TRUE(engine::Application::RequestQuit());
    GameData::ResetForTests();
    EXPECT_TRUE(GameData::IsHatUnlocked("crown"));
}

TEST_F(SavedRecordInPlay, NoNoticeWhileSavesWork) {
    LoadGame();
    Step();
    EXPECT_FALSE(IsActive("SaveNotice"));
}

TEST_F(SavedRecordInPlay, LargestSavedLevelAndCoinsStayAtTheLimit) {
    SetSavedLevel(INT_MAX);
    GameData::SetCoins(INT_MAX);
    LoadGame();
    EXPECT_EQ(TextOf("LeftText"), "2147483647");
    EXPECT_EQ(TextOf("RightText"), "2147483648");
    Find<GameManager>()->AddCoins(1);
    EXPECT_EQ(GameData::GetCoins(), INT_MAX);
    CompleteLevel();
    EXPECT_EQ(GameData::GetLevel(), INT_MAX);
}
