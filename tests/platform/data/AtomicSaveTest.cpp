// A save either completes or leaves the previous file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SaveTestSupport.h"
#include "platform/data/EncryptedJsonSaver.h"
#include "platform/data/SaveFile.h"

using DorvPlatform::Data::SaveFileWriter;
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

    // Whatever is in the folder besides the file and its check.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::string name = entry.path().filename();
            if (name != "note.dat" && name != "note.dat.check") names.push_back(name);
        }
        return names;
    }

    EncryptedJsonSaver<NoteRecord> saver{"note.dat"};
    std::string path = EncryptedJsonSaver<NoteRecord>::GetFinalSaveFilename("note.dat");
    std::string temporaryPath = path + ".tmp";  // the fixed name earlier versions used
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
        EXPECT_TRUE(Leftovers().empty());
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

// A folder at the old temporary name made every save fail; now it is simply not in the way.
TEST_F(DataAtomicSave, FolderAtTheOldTemporaryNameDoesNotStopTheSave) {
    SaveNote("old progress");
    std::filesystem::create_directory(temporaryPath);
    SaveNote("new");
    EXPECT_EQ(LoadedNote(), "new");
}

TEST_F(DataAtomicSave, SaveIntoAFolderThatCannotExistRaisesAndWritesNothing) {
    WriteBytes(PathOf("file"), "x");
    engine::Application::SetDataPath(PathOf("file/sub"));
    EncryptedJsonSaver<NoteRecord> blocked{"note.dat"};
    NoteRecord record;
    EXPECT_THROW(blocked.Save(record), SaveFileError);
}

TEST_F(DataAtomicSave, WriterAbandonedBeforeCloseChangesNothing) {
    SaveNote("old progress");
    {
        SaveFileWriter writer(path);
        writer.Write("never committed");
    }
    EXPECT_EQ(LoadedNote(), "old progress");
    EXPECT_TRUE(Leftovers().empty());
}
