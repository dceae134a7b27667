#include "game/data/GameData.h"

#include "engine/core/Debug.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "game/data/EncryptedJsonSaver.h"

using DorvPlatform::Data::EncryptedJsonSaver;
using DorvPlatform::Data::JsonSaver;

std::unique_ptr<GameDataStore> GameData::m_gameDataStore;
std::unique_ptr<JsonSaver<GameDataStore>> GameData::m_gameDataSaver;
int GameData::s_quitHandlerId = 0;

GameDataStore& GameData::gameDataStore() {
    if (m_gameDataStore) return *m_gameDataStore;
    // LoadData puts the record in place before any save it makes, so if it fails the record is
    // still there and no quit handler is registered; later calls just return the record.
    LoadData();
    s_quitHandlerId = engine::Application::AddQuitHandler(&GameData::SaveDataOnQuit);
    return *m_gameDataStore;
}

void GameData::LoadData() {
    m_gameDataSaver = std::make_unique<EncryptedJsonSaver<GameDataStore>>(k_SavedGameFile);
    bool loadFailed = false;
    try {
        if (m_gameDataSaver->Load(m_gameDataStore)) {
            engine::Trace::Emit("save_loaded", {{"level", m_gameDataStore->level}, {"coins", m_gameDataStore->coins}});
            return;
        }
        engine::Trace::Emit("save_fresh", {{"reason", "missing"}});
        m_gameDataStore = std::make_unique<GameDataStore>();
        SaveData();
        return;
    } catch (const std::exception& error) {
        loadFailed = !m_gameDataStore;
        engine::Debug::LogWarning(std::string("[GAME] Save file unusable, starting a fresh record: ") + error.what());
    } catch (...) {
        loadFailed = !m_gameDataStore;
        engine::Debug::LogWarning("[GAME] Save file unusable, starting a fresh record");
    }
    // The progress in the file is given up; an error of this save reaches the caller.
    if (loadFailed) engine::Trace::Emit("save_fresh", {{"reason", "unreadable"}});
    m_gameDataStore = std::make_unique<GameDataStore>();
    SaveData();
}

void GameData::SaveData() { m_gameDataSaver->Save(*m_gameDataStore); }

bool GameData::SaveDataOnQuit() {
    SaveData();
    return true;
}

int GameData::GetCoins() { return gameDataStore().coins; }
void GameData::SetCoins(int amount) { gameDataStore().coins = amount; }

void GameData::BuyHat(const std::string& hatId, int price) {
    GameDataStore& store = gameDataStore();
    store.coins -= price;
    store.unlockedHatsDict.Add(hatId, hatId);
    SaveData();
}

bool GameData::IsHatUnlocked(const std::string& hatId) { return gameDataStore().unlockedHatsDict.ContainsKey(hatId); }

std::string GameData::GetSelectedHat() { return gameDataStore().selectedHat; }
void GameData::SetSelectedHat(const std::string& hatId) { gameDataStore().selectedHat = hatId; }

int GameData::GetLevel() { return gameDataStore().level; }

void GameData::SetLevel(int level) {
    gameDataStore().level = level;
    SaveData();
}

int GameData::GetRateUsLastLevel() { return gameDataStore().rateUsLastLevel; }
void GameData::SetRateUsLastLevel(int level) { gameDataStore().rateUsLastLevel = level; }

bool GameData::GetRateUsRated() { return gameDataStore().rateUsRated; }
void GameData::SetRateUsRated() { gameDataStore().rateUsRated = true; }

void GameData::ResetForTests() {
    if (s_quitHandlerId != 0) engine::Application::RemoveQuitHandler(s_quitHandlerId);
    s_quitHandlerId = 0;
    m_gameDataStore.reset();
    m_gameDataSaver.reset();
}
