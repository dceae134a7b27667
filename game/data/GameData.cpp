#include "game/data/GameData.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/device/DiskWriter.h"
#include "platform/data/EncryptedJsonSaver.h"

using DorvPlatform::Data::EncryptedJsonSaver;
using DorvPlatform::Data::JsonSaver;

namespace {
// Both savers are encrypted savers of this record: one derivation of the key serves a whole load
// or save, with the file, its read-back and the last good copy.
using OneSaveKey = EncryptedJsonSaver<GameDataStore>::KeyScope;

// A file as a save can tell it apart without reading it: another write, a removal or a
// replacement changes its stamp.
struct FileStamp {
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static std::optional<FileStamp> Of(const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return std::nullopt;
        return FileStamp{info.st_ino, info.st_size, info.st_mtim};
    }
    bool operator==(const FileStamp& other) const {
        return inode == other.inode && size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

// The four files of a save: the file, the last good copy and their checks.
using SaveStamps = std::array<std::optional<FileStamp>, 4>;

SaveStamps StampsOf(const std::string& file, const std::string& copy) {
    using DorvPlatform::Data::CheckFilePath;
    return {FileStamp::Of(file), FileStamp::Of(CheckFilePath(file)), FileStamp::Of(copy),
            FileStamp::Of(CheckFilePath(copy))};
}

// The record the writer last put on the disk whole (file and last good copy), with the stamps of
// the files it left. The same record saved again while those files are untouched, as the quit's
// save right after a level's end, is on the disk already and costs no flush. Only the writer's
// thread reads and writes it (and ResetForTests, once that thread has ended).
struct WrittenSave {
    std::string text;
    SaveStamps stamps;
};
std::optional<WrittenSave> s_lastWritten;

bool AlreadyOnDisk(const std::string& text, const std::string& file, const std::string& copy) {
    if (!s_lastWritten || s_lastWritten->text != text) return false;
    SaveStamps now = StampsOf(file, copy);
    return std::all_of(now.begin(), now.end(), [](const auto& stamp) { return stamp.has_value(); }) &&
           now == s_lastWritten->stamps;
}

}  // namespace

std::unique_ptr<GameDataStore> GameData::m_gameDataStore;
std::unique_ptr<JsonSaver<GameDataStore>> GameData::m_gameDataSaver;
std::unique_ptr<JsonSaver<GameDataStore>> GameData::m_backupSaver;
std::unique_ptr<engine::DiskWriter> GameData::s_writer;
int GameData::s_quitHandlerId = 0;
bool GameData::s_saveFailing = false;

GameDataStore& GameData::gameDataStore() {
    if (m_gameDataStore) return *m_gameDataStore;
    // The first use must not end the game when the data folder cannot be written: the record is
    // in place (LoadData sets it before any save), play goes on, and the next save tries again.
    try {
        LoadData();
    } catch (const std::exception& error) {
        ReportSaveFailure(error.what());
    }
    if (!m_gameDataStore) m_gameDataStore = std::make_unique<GameDataStore>();
    s_quitHandlerId = engine::Application::AddQuitHandler(&GameData::SaveDataOnQuit);
    return *m_gameDataStore;
}

// The main file, else the last good copy (the main file missing, damaged or unreadable), else a
// fresh record. Whatever comes from the copy or is fresh is written at once, so the main file is
// whole again; a fresh record is made only when no copy loads, so it never replaces a good one.
void GameData::LoadData() {
    m_gameDataSaver = std::make_unique<EncryptedJsonSaver<GameDataStore>>(k_SavedGameFile);
    m_backupSaver = std::make_unique<EncryptedJsonSaver<GameDataStore>>(k_BackupGameFile);
    StoredRecord stored = ReadStoredRecord(*m_gameDataSaver, *m_backupSaver);
    if (stored.record) m_gameDataStore = std::move(stored.record);
    if (m_gameDataStore && !stored.fromCopy) {
        if (!stored.damage.empty()) {
            engine::Debug::LogWarning("[GAME] Save file loaded without its check (" + stored.damage +
                                      "): no checked copy to take instead");
        }
        engine::Trace::Emit("save_loaded", {{"level", m_gameDataStore->level},
                                            {"coins", m_gameDataStore->coins},
                                            {"from", "main"}});
        return;
    }
    if (m_gameDataStore) {
        engine::Debug::LogWarning("[GAME] Save file unusable (" + stored.damage + "), loaded the last good copy " +
                                  k_BackupGameFile + " instead");
        engine::Trace::Emit("save_loaded", {{"level", m_gameDataStore->level},
                                            {"coins", m_gameDataStore->coins},
                                            {"from", "backup"}});
        SaveData();  // play goes on with the copy's record
        return;
    }
    // The progress in the files is given up.
    if (!stored.damage.empty()) {
        engine::Debug::LogWarning("[GAME] Save file unusable, starting a fresh record: " + stored.damage);
    }
    engine::Trace::Emit("save_fresh", {{"reason", stored.missing ? "missing" : "unreadable"}});
    m_gameDataStore = std::make_unique<GameDataStore>();
    SaveData();
}

// A file without its check (deleted, or from a version before checks) is vouched for by nothing
// but its exact form, which a change inside the first block of the text can keep (a digit for a
// digit): a checked copy is the better record, and an unchecked file is taken only without one.
GameData::StoredRecord GameData::ReadStoredRecord(JsonSaver<GameDataStore>& file, JsonSaver<GameDataStore>& copy) {
    using DorvPlatform::Data::Integrity;
    OneSaveKey key;
    StoredRecord stored;
    try {
        Integrity integrity = Integrity::Plain;
        if (file.Load(stored.record, integrity)) {
            if (integrity != Integrity::Unchecked) return stored;
            stored.damage = k_SavedGameFile + " has no check file";
        } else {
            stored.missing = true;
            stored.damage = "missing";
        }
    } catch (const std::exception& error) {
        stored.damage = error.what();
    }
    try {
        std::unique_ptr<GameDataStore> fromCopy;
        Integrity integrity = Integrity::Plain;
        if (copy.Load(fromCopy, integrity) && (!stored.record || integrity == Integrity::Checked)) {
            stored.record = std::move(fromCopy);
            stored.fromCopy = true;
        } else if (stored.missing) {
            stored.damage.clear();  // neither file: a first start, nothing to tell
        }
    } catch (const std::exception& error) {
        stored.damage += "; " + k_BackupGameFile + ": " + error.what();
    }
    return stored;
}

std::optional<int> GameData::StoredLevel() {
    FinishSaves();
    EncryptedJsonSaver<GameDataStore> file(k_SavedGameFile);
    EncryptedJsonSaver<GameDataStore> copy(k_BackupGameFile);
    StoredRecord stored = ReadStoredRecord(file, copy);
    if (!stored.record) return std::nullopt;
    return stored.record->level;
}

// The record's text is taken now, on the main thread; the save writer's thread writes the main file
// and then the last good copy, which follows only a save that completed and read back (a record
// already on the disk, in files untouched since, is not written again). The outcome lands at a
// later frame (on the game clock headless: HandOver), or at the quit request, which waits for it.
engine::Pending GameData::SaveData() {
    std::string text;
    try {
        text = DorvPlatform::Data::ToSaveText(*m_gameDataStore);
    } catch (const std::exception& error) {
        s_saveFailing = true;
        engine::Trace::Emit("save_failed", {{"error", error.what()}});
        throw;
    }
    engine::Trace::Emit("save_queued", {{"level", m_gameDataStore->level}});
    if (!s_writer) s_writer = std::make_unique<engine::DiskWriter>();
    engine::Pending saved = engine::Pending::Expected();
    struct Outcome {
        std::string copyError;
        std::uintmax_t bytes = 0;
    };
    auto outcome = std::make_shared<Outcome>();  // filled by the writer, read once it is done
    std::string path = DorvPlatform::Data::FinalSaveFilename(k_SavedGameFile);
    std::string copyPath = DorvPlatform::Data::FinalSaveFilename(k_BackupGameFile);
    s_writer->Submit(
        [file = m_gameDataSaver.get(), copy = m_backupSaver.get(), text = std::move(text), path, copyPath, outcome] {
            if (!AlreadyOnDisk(text, path, copyPath)) {
                s_lastWritten.reset();
                OneSaveKey key;
                file->SaveText(text);
                try {
                    copy->SaveText(text);
                    s_lastWritten = WrittenSave{text, StampsOf(path, copyPath)};
                } catch (const std::exception& error) {
                    outcome->copyError = error.what();
                }
            }
            std::error_code error;
            auto bytes = std::filesystem::file_size(path, error);
            outcome->bytes = error ? 0 : bytes;
        },
        [outcome, path, saved](const std::string& error) mutable {
            SaveWritten(error, outcome->copyError, path, outcome->bytes);
            saved.Land(error.empty());
        });
    return saved;
}

void GameData::SaveWritten(const std::string& error, const std::string& copyError, const std::string& path,
                           std::uintmax_t bytes) {
    if (!error.empty()) {
        engine::Trace::Emit("save_failed", {{"error", error}});
        ReportSaveFailure(error);
        return;
    }
    s_saveFailing = false;
    if (!copyError.empty()) engine::Debug::LogWarning("[GAME] The last good copy was not replaced: " + copyError);
    engine::Trace::Emit("save_written", {{"path", path}, {"bytes", bytes}});
}

void GameData::FinishSaves() {
    if (s_writer) s_writer->Finish();
}

void GameData::ReportSaveFailure(const std::string& why) {
    s_saveFailing = true;
    engine::Debug::LogError("[GAME] Progress cannot be saved, playing on: " + why);
}

// The process ends only once the last save is on the disk.
bool GameData::SaveDataOnQuit() {
    try {
        SaveData();
    } catch (const std::exception& error) {
        ReportSaveFailure(error.what());
    }
    FinishSaves();
    return true;
}

bool GameData::SaveFailing() { return s_saveFailing; }

int GameData::GetCoins() { return gameDataStore().coins; }
void GameData::SetCoins(int amount) { gameDataStore().coins = amount; }

int GameData::AddCoins(int count) {
    GameDataStore& store = gameDataStore();
    const int before = store.coins;
    store.coins = static_cast<int>(std::clamp(static_cast<long long>(store.coins) + count,
                                              static_cast<long long>(std::numeric_limits<int>::min()),
                                              static_cast<long long>(std::numeric_limits<int>::max())));
    CoinsChanged().Call(before, count);
    return store.coins;
}

engine::CallbackList<void(int before, int count)>& GameData::CoinsChanged() {
    static engine::CallbackList<void(int, int)> listeners;
    return listeners;
}

engine::Pending GameData::BuyHat(const std::string& hatId, int price) {
    AddCoins(-price);
    gameDataStore().unlockedHatsDict.Add(hatId, hatId);
    return SaveData();
}

bool GameData::IsHatUnlocked(const std::string& hatId) { return gameDataStore().unlockedHatsDict.ContainsKey(hatId); }
int GameData::GetUnlockedHatCount() { return static_cast<int>(gameDataStore().unlockedHatsDict.Count()); }

std::string GameData::GetSelectedHat() { return gameDataStore().selectedHat; }
void GameData::SetSelectedHat(const std::string& hatId) { gameDataStore().selectedHat = hatId; }

int GameData::GetLevel() { return gameDataStore().level; }

engine::Pending GameData::SetLevel(int level) {
    gameDataStore().level = level;
    return SaveData();
}

int GameData::GetRateUsLastLevel() { return gameDataStore().rateUsLastLevel; }
void GameData::SetRateUsLastLevel(int level) { gameDataStore().rateUsLastLevel = level; }

bool GameData::GetRateUsRated() { return gameDataStore().rateUsRated; }
void GameData::SetRateUsRated() { gameDataStore().rateUsRated = true; }

void GameData::ResetForTests() {
    FinishSaves();
    s_writer.reset();  // a child forked from here on starts a writer of its own
    s_lastWritten.reset();  // a restart knows nothing of earlier writes
    if (s_quitHandlerId != 0) engine::Application::RemoveQuitHandler(s_quitHandlerId);
    s_quitHandlerId = 0;
    s_saveFailing = false;
    m_gameDataStore.reset();
    m_gameDataSaver.reset();
    m_backupSaver.reset();
}
