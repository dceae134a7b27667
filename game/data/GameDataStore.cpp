/*
 * Turns the saved record into JSON and back, refusing any text whose members differ from the
 * expected set. On the way out, OnSerializing must run before to_json, which writes the hat list
 * and not the dictionary. On the way in, from_json checks that no member is missing,
 * ReadRecordMembers refuses unknown names and fills the fields through the typed readers, and
 * OnDeserialized must then rebuild the dictionary. Neither conversion calls these hooks itself.
 */
#include "game/data/GameDataStore.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;

// Keep this in step with to_json and ReadRecordMembers: a name written but not listed here makes
// the next load fail as unknown.
constexpr std::string_view kSaveMembers[] = {"coins", "level", "unlockedHats", "selectedHat", "rateUsLastLevel",
                                             "rateUsRated"};

// CBC has no integrity check of its own: a record is accepted only when it has exactly the members
// of the save text, each of the right type, so garbage that happens to decrypt is refused.
[[noreturn]] void RaiseBadMember(const char* name, const char* expected) {
    throw std::runtime_error(std::string("Save text member \"") + name + "\" is not " + expected);
}

// An absent member leaves the field as it was. The unsigned case comes first because the library
// counts unsigned numbers as integers too: 18446744073709551615 read as a signed 64-bit value
// would become -1 and pass the range check. A value such as 2147483648 or 3.0 ends at the error.
void ReadInt(const Json& json, const char* name, int& field) {
    auto it = json.find(name);
    if (it == json.end()) return;
    if (it->is_number_unsigned()) {
        auto value = it->get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            field = static_cast<int>(value);
            return;
        }
    } else if (it->is_number_integer()) {
        auto value = it->get<std::int64_t>();
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
            field = static_cast<int>(value);
            return;
        }
    }
    RaiseBadMember(name, "a 32-bit integer");
}

void ReadBool(const Json& json, const char* name, bool& field) {
    auto it = json.find(name);
    if (it == json.end()) return;
    if (!it->is_boolean()) RaiseBadMember(name, "true or false");
    field = it->get<bool>();
}

void ReadHatId(const Json& json, const char* name, std::string& field) {
    auto it = json.find(name);
    if (it == json.end()) return;
    if (it->is_null()) {
        field.clear();
        return;
    }
    if (!it->is_string()) RaiseBadMember(name, "a string or null");
    field = it->get<std::string>();
}

void ReadHatIds(const Json& json, const char* name, std::vector<std::string>& field) {
    auto it = json.find(name);
    if (it == json.end()) return;
    if (!it->is_array()) RaiseBadMember(name, "an array of strings");
    // Collected aside, so that a bad element leaves the field's old list whole.
    std::vector<std::string> ids;
    ids.reserve(it->size());
    for (const auto& element : *it) {
        if (!element.is_string()) RaiseBadMember(name, "an array of strings");
        ids.push_back(element.get<std::string>());
    }
    field = std::move(ids);
}

}  // namespace

void GameDataStore::OnSerializing() {
    unlockedHats.clear();
    unlockedHats.reserve(unlockedHatsDict.Count());
    for (const auto& [key, value] : unlockedHatsDict) unlockedHats.push_back(value);
}

void GameDataStore::OnDeserialized() {
    // A stored list never names a hat twice; should one, the hat is simply bought once.
    unlockedHatsDict.Clear();
    for (const auto& hatId : unlockedHats) unlockedHatsDict.Add(hatId, hatId);
}

void to_json(Json& json, const GameDataStore& store) {
    json = Json::object();
    json["coins"] = store.coins;
    json["level"] = store.level;
    json["unlockedHats"] = store.unlockedHats;
    json["selectedHat"] = store.selectedHat;
    json["rateUsLastLevel"] = store.rateUsLastLevel;
    json["rateUsRated"] = store.rateUsRated;
}

void from_json(const Json& json, GameDataStore& store) {
    if (!json.is_object()) throw std::runtime_error("Save text is not a JSON object");
    for (std::string_view name : kSaveMembers) {
        if (json.find(std::string(name)) == json.end()) {
            throw std::runtime_error("Save text lacks the member \"" + std::string(name) + "\"");
        }
    }
    ReadRecordMembers(json, store);
}

// Names are all checked before a field changes, but types are checked one by one: with coins 5 and
// a text as level, coins is already 5 when the error is raised. For a partial read into a live
// record, OnSerializing has to run first, or OnDeserialized would rebuild the dictionary from an
// outdated list.
void ReadRecordMembers(const Json& json, GameDataStore& store) {
    if (!json.is_object()) throw std::runtime_error("Record members must be a JSON object");
    for (const auto& [name, value] : json.items()) {
        if (std::find(std::begin(kSaveMembers), std::end(kSaveMembers), name) == std::end(kSaveMembers)) {
            throw std::runtime_error("Unknown record member \"" + name + "\"");
        }
    }
    ReadInt(json, "coins", store.coins);
    ReadInt(json, "level", store.level);
    ReadHatIds(json, "unlockedHats", store.unlockedHats);
    ReadHatId(json, "selectedHat", store.selectedHat);
    ReadInt(json, "rateUsLastLevel", store.rateUsLastLevel);
    ReadBool(json, "rateUsRated", store.rateUsRated);
}
