#pragma once
// Script commands that the game and its services add to the script runner's own. Each has the
// shape of the runner's built-in commands: a check of its value when the script loads, and what
// it does at its turn. Registered commands finish at once.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class ScriptCommands {
public:
    // Empty when the value is well formed, else what is wrong with it (the script does not load).
    using Check = std::function<std::string(const nlohmann::json& value)>;
    // Runs the command; empty when done, else what went wrong (a script_error in the trace).
    using Run = std::function<std::string(const nlohmann::json& value)>;
    struct Entry {
        Check check;
        Run run;
    };

    static void Register(const std::string& name, Check check, Run run);
    static const Entry* Find(const std::string& name);  // null when no such command
    // A check for commands whose value `run` itself validates: anything passes at load.
    static std::string AnyValue(const nlohmann::json&) { return ""; }
};

}  // namespace engine
