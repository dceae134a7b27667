/*
 * Keeps the preferences as a map in memory, filled from the file on first access and written back
 * whole by Save. Getters and setters go through Values, which loads the file when Cache is empty.
 * Setting or deleting raises the Unsaved flag, which a successful Save or a Reload clears. Content
 * that ReadFile cannot use leaves an empty or shorter map and a warning. Nothing here locks, so
 * calls from several threads must not overlap.
 */
#include "engine/device/PlayerPrefs.h"

#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/device/AtomicFile.h"
#include "engine/device/DataFile.h"

namespace engine {
namespace {
// An empty optional means the file has not been read yet, unlike a map without keys, which counts
// as loaded and is not read again.
std::optional<std::map<std::string, int>>& Cache() {
    static std::optional<std::map<std::string, int>> cache;
    return cache;
}

std::string PrefsPath() { return Application::persistentDataPath() + "/prefs.json"; }

bool IsInt32(const nlohmann::json& value) {
    // Unsigned numbers are tested on their own type first: read as signed, 18446744073709551615
    // would turn into -1 and pass. Here 2147483647 passes and 2147483648 does not.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    // Floating-point numbers stop here, even whole ones such as 3.0, as do booleans and strings.
    if (!value.is_number_integer()) return false;
    auto number = value.get<std::int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

// Only an object of 32-bit integers is a preferences file; anything else in it is dropped with a
// warning rather than read as some other value.
std::map<std::string, int> ReadFile() {
    std::map<std::string, int> values;
    DataFileRead file = ReadDataFile(PrefsPath(), kPreferencesFileCap);
    if (file.status == DataFileRead::Status::Missing) return values;
    if (file.status == DataFileRead::Status::Refused) {
        Debug::LogWarning("The preferences file is " + file.why + " and was read as empty");
        return values;
    }
    const std::string& text = file.bytes;
    // A preferences file is one flat object; anything nested deeper is no such file.
    if (JsonNestingDepth(text) > 8) {
        Debug::LogWarning("The preferences file nests too deeply and was read as empty");
        return values;
    }
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const std::exception& error) {
        // An empty file ends up here as well, since parse throws on empty text.
        Debug::LogWarning(std::string("The preferences file is damaged and was read as empty: ") + error.what());
        return values;
    }
    if (!json.is_object()) {
        Debug::LogWarning("The preferences file holds no JSON object and was read as empty");
        return values;
    }
    for (auto& [key, value] : json.items()) {
        if (IsInt32(value)) {
            values[key] = value.get<int>();
        } else {
            Debug::LogWarning("The preference " + key + " is no 32-bit integer (but " + value.type_name() +
                              ") and was dropped");
        }
    }
    return values;
}

bool& Unsaved() {
    static bool unsaved = false;
    return unsaved;
}

std::map<std::string, int>& Values() {
    // A missing or refused file fills the cache too, so its warning is not repeated on each
    // access.
    if (!Cache()) Cache() = ReadFile();
    return *Cache();
}
}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    auto it = Values().find(key);
    return it == Values().end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Values()[key] = value;
    Unsaved() = true;
    Trace::Emit("prefs_set", {{"key", key}, {"value", value}});
}

bool PlayerPrefs::HasKey(const std::string& key) { return Values().count(key) > 0; }
void PlayerPrefs::DeleteKey(const std::string& key) {
    Values().erase(key);
    // Raised even when the key did not exist; the file itself keeps its old content until Save.
    Unsaved() = true;
}
void PlayerPrefs::DeleteAll() {
    Values().clear();
    Unsaved() = true;
}
bool PlayerPrefs::HasUnsavedChanges() { return Unsaved(); }

void PlayerPrefs::Save() {
    nlohmann::json json = nlohmann::json::object();
    // Values loads the file if nothing has been accessed yet, so a Save straight after Reload
    // writes back what was read instead of an empty object. Entries that ReadFile dropped are not
    // in the map and so leave the file here.
    for (auto& [key, value] : Values()) json[key] = value;
    std::string why;
    // A key that is no valid UTF-8 is stored with replacement characters rather than lost whole.
    if (!ReplaceFile(PrefsPath(), json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), why))
        Debug::LogError("Cannot save the preferences: " + why);
    else Unsaved() = false;
}

void PlayerPrefs::Reload() {
    // Changes not yet saved are lost; the file is read at the next access, not here.
    Cache().reset();
    Unsaved() = false;
}

}  // namespace engine
