#pragma once
// A saver that stores the record as compact JSON text.
#include <memory>
#include <string>

#include "platform/data/FileSaver.h"
#include "platform/data/SaveText.h"

namespace DorvPlatform::Data {

template <typename T>
class JsonSaver : public FileSaver<T> {
public:
    explicit JsonSaver(const std::string& filename) : FileSaver<T>(filename) {}

    void Save(T& data) override {
        // The text is made before the file is opened, so a failing conversion leaves it untouched.
        SaveText(ToSaveText(data));
    }

    // Stores a record already turned into its text (on another thread than the record's, say).
    void SaveText(const std::string& text) {
        auto writer = this->GetWriteStream();
        writer->Write(text);
        writer->Close();
        // A save is complete only once the file reads back as the text just written.
        if (this->GetReadStream()->ReadToEnd() != text) {
            throw SaveFileError("The new " + this->m_Filename + " does not read back as it was written");
        }
    }

    bool Load(std::unique_ptr<T>& data) override {
        Integrity integrity = Integrity::Plain;
        return Load(data, integrity);
    }

    // As Load, also telling what vouched for the file. An encrypted file without its check is
    // accepted only when its text is exactly as a save writes it: a change that still decrypts
    // and parses is refused unless it keeps every byte of that form.
    bool Load(std::unique_ptr<T>& data, Integrity& integrity) {
        if (!SaveFileExists(this->m_Filename)) {
            data.reset();
            return false;
        }
        auto reader = this->GetReadStream();
        std::string text = reader->ReadToEnd();
        integrity = reader->integrity();
        data = FromSaveText<T>(text, integrity == Integrity::Unchecked ? TextForm::Exact : TextForm::Any);
        return true;
    }
};

}  // namespace DorvPlatform::Data
