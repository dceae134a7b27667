// Running a script that loaded (ScriptParser.cpp reads it): each frame, the due commands begin in
// order and the one under way takes its step, injecting the frame's input or waiting on the clock
// or the trace.
#include "engine/app/Script.h"

#include <algorithm>

#include "engine/app/ScriptChecks.h"
#include "engine/app/ScriptCommands.h"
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

glm::vec2 Point(const json& v) { return {v[0].get<float>(), v[1].get<float>()}; }

// Commands that put a finger or the pointer down: each takes a frame to itself to go down, and
// the next one goes down a frame after the last went up, so no two presses share a frame.
bool IsInput(const std::string& name) { return name == "tap" || name == "press" || name == "drag" || name == "touch"; }

// Compares only the wanted fields, so a line may carry more: {"success": true} matches a line that
// also holds a frame number. The conversion to json gives both sides one type, as trace lines use
// the ordered kind.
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

// Every built-in command: its check when the script loads (ScriptChecks.h), how it begins, and
// the step of its later frames when it spans them.
const Script::BuiltIn* Script::FindBuiltIn(const std::string& name) {
    static const BuiltIn table[] = {
        {"wait", &scriptcheck::Wait, &Script::BeginWait, &Script::NextWait},
        {"tap", &scriptcheck::Tap, &Script::BeginTap, &Script::NextStroke},
        {"press", &scriptcheck::Name, &Script::BeginPress, &Script::NextPress},
        {"drag", &scriptcheck::Stroke, &Script::BeginStroke, &Script::NextStroke},
        {"touch", &scriptcheck::Stroke, &Script::BeginStroke, &Script::NextStroke},
        {"set_pref", &scriptcheck::SetPref, &Script::BeginSetPref, nullptr},
        {"load_scene", &scriptcheck::SceneName, &Script::BeginLoadScene, nullptr},
        {"quit", &scriptcheck::Quit, &Script::BeginQuit, nullptr},
        {"back", &scriptcheck::Back, &Script::BeginBack, nullptr},
        {"focus", &scriptcheck::Focus, &Script::BeginFocus, nullptr},
        {"resize", &scriptcheck::Resize, &Script::BeginResize, nullptr},
        {"until", &scriptcheck::Until, &Script::BeginUntil, &Script::NextUntil},
    };
    for (const BuiltIn& row : table) {
        if (name == row.name) return &row;
    }
    return nullptr;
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
        // Must not be kept: it would point into the old commands_, which has just been replaced.
        running_ = nullptr;
        quitRequested_ = other.quitRequested_;
        failure_ = std::move(other.failure_);
    }
    return *this;
}

// The listeners capture this, so they must go before the object does, or the next trace line would
// call into a dead script.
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

// Reports and carries on: a command that fails here does not stop the script or set failure_,
// which only an until's time-out does.
void Script::ReportError(const Command& command, const std::string& message) {
    Debug::LogError("script line " + std::to_string(command.line) + ": " + message);
    Trace::Emit("script_error", {{"line", command.line}, {"message", message}});
}

Script::Status Script::Advance() {
    if (!failure_.empty()) return Status::TimedOut;
    // Registered at the first call and not in Parse, because the lambda captures this and the
    // script must be in its final place by then.
    if (!recorder_ && std::any_of(commands_.begin(), commands_.end(), [](const Command& c) { return c.name == "until"; })) {
        recorder_ = Trace::AddListener([this](const Trace::Fields& line) { RecordLine(line); });
    }
    if (running_) {
        if (!Continue()) return failure_.empty() ? Status::Running : Status::TimedOut;
        // After a tap, a wait may begin in the frame of the release, but another tap starts one
        // frame later.
        bool released = IsInput(running_->name);
        running_ = nullptr;
        // The release needs a frame of its own before the next press, and before the script ends.
        if (released && (next_ == commands_.size() || IsInput(commands_[next_].name))) return Status::Running;
    }
    while (next_ < commands_.size()) {
        // next_ moves past the command before it starts, so during a run it names the one after.
        // Commands that finish in Begin follow one another within the same call: two set_prefs and
        // a tap all start in one frame.
        const Command& command = commands_[next_++];
        if (!Begin(command)) {
            // Points into commands_, so that vector must not change once the script runs.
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

// The slack absorbs rounding in the summed clock: at 1/60 s a frame a wait of 0.5 ends after 30
// frames, even if the sum falls short by less than a microsecond.
bool Script::NextWait() { return Time::unscaledTime - startTime_ + 1e-6 >= duration_; }

bool Script::BeginTap(const Command& c) {
    touch_ = false;
    from_ = to_ = Point(c.value);
    // With no hold and no duration the first NextStroke goes straight to the release: down in
    // frame N, up in N+1, and a following tap down in N+2.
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
    // Counted from the end of the hold, so it is negative while the finger rests.
    double elapsed = Time::unscaledTime - startTime_ - hold_;
    if (elapsed + 1e-6 < 0.0) return false;  // the finger rests where it went down
    if (step_ == 0 && elapsed + 1e-6 < duration_) {
        float t = duration_ > 0.0 ? static_cast<float>(elapsed / duration_) : 1.0f;
        glm::vec2 p = glm::mix(from_, to_, t);
        if (touch_) Input::InjectTouch(0, TouchPhase::Moved, p);
        else Input::InjectPointerMove(p);
        return false;
    }
    // Sends the exact end point once, since a frame need not land on it, and releases on the next
    // call. A drag from x 0 to 600 over 0.5 s at 1/60 s a frame is at 300 on call 15, reaches 600
    // on call 30 and lifts on call 31.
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
    // Only raises a flag, which RunHeadless reads once Advance has returned, so commands after the
    // quit that are due in the same call still start first.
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
        // Only ever sets matched_, so a match stays until NextUntil sees it. The event is read
        // unchecked, so every trace line must have one.
        if (line["event"] == event && Matches(wanted, line)) matched_ = true;
    };
    // A line of this same frame, raised before this command began (by the command before it)
    // counts as well; lines of earlier frames do not.
    if (recordedFrame_ == Time::frameCount) {
        for (const Trace::Fields& line : recordedLines_) match(line);
    }
    listener_ = Trace::AddListener(match);
    // Not done at once even when a recorded line already matched; NextUntil sees matched_ on the
    // next call.
    return false;
}

bool Script::NextUntil() {
    const Command& c = *running_;
    // Tested before the clock, so a match that arrives in the last frame still counts.
    if (matched_) {
        StopListening();
        return true;
    }
    if (Time::unscaledTime - startTime_ > c.timeout) {
        StopListening();
        // A non-empty failure_ makes Advance return TimedOut in this same call and on later ones,
        // and RunHeadless then ends with exit code 3.
        failure_ = "timed out after " + std::to_string(static_cast<int>(c.timeout)) + " s waiting for " +
                   c.value.dump();
    }
    return false;
}

}  // namespace engine
