#include "game/scripting/RecordCommands.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/app/ScriptCommands.h"
#include "game/data/GameData.h"

namespace {

constexpr std::array<std::string_view, 6> kRecordMembers = {"coins",       "level",           "unlockedHats",
                                                            "selectedHat", "rateUsLastLevel", "rateUsRated"};

std::string SetRecord(const nlohmann::json& value) {
    if (!value.is_object()) return "set_record takes an object of record members";
    for (const auto& [name, member] : value.items()) {
        if (std::find(kRecordMembers.begin(), kRecordMembers.end(), name) == kRecordMembers.end()) {
            return "set_record: unknown record member \"" + name + "\"";
        }
    }
    try {
        // Read the members the way a save file is read, into a copy, so a bad value changes nothing.
        GameDataStore& store = GameData::gameDataStore();
        GameDataStore changed = store;
        changed.OnSerializing();
        from_json(nlohmann::ordered_json(value), changed);
        changed.OnDeserialized();
        store = std::move(changed);
        // SetLevel saves the whole record.
        GameData::SetLevel(store.level);
    } catch (const std::exception& error) {
        return std::string("set_record: ") + error.what();
    }
    return "";
}

}  // namespace

void RegisterRecordCommands() { engine::ScriptCommands::Register("set_record", engine::ScriptCommands::AnyValue, &SetRecord); }
