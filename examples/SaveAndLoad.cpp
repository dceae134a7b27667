// A record saved and loaded through the platform's savers: a plain JSON file first, then the
// encrypted file that the game keeps its progress in (its key comes from the device's identifier,
// so the file reads back only on the device that wrote it). A damaged file raises an error on
// load; a deleted one loads as nothing. Last, the record in a save slot, as the game keeps its
// own: the save is queued and written on the slot's thread, the caller goes on once it has landed,
// and a damaged file gives way to the last good copy beside it.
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
#include "engine/core/Pending.h"
#include "platform/data/EncryptedJsonSaver.h"
#include "platform/data/JsonSaver.h"
#include "platform/data/SaveFile.h"
#include "platform/data/SaveSlot.h"

using namespace DorvPlatform::Data;

namespace {

// What is saved: any record that converts to and from JSON (the game's record also has hooks that
// run just before it becomes text and just after it was read: OnSerializing, OnDeserialized).
struct Progress {
    int level = 0;
    int diamonds = 0;
    std::vector<std::string> hats;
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

    // The game's way: one slot holds the file, its check and the last good copy. A first start
    // finds nothing and saves a fresh record.
    SaveSlot slot(FinalSaveFilename("slot.dat"));
    for (const char* name : {"slot.dat", "slot.dat.check", "slot.dat.bak", "slot.dat.bak.check"}) {
        std::filesystem::remove(FinalSaveFilename(name));  // what an earlier run left in DIR
    }
    auto first = slot.Load<Progress>();
    ok &= Check(!first.record && first.missing, "an empty slot holds no record");
    // The save is queued: its text is taken now and written on the slot's own thread, so a frame
    // never waits for the disk. What follows it (a card, an analytics event) waits for it to land:
    // a routine does co_await on the Pending, other code gives it a step with Then.
    engine::Pending saved = slot.Save(ToSaveText(progress), [](const SaveSlot::Outcome& outcome) {
        std::printf("slot.dat saved: %s (%ju bytes)\n", outcome.error.empty() ? "on the disk" : outcome.error.c_str(),
                    outcome.bytes);
    });
    saved.Then([&ok](bool worked) { ok &= Check(worked, "the queued save lands once it is on the disk"); });
    slot.Finish();  // as the quit request does: waits for every save asked for
    auto again = slot.Load<Progress>();
    ok &= Check(again.record && *again.record == progress && !again.fromCopy, "the slot loads the saved record");

    // A damaged file gives way to the last good copy, which the next save writes over it again.
    FlipLastByte(slot.path());
    auto rescued = slot.Load<Progress>();
    ok &= Check(rescued.record && *rescued.record == progress && rescued.fromCopy,
                "a damaged file gives way to the last good copy");
    std::printf("        (%s)\n", rescued.damage.c_str());

    return ok ? 0 : 1;
}
