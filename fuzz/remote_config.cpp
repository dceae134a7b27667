// A remote configuration answer (or the cached copy of one): any text is refused or gives typed
// values, with defaults for what is missing or of the wrong type.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "sdk/remoteconfig/DesktopConfigManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using sdk::remoteconfig::DesktopConfigManager;
    auto outcome = DesktopConfigManager::Parse(fuzz::AsText(data, size));
    if (!outcome.ok) return 0;
    sdk::remoteconfig::RuntimeConfig config(outcome.assignmentId, outcome.settings);
    for (const char* key : {"adsMinimalTimeInterval", "adsMinimalLevelsCompleted", "adsTimeInterval_1",
                            "adsTimeInterval_2", "adsNextLevelInterval_1", "adsNextLevelInterval_2",
                            "adsCountChangeInterval_1_2", "reviewMinimalLevelsCompleted", "reviewLevelInterval", ""}) {
        config.HasKey(key);
        config.GetInt(key, 2);
        config.GetLong(key, 2);
        config.GetFloat(key, 90.0f);
        config.GetBool(key, false);
        config.GetString(key, "x");
    }
    return 0;
}
