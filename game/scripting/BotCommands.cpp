#include "game/scripting/BotCommands.h"

#include "engine/app/ScriptCommands.h"
#include "game/bot/AutoplayBot.h"

void RegisterBotCommands() {
    engine::ScriptCommands::Register("autoplay", [](const nlohmann::json& value) -> std::string {
        if (!value.is_string()) return "autoplay takes \"win\", \"lose\" or \"off\"";
        const std::string& mode = value.get_ref<const std::string&>();
        if (mode == "win") {
            AutoplayBot::Instance().SetMode(AutoplayBot::Mode::Win);
        } else if (mode == "lose") {
            AutoplayBot::Instance().SetMode(AutoplayBot::Mode::Lose);
        } else if (mode == "off") {
            AutoplayBot::Instance().SetMode(AutoplayBot::Mode::Off);
        } else {
            return "autoplay takes \"win\", \"lose\" or \"off\", not \"" + mode + "\"";
        }
        return "";
    });
}
