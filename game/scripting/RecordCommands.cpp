#include "game/scripting/RecordCommands.h"

#include <nlohmann/json.hpp>

#include "engine/app/ScriptCommands.h"
#include "game/data/GameData.h"

namespace {

// The members are read the way a save file's are (names and types checked), into a copy, so a
// bad value changes nothing.
std::string ApplyMembers(const nlohmann::json& value, GameDataStore& store) {
    try {
        store.OnSerializing();
        ReadRecordMembers(nlohmann::ordered_json(value), store);
        store.OnDeserialized();
    } catch (const std::exception& error) {
        return std::string("set_record: ") + error.what();
    }
    return "";
}

std::string CheckRecord(const nlohmann::json& value) {
    if (!value.is_object()) return "set_record takes an object of record members";
    GameDataStore scratch;
    return ApplyMembers(value, scratch);
}

std::string SetRecord(const nlohmann::json& value) {
    GameDataStore& store = GameData::gameDataStore();
    GameDataStore changed = store;
    if (std::string problem = ApplyMembers(value, changed); !problem.empty()) return problem;
    store = std::move(changed);
    try {
        GameData::SetLevel(store.level);  // saves the whole record
    } catch (const std::exception& error) {
        return std::string("set_record: the record is set but not saved: ") + error.what();
    }
    return "";
}

}  // namespace

void RegisterRecordCommands() { engine::ScriptCommands::Register("set_record", &CheckRecord, &SetRecord); }
