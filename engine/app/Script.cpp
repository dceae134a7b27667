#include "engine/app/Script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/app/ScriptCommands.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
using json = nlohmann::json;

// Limits that keep every script finite and every value representable (docs/scripting.md).
constexpr int kMaxNesting = 16;            // arrays and objects within one line
constexpr double kMaxSeconds = 3600.0;     // wait, stroke and until times, game seconds
constexpr double kMaxCoordinate = 100000;  // screen pixels, either sign
const std::string kLimits = " (times up to 3600 s, coordinates up to 100000 px)";

bool IsNumberIn(const json& v, double low, double high) {
    if (!v.is_number()) return false;
    double number = v.get<double>();
    return std::isfinite(number) && number >= low && number <= high;
}
bool IsSeconds(const json& v) { return IsNumberIn(v, 0.0, kMaxSeconds); }
bool IsCoordinate(const json& v) { return IsNumberIn(v, -kMaxCoordinate, kMaxCoordinate); }

bool IsPoint(const json& v) { return v.is_array() && v.size() == 2 && IsCoordinate(v[0]) && IsCoordinate(v[1]); }
glm::vec2 Point(const json& v) { return {v[0].get<float>(), v[1].get<float>()}; }

// Members of an object beyond `known`, the first one, or none.
std::optional<std::string> UnknownMember(const json& v, std::initializer_list<const char*> known) {
    for (auto& [key, value] : v.items()) {
        if (std::none_of(known.begin(), known.end(), [&name = key](const char* k) { return name == k; })) return key;
    }
    return std::nullopt;
}

bool IsStroke(const json& v) {
    return v.is_object() && v.contains("from") && IsPoint(v["from"]) && v.contains("to") && IsPoint(v["to"]) &&
           v.contains("seconds") && IsSeconds(v["seconds"]) && (!v.contains("hold") || IsSeconds(v["hold"]));
}

// Commands that put a finger or the pointer down: each takes a frame to itself to go down, and
// the next one goes down a frame after the last went up, so no two presses share a frame.
bool IsInput(const std::string& name) { return name == "tap" || name == "press" || name == "drag" || name == "touch"; }

