// Reading a script: the file, its lines as JSON objects of one command each, and each command's
// value checked against the limits, so that a script that loads runs to its end without a
// surprise. Running it is Script.cpp's.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/app/Script.h"
#include "engine/app/ScriptChecks.h"
#include "engine/app/ScriptCommands.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonDepth.h"

namespace engine {
namespace {
using json = nlohmann::json;

// Limits that keep every script finite and every value representable (docs/scripting.md).
constexpr int kMaxNesting = 16;            // arrays and objects within one line
constexpr double kMaxSeconds = 3600.0;     // wait, stroke and until times, seconds of the unscaled clock
constexpr double kMaxCoordinate = 100000;  // screen pixels, either sign
// The figures are written out by hand here, and 3600 again in the messages of `Wait` and of the
// timeout check, so a change to either constant has to be carried to each text.
const std::string kLimits = " (times up to 3600 s, coordinates up to 100000 px)";

// Both ends are included. Booleans and numeric strings fail the type test, which also has to come
// before `get`, since that throws on a value that does not convert.
bool IsNumberIn(const json& v, double low, double high) {
    if (!v.is_number()) return false;
    double number = v.get<double>();
    return std::isfinite(number) && number >= low && number <= high;
}
bool IsSeconds(const json& v) { return IsNumberIn(v, 0.0, kMaxSeconds); }
bool IsCoordinate(const json& v) { return IsNumberIn(v, -kMaxCoordinate, kMaxCoordinate); }

// The size test guards the indexing: `[]` on a const array does not check its bounds.
bool IsPoint(const json& v) { return v.is_array() && v.size() == 2 && IsCoordinate(v[0]) && IsCoordinate(v[1]); }

// Members of an object beyond `known`, the first one, or none.
std::optional<std::string> UnknownMember(const json& v, std::initializer_list<const char*> known) {
    // The caller has made sure that `v` is an object. Its keys come in sorted order, not as
    // written, so with both "zeta" and "alpha" unknown it is "alpha" that is returned.
    for (auto& [key, value] : v.items()) {
        if (std::none_of(known.begin(), known.end(), [&name = key](const char* k) { return name == k; })) return key;
    }
    return std::nullopt;
}

bool IsStroke(const json& v) {
    // Each `contains` must stay ahead of its `[]`, which on a const object requires the key to be
    // there. `hold` alone may be left out.
    return v.is_object() && v.contains("from") && IsPoint(v["from"]) && v.contains("to") && IsPoint(v["to"]) &&
           v.contains("seconds") && IsSeconds(v["seconds"]) && (!v.contains("hold") || IsSeconds(v["hold"]));
}

// The first key that an object of the line holds twice (JSON readers keep only one of them).
std::optional<std::string> DuplicateKey(const std::string& line) {
    // A stack with one list of keys for each object still open, the innermost last. Keys are
    // compared within one object only: {"a": {"b": 1}, "b": 2} passes, while {"a": {"b": 1, "b":
    // 2}} gives "b".
    std::vector<std::vector<std::string>> open;
    std::optional<std::string> duplicate;
    // The parse is run for its events alone; the value it builds is dropped.
    [[maybe_unused]] json whole = json::parse(line, [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) open.emplace_back();
        if (event == json::parse_event_t::object_end && !open.empty()) open.pop_back();
        if (event == json::parse_event_t::key && !open.empty() && !duplicate) {
            std::string key = parsed.get<std::string>();
            auto& keys = open.back();
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) duplicate = key;
            keys.push_back(std::move(key));
        }
        return true;
    }, false);
    return duplicate;
}

// One non-blank line as a command, its value not yet checked; empty when it reads as one, else
// what is wrong with the line.
std::string ReadCommand(const std::string& line, Script::Command& command) {
    // The JSON reader takes a NUL for the end of its input, so whatever followed one would be
    // ignored without a word.
    if (line.find('\0') != std::string::npos) return "holds a NUL byte";
    // Measured on the text before anything is built from it; 16 levels pass and 17 do not.
    if (JsonNestingDepth(line) > kMaxNesting) {
        return "nests arrays and objects more than " + std::to_string(kMaxNesting) + " deep";
    }
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test catches.
    json value = json::parse(line, nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        return "not a JSON object; each line is one command, such as {\"wait\": 1}";
    }
    // This has to go back to the text, as `value` has already merged repeated keys: {"wait": 1,
    // "wait": 2} would look like a single command.
    if (auto key = DuplicateKey(line)) return "\"" + *key + "\" appears twice";
    // `timeout` is a companion to the command and not one itself, so a line holding nothing else
    // ends as "no command". {"tap": [1, 2], "wait": 1} fails when the loop reaches "wait".
    for (auto& [key, v] : value.items()) {
        if (key == "timeout") continue;
        if (!command.name.empty()) return "one command per line, as {\"name\": value} (such as {\"wait\": 1})";
        command.name = key;
        command.value = v;
    }
    if (command.name.empty()) return "no command";
    if (value.contains("timeout")) {
        // `IsSeconds` lets 0 through, hence the extra test; it also ensures a number before
        // `get<double>` is called.
        if (command.name != "until" || !IsSeconds(value["timeout"]) || value["timeout"].get<double>() <= 0) {
            return "timeout belongs to until and is a number of seconds above 0, up to 3600";
        }
        command.timeout = value["timeout"].get<double>();
    } else if (command.name == "until") {
        // An `until` without a timeout of its own gets 60 seconds; other commands keep the 0 that
        // `Parse` gave them.
        command.timeout = 60.0;
    }
    return "";
}
}  // namespace

