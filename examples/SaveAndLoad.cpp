// A record saved and loaded through the platform's savers: a plain JSON file first, then the
// encrypted file that the game keeps its progress in (its key comes from the device's identifier,
// so the file reads back only on the device that wrote it). A damaged file raises an error on
// load, where a game would start from a fresh record; a deleted one loads as nothing.
//
//   example_save_and_load [--data-dir DIR]    the files go to DIR (else a new temporary folder)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/device/Application.h"
#include "platform/data/EncryptedJsonSaver.h"
#include "platform/data/IDataStore.h"
#include "platform/data/JsonSaver.h"
#include "platform/data/SaveFile.h"

using namespace DorvPlatform::Data;

namespace {

// What is saved: any record that implements the two hooks and converts to and from JSON.
struct Progress : IDataStore {
    int level = 0;
    int diamonds = 0;
    std::vector<std::string> hats;
    void PreSave() override {}
    void PostLoad() override {}
    bool operator==(const Progress& other) const {
        return level == other.level && diamonds == other.diamonds && hats == other.hats;
    }
};

void to_json(nlohmann::ordered_json& json, const Progress& p) {
    json = {{"level", p.level}, {"diamonds", p.diamonds}, {"hats", p.hats}};
}
void from_json(const nlohmann::ordered_json& json, Progress& p) {
    json.at("level").get_to(p.level);
    json.at("diamonds").get_to(p.diamonds);
    json.at("hats").get_to(p.hats);
}

std::string FirstBytesInHex(const std::string& path, size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string hex;
    for (size_t i = 0; i < count && in; ++i) {
        char byte = 0;
        if (!in.get(byte)) break;
        char two[4];
        std::snprintf(two, sizeof two, "%02x ", static_cast<unsigned char>(byte));
        hex += two;
    }
    return hex;
}

void FlipLastByte(const std::string& path) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekg(-1, std::ios::end);
    char last = 0;
    file.get(last);
    file.seekp(-1, std::ios::end);
    file.put(static_cast<char>(last ^ 0x5a));
}

bool Check(bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "ok:    " : "FAILED:", what);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    if (argc == 3 && std::string(argv[1]) == "--data-dir") folder = argv[2];
    if (folder.empty()) {
        auto temp = std::filesystem::temp_directory_path() / ("eggscend-save-example-" + std::to_string(::getpid()));
        folder = temp.string();
    }
    std::filesystem::create_directories(folder);
    engine::Application::SetDataPath(folder);  // where the savers put their files

    Progress progress;
    progress.level = 12;
    progress.diamonds = 340;
    progress.hats = {"Crown", "Cap"};
    bool ok = true;

    // A plain JSON saver: the file is the record's text.
    JsonSaver<Progress> plain("progress.json");
    plain.Save(progress);
    std::string plainPath = JsonSaver<Progress>::GetFinalSaveFilename("progress.json");
    std::printf("%s: %s\n", plainPath.c_str(), ReadWholeFile(plainPath).c_str());

    // The encrypted saver: a random initialisation vector, then the AES-encrypted text.
    EncryptedJsonSaver<Progress> saver("progress.dat");
    saver.Save(progress);
    std::string path = EncryptedJsonSaver<Progress>::GetFinalSaveFilename("progress.dat");
    std::printf("%s starts: %s...\n", path.c_str(), FirstBytesInHex(path, 24).c_str());
    ok &= Check(ReadWholeFile(path).find("Crown") == std::string::npos, "the encrypted file does not show the record");

    // A second saver of the same file reads the record back (as the next start of the game does).
    std::unique_ptr<Progress> loaded;
    ok &= Check(EncryptedJsonSaver<Progress>("progress.dat").Load(loaded) && loaded && *loaded == progress,
                "the record loads back as it was saved");

    // A damaged file is an error, not a half-read record.
    FlipLastByte(path);
    try {
        std::unique_ptr<Progress> damaged;
        saver.Load(damaged);
        ok &= Check(false, "a damaged file raises an error");
    } catch (const std::exception& error) {  // SaveFileError, or the parser's own
        ok &= Check(true, "a damaged file raises an error");
        std::printf("        (%s)\n", error.what());
    }

    // Nothing stored: Load says so and hands back no record.
    saver.Delete();
    plain.Delete();
    std::unique_ptr<Progress> none = std::make_unique<Progress>();
    ok &= Check(!saver.Load(none) && !none, "a deleted file loads as nothing");

    return ok ? 0 : 1;
}
