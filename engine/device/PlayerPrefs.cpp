#include "engine/device/PlayerPrefs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"

namespace engine {
namespace {
std::optional<std::map<std::string, int>>& Cache() {
    static std::optional<std::map<std::string, int>> cache;
    return cache;
}

std::string PrefsPath() { return Application::persistentDataPath() + "/prefs.json"; }

std::map<std::string, int> ReadFile() {
    std::map<std::string, int> values;
    std::ifstream file(PrefsPath());
    if (!file) return values;
    try {
        auto json = nlohmann::json::parse(file);
        for (auto& [key, value] : json.items()) {
            if (value.is_number_integer()) values[key] = value.get<int>();
        }
    } catch (const std::exception& error) {
        Debug::LogWarning(std::string("The preferences file is damaged and was read as empty: ") + error.what());
        values.clear();
    }
    return values;
}

std::map<std::string, int>& Values() {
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
    Trace::Emit("prefs_set", {{"key", key}, {"value", value}});
}

bool PlayerPrefs::HasKey(const std::string& key) { return Values().count(key) > 0; }
void PlayerPrefs::DeleteKey(const std::string& key) { Values().erase(key); }
void PlayerPrefs::DeleteAll() { Values().clear(); }

void PlayerPrefs::Save() {
    nlohmann::json json = nlohmann::json::object();
    for (auto& [key, value] : Values()) json[key] = value;
    std::string path = PrefsPath();
    std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::out | std::ios::trunc);
        file << json.dump();
        file.flush();
        if (!file) {
            Debug::LogError("Cannot write the preferences file " + temporary);
            std::remove(temporary.c_str());
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) Debug::LogError("Cannot replace the preferences file " + path + ": " + error.message());
}

void PlayerPrefs::Reload() { Cache().reset(); }

}  // namespace engine
