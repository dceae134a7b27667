// The preferences file: any bytes load without a crash, and what was read saves and reads back
// as the same values.
#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "engine/device/PlayerPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::DataFolder() + "/prefs.json";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << fuzz::AsText(data, size);
    engine::PlayerPrefs::Reload();
    // The keys the file names, as far as it is JSON; missing ones read the default.
    std::map<std::string, int> read;
    auto json = nlohmann::json::parse(fuzz::AsText(data, size), nullptr, false);
    if (json.is_object()) {
        for (auto& [key, value] : json.items()) read[key] = engine::PlayerPrefs::GetInt(key, -7);
    }
    engine::PlayerPrefs::GetInt("DORV_Consent_Ads");
    engine::PlayerPrefs::Save();
    engine::PlayerPrefs::Reload();
    for (const auto& [key, value] : read) {
        if (engine::PlayerPrefs::GetInt(key, -7) != value) fuzz::Fail("a value changed on its way through the file");
    }
    return 0;
}
