// The save text reader alone (fast): it accepts only whole records, and a record it accepts
// writes a text that reads back as the same record.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "game/data/GameDataStore.h"
#include "platform/data/SaveText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace DorvPlatform::Data;
    std::unique_ptr<GameDataStore> store;
    try {
        store = FromSaveText<GameDataStore>(fuzz::AsText(data, size));
    } catch (const std::exception&) {
        return 0;
    }
    std::string text = ToSaveText(*store);
    if (ToSaveText(*FromSaveText<GameDataStore>(text)) != text) fuzz::Fail("an accepted record does not read back");
    return 0;
}
