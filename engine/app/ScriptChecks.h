#pragma once
// The load-time checks of the script runner's built-in commands, one per command: empty when the
// value is well formed, else what is wrong with it. Made in ScriptParser.cpp beside the limits
// they hold to; the runner's table of built-ins (Script.cpp) names them.
#include <nlohmann/json.hpp>
#include <string>

namespace engine::scriptcheck {

std::string Wait(const nlohmann::json& value);
std::string Tap(const nlohmann::json& value);
std::string Stroke(const nlohmann::json& value);  // drag and touch
std::string Name(const nlohmann::json& value);    // press
std::string SetPref(const nlohmann::json& value);
std::string SceneName(const nlohmann::json& value);
std::string Quit(const nlohmann::json& value);
std::string Back(const nlohmann::json& value);
std::string Resize(const nlohmann::json& value);
std::string Focus(const nlohmann::json& value);
std::string Until(const nlohmann::json& value);

}  // namespace engine::scriptcheck
