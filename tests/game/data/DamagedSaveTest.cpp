// Damaged save files, many at random: every load is the exact last save, the one before it or a
// fresh record, never a different record. EGGSCEND_DAMAGE_CASES sets how many (default 144).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "SaveTestSupport.h"
#include "engine/core/Debug.h"
#include "game/data/GameData.h"
#include "platform/data/SaveCrypto.h"
#include "platform/data/SaveText.h"

using savetest::ReadBytes;
using savetest::WriteBytes;

namespace {

// Unset, the variable leaves the fallback in force. Text that is no number reads as 0 through atoi
// and is raised to 1, so at least one case runs.
int CaseCount(int fallback) {
    const char* text = std::getenv("EGGSCEND_DAMAGE_CASES");
    return text ? std::max(1, std::atoi(text)) : fallback;
}

class DataDamagedSaves : public savetest::GameDataFolderTest {
protected:
    std::string Check(const std::string& path) const { return DorvPlatform::Data::CheckFilePath(path); }
    std::string Backup() const { return PathOf(GameData::k_BackupGameFile); }

    // A fixed seed repeats the same draws on every run with the same standard library. The saved
    // bytes still differ between runs, because each save draws a new vector.
    std::mt19937 random{20261223};
    // Uniform over 0 to n - 1. n must be at least 1: with 0 the upper bound would wrap round to
    // the largest size_t.
    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }
    std::string RandomBytes(std::size_t n) {
        std::string bytes(n, '\0');
        for (char& c : bytes) c = static_cast<char>(Below(256));
        return bytes;
    }
    // Bits are numbered through the whole file: bit 19 is byte 2, mask 1 << 3. The draws are
    // independent, so a bit drawn twice is restored. The file must not be empty.
    void FlipBits(const std::string& path, int bits) {
        std::string bytes = ReadBytes(path);
        for (int i = 0; i < bits; ++i) {
            std::size_t bit = Below(bytes.size() * 8);
            bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ (1 << (bit % 8)));
        }
        WriteBytes(path, bytes);
    }
    void Overwrite(const std::string& path) {
        std::string bytes = ReadBytes(path);
        std::size_t at = Below(bytes.size());
        // The run ends within the file, so its size stays the same: with 100 bytes and at = 99,
        // Below(1) gives 0 and the length is 1.
        std::size_t length = 1 + Below(bytes.size() - at);
        bytes.replace(at, length, RandomBytes(length));
        WriteBytes(path, bytes);
    }
    // Keeps 0 to size - 1 bytes, so at least one byte is lost and the file may end up empty.
    void Cut(const std::string& path) { WriteBytes(path, ReadBytes(path).substr(0, Below(ReadBytes(path).size()))); }
    void Append(const std::string& path) { WriteBytes(path, ReadBytes(path) + RandomBytes(1 + Below(32))); }
};

}  // namespace

