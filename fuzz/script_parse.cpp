// The script reader: any text is either refused with a line number or loads. The corpus run of the
// test builds registers every command of the game too (record, bots, services, ads, review) and
// runs their checks; the libFuzzer build (clang 14, which cannot compile the game's code yet)
// fuzzes the reader and its built-in commands.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/app/Script.h"
#ifdef EGGSCEND_FUZZ_GAME_COMMANDS
#include "app/AdsComposition.h"
#include "app/Composition.h"
#include "game/bot/Bots.h"
#include "game/scripting/BotCommands.h"
#include "game/scripting/RecordCommands.h"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        fuzz::DataFolder();
#ifdef EGGSCEND_FUZZ_GAME_COMMANDS
        RegisterRecordCommands();
        static Bots bots;  // the commands' checks only: nothing here plays
        RegisterBotCommands(bots);
        RegisterServiceCommands();
        RegisterAdsCommands();
#endif
        return true;
    }();
    (void)registered;
    std::string error;
    auto script = engine::Script::Parse(fuzz::AsText(data, size), error);
    if (!script && error.rfind("script line ", 0) != 0) fuzz::Fail("a refused script names no line");
    return 0;
}
