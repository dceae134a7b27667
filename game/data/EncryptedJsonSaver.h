#pragma once
// A JSON saver whose file is encrypted under a key derived from the device's identifier, so a
// save file can be read only on the device that wrote it.
#include <memory>
#include <optional>
#include <string>

#include "engine/device/Application.h"
#include "game/data/JsonSaver.h"
#include "game/data/SaveCrypto.h"
#include "game/data/SaveSalt.h"

namespace DorvPlatform::Data {

template <typename T>
class EncryptedJsonSaver : public JsonSaver<T> {
public:
    static constexpr int k_InitializationVectorLength = static_cast<int>(kSaveIvLength);
    static constexpr int k_KeyLength = static_cast<int>(kSaveKeyLength);

    explicit EncryptedJsonSaver(const std::string& filename) : JsonSaver<T>(filename) {}

    // One derivation serves the write and its read-back; the key is kept for this call only.
    void Save(T& data) override {
        m_saveKey = DeriveSaveKey();
        struct Forget {
            std::optional<Bytes>& key;
            ~Forget() { key.reset(); }
        } forget{m_saveKey};
        JsonSaver<T>::Save(data);
    }

    // The file and its check.
    void Delete() override {
        JsonSaver<T>::Delete();
        DeleteSaveFile(CheckFilePath(this->m_Filename));
    }

protected:
    std::unique_ptr<TextWriter> GetWriteStream() override {
        return OpenEncryptedFileWriter(this->m_Filename, m_saveKey ? *m_saveKey : DeriveSaveKey());
    }
    std::unique_ptr<TextReader> GetReadStream() override {
        return OpenEncryptedFileReader(this->m_Filename, m_saveKey ? *m_saveKey : DeriveSaveKey());
    }

private:
    static inline const SaveSaltBytes s_Salt = SaveSalt();

    static Bytes GetUniqueDeviceBytes() { return AsciiBytes(engine::SystemInfo::deviceUniqueIdentifier()); }

    // Derived anew for every save and load; never stored.
    static Bytes DeriveSaveKey() {
        return DeriveKey(GetUniqueDeviceBytes(), s_Salt, kSaveKeyIterations, kSaveKeyLength);
    }

    std::optional<Bytes> m_saveKey;  // only while Save runs
};

}  // namespace DorvPlatform::Data
