#include "engine/device/PlayerPrefs.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/device/AtomicFile.h"
#include "engine/device/DataFile.h"
#include "engine/device/DiskWriter.h"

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

// What the writes have got to: changes are counted, and each write knows up to which it holds.
struct Writes {
    long long changes = 0;  // made since the store was read
    long long onDisk = 0;   // the changes the last write that worked holds
    bool failing = false;
    Pending last;           // the newest write asked for
    std::unique_ptr<DiskWriter> writer;
};

Writes& TheWrites() {
    static Writes writes;
    return writes;
}

std::map<std::string, int>& Values() {
    if (!Cache()) Cache() = ReadFile();
    return *Cache();
}

// The store as text: a key that is no valid UTF-8 is stored with replacement characters rather
// than lost whole.
std::string StoreText() {
    nlohmann::json json = nlohmann::json::object();
    for (auto& [key, value] : Values()) json[key] = value;
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Main thread: the outcome of a write that holds the changes up to `upTo`.
void Landed(const std::string& error, long long upTo) {
    Writes& writes = TheWrites();
    if (!error.empty()) {
        writes.failing = true;
        Debug::LogError("Cannot save the preferences: " + error);
        Trace::Emit("prefs_failed", {{"error", error}});
        return;
    }
    writes.failing = false;
    writes.onDisk = std::max(writes.onDisk, upTo);
    Trace::Emit("prefs_written");
}

// Asks the writer for the store as it is now.
void Write() {
    Writes& writes = TheWrites();
    if (!writes.writer) writes.writer = std::make_unique<DiskWriter>(DiskWriter::Waiting::ReplaceByNewest);
    Pending written = Pending::Expected();
    writes.writer->Submit(
        [path = PrefsPath(), text = StoreText()] {
            std::string why;
            if (!ReplaceFile(path, text, why)) throw FileWriteError(why);
        },
        [written, upTo = writes.changes](const std::string& error) mutable {
            Landed(error, upTo);
            written.Land(error.empty());
        });
    writes.last = written;
}

void Changed() {
    ++TheWrites().changes;
    Write();
}
}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    auto it = Values().find(key);
    return it == Values().end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Values()[key] = value;
    Trace::Emit("prefs_set", {{"key", key}, {"value", value}});
    Changed();
}

bool PlayerPrefs::HasKey(const std::string& key) { return Values().count(key) > 0; }
void PlayerPrefs::DeleteKey(const std::string& key) {
    Values().erase(key);
    Changed();
}
void PlayerPrefs::DeleteAll() {
    Values().clear();
    Changed();
}

bool PlayerPrefs::HasUnsavedChanges() { return TheWrites().onDisk != TheWrites().changes; }
bool PlayerPrefs::SaveFailing() { return TheWrites().failing; }
Pending PlayerPrefs::Written() { return TheWrites().last; }

void PlayerPrefs::Save() {
    Writes& writes = TheWrites();
    // A change whose write is on its way needs no other; one whose write failed is written again.
    if (writes.failing && HasUnsavedChanges()) Write();
    if (writes.writer) writes.writer->Finish();
}

void PlayerPrefs::Reload() {
    Writes& writes = TheWrites();
    if (writes.writer) writes.writer->Finish();
    Cache().reset();
    writes.changes = writes.onDisk = 0;
    writes.failing = false;
    writes.last = Pending();
}

}  // namespace engine
