// GameData: first use, the moments that write the file, unusable files, the quit request, traces.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "SaveTestSupport.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "game/data/EncryptedJsonSaver.h"
#include "game/data/GameData.h"
#include "game/data/GameStats.h"

using savetest::DecryptedText;
using savetest::ReadBytes;
using savetest::WriteBytes;

namespace {

class DataGameData : public savetest::DataFolderTest {
protected:
    void SetUp() override {
        listener = engine::Trace::AddListener([this](const engine::Trace::Fields& line) { events.push_back(line); });
    }
    void TearDown() override {
        engine::Trace::RemoveListener(listener);
    }

    std::vector<engine::Trace::Fields> EventsNamed(const std::string& name) const {
        std::vector<engine::Trace::Fields> found;
        for (const auto& event : events)
            if (event["event"] == name) found.push_back(event);
        return found;
    }

    // What a new process would find: GameData forgotten, the file left as it is.
    void Restart() {
        GameData::ResetForTests();
        events.clear();
    }

    int listener = 0;
    std::vector<engine::Trace::Fields> events;
};

}  // namespace

TEST_F(DataGameData, FirstStartWritesAFreshRecord) {
    EXPECT_EQ(GameData::GetCoins(), 0);
    EXPECT_EQ(GameData::GetLevel(), 0);
    EXPECT_FALSE(GameData::IsHatUnlocked("a"));
    EXPECT_FALSE(GameData::IsHatUnlocked(""));
    EXPECT_EQ(GameData::GetSelectedHat(), "");
    ASSERT_TRUE(std::filesystem::exists(SavePath()));
    EXPECT_EQ(DecryptedText(SavePath()), savetest::kFreshText);

    auto fresh = EventsNamed("save_fresh");
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0]["reason"], "missing");
    auto written = EventsNamed("save_written");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]["path"], SavePath());
    EXPECT_EQ(written[0]["bytes"], std::filesystem::file_size(SavePath()));
}

TEST_F(DataGameData, BoughtHatsKeepTheirOrderAndSurviveARestart) {
    GameData::SetCoins(20);
    GameData::BuyHat("a", 10);
    GameData::BuyHat("b", 5);
    EXPECT_EQ(GameData::GetCoins(), 5);
    EXPECT_EQ(DecryptedText(SavePath()),
              R"({"coins":5,"level":0,"unlockedHats":["a","b"],"selectedHat":"","rateUsLastLevel":0,"rateUsRated":false})");

    Restart();
    EXPECT_TRUE(GameData::IsHatUnlocked("a"));
    EXPECT_TRUE(GameData::IsHatUnlocked("b"));
    EXPECT_FALSE(GameData::IsHatUnlocked("c"));
    EXPECT_EQ(GameData::GetCoins(), 5);
    auto loaded = EventsNamed("save_loaded");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]["level"], 0);
    EXPECT_EQ(loaded[0]["coins"], 5);
    EXPECT_TRUE(EventsNamed("save_written").empty());
}

// Every save draws a new vector, so any write changes the file's bytes.
TEST_F(DataGameData, SettersAndFieldWritesStayInMemoryUntilTheNextSave) {
    GameData::gameDataStore();
    const std::string before = ReadBytes(SavePath());
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"SetCoins", [] { GameData::SetCoins(35); }},
        {"SetSelectedHat", [] { GameData::SetSelectedHat("b"); }},
        {"SetRateUsLastLevel", [] { GameData::SetRateUsLastLevel(3); }},
        {"SetRateUsRated", [] { GameData::SetRateUsRated(); }},
        {"level field", [] { GameData::gameDataStore().level = 2; }},
        {"hat dictionary", [] { GameData::gameDataStore().unlockedHatsDict.Add("a", "a"); }},
        {"getters", [] {
             GameData::GetCoins();
             GameData::GetLevel();
             GameData::GetSelectedHat();
             GameData::GetRateUsLastLevel();
             GameData::GetRateUsRated();
             GameData::IsHatUnlocked("a");
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(ReadBytes(SavePath()), before);
    }
    EXPECT_EQ(EventsNamed("save_written").size(), 1u);  // the first start's

    GameData::SetLevel(4);
    EXPECT_EQ(DecryptedText(SavePath()),
              R"({"coins":35,"level":4,"unlockedHats":["a"],"selectedHat":"b","rateUsLastLevel":3,"rateUsRated":true})");
    Restart();
    EXPECT_EQ(GameData::GetLevel(), 4);
    EXPECT_TRUE(GameData::GetRateUsRated());
    EXPECT_EQ(GameData::GetRateUsLastLevel(), 3);
    EXPECT_EQ(GameData::GetSelectedHat(), "b");
}

