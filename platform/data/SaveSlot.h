#pragma once
// One saved record's place in the data folder, kept so that no moment of a save can lose it: the
// encrypted save file, its keyed check ("NAME.check") and the last good copy ("NAME.bak", with its
// own check). The key derives from the device's identifier for every load and every save, and is
// never kept.
//
// Load reads the file, else the copy when the file is missing, damaged, fails its check, or has
// lost its check while the copy has its own; it writes nothing. Save takes the record's text and
// writes the file and then the copy on the slot's writer thread, so no frame waits for the disk;
// the copy follows only a file that was written and reads back, so a failed save never spoils it.
// A save lands on the main thread once both are on the disk (engine::DiskWriter: on the game clock
// headless), and Finish waits for every save asked for (the quit request).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Pending.h"
#include "platform/data/SaveCrypto.h"
#include "platform/data/SaveText.h"

namespace engine {
class DiskWriter;
}

namespace DorvPlatform::Data {

class SaveSlot {
public:
    // `path`: the save file's full path (FinalSaveFilename of its name); the copy lives beside it.
    explicit SaveSlot(std::string path);
    ~SaveSlot();  // writes what was asked for first
    SaveSlot(const SaveSlot&) = delete;
    SaveSlot& operator=(const SaveSlot&) = delete;

    const std::string& path() const { return m_path; }

    // What the slot holds, as the next start would load it.
    template <typename T>
    struct Loaded {
        std::unique_ptr<T> record;  // none when neither the file nor the copy loads
        bool fromCopy = false;
        bool missing = false;  // no save file
        std::string damage;    // why the file was passed over or is unchecked; empty at a first start
    };
    template <typename T>
    Loaded<T> Load() const;

    // How a save ended, on the main thread.
    struct Outcome {
        std::string error;         // empty: the file is written and reads back as the text
        std::string copyError;     // the file is saved, but the last good copy was not replaced
        std::uintmax_t bytes = 0;  // the save file's size afterwards
    };
    using Landed = std::function<void(const Outcome&)>;

    // Main thread: queues the save of a record's text. `landed` runs when the save lands, just
    // before the returned Pending does. The same text again, while the files it left are
    // untouched (the quit's save right after a level's end), is on the disk already and costs no
    // flush.
    engine::Pending Save(std::string text, Landed landed);
    // Main thread: waits until every save asked for is on the disk and lands their outcomes.
    void Finish();

private:
    // One file of the slot as read, and what vouched for it; none when there is no file.
    struct FileText {
        std::string text;
        Integrity integrity = Integrity::Checked;
        // A file without its check passes only in the exact form a save writes.
        TextForm form() const { return integrity == Integrity::Unchecked ? TextForm::Exact : TextForm::Any; }
    };
    static std::optional<FileText> Read(const std::string& path, const Bytes& key);
    static std::string NameOf(const std::string& path);

    // Writer thread.
    void WriteFiles(const std::string& text, Outcome& outcome);
    bool AlreadyOnDisk(const std::string& text) const;

    struct WrittenSave;
    std::string m_path;
    std::string m_copyPath;
    std::unique_ptr<WrittenSave> m_lastWritten;  // only the writer's thread touches it
    std::unique_ptr<engine::DiskWriter> m_writer;  // last: made at the first save, ends first
};

template <typename T>
SaveSlot::Loaded<T> SaveSlot::Load() const {
    Loaded<T> loaded;
    const Bytes key = DeviceSaveKey();  // one derivation serves the file and the copy
    try {
        if (auto file = Read(m_path, key)) {
            loaded.record = FromSaveText<T>(file->text, file->form());
            if (file->integrity != Integrity::Unchecked) return loaded;
            // Its exact form can hide a digit changed for a digit: a checked copy is the better record.
            loaded.damage = NameOf(m_path) + " has no check file";
        } else {
            loaded.missing = true;
            loaded.damage = "missing";
        }
    } catch (const std::exception& error) {
        loaded.damage = error.what();
    }
    try {
        auto copy = Read(m_copyPath, key);
        std::unique_ptr<T> fromCopy = copy ? FromSaveText<T>(copy->text, copy->form()) : nullptr;
        if (copy && (!loaded.record || copy->integrity == Integrity::Checked)) {
            loaded.record = std::move(fromCopy);
            loaded.fromCopy = true;
        } else if (loaded.missing) {
            loaded.damage.clear();  // neither file: a first start, nothing to tell
        }
    } catch (const std::exception& error) {
        loaded.damage += "; " + NameOf(m_copyPath) + ": " + error.what();
    }
    return loaded;
}

}  // namespace DorvPlatform::Data
