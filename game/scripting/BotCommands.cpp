/*
 * Registers two script commands, each as a check and an action built on the same parser, so both
 * judge a value by one set of rules. A check works only on its argument and returns an error text,
 * empty when the value is accepted. The actions repeat the parsing and change the bots only once
 * it has succeeded.
 */
#include "game/scripting/BotCommands.h"

#include <optional>

#include "engine/app/ScriptCommands.h"
#include "game/bot/Bots.h"

namespace {
// Comparing JSON with a string is false for any other type, so a number or null ends as nullopt
// instead of throwing. Case matters: "Win" is refused.
std::optional<Bots::Choice> ChoiceOf(const nlohmann::json& value) {
    if (value == "win") return Bots::Choice::Win;
    if (value == "lose") return Bots::Choice::Lose;
    if (value == "human") return Bots::Choice::Human;
    if (value == "off") return Bots::Choice::Off;
    return std::nullopt;
}

std::string CheckChoice(const nlohmann::json& value) {
    if (ChoiceOf(value)) return "";
    return "autoplay takes \"win\", \"lose\", \"human\" or \"off\", not " + value.dump();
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
        // The type test must come first, since get<double> throws on a string. Zero passes, -0.5
        // does not, and there is no upper limit.
        if (!number.is_number() || number.get<double>() < 0.0) return "human_bot's " + name + " takes a number of 0 or more";
        *field = number.get<float>();
    }
    return "";
}

std::string CheckHumanSettings(const nlohmann::json& value) {
    // Settings before a bad one are already written when the error returns, so the check works on
    // a throwaway object.
    HumanBot::Settings scratch;
    return ApplyHumanSettings(value, scratch);
}
}  // namespace

void RegisterBotCommands(Bots& bots) {
    engine::ScriptCommands::Register("autoplay", &CheckChoice, [&bots](const nlohmann::json& value) {
        std::optional<Bots::Choice> choice = ChoiceOf(value);
        if (!choice) return CheckChoice(value);
        bots.Choose(*choice);
        return std::string();
    });
    engine::ScriptCommands::Register("human_bot", &CheckHumanSettings, [&bots](const nlohmann::json& value) {
        // Starting from the current settings keeps those the script does not name: {"turnError":
        // 2} changes that one alone. The copy is handed back only when the whole object passes.
        HumanBot::Settings settings = bots.human().settings();
        if (std::string problem = ApplyHumanSettings(value, settings); !problem.empty()) return problem;
        bots.SetHumanSettings(settings);
        return std::string();
    });
}
