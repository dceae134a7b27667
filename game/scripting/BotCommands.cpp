#include "game/scripting/BotCommands.h"

#include "engine/app/ScriptCommands.h"
#include "game/bot/AutoplayBot.h"

namespace {
std::string CheckMode(const nlohmann::json& value) {
    if (value == "win" || value == "lose" || value == "off") return "";
    return "autoplay takes \"win\", \"lose\" or \"off\", not " + value.dump();
}

std::string SetMode(const nlohmann::json& value) {
    if (std::string problem = CheckMode(value); !problem.empty()) return problem;
    AutoplayBot::Mode mode = value == "win" ? AutoplayBot::Mode::Win
                             : value == "lose" ? AutoplayBot::Mode::Lose
                                               : AutoplayBot::Mode::Off;
    AutoplayBot::Instance().SetMode(mode);
    return "";
}
}  // namespace

void RegisterBotCommands() { engine::ScriptCommands::Register("autoplay", &CheckMode, &SetMode); }
