#include "game/scripting/BotCommands.h"

#include "engine/app/ScriptCommands.h"
#include "game/bot/AutoplayBot.h"
#include "game/bot/HumanBot.h"

namespace {
std::string CheckMode(const nlohmann::json& value) {
    if (value == "win" || value == "lose" || value == "human" || value == "off") return "";
    return "autoplay takes \"win\", \"lose\", \"human\" or \"off\", not " + value.dump();
}

std::string SetMode(const nlohmann::json& value) {
    if (std::string problem = CheckMode(value); !problem.empty()) return problem;
    AutoplayBot::Mode mode = value == "win" ? AutoplayBot::Mode::Win
                             : value == "lose" ? AutoplayBot::Mode::Lose
                                               : AutoplayBot::Mode::Off;
    AutoplayBot::Instance().SetMode(mode);
    HumanBot::Instance().SetPlaying(value == "human");
    return "";
}

// The human-model bot's settings by name, so a script can model a slower or a steadier player.
float* HumanSetting(HumanBot::Settings& settings, const std::string& name) {
    if (name == "reactionSeconds") return &settings.reactionSeconds;
    if (name == "reactionSpread") return &settings.reactionSpread;
    if (name == "promptSeconds") return &settings.promptSeconds;
    if (name == "turnError") return &settings.turnError;
    if (name == "pixelError") return &settings.pixelError;
    if (name == "swipeSpeed") return &settings.swipeSpeed;
    if (name == "shortestSwipeSeconds") return &settings.shortestSwipeSeconds;
    if (name == "longestSwipe") return &settings.longestSwipe;
    if (name == "deadZone") return &settings.deadZone;
    if (name == "correctionChance") return &settings.correctionChance;
    if (name == "correctionThreshold") return &settings.correctionThreshold;
    if (name == "acceptConsent") return &settings.acceptConsent;
    if (name == "takeSecondChance") return &settings.takeSecondChance;
    if (name == "takeDiamonds") return &settings.takeDiamonds;
    return nullptr;
}

std::string ApplyHumanSettings(const nlohmann::json& value, HumanBot::Settings& settings) {
    if (!value.is_object()) return "human_bot takes an object of settings, not " + value.dump();
    for (auto& [name, number] : value.items()) {
        float* field = HumanSetting(settings, name);
        if (!field) return "human_bot has no setting " + name;
        if (!number.is_number() || number.get<double>() < 0.0) return "human_bot's " + name + " takes a number of 0 or more";
        *field = number.get<float>();
    }
    return "";
}

std::string CheckHumanSettings(const nlohmann::json& value) {
    HumanBot::Settings scratch;
    return ApplyHumanSettings(value, scratch);
}

std::string SetHumanSettings(const nlohmann::json& value) {
    HumanBot& bot = HumanBot::Instance();
    HumanBot::Settings settings = bot.settings();
    if (std::string problem = ApplyHumanSettings(value, settings); !problem.empty()) return problem;
    bot.SetPlaying(bot.playing(), settings);
    return "";
}
}  // namespace

void RegisterBotCommands() {
    engine::ScriptCommands::Register("autoplay", &CheckMode, &SetMode);
    engine::ScriptCommands::Register("human_bot", &CheckHumanSettings, &SetHumanSettings);
}
