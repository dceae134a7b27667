// The save load as a start meets it: the first byte picks what is in the data folder, the rest is
// its content. Whatever is there, the record loaded is a valid one that saves and loads back as
// itself, and a valid save text in a good file loads exactly.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/device/Application.h"
#include "game/data/GameData.h"
#include "platform/data/SaveCrypto.h"
#include "platform/data/SaveSalt.h"
#include "platform/data/SaveText.h"

namespace {

using namespace DorvPlatform::Data;

const Bytes& DeviceKey() {
    static const Bytes key = DeriveKey(AsciiBytes(engine::SystemInfo::deviceUniqueIdentifier()), SaveSalt(),
                                       kSaveKeyIterations, kSaveKeyLength);
    return key;
}

void WriteEncrypted(const std::string& path, const std::string& text) {
    auto writer = OpenEncryptedFileWriter(path, DeviceKey());
    writer->Write(text);
    writer->Close();
}

void WriteRaw(const std::string& path, const std::string& bytes) {
    SaveFileWriter file(path);
    file.Write(bytes);
    file.Commit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = fuzz::DataFolder();
    if (size == 0) return 0;
    fuzz::ClearDataFolder();
    const std::string main = folder + "/" + GameData::k_SavedGameFile;
    const std::string backup = folder + "/" + GameData::k_BackupGameFile;
    std::string content = fuzz::AsText(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0: WriteRaw(main, content); break;                            // the bytes of the file
        case 1: WriteEncrypted(main, content); break;                      // a good file of this text
        case 2: WriteRaw(main, content); WriteEncrypted(backup, content); break;  // a damaged file, a copy
        case 3: WriteEncrypted(main, content); WriteRaw(CheckFilePath(main), content.substr(0, 32)); break;
    }
    GameData::ResetForTests();
    std::string loaded = ToSaveText(GameData::gameDataStore());
    if (ToSaveText(*FromSaveText<GameDataStore>(loaded)) != loaded) fuzz::Fail("the record does not read back");
    if (data[0] % 4 == 1) {
        std::string expected;
        try {
            std::string text = content;
            StripByteOrderMark(text);  // as the reader does
            expected = ToSaveText(*FromSaveText<GameDataStore>(text));
        } catch (const std::exception&) {
            GameDataStore fresh;
            expected = ToSaveText(fresh);
        }
        if (loaded != expected) fuzz::Fail("a good file did not load as its text");
    }
    GameData::ResetForTests();
    if (ToSaveText(GameData::gameDataStore()) != loaded) fuzz::Fail("the next start loads another record");
    return 0;
}
