#include "game/data/GameData.h"

#include <algorithm>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "platform/data/SaveSlot.h"

using DorvPlatform::Data::SaveSlot;

std::unique_ptr<GameDataStore> GameData::m_gameDataStore;
std::unique_ptr<SaveSlot> GameData::m_saveSlot;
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

// The main file, else the last good copy, else a fresh record. Whatever comes from the copy or is
// fresh is written at once, so the main file is whole again; a fresh record is made only when no
// copy loads, so it never replaces a good one.
void GameData::LoadData() {
    m_saveSlot = std::make_unique<SaveSlot>(DorvPlatform::Data::FinalSaveFilename(k_SavedGameFile));
    auto stored = m_saveSlot->Load<GameDataStore>();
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

std::optional<int> GameData::StoredLevel() {
    FinishSaves();
    auto stored = SaveSlot(DorvPlatform::Data::FinalSaveFilename(k_SavedGameFile)).Load<GameDataStore>();
    if (!stored.record) return std::nullopt;
    return stored.record->level;
}

// The record's text is taken now, on the main thread; the slot writes it on its writer thread, and
// the outcome lands at a later frame (on the game clock headless), or at the quit request, which
// waits for it.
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
    return m_saveSlot->Save(std::move(text), [path = m_saveSlot->path()](const SaveSlot::Outcome& outcome) {
        SaveWritten(outcome.error, outcome.copyError, path, outcome.bytes);
    });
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
    if (m_saveSlot) m_saveSlot->Finish();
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
    m_saveSlot.reset();  // a restart knows nothing of earlier writes; a child forked from here on
                         // starts a writer of its own
    if (s_quitHandlerId != 0) engine::Application::RemoveQuitHandler(s_quitHandlerId);
    s_quitHandlerId = 0;
    s_saveFailing = false;
    m_gameDataStore.reset();
}
