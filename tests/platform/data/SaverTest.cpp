// The savers: file layout, fresh vectors, damaged and foreign files, missing files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SaveTestSupport.h"
#include "platform/data/EncryptedJsonSaver.h"
#include "platform/data/JsonSaver.h"

using DorvPlatform::Data::EncryptedJsonSaver;
using DorvPlatform::Data::JsonSaver;
using savetest::NoteRecord;
using savetest::ReadBytes;
using savetest::WriteBytes;

namespace {

// Saves small records, then damages, swaps or removes the files on disk and loads again, to pin
// down what a load accepts. A load ends in one of three ways: true with a record, false with a
// null pointer when the file is missing, or an exception that leaves the caller's pointer as it
// was. For encrypted files, a check file beside the data file takes part in that decision.
class DataSavers : public savetest::DataFolderTest {
protected:
    std::unique_ptr<NoteRecord> Note(const std::string& note) {
        auto record = std::make_unique<NoteRecord>();
        record->note = note;
        return record;
    }

    EncryptedJsonSaver<NoteRecord> saver{"note.dat"};
    std::string path = EncryptedJsonSaver<NoteRecord>::GetFinalSaveFilename("note.dat");
};

}  // namespace

TEST_F(DataSavers, FinalSaveFilenameIsDataFolderSlashName) {
    EXPECT_EQ(EncryptedJsonSaver<NoteRecord>::GetFinalSaveFilename("gamedata.dat"), folder + "/gamedata.dat");
}

// 16 bytes of vector, then the text padded up to the next whole block (a full block when exact).
TEST_F(DataSavers, FileLengthIsVectorPlusPaddedText) {
    // A text of 15 bytes pads to 16 and gives 16 + 16 = 32; one of 16 gains a full block of
    // padding and gives 16 + 32 = 48.
    const struct {
        std::size_t textLength;
        std::uintmax_t fileLength;
    } cases[] = {{11, 32}, {15, 32}, {16, 48}, {31, 48}, {32, 64}, {33, 64}, {300, 320}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textLength);
        // The JSON around the note takes 11 bytes, so 11 is the shortest text possible (an empty
        // note) and a 300-byte text needs 289 letters.
        auto record = Note(std::string(c.textLength - 11, 'n'));
        saver.Save(*record);
        EXPECT_EQ(std::filesystem::file_size(path), c.fileLength);
    }
}

TEST_F(DataSavers, EverySaveHasAFreshVectorAndCiphertextAndLoadsEqual) {
    auto record = Note("same record");
    const std::string checkPath = DorvPlatform::Data::CheckFilePath(path);
    saver.Save(*record);
    std::string first = ReadBytes(path);
    saver.Save(*record);
    std::string second = ReadBytes(path);

    ASSERT_EQ(first.size(), second.size());
    // The first 16 bytes are the vector. It must differ even though record and key are the same,
    // or equal records would give equal files.
    EXPECT_NE(first.substr(0, 16), second.substr(0, 16));
    EXPECT_NE(first.substr(16), second.substr(16));
    EXPECT_EQ(first.find("same record"), std::string::npos);

    std::unique_ptr<NoteRecord> loaded;
    WriteBytes(path, first);  // the check of a save lists the file it replaced too
    ASSERT_TRUE(saver.Load(loaded));
    EXPECT_EQ(loaded->note, "same record");
    // The second file has to be back in place before the third save, because a save's check also
    // lists the file it replaces. With the first file still there, the refusal below would not be
    // expected.
    WriteBytes(path, second);
    saver.Save(*record);  // a third save: the first file is no longer one its check lists
    WriteBytes(path, first);
    EXPECT_ANY_THROW(saver.Load(loaded));
    // A missing check is accepted, while one that is present but does not match is refused.
    std::filesystem::remove(checkPath);  // as an earlier version left it: no check
    WriteBytes(path, second);
    ASSERT_TRUE(saver.Load(loaded));
    EXPECT_EQ(loaded->note, "same record");
}

