#pragma once
// A JSON saver whose file is encrypted under a key derived from the device's identifier, so a
// save file can be read only on the device that wrote it.
#include <memory>
#include <optional>
#include <string>

#include "engine/device/Application.h"
#include "platform/data/JsonSaver.h"
#include "platform/data/SaveCrypto.h"
#include "platform/data/SaveSalt.h"

namespace DorvPlatform::Data {

template <typename T>
class EncryptedJsonSaver : public JsonSaver<T> {
public:
    static constexpr int k_InitializationVectorLength = static_cast<int>(kSaveIvLength);
    static constexpr int k_KeyLength = static_cast<int>(kSaveKeyLength);

    explicit EncryptedJsonSaver(const std::string& filename) : JsonSaver<T>(filename) {}

    // Within a scope every save and load of this record type uses one derivation of the key: a
    // save and its read-back, or the game's save of its file and of its last good copy. The key
    // lives only as long as the outermost scope; each thread has scopes of its own.
    class KeyScope {
    public:
        KeyScope() : m_outermost(!s_scopeKey) {
            if (m_outermost) s_scopeKey = DeriveSaveKey();
        }
        ~KeyScope() {
            if (m_outermost) s_scopeKey.reset();
        }
        KeyScope(const KeyScope&) = delete;
        KeyScope& operator=(const KeyScope&) = delete;

        const Bytes& Key() const { return *s_scopeKey; }

    private:
        bool m_outermost;
    };

    void Save(T& data) override {
        KeyScope scope;
        JsonSaver<T>::Save(data);
    }

    // The file and its check.
    void Delete() override {
        JsonSaver<T>::Delete();
        DeleteSaveFile(CheckFilePath(this->m_Filename));
    }

protected:
    std::unique_ptr<TextWriter> GetWriteStream() override {
        return OpenEncryptedFileWriter(this->m_Filename, KeyScope().Key());
    }
    std::unique_ptr<TextReader> GetReadStream() override {
        return OpenEncryptedFileReader(this->m_Filename, KeyScope().Key());
    }

private:
    static inline const SaveSaltBytes s_Salt = SaveSalt();

    static Bytes GetUniqueDeviceBytes() { return AsciiBytes(engine::SystemInfo::deviceUniqueIdentifier()); }

    // Derived anew for every save and load (or scope of them); never stored.
    static Bytes DeriveSaveKey() {
        return DeriveKey(GetUniqueDeviceBytes(), s_Salt, kSaveKeyIterations, kSaveKeyLength);
    }

    static inline thread_local std::optional<Bytes> s_scopeKey;  // only while a scope of this thread is open
};

}  // namespace DorvPlatform::Data