namespace scriptcheck {
std::string Wait(const json& v) {
    return IsSeconds(v) ? "" : "wait needs seconds from 0 to 3600, such as {\"wait\": 1}";
}
std::string Tap(const json& v) { return IsPoint(v) ? "" : "tap needs [x, y]" + kLimits; }
std::string Stroke(const json& v) {
    if (v.is_object()) {
        // Tested first so that a misspelt member is named, where the general message would only
        // repeat the expected shape.
        if (auto member = UnknownMember(v, {"from", "to", "seconds", "hold"})) return "has no member \"" + *member + "\"";
    }
    return IsStroke(v) ? "" : "needs {\"from\": [x, y], \"to\": [x, y], \"seconds\": S} (and \"hold\": S)" + kLimits;
}
std::string Name(const json& v) { return v.is_string() ? "" : "needs a name"; }
std::string SetPref(const json& v) {
    // Two members with both names present leave no room for a third. 1.0 is refused as not an
    // integer; 2147483647 passes and 2147483648 does not.
    return v.is_object() && v.size() == 2 && v.contains("key") && v["key"].is_string() && v.contains("value") &&
                   v["value"].is_number_integer() &&
                   IsNumberIn(v["value"], std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
               ? ""
               : "set_pref needs {\"key\": K, \"value\": a 32-bit integer}";
}
std::string SceneName(const json& v) {
    if (!v.is_string()) return "needs a name";
    // Scenes can be looked up only while an engine exists; without one, any string passes.
    Engine* engine = Engine::TryCurrent();
    if (engine && engine->BuildIndexOf(v.get<std::string>()) < 0) return "no scene named " + v.get<std::string>();
    return "";
}
// Only the JSON value true equals `true` here; 1 and "true" do not.
std::string Quit(const json& v) { return v == true ? "" : "quit needs true"; }
std::string Back(const json& v) { return v == true ? "" : "back needs true"; }
std::string Resize(const json& v) {
    return v.is_array() && v.size() == 2 && v[0].is_number_integer() && v[1].is_number_integer() &&
                   IsNumberIn(v[0], 1, 16384) && IsNumberIn(v[1], 1, 16384)
               ? ""
               : "resize needs [width, height], whole pixels from 1 to 16384";
}
std::string Focus(const json& v) { return v.is_boolean() ? "" : "focus needs true or false"; }
std::string Until(const json& v) {
    // Only the event's name is checked at load; the other fields pass as they are.
    return v.is_object() && v.contains("event") && v["event"].is_string() ? ""
                                                                          : "until needs {\"event\": NAME, ...fields}";
}
}  // namespace scriptcheck

// Empty when the command is well formed, else what is wrong with it.
std::string Script::Check(const std::string& name, const json& value) {
    std::string problem;
    // Built-in commands are looked up first, so a registered command of the same name is not
    // reached from here.
    if (const BuiltIn* row = FindBuiltIn(name)) problem = row->check(value);
    else if (const ScriptCommands::Entry* entry = ScriptCommands::Find(name)) problem = entry->check(value);
    else return "unknown command \"" + name + "\"";
    // Checks may leave out the command's name, as those shared by several commands do. "needs a
    // name" becomes "press needs a name", while "wait needs seconds..." already begins with its
    // name and is returned unchanged.
    if (problem.empty() || problem.rfind(name, 0) == 0) return problem;
    return name + " " + problem;
}

std::optional<Script> Script::Load(const std::string& path, std::string& error) {
    std::error_code status;
    // The `error_code` overloads report failure by returning false instead of throwing.
    if (!std::filesystem::is_regular_file(path, status)) {
        error = "cannot read the script " + path +
                (std::filesystem::exists(path, status) ? ": not a file" : ": no such file");
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    if (file) text << file.rdbuf();
    // Only `file` is tested: copying an empty file sets the fail bit on `text`, and such a file
    // loads as a script without commands.
    if (!file || file.bad()) {
        error = "cannot read the script " + path;
        return std::nullopt;
    }
    return Parse(text.str(), error);
}

std::optional<Script> Script::Parse(const std::string& text, std::string& error) {
    Script script;
    std::istringstream lines(text);
    std::string line;
    // Blank lines are skipped but still counted, so the number in an error matches the line in the
    // file.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Command command{number, "", json(), 0.0};
        std::string problem = ReadCommand(line, command);
        if (problem.empty()) problem = Check(command.name, command.value);
        if (!problem.empty()) {
            error = "script line " + std::to_string(number) + ": " + problem;
            // The first bad line refuses the whole script, and the commands read before it are
            // dropped.
            return std::nullopt;
        }
        script.commands_.push_back(std::move(command));
    }
    return script;
}

}  // namespace engine
