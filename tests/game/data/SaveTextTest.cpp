// The saved record as text: the exact shape written, and what is and is not read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SaveTestSupport.h"
#include "game/data/GameDataStore.h"
#include "game/data/SaveText.h"

using DorvPlatform::Data::FromSaveText;
using DorvPlatform::Data::ToSaveText;

namespace {

std::vector<std::string> HatsOf(const GameDataStore& store) {
    std::vector<std::string> hats;
    for (const auto& [key, value] : store.unlockedHatsDict) {
        EXPECT_EQ(key, value);
        hats.push_back(key);
    }
    return hats;
}

}  // namespace

TEST(DataSaveText, ExampleRecordIsWrittenExactly) {
    GameDataStore store;
    store.coins = 35;
    store.level = 4;
    store.unlockedHatsDict.Add("a", "a");
    store.unlockedHatsDict.Add("b", "b");
    store.selectedHat = "b";
    EXPECT_EQ(ToSaveText(store), savetest::kExampleText);
}

TEST(DataSaveText, FreshRecordHasEmptyHatArrayAndEmptySelectedHat) {
    GameDataStore store;
    EXPECT_EQ(ToSaveText(store), savetest::kFreshText);
}

TEST(DataSaveText, HatArrayFollowsTheDictionaryAtEverySave) {
    GameDataStore store;
    store.unlockedHatsDict.Add("crown", "crown");
    ToSaveText(store);
    store.unlockedHatsDict.Clear();
    store.unlockedHatsDict.Add("cap", "cap");
    store.unlockedHatsDict.Add("beret", "beret");
    EXPECT_NE(ToSaveText(store).find(R"("unlockedHats":["cap","beret"])"), std::string::npos);
}

TEST(DataSaveText, ReadsPresentMembersAndKeepsFreshValuesForTheRest) {
    const struct {
        const char* text;
        int coins;
        int level;
        std::vector<std::string> hats;
        std::string selectedHat;
        int rateUsLastLevel;
        bool rateUsRated;
    } cases[] = {
        {savetest::kExampleText, 35, 4, {"a", "b"}, "b", 0, false},
        {"{}", 0, 0, {}, "", 0, false},
        {R"({"level":12})", 0, 12, {}, "", 0, false},
        {R"({"selectedHat":null})", 0, 0, {}, "", 0, false},
        {R"({"selectedHat":""})", 0, 0, {}, "", 0, false},
        {R"({"rateUsRated":true,"future":{"x":[1,2]},"coins":7,"rateUsLastLevel":3})", 7, 0, {}, "", 3, true},
        {R"({"unlockedHats":["a","b","a"]})", 0, 0, {"a", "b"}, "", 0, false},
        {R"({"coins":-5,"level":2147483647})", -5, 2147483647, {}, "", 0, false},
        {"\t{ \"coins\" : 1 }\n", 1, 0, {}, "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto store = FromSaveText<GameDataStore>(c.text);
        EXPECT_EQ(store->coins, c.coins);
        EXPECT_EQ(store->level, c.level);
        EXPECT_EQ(HatsOf(*store), c.hats);
        EXPECT_EQ(store->selectedHat, c.selectedHat);
        EXPECT_EQ(store->rateUsLastLevel, c.rateUsLastLevel);
        EXPECT_EQ(store->rateUsRated, c.rateUsRated);
    }
}

TEST(DataSaveText, ReadBackWritesTheSameText) {
    auto store = FromSaveText<GameDataStore>(savetest::kExampleText);
    EXPECT_EQ(ToSaveText(*store), savetest::kExampleText);
}

// Decrypting with a wrong key can pass the padding check; such text must still be refused.
TEST(DataSaveText, RefusesTextThatIsNoValidRecord) {
    const char* texts[] = {
        "",
        "not json",
        "[]",
        "null",
        "35",
        R"({"coins":1)",
        R"({"coins":1}x)",
        R"({"coins":"5"})",
        R"({"coins":1.5})",
        R"({"coins":null})",
        R"({"coins":2147483648})",
        R"({"level":-2147483649})",
        R"({"coins":18446744073709551615})",
        R"({"unlockedHats":"a"})",
        R"({"unlockedHats":[1]})",
        R"({"unlockedHats":null})",
        R"({"selectedHat":3})",
        R"({"rateUsRated":1})",
        "{\"selectedHat\":\"\xFF\"}",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_ANY_THROW(FromSaveText<GameDataStore>(text));
    }
}
