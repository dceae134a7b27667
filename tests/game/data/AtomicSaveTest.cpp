// A save either completes or leaves the previous file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SaveTestSupport.h"
#include "game/data/EncryptedJsonSaver.h"
#include "game/data/SaveFile.h"

using DorvPlatform::Data::AtomicFileWriter;
using DorvPlatform::Data::EncryptedJsonSaver;
using DorvPlatform::Data::SaveFileError;
using savetest::NoteRecord;
using savetest::ReadBytes;
using savetest::WriteBytes;

namespace {

class DataAtomicSave : public savetest::DataFolderTest {
protected:
    void SaveNote(const std::string& note) {
        NoteRecord record;
        record.note = note;
        saver.Save(record);
    }

    std::string LoadedNote() {
        std::unique_ptr<NoteRecord> loaded;
        if (!saver.Load(loaded)) return "<none>";
        return loaded->note;
    }

    EncryptedJsonSaver<NoteRecord> saver{"note.dat"};
    std::string path = EncryptedJsonSaver<NoteRecord>::GetFinalSaveFilename("note.dat");
    std::string temporaryPath = AtomicFileWriter::TemporaryPath(path);
};

}  // namespace

// The new file would be 16 + 64 = 80 bytes. The limits cut the write inside the vector, right
// after it, inside the ciphertext, and at the last padded block, which goes out while the writer
// is closed, after all the text was written and before the rename.
TEST_F(DataAtomicSave, SaveFailingHalfwayLeavesThePreviousFileLoadable) {
    SaveNote("old progress");
    const std::string before = ReadBytes(path);
    const std::string longNote(40, 'N');

    for (rlim_t limit : {0, 8, 16, 40, 79}) {
        SCOPED_TRACE(limit);
        {
            savetest::FileSizeLimit full(limit);
            EXPECT_THROW(SaveNote(longNote), SaveFileError);
        }
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(LoadedNote(), "old progress");
        EXPECT_FALSE(std::filesystem::exists(temporaryPath));
    }
    SaveNote(longNote);
    EXPECT_EQ(LoadedNote(), longNote);
}

TEST_F(DataAtomicSave, StrayTemporaryFileIsIgnoredAndReplaced) {
    WriteBytes(temporaryPath, "half of an interrupted save");
    EXPECT_EQ(LoadedNote(), "<none>");

    SaveNote("after the crash");
    EXPECT_FALSE(std::filesystem::exists(temporaryPath));
    EXPECT_EQ(LoadedNote(), "after the crash");

    WriteBytes(temporaryPath, "another interrupted save");
    EXPECT_EQ(LoadedNote(), "after the crash");
}

TEST_F(DataAtomicSave, SaveThatCannotCreateItsTemporaryFileLeavesThePreviousFile) {
    SaveNote("old progress");
    const std::string before = ReadBytes(path);
    std::filesystem::create_directory(temporaryPath);
    EXPECT_THROW(SaveNote("new"), SaveFileError);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(DataAtomicSave, WriterAbandonedBeforeCloseChangesNothing) {
    SaveNote("old progress");
    {
        AtomicFileWriter writer(path);
        writer.Write("never committed");
    }
    EXPECT_EQ(LoadedNote(), "old progress");
    EXPECT_FALSE(std::filesystem::exists(temporaryPath));
}
