#pragma once
// Helpers of the saved record's tests: the savers' helpers, a GameData that has loaded nothing yet,
// and the record's example texts. The game's saves are written on a thread of their own: whatever
// reads the files, or lifts a condition the saves ran under, first waits for every save asked for,
// as the quit request does.
#include <string>

#include "game/data/GameData.h"
#include "tests/platform/data/SaveTestSupport.h"

namespace savetest {

inline const bool kSettleGameSaves = (settleWrites = &GameData::FinishSaves, true);

// Each test gets its own empty data folder and a GameData that has not loaded anything yet.
class GameDataFolderTest : public DataFolderTest {
protected:
    GameDataFolderTest() { GameData::ResetForTests(); }
    ~GameDataFolderTest() override { GameData::ResetForTests(); }

    std::string SavePath() const { return PathOf(GameData::k_SavedGameFile); }
};

inline constexpr const char* kExampleText =
    R"({"coins":35,"level":4,"unlockedHats":["a","b"],"selectedHat":"b","rateUsLastLevel":0,"rateUsRated":false})";
inline constexpr const char* kFreshText =
    R"({"coins":0,"level":0,"unlockedHats":[],"selectedHat":"","rateUsLastLevel":0,"rateUsRated":false})";

}  // namespace savetest
