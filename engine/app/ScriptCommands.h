#pragma once
// Script commands that the game adds to the headless runner's own (tests drive the game with them).
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class ScriptCommands {
public:
    // Runs the command with its value; returns an empty string when done, else what went wrong.
    using Handler = std::function<std::string(const nlohmann::json& value)>;

    static void Register(const std::string& name, Handler handler);
    static const Handler* Find(const std::string& name);  // null when no such command
};

}  // namespace engine
