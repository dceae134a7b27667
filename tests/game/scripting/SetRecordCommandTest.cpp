// The set_record script command: writes the given members into the record and saves it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/ScriptCommands.h"
#include "game/data/GameData.h"
#include "game/scripting/RecordCommands.h"
#include "tests/game/data/SaveTestSupport.h"

using savetest::DecryptedText;
using savetest::ReadBytes;

namespace {

// Looks the command up by name in the registry, as a script would, so the tests go through the
// registered entry and its two functions: `check`, which judges a value, and `run`, which applies
// it. Both return an error text, and an empty one means success.
class DataSetRecord : public savetest::GameDataFolderTest {
protected:
    void SetUp() override {
        RegisterRecordCommands();
        command = engine::ScriptCommands::Find("set_record");
        // A fatal failure in SetUp skips the test body, so no test goes on to use a null entry.
        ASSERT_NE(command, nullptr);
    }

    std::string RunCommand(const char* value) { return command->run(nlohmann::json::parse(value)); }

    const engine::ScriptCommands::Entry* command = nullptr;
};

}  // namespace

// The command merges: members left out of the JSON keep their values, while a list that is given
// replaces the old one whole.
TEST_F(DataSetRecord, WritesTheGivenMembersAndSaves) {
    GameData::SetCoins(3);
    GameData::BuyHat("old", 0);
    GameData::SetSelectedHat("old");

    EXPECT_EQ(command->check(nlohmann::json::parse(R"({"level":6,"unlockedHats":["x","y"]})")), "");
    EXPECT_EQ(RunCommand(R"({"level":6,"unlockedHats":["x","y"]})"), "");
    // Coins 3 and the selected hat stay from the setup, though "old" is no longer among the
    // unlocked hats: the two members are written independently.
    EXPECT_EQ(DecryptedText(SavePath()),
              R"({"coins":3,"level":6,"unlockedHats":["x","y"],"selectedHat":"old","rateUsLastLevel":0,"rateUsRated":false})");
    EXPECT_TRUE(GameData::IsHatUnlocked("y"));
    EXPECT_FALSE(GameData::IsHatUnlocked("old"));

    EXPECT_EQ(RunCommand(R"({"coins":35,"selectedHat":null,"rateUsLastLevel":2,"rateUsRated":true})"), "");
    // Dropping the record in memory makes the getters below read the file. Level 6 and hat "x"
    // come from the first command, so they also show that the second one kept them.
    GameData::ResetForTests();
    EXPECT_EQ(GameData::GetCoins(), 35);
    EXPECT_EQ(GameData::GetLevel(), 6);
    EXPECT_EQ(GameData::GetSelectedHat(), "");
    EXPECT_EQ(GameData::GetRateUsLastLevel(), 2);
    EXPECT_TRUE(GameData::GetRateUsRated());
    EXPECT_TRUE(GameData::IsHatUnlocked("x"));
}

TEST_F(DataSetRecord, RefusesBadValuesAndChangesNothing) {
    GameData::SetLevel(2);
    const std::string before = ReadBytes(SavePath());
    // Two values that are not objects, an unknown member, then wrong types for a number, a list
    // element and a flag. Most pair the bad member with a good one, so applying the good part
    // first would show as level 1 or coins 1.
    const char* values[] = {
        "[]",
        "5",
        R"({"coins":1,"diamonds":2})",
        R"({"level":1,"coins":"many"})",
        R"({"level":1,"unlockedHats":[1]})",
        R"({"level":1,"rateUsRated":"yes"})",
    };
    for (const char* value : values) {
        SCOPED_TRACE(value);
        EXPECT_NE(command->check(nlohmann::json::parse(value)), "");  // found when the script loads
        EXPECT_NE(RunCommand(value), "");
        EXPECT_EQ(GameData::GetLevel(), 2);
        EXPECT_EQ(GameData::GetCoins(), 0);
        EXPECT_EQ(ReadBytes(SavePath()), before);
    }
}
