#pragma once
// Helpers of the saved record's tests: the savers' helpers, a GameData that has loaded nothing yet,
// and the record's example texts.
#include <string>

#include "game/data/GameData.h"
#include "tests/platform/data/SaveTestSupport.h"

namespace savetest {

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