// The first key that an object of the line holds twice (JSON readers keep only one of them).
std::optional<std::string> DuplicateKey(const std::string& line) {
    std::vector<std::vector<std::string>> open;
    std::optional<std::string> duplicate;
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

std::string CheckWait(const json& v) {
    return IsSeconds(v) ? "" : "wait needs seconds from 0 to 3600, such as {\"wait\": 1}";
}
std::string CheckTap(const json& v) { return IsPoint(v) ? "" : "tap needs [x, y]" + kLimits; }
std::string CheckStroke(const json& v) {
    if (v.is_object()) {
        if (auto member = UnknownMember(v, {"from", "to", "seconds", "hold"})) return "has no member \"" + *member + "\"";
    }
    return IsStroke(v) ? "" : "needs {\"from\": [x, y], \"to\": [x, y], \"seconds\": S} (and \"hold\": S)" + kLimits;
}
std::string CheckName(const json& v) { return v.is_string() ? "" : "needs a name"; }
std::string CheckSetPref(const json& v) {
    return v.is_object() && v.size() == 2 && v.contains("key") && v["key"].is_string() && v.contains("value") &&
                   v["value"].is_number_integer() &&
                   IsNumberIn(v["value"], std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
               ? ""
               : "set_pref needs {\"key\": K, \"value\": a 32-bit integer}";
}
std::string CheckSceneName(const json& v) {
    if (!v.is_string()) return "needs a name";
    Engine* engine = Engine::TryCurrent();
    if (engine && engine->BuildIndexOf(v.get<std::string>()) < 0) return "no scene named " + v.get<std::string>();
    return "";
}
std::string CheckQuit(const json& v) { return v == true ? "" : "quit needs true"; }
std::string CheckBack(const json& v) { return v == true ? "" : "back needs true"; }
std::string CheckResize(const json& v) {
    return v.is_array() && v.size() == 2 && v[0].is_number_integer() && v[1].is_number_integer() &&
                   IsNumberIn(v[0], 1, 16384) && IsNumberIn(v[1], 1, 16384)
               ? ""
               : "resize needs [width, height], whole pixels from 1 to 16384";
}
std::string CheckFocus(const json& v) { return v.is_boolean() ? "" : "focus needs true or false"; }
std::string CheckUntil(const json& v) {
    return v.is_object() && v.contains("event") && v["event"].is_string() ? ""
                                                                          : "until needs {\"event\": NAME, ...fields}";
}

bool Matches(const json& wanted, const Trace::Fields& line) {
    for (auto& [key, value] : wanted.items()) {
        if (!line.contains(key) || json(line[key]) != value) return false;
    }
    return true;
}

Button* ActiveButton(const std::string& name) {
    for (Button* button : Engine::Current().FindObjectsOfType<Button>()) {
        if (button->gameObject().name == name && button->isActiveAndEnabled() && button->interactable) return button;
    }
    return nullptr;
}
}  // namespace

const Script::BuiltIn* Script::FindBuiltIn(const std::string& name) {
    static const BuiltIn table[] = {
        {"wait", &CheckWait, &Script::BeginWait, &Script::NextWait},
        {"tap", &CheckTap, &Script::BeginTap, &Script::NextStroke},
        {"press", &CheckName, &Script::BeginPress, &Script::NextPress},
        {"drag", &CheckStroke, &Script::BeginStroke, &Script::NextStroke},
        {"touch", &CheckStroke, &Script::BeginStroke, &Script::NextStroke},
        {"set_pref", &CheckSetPref, &Script::BeginSetPref, nullptr},
        {"load_scene", &CheckSceneName, &Script::BeginLoadScene, nullptr},
        {"quit", &CheckQuit, &Script::BeginQuit, nullptr},
        {"back", &CheckBack, &Script::BeginBack, nullptr},
        {"focus", &CheckFocus, &Script::BeginFocus, nullptr},
        {"resize", &CheckResize, &Script::BeginResize, nullptr},
        {"until", &CheckUntil, &Script::BeginUntil, &Script::NextUntil},
    };
    for (const BuiltIn& row : table) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

// Empty when the command is well formed, else what is wrong with it.
std::string Script::Check(const std::string& name, const json& value) {
    std::string problem;
    if (const BuiltIn* row = FindBuiltIn(name)) problem = row->check(value);
    else if (const ScriptCommands::Entry* entry = ScriptCommands::Find(name)) problem = entry->check(value);
    else return "unknown command \"" + name + "\"";
    if (problem.empty() || problem.rfind(name, 0) == 0) return problem;
    return name + " " + problem;
}

std::optional<Script> Script::Load(const std::string& path, std::string& error) {
    std::error_code status;
    if (!std::filesystem::is_regular_file(path, status)) {
        error = "cannot read the script " + path +
                (std::filesystem::exists(path, status) ? ": not a file" : ": no such file");
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    if (file) text << file.rdbuf();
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
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        auto where = [&](const std::string& what) { return "script line " + std::to_string(number) + ": " + what; };
        if (line.find('\0') != std::string::npos) {
            error = where("holds a NUL byte");
            return std::nullopt;
        }
        if (JsonNestingDepth(line) > kMaxNesting) {
            error = where("nests arrays and objects more than " + std::to_string(kMaxNesting) + " deep");
            return std::nullopt;
        }
        json value = json::parse(line, nullptr, false);
        if (value.is_discarded() || !value.is_object()) {
            error = where("not a JSON object; each line is one command, such as {\"wait\": 1}");
            return std::nullopt;
        }
        if (auto key = DuplicateKey(line)) {
            error = where("\"" + *key + "\" appears twice");
            return std::nullopt;
        }
        Command command{number, "", json(), 0.0};
        for (auto& [key, v] : value.items()) {
            if (key == "timeout") continue;
            if (!command.name.empty()) {
                error = where("one command per line, as {\"name\": value} (such as {\"wait\": 1})");
                return std::nullopt;
            }
            command.name = key;
            command.value = v;
        }
        if (command.name.empty()) {
            error = where("no command");
            return std::nullopt;
        }
        if (value.contains("timeout")) {
            if (command.name != "until" || !IsSeconds(value["timeout"]) || value["timeout"].get<double>() <= 0) {
                error = where("timeout belongs to until and is a number of seconds above 0, up to 3600");
                return std::nullopt;
            }
            command.timeout = value["timeout"].get<double>();
        } else if (command.name == "until") {
            command.timeout = 60.0;
        }
        if (std::string problem = Check(command.name, command.value); !problem.empty()) {
            error = where(problem);
            return std::nullopt;
        }
        script.commands_.push_back(std::move(command));
    }
    return script;
}

Script::Script(Script&& other) noexcept { *this = std::move(other); }

// Scripts move before they run, so only the commands and the position travel.
Script& Script::operator=(Script&& other) noexcept {
    if (this != &other) {
        StopListening();
        if (recorder_) Trace::RemoveListener(recorder_);
        recorder_ = 0;
        commands_ = std::move(other.commands_);
        next_ = other.next_;
        running_ = nullptr;
        quitRequested_ = other.quitRequested_;
        failure_ = std::move(other.failure_);
    }
    return *this;
}

Script::~Script() {
    StopListening();
    if (recorder_) Trace::RemoveListener(recorder_);
}

void Script::StopListening() {
    if (listener_) Trace::RemoveListener(listener_);
    listener_ = 0;
}

// The lines of the frame under way (the frame the last command finished in), for an until that
// begins after them in the same frame.
void Script::RecordLine(const Trace::Fields& line) {
    long long frame = line.value("frame", -1LL);
    if (frame != recordedFrame_) {
        recordedLines_.clear();
        recordedFrame_ = frame;
    }
    recordedLines_.push_back(line);
}

void Script::ReportError(const Command& command, const std::string& message) {
    Debug::LogError("script line " + std::to_string(command.line) + ": " + message);
    Trace::Emit("script_error", {{"line", command.line}, {"message", message}});
}

Script::Status Script::Advance() {
    if (!failure_.empty()) return Status::TimedOut;
    if (!recorder_ && std::any_of(commands_.begin(), commands_.end(), [](const Command& c) { return c.name == "until"; })) {
        recorder_ = Trace::AddListener([this](const Trace::Fields& line) { RecordLine(line); });
    }
    if (running_) {
        if (!Continue()) return failure_.empty() ? Status::Running : Status::TimedOut;
        bool released = IsInput(running_->name);
        running_ = nullptr;
        // The release needs a frame of its own before the next press, and before the script ends.
        if (released && (next_ == commands_.size() || IsInput(commands_[next_].name))) return Status::Running;
    }
    while (next_ < commands_.size()) {
        const Command& command = commands_[next_++];
        if (!Begin(command)) {
            running_ = &command;
            return Status::Running;
        }
    }
    return Status::Finished;
}

namespace {
Script::CommandObserver& Observer() {
    static Script::CommandObserver observer;
    return observer;
}
}  // namespace

void Script::SetCommandObserver(CommandObserver observer) { Observer() = std::move(observer); }

bool Script::Begin(const Command& c) {
    startTime_ = Time::unscaledTime;
    step_ = 0;
    if (Observer() && (c.name == "set_pref" || c.name == "load_scene" || !FindBuiltIn(c.name))) Observer()(c.name, c.value);
    if (const BuiltIn* row = FindBuiltIn(c.name)) {
        step = row->next;
        return (this->*row->begin)(c);
    }
    if (const ScriptCommands::Entry* entry = ScriptCommands::Find(c.name)) {
        if (std::string problem = entry->run(c.value); !problem.empty()) ReportError(c, problem);
    }
    return true;
}

bool Script::Continue() { return (this->*step)(); }

bool Script::BeginWait(const Command& c) {
    duration_ = c.value.get<double>();
    return duration_ <= 0.0;
}

bool Script::NextWait() { return Time::unscaledTime - startTime_ + 1e-6 >= duration_; }

bool Script::BeginTap(const Command& c) {
    touch_ = false;
    from_ = to_ = Point(c.value);
    duration_ = hold_ = 0.0;
    Input::InjectPointerDown(from_);
    return false;
}

// A press aims at a control it can see: it goes down once the button has settled on screen.
bool Script::BeginPress(const Command& c) {
    touch_ = false;
    duration_ = hold_ = 0.0;
    step_ = kAwaitingSettle;
    pressed_ = &c;
    return NextPress();
}

bool Script::NextPress() {
    if (step_ != kAwaitingSettle) return NextStroke();
    const std::string& name = pressed_->value.get<std::string>();
    Button* target = ActiveButton(name);
    if (!target) {
        ReportError(*pressed_, "no active button on an object named " + name);
        return true;
    }
    if (!target->settled()) return false;
    from_ = to_ = ScreenRectOf(target->gameObject()).center();
    startTime_ = Time::unscaledTime;
    step_ = 0;
    Input::InjectPointerDown(from_);
    return false;
}

bool Script::BeginStroke(const Command& c) {
    touch_ = c.name == "touch";
    from_ = Point(c.value["from"]);
    to_ = Point(c.value["to"]);
    duration_ = c.value["seconds"].get<double>();
    hold_ = c.value.value("hold", 0.0);
    if (touch_) Input::InjectTouch(0, TouchPhase::Began, from_);
    else Input::InjectPointerDown(from_);
    return false;
}

// Strokes (taps and presses too): down (begin), held still for the hold, moves until the end
// point is reached and held for a frame, then up.
bool Script::NextStroke() {
    double elapsed = Time::unscaledTime - startTime_ - hold_;
    if (elapsed + 1e-6 < 0.0) return false;  // the finger rests where it went down
    if (step_ == 0 && elapsed + 1e-6 < duration_) {
        float t = duration_ > 0.0 ? static_cast<float>(elapsed / duration_) : 1.0f;
        glm::vec2 p = glm::mix(from_, to_, t);
        if (touch_) Input::InjectTouch(0, TouchPhase::Moved, p);
        else Input::InjectPointerMove(p);
        return false;
    }
    if (step_ == 0 && duration_ > 0.0) {
        step_ = 1;
        if (touch_) Input::InjectTouch(0, TouchPhase::Moved, to_);
        else Input::InjectPointerMove(to_);
        return false;
    }
    if (touch_) Input::InjectTouch(0, TouchPhase::Ended, to_);
    else Input::InjectPointerUp(to_);
    return true;
}

bool Script::BeginSetPref(const Command& c) {
    PlayerPrefs::SetInt(c.value["key"].get<std::string>(), c.value["value"].get<int>());
    return true;
}

bool Script::BeginLoadScene(const Command& c) {
    SceneManager::LoadScene(c.value.get<std::string>());
    return true;
}

bool Script::BeginResize(const Command& c) {
    Screen::SetSize(c.value[0].get<int>(), c.value[1].get<int>());
    return true;
}

bool Script::BeginQuit(const Command&) {
    quitRequested_ = true;
    return true;
}

bool Script::BeginBack(const Command&) {
    Input::InjectBack();
    return true;
}

bool Script::BeginFocus(const Command& c) {
    Application::SetFocused(c.value.get<bool>());
    return true;
}

bool Script::BeginUntil(const Command& c) {
    matched_ = false;
    json wanted = c.value;
    std::string event = wanted["event"].get<std::string>();
    wanted.erase("event");
    auto match = [this, event, wanted](const Trace::Fields& line) {
        if (line["event"] == event && Matches(wanted, line)) matched_ = true;
    };
    // A line of this same frame, raised before this command began (by the command before it)
    // counts as well; lines of earlier frames do not.
    if (recordedFrame_ == Time::frameCount) {
        for (const Trace::Fields& line : recordedLines_) match(line);
    }
    listener_ = Trace::AddListener(match);
    return false;
}

bool Script::NextUntil() {
    const Command& c = *running_;
    if (matched_) {
        StopListening();
        return true;
    }
    if (Time::unscaledTime - startTime_ > c.timeout) {
        StopListening();
        failure_ = "timed out after " + std::to_string(static_cast<int>(c.timeout)) + " s waiting for " +
                   c.value.dump();
    }
    return false;
}

}  // namespace engine