TEST_F(DataGameData, QuitRequestSavesOnceAndAllowsTheQuit) {
    GameData::SetCoins(9);
    GameData::GetCoins();  // later uses register nothing more
    events.clear();
    EXPECT_TRUE(engine::Application::RequestQuit());
    EXPECT_EQ(EventsNamed("save_written").size(), 1u);
    Restart();
    EXPECT_EQ(GameData::GetCoins(), 9);
}

TEST_F(DataGameData, UnusableFileIsReplacedByAFreshRecord) {
    const struct {
        const char* name;
        std::function<void(const std::string& path)> make;
    } files[] = {
        {"random bytes", [](const std::string& path) { WriteBytes(path, std::string(64, '\x3C')); }},
        {"empty", [](const std::string& path) { WriteBytes(path, ""); }},
        {"vector only", [](const std::string& path) { WriteBytes(path, std::string(16, '\x01')); }},
        {"another device",
         [](const std::string& path) {
             savetest::DeviceIdentifier other("another-phone-42");
             savetest::WriteEncryptedText(path, savetest::kExampleText);
         }},
        {"decrypts to no JSON", [](const std::string& path) { savetest::WriteEncryptedText(path, "coins=35"); }},
        {"decrypts to a wrong record",
         [](const std::string& path) { savetest::WriteEncryptedText(path, R"({"coins":"35","level":4})"); }},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        Restart();
        file.make(SavePath());
        events.clear();
        EXPECT_EQ(GameData::GetCoins(), 0);
        EXPECT_EQ(GameData::GetLevel(), 0);
        EXPECT_EQ(DecryptedText(SavePath()), savetest::kFreshText);
        auto fresh = EventsNamed("save_fresh");
        ASSERT_EQ(fresh.size(), 1u);
        EXPECT_EQ(fresh[0]["reason"], "unreadable");
        EXPECT_EQ(EventsNamed("save_written").size(), 1u);
    }
}

TEST_F(DataGameData, FailedSaveReachesTheCallerAndKeepsTheRecordInMemory) {
    GameData::SetLevel(3);
    {
        savetest::FileSizeLimit full(0);
        EXPECT_THROW(GameData::SetLevel(4), DorvPlatform::Data::SaveFileError);
        EXPECT_THROW(GameData::BuyHat("a", 0), DorvPlatform::Data::SaveFileError);
    }
    EXPECT_EQ(GameData::GetLevel(), 4);
    EXPECT_TRUE(GameData::IsHatUnlocked("a"));
    Restart();
    EXPECT_EQ(GameData::GetLevel(), 3);
    EXPECT_FALSE(GameData::IsHatUnlocked("a"));
}

TEST_F(DataGameData, FailedFirstSaveReachesTheCallerAndLeavesAFreshRecord) {
    {
        savetest::FileSizeLimit full(0);
        EXPECT_THROW(GameData::gameDataStore(), DorvPlatform::Data::SaveFileError);
    }
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_EQ(GameData::GetLevel(), 0);
    EXPECT_EQ(GameData::GetCoins(), 0);
}

TEST_F(DataGameData, GameStatsReadsTheSavedLevelAndTheSessionCounts) {
    GameData::SetLevel(7);
    EXPECT_EQ(DorvPlatform::GameStats::GetLevelsCompletedCount(), 7);
    GameData::gameDataStore().level = 8;
    EXPECT_EQ(DorvPlatform::GameStats::GetLevelsCompletedCount(), GameData::GetLevel());
    EXPECT_EQ(DorvPlatform::GameStats::GetLevelsCompletedSessionCount(), 0);
    EXPECT_EQ(DorvPlatform::GameStats::GetLevelsFailedSessionCount(), 0);
}
