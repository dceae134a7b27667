#pragma once
// The process-wide access point to the saved record. Loads it from "gamedata.dat" on first use,
// hands the one in-memory record to every reader and writer, and writes it back at a level
// completion, a hat purchase and the application's quit request.
#include <memory>
#include <string>

#include "game/data/GameDataStore.h"

namespace DorvPlatform::Data {
template <typename T>
class JsonSaver;
}

class GameData {
public:
    static inline const std::string k_SavedGameFile = "gamedata.dat";

    // The record, loaded on first use (a fresh one is written when no usable file exists).
    static GameDataStore& gameDataStore();

    static int GetCoins();
    static void SetCoins(int amount);
    // Pays for a hat and saves. The caller makes sure the hat is not bought yet and is affordable.
    static void BuyHat(const std::string& hatId, int price);
    static bool IsHatUnlocked(const std::string& hatId);
    static std::string GetSelectedHat();  // empty: no hat worn
    static void SetSelectedHat(const std::string& hatId);
    static int GetLevel();
    // Records a level completion and saves the whole record.
    static void SetLevel(int level);
    static int GetRateUsLastLevel();
    static void SetRateUsLastLevel(int level);
    static bool GetRateUsRated();
    static void SetRateUsRated();

    // For tests only: forgets the record, the saver and the quit handler, as a restart would.
    static void ResetForTests();

private:
    static void LoadData();
    static void SaveData();
    static bool SaveDataOnQuit();

    static std::unique_ptr<GameDataStore> m_gameDataStore;
    static std::unique_ptr<DorvPlatform::Data::JsonSaver<GameDataStore>> m_gameDataSaver;
    static int s_quitHandlerId;  // 0 while no handler is registered
};
