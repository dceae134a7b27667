// GameData: first use, the moments that write the file, unusable files, the quit request, traces.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "SaveTestSupport.h"
#include "engine/core/Debug.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "game/data/GameData.h"
#include "game/data/PlaySession.h"
#include "game/flow/GameManager.h"
#include "platform/GameStats.h"
#include "platform/data/EncryptedJsonSaver.h"
#include "platform/data/SaveCrypto.h"

using savetest::DecryptedText;
using savetest::ReadBytes;
using savetest::WriteBytes;

namespace {

class DataGameData : public savetest::GameDataFolderTest {
protected:
    void SetUp() override {
        listener = engine::Trace::AddListener([this](const engine::Trace::Fields& line) { events.push_back(line); });
    }
    void TearDown() override {
        engine::Trace::RemoveListener(listener);
    }

    // The outcomes of the saves asked for are traced once they are on the disk (or failed).
    std::vector<engine::Trace::Fields> EventsNamed(const std::string& name) const {
        GameData::FinishSaves();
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
    GameData::FinishSaves();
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

// Every change of the diamonds goes through AddCoins: pick-ups, rewards and purchases saturate
// at both ends of the 32-bit range instead of wrapping.
TEST_F(DataGameData, AddingCoinsSaturatesAtBothEnds) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int coins, add, expected;
    };
    const Case cases[] = {
        {0, 20, 20}, {10, -3, 7}, {kMax - 20, 20, kMax}, {kMax - 5, 20, kMax}, {kMax, 1, kMax},
        {kMin + 20, -20, kMin}, {kMin + 5, -20, kMin}, {kMin, -1, kMin},
    };
    for (const Case& c : cases) {
        GameData::SetCoins(c.coins);
        EXPECT_EQ(GameData::AddCoins(c.add), c.expected) << c.coins << " + " << c.add;
        EXPECT_EQ(GameData::GetCoins(), c.expected);
    }
    GameData::SetCoins(kMin + 5);
    GameData::BuyHat("crown", 10);
    EXPECT_EQ(GameData::GetCoins(), kMin);
}

TEST_F(DataGameData, QuitRequestSavesOnceAndAllowsTheQuit) {
    GameData::SetCoins(9);
    GameData::GetCoins();  // later uses register nothing more
    GameData::FinishSaves();  // the first start's save traced before the count begins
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
        std::filesystem::remove_all(folder);  // no check and no last good copy to fall back to
        std::filesystem::create_directory(folder);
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

// The save is written on the writer's thread: its failure reaches the game once the writer gave
// up (in play at a later frame; here when the test waits for it), as the flag and the trace.
TEST_F(DataGameData, FailedSaveReachesTheGameAndKeepsTheRecordInMemory) {
    GameData::SetLevel(3);
    {
        savetest::FileSizeLimit full(0);
        EXPECT_NO_THROW(GameData::SetLevel(4));
        GameData::FinishSaves();
        EXPECT_TRUE(GameData::SaveFailing());
        EXPECT_NO_THROW(GameData::BuyHat("a", 0));
        EXPECT_EQ(EventsNamed("save_failed").size(), 2u);
    }
    EXPECT_EQ(GameData::GetLevel(), 4);
    EXPECT_TRUE(GameData::IsHatUnlocked("a"));
    Restart();
    EXPECT_EQ(GameData::GetLevel(), 3);
    EXPECT_FALSE(GameData::IsHatUnlocked("a"));
}

// A record that cannot become text (JSON text is UTF-8, and a hat name that is not) fails its save
// at once, before anything is queued: the caller hears of it, the failure is shown and traced, and
// the file keeps the last save.
TEST_F(DataGameData, RecordThatCannotBecomeTextFailsItsSaveAtOnce) {
    GameData::SetLevel(3);
    GameData::FinishSaves();
    events.clear();
    GameData::SetSelectedHat("\xFF");
    EXPECT_ANY_THROW(GameData::SetLevel(4));
    EXPECT_TRUE(GameData::SaveFailing());
    EXPECT_EQ(EventsNamed("save_failed").size(), 1u);
    EXPECT_EQ(EventsNamed("save_queued").size(), 0u);
    Restart();
    EXPECT_EQ(GameData::GetLevel(), 3);
}

// Saves asked for in quick succession are written in order, the newest last (a waiting one may
// give way to a newer one), and the quit request returns only once the last is on the disk: the
// file is read here without waiting for the writer.
TEST_F(DataGameData, QuitRequestReturnsWithTheNewestSaveOnTheDisk) {
    for (int level = 1; level <= 5; ++level) GameData::SetLevel(level);
    GameData::SetCoins(9);  // in memory only, until the quit's save
    EXPECT_TRUE(engine::Application::RequestQuit());
    const std::string text =
        DorvPlatform::Data::OpenEncryptedFileReader(SavePath(), savetest::DeviceKey())->ReadToEnd();
    EXPECT_NE(text.find("\"coins\":9,\"level\":5,"), std::string::npos) << text;
    auto queued = EventsNamed("save_queued");
    ASSERT_EQ(queued.size(), 7u);  // the first start's, five levels, the quit's
    EXPECT_EQ(queued.back()["level"], 5);
    auto written = EventsNamed("save_written");
    EXPECT_GE(written.size(), 1u);  // the quit's, and those the writer began before it
    EXPECT_LE(written.size(), queued.size());
    EXPECT_TRUE(EventsNamed("save_failed").empty());
}

// The first use must never end the game: the failure is logged, play goes on with a fresh record,
// and the quit request saves it once the disk takes writes again.
TEST_F(DataGameData, FailedFirstSaveIsLoggedAndTheQuitRequestSavesLater) {
    std::vector<std::string> errors;
    int id = engine::Debug::AddLogCallback([&](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error) errors.push_back(text);
    });
    {
        savetest::FileSizeLimit full(0);
        EXPECT_NO_THROW(GameData::gameDataStore());
        GameData::FinishSaves();
        EXPECT_TRUE(GameData::SaveFailing());
        GameData::SetCoins(12);
        EXPECT_TRUE(engine::Application::RequestQuit());  // fails again, still lets the quit go
    }
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_TRUE(engine::Application::RequestQuit());
    engine::Debug::RemoveLogCallback(id);
    EXPECT_FALSE(GameData::SaveFailing());
    Restart();
    EXPECT_EQ(GameData::GetCoins(), 12);
}

// A data folder below a file: nothing can be saved, nothing crashes, every save point tries again.
TEST_F(DataGameData, UnwritableDataFolderKeepsTheGameGoing) {
    WriteBytes(PathOf("file"), "x");
    engine::Application::SetDataPath(PathOf("file/sub"));
    EXPECT_EQ(GameData::GetLevel(), 0);
    GameData::FinishSaves();
    EXPECT_TRUE(GameData::SaveFailing());
    EXPECT_NO_THROW(GameData::SetLevel(1));
    EXPECT_EQ(EventsNamed("save_failed").size(), 2u);
    EXPECT_EQ(GameData::GetLevel(), 1);
    EXPECT_TRUE(engine::Application::RequestQuit());
}

// Damage of the main file, its check or both files, and what the next start then loads.
TEST_F(DataGameData, DamagedFileFallsBackToTheLastGoodCopyThenToAFreshRecord) {
    const std::string check = DorvPlatform::Data::CheckFilePath(SavePath());
    const std::string backup = PathOf(GameData::k_BackupGameFile);
    const struct {
        const char* name;
        std::function<void()> damage;
        const char* from;  // empty: a fresh record
    } cases[] = {
        {"none", [] {}, "main"},
        {"main file flipped", [&] { auto b = ReadBytes(SavePath()); b[3] ^= 0x10; WriteBytes(SavePath(), b); }, "backup"},
        {"main file cut", [&] { WriteBytes(SavePath(), ReadBytes(SavePath()).substr(0, 40)); }, "backup"},
        {"check damaged", [&] { auto b = ReadBytes(check); b[0] ^= 1; WriteBytes(check, b); }, "backup"},
        {"main file missing", [&] { std::filesystem::remove(SavePath()); }, "backup"},
        {"main file and check missing",
         [&] {
             std::filesystem::remove(SavePath());
             std::filesystem::remove(check);
         },
         "backup"},
        {"main file and copy flipped",
         [&] {
             for (const std::string& path : {SavePath(), backup}) {
                 auto b = ReadBytes(path);
                 b[20] ^= 0x01;
                 WriteBytes(path, b);
             }
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        GameData::SetCoins(17);
        GameData::SetLevel(5);
        Restart();
        c.damage();
        int warnings = 0;
        int id = engine::Debug::AddLogCallback([&](const std::string&, const std::string&, engine::LogType type) {
            warnings += type == engine::LogType::Warning;
        });
        int coins = GameData::GetCoins();
        engine::Debug::RemoveLogCallback(id);
        EXPECT_EQ(warnings, c.from == std::string("main") ? 0 : 1);
        if (*c.from) {
            EXPECT_EQ(coins, 17);
            EXPECT_EQ(GameData::GetLevel(), 5);
            auto loaded = EventsNamed("save_loaded");
            ASSERT_EQ(loaded.size(), 1u);
            EXPECT_EQ(loaded[0]["from"], c.from);
        } else {
            EXPECT_EQ(coins, 0);
            EXPECT_EQ(GameData::GetLevel(), 0);
            EXPECT_EQ(EventsNamed("save_fresh").size(), 1u);
        }
        // Whatever was loaded is whole in the main file again, and the copy still holds the progress.
        EXPECT_EQ(savetest::DecryptedText(backup), savetest::DecryptedText(SavePath()));
        Restart();
        EXPECT_EQ(GameData::GetCoins(), coins);
        ASSERT_EQ(EventsNamed("save_loaded").size(), 1u);
        EXPECT_EQ(EventsNamed("save_loaded")[0]["from"], "main");
    }
}

// The quit's save right after a level's end saves the same record again: its files are on the disk
// already and are left as they are, unless anything touched one of the four since.
TEST_F(DataGameData, TheSameRecordSavedAgainIsWrittenOnlyWhenItsFilesChangedSince) {
    const std::string check = DorvPlatform::Data::CheckFilePath(SavePath());
    const std::string backup = PathOf(GameData::k_BackupGameFile);
    const std::string backupCheck = DorvPlatform::Data::CheckFilePath(backup);
    auto inodes = [&] {
        std::vector<ino_t> numbers;
        for (const std::string& path : {SavePath(), check, backup, backupCheck}) {
            struct stat info {};
            numbers.push_back(::stat(path.c_str(), &info) == 0 ? info.st_ino : 0);
        }
        return numbers;
    };
    const struct {
        const char* name;
        std::function<void()> between;
        bool written;
    } cases[] = {
        {"nothing", [] {}, false},
        {"another record", [] { GameData::SetCoins(18); }, true},
        {"main file removed", [&] { std::filesystem::remove(SavePath()); }, true},
        {"main file rewritten in place", [&] { WriteBytes(SavePath(), ReadBytes(SavePath())); }, true},
        {"copy's check removed", [&] { std::filesystem::remove(backupCheck); }, true},
        {"copy rewritten in place", [&] { WriteBytes(backup, ReadBytes(backup)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        GameData::SetCoins(17);
        GameData::SetLevel(5);
        GameData::FinishSaves();
        auto before = inodes();
        events.clear();
        c.between();
        auto sideways = inodes();
        GameData::SetLevel(5);
        GameData::FinishSaves();
        auto after = inodes();
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_NE(after[i], 0u) << "file " << i;
            // A write replaces each file by a new one (a temporary renamed over it).
            if (c.written) EXPECT_NE(after[i], sideways[i]) << "file " << i;
            else EXPECT_EQ(after[i], before[i]) << "file " << i;
        }
        EXPECT_FALSE(GameData::SaveFailing());
        EXPECT_EQ(EventsNamed("save_written").size(), 1u);  // the game hears of it either way
        Restart();
        EXPECT_EQ(GameData::GetLevel(), 5);
        EXPECT_EQ(EventsNamed("save_loaded")[0]["from"], "main");
    }
}

// A folder where the main file belongs: the copy is played on, though no save can replace the folder.
TEST_F(DataGameData, CopyStaysInPlayWhenTheMainFileCannotBeRewritten) {
    GameData::SetCoins(17);
    GameData::SetLevel(5);
    Restart();
    std::filesystem::remove(SavePath());
    std::filesystem::create_directory(SavePath());
    EXPECT_EQ(GameData::GetCoins(), 17);
    EXPECT_EQ(GameData::GetLevel(), 5);
    GameData::FinishSaves();
    EXPECT_TRUE(GameData::SaveFailing());
    EXPECT_EQ(EventsNamed("save_fresh").size(), 0u);
    EXPECT_NE(savetest::DecryptedText(PathOf(GameData::k_BackupGameFile)).find("\"level\":5"), std::string::npos);
}

// One flipped bit of the vector garbles only the first block of text: "coins" can lose its name
// or change a digit and still decrypt to a valid text. The check catches every one of them.
TEST_F(DataGameData, EveryFlippedBitOfTheVectorLoadsTheExactLastSave) {
    GameData::SetCoins(17);
    GameData::SetLevel(4);
    const std::string good = ReadBytes(SavePath());
    for (int bit = 0; bit < 128; ++bit) {
        SCOPED_TRACE(bit);
        Restart();
        std::string damaged = good;
        damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
        WriteBytes(SavePath(), damaged);
        ASSERT_EQ(GameData::GetCoins(), 17);
        ASSERT_EQ(GameData::GetLevel(), 4);
        WriteBytes(SavePath(), good);  // keep the same file for every bit
    }
}

// The game's progress as the platform sees it once the game has handed it over.
TEST_F(DataGameData, GameStatsReadsTheSavedLevelAndTheSessionCounts) {
    DorvPlatform::GameStats::SetProgress(&PlaySession::Progress());
    GameData::SetLevel(7);
    EXPECT_EQ(DorvPlatform::GameStats::GetLevelsCompletedCount(), 7);
    GameData::gameDataStore().level = 8;
    EXPECT_EQ(DorvPlatform::GameStats::GetLevelsCompletedCount(), GameData::GetLevel());
    EXPECT_EQ(DorvPlatform::GameStats::GetLevelsCompletedSessionCount(), 0);
    EXPECT_EQ(DorvPlatform::GameStats::GetLevelsFailedSessionCount(), 0);
    PlaySession::SetCountsForTests(3, 2);
    EXPECT_EQ(DorvPlatform::GameStats::GetLevelsCompletedSessionCount(), 3);
    EXPECT_EQ(DorvPlatform::GameStats::GetLevelsFailedSessionCount(), 2);
    PlaySession::ResetForTests();
    DorvPlatform::GameStats::SetProgress(nullptr);
}

// What the files hold after the saves asked for: a failed save leaves the level before it, a later
// save that succeeds holds the new one, and a damaged main file is read as the next start reads it
// (its last good copy), without writing anything.
TEST_F(DataGameData, StoredLevelIsWhatTheNextStartLoads) {
    EXPECT_EQ(GameData::StoredLevel(), std::nullopt);
    GameData::SetLevel(1);
    EXPECT_EQ(GameData::StoredLevel(), 1);
    {
        savetest::FileSizeLimit full(0);
        GameData::SetLevel(2);
        GameData::FinishSaves();
    }
    EXPECT_EQ(GameData::GetLevel(), 2);
    EXPECT_EQ(GameData::StoredLevel(), 1);
    GameData::SetCoins(5);
    GameData::SetLevel(2);
    EXPECT_EQ(GameData::StoredLevel(), 2);

    // A good main file comes before an older copy.
    const std::string copy = PathOf(GameData::k_BackupGameFile);
    const std::string copyCheck = DorvPlatform::Data::CheckFilePath(copy);
    const std::string olderCopy = ReadBytes(copy), olderCopyCheck = ReadBytes(copyCheck);
    GameData::SetLevel(3);
    EXPECT_EQ(GameData::StoredLevel(), 3);
    WriteBytes(copy, olderCopy);
    WriteBytes(copyCheck, olderCopyCheck);
    EXPECT_EQ(GameData::StoredLevel(), 3);

    WriteBytes(SavePath(), "damaged");
    EXPECT_EQ(GameData::StoredLevel(), 2);
    EXPECT_EQ(ReadBytes(SavePath()), "damaged");
}
