// The saved record as text: the exact shape written, and what is and is not read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SaveTestSupport.h"
#include "game/data/GameDataStore.h"
#include "platform/data/SaveText.h"

using DorvPlatform::Data::FromSaveText;
using DorvPlatform::Data::ToSaveText;

namespace {

// Returns the hat names in the dictionary's own iteration order, so comparing the result with a
// list checks order as well as content. Each entry must hold its name as both key and value,
// because the saved array has room for one string per hat.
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

// The first save's text is dropped on purpose: it gives the store a chance to keep an array
// holding crown, which would then show up in the second text. Cap is added before beret, so an
// array sorted by name would fail too.
TEST(DataSaveText, HatArrayFollowsTheDictionaryAtEverySave) {
    GameDataStore store;
    store.unlockedHatsDict.Add("crown", "crown");
    ToSaveText(store);
    store.unlockedHatsDict.Clear();
    store.unlockedHatsDict.Add("cap", "cap");
    store.unlockedHatsDict.Add("beret", "beret");
    EXPECT_NE(ToSaveText(store).find(R"("unlockedHats":["cap","beret"])"), std::string::npos);
}

// Any order and any whitespace; an empty or null selectedHat is no hat.
TEST(DataSaveText, ReadsEveryMemberOfAWholeRecord) {
    // The fourth case holds both 32-bit limits and a repeated hat: "a","b","a" reads back as a, b
    // without an error. The lowest int is spelled -2147483647 - 1 because 2147483648 alone does
    // not fit an int.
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
        {savetest::kFreshText, 0, 0, {}, "", 0, false},
        {R"({"rateUsRated":true,"rateUsLastLevel":3,"selectedHat":null,"unlockedHats":[],"level":12,"coins":7})", 7, 12,
         {}, "", 3, true},
        {R"({"coins":-5,"level":2147483647,"unlockedHats":["a","b","a"],"selectedHat":"","rateUsLastLevel":-2147483648,"rateUsRated":false})",
         -5, 2147483647, {"a", "b"}, "", -2147483647 - 1, false},
        {"\t{ \"coins\" : 1 , \"level\":0,\"unlockedHats\":[ ],\"selectedHat\":\"\",\"rateUsLastLevel\":0,\"rateUsRated\":false}\n", 1,
         0, {}, "", 0, false},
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

// Compares text with text, so a member lost or reordered on the way in or out shows up without
// being named here.
TEST(DataSaveText, ReadBackWritesTheSameText) {
    auto store = FromSaveText<GameDataStore>(savetest::kExampleText);
    EXPECT_EQ(ToSaveText(*store), savetest::kExampleText);
}

// Decrypting with a wrong key can pass the padding check; such text must still be refused.
TEST(DataSaveText, RefusesTextThatIsNoValidRecord) {
    // A whole record with one member replaced, removed or added.
    auto with = [](const char* member, const char* value) {
        // The value is itself JSON text, so a string needs its own quotes: "5" in quotes gives a
        // string, 1.5 a number. An empty value removes the member. An unknown name such as c0ins
        // is added while coins stays in place.
        auto json = nlohmann::ordered_json::parse(savetest::kFreshText);
        if (*value) json[member] = nlohmann::ordered_json::parse(value);
        else json.erase(member);
        return json.dump();
    };
    // Each record is one change away from a valid one, so a refusal can only come from that
    // change. The integers lie just outside the 32-bit range, except 18446744073709551615, which
    // would turn into -1 if cut to 32 bits. The record with the byte FF is written by hand, since
    // the JSON library refuses invalid UTF-8 in the helper.
    std::vector<std::string> records = {
        with("coins", ""),
        with("rateUsRated", ""),
        with("unlockedHats", ""),
        with("coins", R"("5")"),
        with("coins", "1.5"),
        with("coins", "null"),
        with("coins", "2147483648"),
        with("level", "-2147483649"),
        with("coins", "18446744073709551615"),
        with("unlockedHats", R"("a")"),
        with("unlockedHats", "[1]"),
        with("unlockedHats", "null"),
        with("selectedHat", "3"),
        with("rateUsRated", "1"),
        with("future", "1"),
        with("c0ins", "1"),
        R"({"coins":0,"level":0,"unlockedHats":[],"selectedHat":")" "\xFF" R"(","rateUsLastLevel":0,"rateUsRated":false})",
    };
    // The brackets balance, so only the depth and the wrong element type are at fault. A reader
    // that recurses once per bracket could run out of stack here and end the whole test run.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    records.push_back(std::string(savetest::kFreshText).replace(std::string(savetest::kFreshText).find("[]"), 2, deep));
    for (const std::string& text : records) {
        SCOPED_TRACE(text);
        EXPECT_ANY_THROW(FromSaveText<GameDataStore>(text));
    }
    // Most of these also lack members, so they could be refused for that alone; the whole records
    // above pin down the single rules.
    const char* texts[] = {
        "{}",
        R"({"level":12})",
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