// The check covers every byte: a change anywhere, even one that decrypts to a valid text (the
// vector only garbles the first block), is refused; so is a check of another file or key.
TEST_F(DataSavers, FileThatFailsItsCheckRaises) {
    auto record = Note("17 diamonds");
    saver.Save(*record);
    const std::string checkPath = DorvPlatform::Data::CheckFilePath(path);
    const std::string good = ReadBytes(path);
    const std::string goodCheck = ReadBytes(checkPath);
    // The text is 22 bytes, so the file has 48 bytes or 384 bits. A step of 7 is shorter than a
    // byte, so each byte is hit at least once and the position within the byte shifts: bit 21 is
    // bit 5 of byte 2.
    for (std::size_t bit = 0; bit < 8 * good.size(); bit += 7) {
        SCOPED_TRACE(bit);
        std::string damaged = good;
        damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
        WriteBytes(path, damaged);
        std::unique_ptr<NoteRecord> loaded;
        EXPECT_ANY_THROW(saver.Load(loaded));
    }
    WriteBytes(path, good);
    // The data file is intact here, so the check alone causes each refusal. An empty check file
    // counts as a wrong check, not as a missing one.
    for (const std::string& check : {std::string(), goodCheck.substr(1), goodCheck + "x", std::string(32, '\0')}) {
        WriteBytes(checkPath, check);
        std::unique_ptr<NoteRecord> loaded;
        EXPECT_ANY_THROW(saver.Load(loaded));
    }
    // Loading works again once both files are restored, so the failed loads left no lasting
    // effect.
    WriteBytes(checkPath, goodCheck);
    std::unique_ptr<NoteRecord> loaded;
    ASSERT_TRUE(saver.Load(loaded));
    EXPECT_EQ(loaded->note, "17 diamonds");
}

TEST_F(DataSavers, AnyChangedByteOfTheLastBlockRaisesAndKeepsTheOldRecord) {
    auto record = Note("a record long enough for two blocks");
    saver.Save(*record);
    const std::string good = ReadBytes(path);
    // The text is 46 bytes, padded to 48, so the file has 64 bytes and the loop covers bytes 48 to
    // 63, where the end of the text and the padding are encrypted.
    for (std::size_t i = good.size() - 16; i < good.size(); ++i) {
        SCOPED_TRACE(i);
        std::string damaged = good;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
        WriteBytes(path, damaged);
        auto kept = Note("kept");
        // The raw pointer shows whether Load replaced the object: a failed load must not touch the
        // caller's record.
        NoteRecord* before = kept.get();
        EXPECT_ANY_THROW(saver.Load(kept));
        EXPECT_EQ(kept.get(), before);
    }
}

TEST_F(DataSavers, FileOfAnotherDeviceRaises) {
    {
        // The saver already exists when the identifier changes, so this test needs the key to
        // follow the current identifier, not one remembered from construction. The scope ends
        // before the load, which then uses this device's own key.
        savetest::DeviceIdentifier other("another-phone-42");
        auto record = Note("written elsewhere");
        saver.Save(*record);
    }
    std::unique_ptr<NoteRecord> loaded;
    EXPECT_ANY_THROW(saver.Load(loaded));
    EXPECT_EQ(loaded, nullptr);
}

// Such files are never written completely; they must not pass for a record.
TEST_F(DataSavers, FileWithoutVectorAndCiphertextRaises) {
    auto record = Note("x");
    saver.Save(*record);
    const std::string good = ReadBytes(path);
    // The whole file is 32 bytes. The lengths stand for nothing at all, a partial vector, a vector
    // alone, and a vector with an incomplete block.
    for (std::size_t length : {0, 1, 15, 16, 17, 31}) {
        SCOPED_TRACE(length);
        WriteBytes(path, good.substr(0, length));
        std::unique_ptr<NoteRecord> loaded;
        EXPECT_ANY_THROW(saver.Load(loaded));
        EXPECT_EQ(loaded, nullptr);
    }
}