TEST_F(DataDamagedSaves, LoadTheLastSaveTheOneBeforeOrAFreshRecordNeverAnother) {
    GameData::SetCoins(100);
    GameData::SetLevel(1);
    const std::string previous = DorvPlatform::Data::ToSaveText(GameData::gameDataStore());
    GameData::SetCoins(17);
    GameData::BuyHat("crown", 0);
    GameData::SetLevel(2);
    const std::string last = DorvPlatform::Data::ToSaveText(GameData::gameDataStore());
    const std::string fresh = savetest::kFreshText;

    // kept holds the bytes of these files under the same index, which the loop relies on to put
    // them back.
    const std::vector<std::string> files = {SavePath(), Check(SavePath()), Backup(), Check(Backup())};
    std::vector<std::string> kept;
    for (const auto& file : files) kept.push_back(ReadBytes(file));

    const std::string main = SavePath();
    const std::string backup = Backup();
    // The names matter beyond the trace: one that begins with "file and" lets the loop accept a
    // fresh record, so a new entry must be named accordingly. Noise comes in whole 16-byte blocks,
    // 16 to 192 bytes, so its length alone does not give it away as no AES-CBC file.
    const std::vector<std::pair<const char*, std::function<void()>>> damages = {
        {"one bit of the file", [&] { FlipBits(main, 1); }},
        {"a few bits of the file", [&] { FlipBits(main, 2 + static_cast<int>(Below(7))); }},
        {"a run of random bytes", [&] { Overwrite(main); }},
        {"file cut short", [&] { Cut(main); }},
        {"bytes appended", [&] { Append(main); }},
        {"file replaced by noise", [&] { WriteBytes(main, RandomBytes(16 * (1 + Below(12)))); }},
        {"check damaged", [&] { FlipBits(Check(main), 1 + static_cast<int>(Below(4))); }},
        {"check cut short", [&] { Cut(Check(main)); }},
        {"check missing", [&] { std::filesystem::remove(Check(main)); }},
        {"file missing", [&] { std::filesystem::remove(main); }},
        {"file missing with its check", [&] { std::filesystem::remove(main); std::filesystem::remove(Check(main)); }},
        {"file and copy damaged", [&] { FlipBits(main, 1); Overwrite(backup); }},
        {"file and the copy's check damaged", [&] { Cut(main); FlipBits(Check(backup), 1); }},
        {"copy damaged only", [&] { FlipBits(backup, 1); }},
    };

    std::map<std::string, int> outcomes;
    const int count = CaseCount(144);
    for (int i = 0; i < count; ++i) {
        // Takes the 14 kinds in turn: 144 cases run the first four 11 times and the others 10
        // times. A count below 14 leaves out the last kinds.
        const auto& [name, damage] = damages[static_cast<std::size_t>(i) % damages.size()];
        SCOPED_TRACE(name);
        // All four files go back first, since the previous case damaged some and its load may have
        // rewritten others.
        for (std::size_t f = 0; f < files.size(); ++f) WriteBytes(files[f], kept[f]);
        damage();
        // Forgets the record in memory, so that the next call has to load from the damaged files.
        GameData::ResetForTests();
        std::string loaded = DorvPlatform::Data::ToSaveText(GameData::gameDataStore());
        std::string outcome = loaded == last ? "exact" : loaded == previous ? "previous" : loaded == fresh ? "fresh" : "different";
        ++outcomes[outcome];
        // Stops the whole test at the first foreign record and prints it, while the softer check
        // below lets the remaining cases run.
        ASSERT_NE(outcome, "different") << loaded;
        // A fresh record only when both the file and its copy were damaged; damage of the main
        // file alone always leaves the last save.
        bool bothDamaged = std::string(name).starts_with("file and");
        // "previous" is counted but not accepted here, whichever files were damaged.
        EXPECT_TRUE(outcome == "exact" || (bothDamaged && outcome == "fresh")) << outcome;
    }
    // The map's operator[] supplies 0 for an outcome that did not occur.
    std::printf("damaged saves %d: exact %d, previous %d, fresh %d, different %d\n", count, outcomes["exact"],
                outcomes["previous"], outcomes["fresh"], outcomes["different"]);
}

// Without its check a file is vouched for by its form alone, which a change inside the first block
// of the text can keep: one bit of the vector turns a digit into another ("2222" into "6222"). A
// checked copy beside it wins; only without one is the unchecked file taken as it is.
TEST_F(DataDamagedSaves, ACheckedCopyWinsOverAMainFileWithoutItsCheck) {
    GameData::SetCoins(2222);
    GameData::SetLevel(3);
    GameData::FinishSaves();
    const std::string main = SavePath();
    // {"coins":2222,... : the first digit is byte 9 of the text, changed by bit 2 of byte 9 of the vector.
    std::string bytes = ReadBytes(main);
    bytes[9] = static_cast<char>(bytes[9] ^ 0x04);
    WriteBytes(main, bytes);
    std::filesystem::remove(Check(main));

    std::vector<std::string> warnings;
    int logId = engine::Debug::AddLogCallback([&](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Warning) warnings.push_back(text);
    });
    GameData::ResetForTests();
    EXPECT_EQ(GameData::GetCoins(), 2222);
    EXPECT_EQ(GameData::GetLevel(), 3);
    GameData::FinishSaves();
    EXPECT_TRUE(std::filesystem::exists(Check(main))) << "the copy's record is saved again, with its check";

    // With the copy's check gone too, nothing tells the changed digit: the main file is all there is.
    WriteBytes(main, bytes);
    std::filesystem::remove(Check(main));
    std::filesystem::remove(Check(Backup()));
    GameData::ResetForTests();
    EXPECT_EQ(GameData::GetCoins(), 6222);
    EXPECT_EQ(GameData::GetLevel(), 3);
    engine::Debug::RemoveLogCallback(logId);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("(gamedata.dat has no check file), loaded the last good copy"), std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[1].find("loaded without its check (gamedata.dat has no check file)"), std::string::npos)
        << warnings[1];
}
