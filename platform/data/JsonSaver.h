#pragma once
// A saver that stores a record as compact JSON text in one file of the persistent data folder, and
// reads it back. Each call opens the file, does its work and closes it before it returns.
// EncryptedJsonSaver puts the text under the device's key; the game keeps its record in a SaveSlot,
// which adds a last good copy and writes on a thread of its own.
#include <memory>
#include <string>

#include "platform/data/SaveFile.h"
#include "platform/data/SaveText.h"

namespace DorvPlatform::Data {

template <typename T>
class JsonSaver {
public:
    explicit JsonSaver(const std::string& filename) : m_Filename(GetFinalSaveFilename(filename)) {}
    virtual ~JsonSaver() = default;
    JsonSaver(const JsonSaver&) = delete;
    JsonSaver& operator=(const JsonSaver&) = delete;

    // The persistent data folder's path, a slash, and the name.
    static std::string GetFinalSaveFilename(const std::string& baseFilename) {
        return FinalSaveFilename(baseFilename);
    }

    // Stores the record, replacing what was stored. Takes the record by reference because its
    // conversion hook refreshes the record's saved copy of its data first; the text is made before
    // the file is opened, so a failing conversion leaves the file untouched. The new text replaces
    // the file only when it is completely written, and the save is complete only once the file
    // reads back as that text.
    virtual void Save(T& data) {
        std::string text = ToSaveText(data);
        auto writer = OpenTextFileWriter(m_Filename);
        writer->Write(text);
        writer->Close();
        if (GetReadStream()->ReadToEnd() != text) {
            throw SaveFileError("The new " + m_Filename + " does not read back as it was written");
        }
    }

    // False, with `data` reset, when nothing is stored; true, with `data` a new record read from the
    // file, otherwise. Errors of reading or parsing are raised, and `data` is then left as it was.
    bool Load(std::unique_ptr<T>& data) {
        Integrity integrity = Integrity::Plain;
        return Load(data, integrity);
    }

    // As Load, also telling what vouched for the file. An encrypted file without its check is
    // accepted only when its text is exactly as a save writes it: a change that still decrypts
    // and parses is refused unless it keeps every byte of that form.
    bool Load(std::unique_ptr<T>& data, Integrity& integrity) {
        if (!SaveFileExists(m_Filename)) {
            data.reset();
            return false;
        }
        auto reader = GetReadStream();
        std::string text = reader->ReadToEnd();
        integrity = reader->integrity();
        data = FromSaveText<T>(text, integrity == Integrity::Unchecked ? TextForm::Exact : TextForm::Any);
        return true;
    }

    // Deleting a file that does not exist is no error.
    virtual void Delete() { DeleteSaveFile(m_Filename); }

protected:
    // The existing file's UTF-8 text; a leading byte-order mark is honoured.
    virtual std::unique_ptr<TextReader> GetReadStream() { return OpenTextFileReader(m_Filename); }

    std::string m_Filename;  // the full path
};

}  // namespace DorvPlatform::Data
