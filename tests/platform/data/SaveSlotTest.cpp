// The save slot on its own: which file a load takes, what a queued save writes and when it lands,
// and the last good copy through failed saves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "SaveTestSupport.h"
#include "engine/core/Pending.h"
#include "platform/data/SaveSlot.h"

using DorvPlatform::Data::CheckFilePath;
using DorvPlatform::Data::SaveSlot;
using savetest::NoteRecord;
using savetest::ReadBytes;
using savetest::WriteBytes;

namespace {

std::string TextOf(const std::string& note) { return R"({"note":")" + note + R"("})"; }

class DataSaveSlot : public savetest::DataFolderTest {
protected:
    // Saves and waits for the landing, as the quit request does.
    bool Save(const std::string& note, SaveSlot::Outcome* outcome = nullptr) {
        engine::Pending saved = slot.Save(TextOf(note), [outcome](const SaveSlot::Outcome& landed) {
            if (outcome) *outcome = landed;
        });
        slot.Finish();
        EXPECT_TRUE(saved.landed());
        return saved.worked();
    }

    void FlipLastByte(const std::string& file) {
        std::string bytes = ReadBytes(file);
        bytes.back() = static_cast<char>(bytes.back() ^ 0x5A);
        WriteBytes(file, bytes);
    }

    static ino_t InodeOf(const std::string& file) {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    std::string path = PathOf("note.dat");
    std::string copyPath = PathOf("note.dat.bak");
    SaveSlot slot{path};
};

}  // namespace

// The file "main" with its check, the copy "copy" with its own; then each case changes the files.
TEST_F(DataSaveSlot, LoadTakesTheFileElseTheLastGoodCopyElseNothing) {
    const struct {
        const char* name;
        std::function<void()> change;
        const char* note;  // "" : no record
        bool fromCopy;
        bool missing;
        const char* damage;  // a part of the reason given; "" : none
    } cases[] = {
        {"both good", [] {}, "main", false, false, ""},
        {"file damaged", [this] { FlipLastByte(path); }, "copy", true, false, "fails its check"},
        {"file gone",
         [this] {
             std::filesystem::remove(path);
             std::filesystem::remove(CheckFilePath(path));
         },
         "copy", true, true, "missing"},
        {"file lost its check", [this] { std::filesystem::remove(CheckFilePath(path)); }, "copy",
         true, false, "note.dat has no check file"},
        {"file lost its check, no copy",
         [this] {
             std::filesystem::remove(CheckFilePath(path));
             std::filesystem::remove(copyPath);
         },
         "main", false, false, "note.dat has no check file"},
        {"both lost their checks",
         [this] {
             std::filesystem::remove(CheckFilePath(path));
             std::filesystem::remove(CheckFilePath(copyPath));
         },
         "main", false, false, "note.dat has no check file"},
        {"file damaged, copy lost its check",
         [this] {
             FlipLastByte(path);
             std::filesystem::remove(CheckFilePath(copyPath));
         },
         "copy", true, false, "fails its check"},
        {"both damaged",
         [this] {
             FlipLastByte(path);
             FlipLastByte(copyPath);
         },
         "", false, false, "; note.dat.bak: "},
        {"neither file",
         [this] {
             std::filesystem::remove_all(folder);
             std::filesystem::create_directory(folder);
         },
         "", false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        savetest::WriteEncryptedText(copyPath, TextOf("copy"));
        savetest::WriteEncryptedText(path, TextOf("main"));
        c.change();

        auto loaded = slot.Load<NoteRecord>();
        ASSERT_EQ(loaded.record != nullptr, *c.note != '\0');
        if (loaded.record) {
            EXPECT_EQ(loaded.record->note, c.note);
        }
        EXPECT_EQ(loaded.fromCopy, c.fromCopy);
        EXPECT_EQ(loaded.missing, c.missing);
        if (*c.damage == '\0') {
            EXPECT_EQ(loaded.damage, "");
        } else {
            EXPECT_NE(loaded.damage.find(c.damage), std::string::npos) << loaded.damage;
        }
    }
}

// A load writes nothing, whatever it found.
TEST_F(DataSaveSlot, LoadLeavesTheFilesAsTheyAre) {
    savetest::WriteEncryptedText(path, TextOf("main"));
    FlipLastByte(path);
    const std::string damaged = ReadBytes(path);
    EXPECT_EQ(slot.Load<NoteRecord>().record, nullptr);
    EXPECT_EQ(ReadBytes(path), damaged);
    EXPECT_FALSE(std::filesystem::exists(copyPath));
}

// The outcome reaches the owner before whatever waits for the save, and only at the landing: the
// writer's thread never runs either.
TEST_F(DataSaveSlot, QueuedSaveLandsOnceTheFileAndTheCopyAreOnTheDisk) {
    std::vector<std::string> order;
    engine::Pending saved = slot.Save(TextOf("level 4"), [&](const SaveSlot::Outcome& outcome) {
        order.push_back("outcome:" + outcome.error + ":" + std::to_string(outcome.bytes));
    });
    saved.Then([&](bool worked) { order.push_back(worked ? "then:worked" : "then:failed"); });
    EXPECT_FALSE(saved.landed());
    slot.Finish();

    ASSERT_TRUE(saved.landed());
    EXPECT_TRUE(saved.worked());
    const auto bytes = std::filesystem::file_size(path);
    EXPECT_EQ(order, (std::vector<std::string>{"outcome::" + std::to_string(bytes), "then:worked"}));
    EXPECT_EQ(savetest::DecryptedText(path), TextOf("level 4"));  // under this device's key
    EXPECT_EQ(savetest::DecryptedText(copyPath), TextOf("level 4"));
    EXPECT_TRUE(std::filesystem::exists(CheckFilePath(copyPath)));
}

// The same text on untouched files is on the disk already; a changed text or a touched file is
// written again (file and copy).
TEST_F(DataSaveSlot, SameTextOnUntouchedFilesIsNotWrittenAgain) {
    const struct {
        const char* name;
        std::function<void()> touch;
        const char* note;
        bool rewritten;
    } cases[] = {
        {"nothing changed", [] {}, "same", false},
        {"another text", [] {}, "other", true},
        {"copy removed", [this] { std::filesystem::remove(copyPath); }, "same", true},
        {"copy's check removed", [this] { std::filesystem::remove(CheckFilePath(copyPath)); }, "same",
         true},
        {"file written over",
         [this] { savetest::WriteEncryptedText(path, TextOf("same")); }, "same", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Save("same"));
        c.touch();
        const ino_t file = InodeOf(path);
        ASSERT_TRUE(Save(c.note));
        EXPECT_EQ(InodeOf(path) != file, c.rewritten);
        EXPECT_EQ(savetest::DecryptedText(copyPath), TextOf(c.note));
    }
}

// A save cut off by a full disk fails and lands as failed; the file and the copy keep the last
// good save, and the next save after it writes both again.
TEST_F(DataSaveSlot, FailedSaveLandsAsFailedAndKeepsTheLastGoodSave) {
    ASSERT_TRUE(Save("good"));
    SaveSlot::Outcome outcome;
    {
        savetest::FileSizeLimit limit(80);  // the new check (64 bytes) goes out, the file (96) does not
        EXPECT_FALSE(Save(std::string(60, 'N'), &outcome));
    }
    EXPECT_NE(outcome.error, "");
    EXPECT_EQ(savetest::DecryptedText(path), TextOf("good"));
    EXPECT_EQ(savetest::DecryptedText(copyPath), TextOf("good"));

    ASSERT_TRUE(Save("good"));  // the same text as the last good save: written again, whole
    EXPECT_EQ(slot.Load<NoteRecord>().record->note, "good");
}

// A copy that cannot be replaced does not fail the save: the file is good and says so.
TEST_F(DataSaveSlot, CopyThatCannotBeWrittenLeavesTheSaveStanding) {
    std::filesystem::create_directory(CheckFilePath(copyPath));  // a folder where the copy's check goes
    SaveSlot::Outcome outcome;
    EXPECT_TRUE(Save("level 9", &outcome));
    EXPECT_EQ(outcome.error, "");
    EXPECT_NE(outcome.copyError, "");
    EXPECT_EQ(savetest::DecryptedText(path), TextOf("level 9"));
    EXPECT_FALSE(std::filesystem::exists(copyPath));
}
