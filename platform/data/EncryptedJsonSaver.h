#pragma once
// A JSON saver whose file is encrypted under a key derived from the device's identifier, so a
// save file can be read only on the device that wrote it. Beside the file lies its keyed check.
#include <memory>
#include <string>

#include "platform/data/JsonSaver.h"
#include "platform/data/SaveCrypto.h"

namespace DorvPlatform::Data {

template <typename T>
class EncryptedJsonSaver : public JsonSaver<T> {
public:
    static constexpr int k_InitializationVectorLength = static_cast<int>(kSaveIvLength);
    static constexpr int k_KeyLength = static_cast<int>(kSaveKeyLength);

    explicit EncryptedJsonSaver(const std::string& filename) : JsonSaver<T>(filename) {}

    // One derivation of the key serves the save and its read-back.
    void Save(T& data) override {
        std::string text = ToSaveText(data);  // before the key: a failing conversion costs nothing
        SaveEncryptedText(this->m_Filename, text, DeviceSaveKey());
    }

    // The file and its check.
    void Delete() override {
        JsonSaver<T>::Delete();
        DeleteSaveFile(CheckFilePath(this->m_Filename));
    }

protected:
    std::unique_ptr<TextReader> GetReadStream() override {
        return OpenEncryptedFileReader(this->m_Filename, DeviceSaveKey());
    }
};

}  // namespace DorvPlatform::Data