TEST_F(DataSavers, MissingFileLoadsFalseWithoutCreatingIt) {
    auto loaded = Note("old");
    EXPECT_FALSE(saver.Load(loaded));
    // Unlike a failed load, a missing file clears the record the caller passed in.
    EXPECT_EQ(loaded, nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DataSavers, DeleteRemovesTheFileAndLoadThenFindsNothing) {
    auto record = Note("gone soon");
    saver.Save(*record);
    saver.Delete();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(DorvPlatform::Data::CheckFilePath(path)));
    std::unique_ptr<NoteRecord> loaded;
    EXPECT_FALSE(saver.Load(loaded));
    // Deleting again with both files already gone must not raise.
    EXPECT_NO_THROW(saver.Delete());
}

TEST_F(DataSavers, PlainJsonSaverWritesTheTextAndHonoursAByteOrderMark) {
    JsonSaver<NoteRecord> plain("plain.json");
    plain.Save(*Note("plain"));
    EXPECT_EQ(ReadBytes(PathOf("plain.json")), R"({"note":"plain"})");

    // The mark is a separate literal because escapes are not processed inside a raw string.
    WriteBytes(PathOf("plain.json"), "\xEF\xBB\xBF" R"({"note":"bom"})");
    std::unique_ptr<NoteRecord> loaded;
    ASSERT_TRUE(plain.Load(loaded));
    EXPECT_EQ(loaded->note, "bom");
}

TEST_F(DataSavers, EncryptedTextWithAByteOrderMarkLoads) {
    // Writing the text directly, without the saver, puts the mark inside the ciphertext, so it
    // only appears after decryption and must be skipped before the JSON is parsed.
    savetest::WriteEncryptedText(path, "\xEF\xBB\xBF" R"({"note":"bom"})");
    std::unique_ptr<NoteRecord> loaded;
    ASSERT_TRUE(saver.Load(loaded));
    EXPECT_EQ(loaded->note, "bom");
}

// A file whose check is gone is vouched for by its form alone: it loads only as the exact text a
// save writes; with its check, any text the record reads loads. The saver says which it was.
TEST_F(DataSavers, AFileWithoutItsCheckLoadsOnlyInTheExactFormASaveWrites) {
    using DorvPlatform::Data::Integrity;
    const struct {
        const char* text;
        bool exact;
    } cases[] = {
        {R"({"note":"x"})", true},
        {R"({"note": "x"})", false},
        {R"({"note":"\u0078"})", false},
        {R"({"note":"x","extra":1})", false},
        {R"( {"note":"x"})", false},
    };
    const std::string checkPath = DorvPlatform::Data::CheckFilePath(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        savetest::WriteEncryptedText(path, c.text);
        std::unique_ptr<NoteRecord> loaded;
        Integrity integrity = Integrity::Plain;
        ASSERT_TRUE(saver.Load(loaded, integrity));
        EXPECT_EQ(loaded->note, "x");
        EXPECT_EQ(integrity, Integrity::Checked);

        std::filesystem::remove(checkPath);
        loaded.reset();
        if (c.exact) {
            ASSERT_TRUE(saver.Load(loaded, integrity));
            EXPECT_EQ(loaded->note, "x");
            EXPECT_EQ(integrity, Integrity::Unchecked);
        } else {
            EXPECT_ANY_THROW(saver.Load(loaded, integrity));
            EXPECT_EQ(loaded, nullptr);
        }
    }
    // A plain text file is meant to be edited: its reader takes any text the record reads.
    JsonSaver<NoteRecord> plain("plain.json");
    WriteBytes(PathOf("plain.json"), R"({ "note" : "x" })");
    std::unique_ptr<NoteRecord> loaded;
    Integrity integrity = Integrity::Checked;
    ASSERT_TRUE(plain.Load(loaded, integrity));
    EXPECT_EQ(integrity, Integrity::Plain);
}
