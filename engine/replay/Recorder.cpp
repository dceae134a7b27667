#include "engine/replay/Recorder.h"

#include <algorithm>

#include "engine/app/Script.h"
#include "engine/core/Engine.h"
#include "engine/core/HandOver.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"

namespace engine::replay {

bool Recorder::Start(Engine& engine, const std::string& path, const Header& header,
                     std::vector<std::string> inputSources, std::string& error) {
    if (!writer_.Open(path, header, error)) return false;
    inputSources_ = std::move(inputSources);
    engine_ = &engine;
    engine.frameBegins = [this](float dt) { FrameBegins(dt); };
    engine.frameEnds = [this] { EndFrame(); };
    // A hash traced between frames (a script's command that ends a level) belongs to the next
    // frame, whose commands the replay runs before it.
    listener_ = Trace::AddListener({"state_hash"}, [this](const Trace::Fields& line) {
        (inFrame_ ? current_.hashes : hashesBefore_).push_back(HashFromTrace(line));
    });
    Script::SetCommandObserver([this](const std::string& name, const nlohmann::json& value) {
        if (std::find(inputSources_.begin(), inputSources_.end(), name) == inputSources_.end())
            commands_.emplace_back(name, value);
    });
    return true;
}

// Everything that reaches the frame from outside has arrived by now: the window's or the
// script's input, the focus, the screen's size, the script's commands.
void Recorder::FrameBegins(float dt) {
    EndFrame();
    current_ = Frame{};
    current_.hashes = std::move(hashesBefore_);
    hashesBefore_.clear();
    current_.fetched = std::move(fetchedBefore_);
    fetchedBefore_.clear();
    current_.dt = dt;
    current_.input = Input::pendingEvents();
    current_.focused = Application::isFocused();
    current_.width = Screen::width();
    current_.height = Screen::height();
    current_.commands = std::move(commands_);
    commands_.clear();
    landedBefore_ = HandOver::landedAtFrames();
    inFrame_ = true;
}

void Recorder::Note(const std::string& outcome) {
    if (inFrame_) current_.outcomes.push_back(outcome);
}

void Recorder::NoteFetched(Fetched answer) { (inFrame_ ? current_.fetched : fetchedBefore_).push_back(std::move(answer)); }

void Recorder::EndFrame() {
    if (!inFrame_) return;
    current_.landed = static_cast<size_t>(HandOver::landedAtFrames() - landedBefore_);
    writer_.Add(current_);
    inFrame_ = false;
}

bool Recorder::Finish(std::string& error) {
    if (!engine_) return true;
    EndFrame();
    engine_->frameBegins = nullptr;
    engine_->frameEnds = nullptr;
    engine_ = nullptr;
    Trace::RemoveListener(listener_);
    Script::SetCommandObserver(nullptr);
    return writer_.Close(error);
}

Recorder::~Recorder() {
    std::string ignored;
    Finish(ignored);
}

}  // namespace engine::replay
