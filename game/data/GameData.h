#pragma once
// The process-wide access point to the saved record. Loads it from "gamedata.dat" on first use,
// hands the one in-memory record to every reader and writer, and writes it back at a level
// completion, a hat purchase and the application's quit request. The files live in the record's
// save slot (DorvPlatform::Data::SaveSlot: the file, its check, the last good copy, written on a
// thread of its own); GameData decides what is saved when, and tells the log and the trace. What
// follows a save in the game waits for the returned save to land, and the quit request waits for
// the last save to be on the disk.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/CallbackList.h"
#include "engine/core/Pending.h"
#include "game/data/GameDataStore.h"

namespace DorvPlatform::Data {
class SaveSlot;
}

class GameData {
public:
    static inline const std::string k_SavedGameFile = "gamedata.dat";
    static inline const std::string k_BackupGameFile = "gamedata.dat.bak";

    // The record, loaded on first use (a fresh one is written when no usable file exists). A save
    // that fails then is logged, never raised: play goes on with the record in memory. The game
    // and its tests reach the record's fields through the accessors below, so that each rule
    // (the coins' saturation, what saves) lives in one place; the whole record is for loading,
    // saving and the set_record command.
    static GameDataStore& gameDataStore();
    // True while the last save failed (the game shows that progress cannot be saved).
    static bool SaveFailing();

    static int GetCoins();
    static void SetCoins(int amount);
    // Adds diamonds to the record in memory (saved at its next save) and returns the new count. It
    // saturates: a count at the 32-bit limit stays there, a large negative one stops at the lower.
    static int AddCoins(int count);
    // Raised by every AddCoins, on the main thread, with the count before and the diamonds added
    // (negative: taken): the counters on screen follow the record through it.
    static engine::CallbackList<void(int before, int count)>& CoinsChanged();
    // Pays for a hat and saves (as SetLevel does): what follows the purchase waits for the returned
    // save. The caller makes sure the hat is not bought yet and is affordable.
    static engine::Pending BuyHat(const std::string& hatId, int price);
    static bool IsHatUnlocked(const std::string& hatId);
    static int GetUnlockedHatCount();
    static std::string GetSelectedHat();  // empty: no hat worn
    static void SetSelectedHat(const std::string& hatId);
    static int GetLevel();
    // Records a level completion and saves the whole record. The returned save lands once the
    // files are on the disk (or the write failed): whatever the player is told about the level
    // (its analytics, the card) waits for it, while frames go on. A save that fails is reported
    // when it lands (SaveFailing, the save_failed trace, the log); only a record that cannot become
    // text raises an error here. The record keeps its changes and the next save tries again.
    static engine::Pending SetLevel(int level);
    static int GetRateUsLastLevel();
    static void SetRateUsLastLevel(int level);
    static bool GetRateUsRated();
    static void SetRateUsRated();

    // Waits until every save asked for is on the disk and hands their outcomes to the game (the
    // quit request does this; so may a test).
    static void FinishSaves();
    // The level that the save files hold once the saves asked for are done: what the next start
    // loads, read without writing anything. None when no file loads.
    static std::optional<int> StoredLevel();

    // For tests only: finishes the saves, then forgets the record, its save slot and the quit
    // handler, as a restart would.
    static void ResetForTests();

private:
    static void LoadData();
    // Asks for a save of the record as it is now; it lands when the files are on the disk.
    static engine::Pending SaveData();
    // Main thread: the outcome of a save (an empty error: it was written and read back).
    static void SaveWritten(const std::string& error, const std::string& copyError, const std::string& path,
                            std::uintmax_t bytes);
    // Logs the failure of a save and keeps the game going.
    static void ReportSaveFailure(const std::string& why);
    // Saves at the quit request; a failure is logged and the quit goes ahead.
    static bool SaveDataOnQuit();

    static std::unique_ptr<GameDataStore> m_gameDataStore;
    static std::unique_ptr<DorvPlatform::Data::SaveSlot> m_saveSlot;  // made by LoadData
    static int s_quitHandlerId;  // 0 while no handler is registered
    static bool s_saveFailing;
};
