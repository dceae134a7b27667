#pragma once
// Helpers of the savers' tests: a throwaway data folder, file bytes, a file-size limit that makes
// writes fail halfway, the device's key, and a minimal record type.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Debug.h"
#include "engine/device/Application.h"
#include "platform/data/SaveCrypto.h"
#include "platform/data/SaveSalt.h"

namespace savetest {

// Runs before the files are read or written by a test and before a condition for writes begins or
// ends: a game whose saves are written on a thread of their own makes it wait for them (nothing to
// wait for here).
inline void (*settleWrites)() = [] {};

inline std::string ReadBytes(const std::string& path) {
    settleWrites();
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    settleWrites();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// Each test gets its own empty data folder. The folder is set in the constructor, so savers that
// are members of a derived fixture already see it.
class DataFolderTest : public ::testing::Test {
protected:
    DataFolderTest() {
        engine::Debug::SetEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "eggscend-data-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary data folder");
        folder = pattern;
        engine::Application::SetDataPath(folder);
    }
    ~DataFolderTest() override {
        engine::Application::SetDataPath("");
        std::filesystem::remove_all(folder);
    }

    std::string PathOf(const std::string& name) const { return folder + "/" + name; }

    std::string folder;
};

// Makes every write beyond `bytes` bytes of a file fail (EFBIG), as a full disk would; works for
// root too, where a read-only folder would not stop anything.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        settleWrites();  // only the writes begun from here on meet the limit
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        settleWrites();  // the writes begun under the limit meet it
        setrlimit(RLIMIT_FSIZE, &m_previous);
        signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    sighandler_t m_previousHandler = SIG_DFL;
};

// Sets the device identifier for one scope.
class DeviceIdentifier {
public:
    explicit DeviceIdentifier(const std::string& id) {
        settleWrites();
        if (const char* old = std::getenv("EGGSCEND_DEVICE_ID")) m_previous = old;
        setenv("EGGSCEND_DEVICE_ID", id.c_str(), 1);
    }
    ~DeviceIdentifier() {
        settleWrites();  // the writes begun under this identifier use its key
        if (m_previous) setenv("EGGSCEND_DEVICE_ID", m_previous->c_str(), 1);
        else unsetenv("EGGSCEND_DEVICE_ID");
    }
    DeviceIdentifier(const DeviceIdentifier&) = delete;
    DeviceIdentifier& operator=(const DeviceIdentifier&) = delete;

private:
    std::optional<std::string> m_previous;
};

// The key of this device, as the game derives it.
inline DorvPlatform::Data::Bytes DeviceKey() {
    using namespace DorvPlatform::Data;
    return DeriveKey(AsciiBytes(engine::SystemInfo::deviceUniqueIdentifier()), SaveSalt(), kSaveKeyIterations,
                     kSaveKeyLength);
}

// The decrypted text of an encrypted save file of this device.
inline std::string DecryptedText(const std::string& path) {
    settleWrites();
    return DorvPlatform::Data::OpenEncryptedFileReader(path, DeviceKey())->ReadToEnd();
}

// Writes `text` encrypted under this device's key, as a save file.
inline void WriteEncryptedText(const std::string& path, const std::string& text) {
    auto writer = DorvPlatform::Data::OpenEncryptedFileWriter(path, DeviceKey());
    writer->Write(text);
    writer->Close();
}

// The smallest record: its save text is {"note":"..."}, 11 bytes plus the note.
struct NoteRecord final {
    std::string note;
    friend void to_json(nlohmann::ordered_json& json, const NoteRecord& record) { json = {{"note", record.note}}; }
    friend void from_json(const nlohmann::ordered_json& json, NoteRecord& record) {
        record.note = json.at("note").get<std::string>();
    }
};

}  // namespace savetest
