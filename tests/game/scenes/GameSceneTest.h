#pragma once
// A fixture for tests that play the Game scene headless: its own data folder, the process-wide
// state of the game back to a fresh start, the trace captured, and helpers to step and tap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Composition.h"
#include "engine/app/EngineReset.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/GameReset.h"
#include "game/bot/Bots.h"
#include "game/data/GameData.h"
#include "game/flow/GameManager.h"
#include "game/scenes/GameScenes.h"
#include "platform/PlatformReset.h"
#include "platform/ads/AdsManager.h"

namespace gametest {

inline constexpr float kFrame = 1.0f / 60.0f;

class GameSceneTest : public ::testing::Test {
protected:
    GameSceneTest() { StartSession(); }
    ~GameSceneTest() override { EndSession(); }

    // A fresh start as far as the game can tell (data folder, process-wide state, engine,
    // services, captured trace). A test that plays the same run twice ends one session and
    // starts the next.
    void StartSession() {
        events.clear();
        engine::Debug::SetEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "eggscend-game-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder");
        folder_ = pattern;
        engine::Application::SetDataPath(folder_);
        engine::ResetForTests();
        ResetGameForTests();
        DorvPlatform::ResetForTests();
        listener_ = engine::Trace::AddListener([this](const engine::Trace::Fields& line) { events.push_back(line); });
        engine_ = std::make_unique<engine::Engine>();
        bots_ = std::make_unique<Bots>();
        ComposeServices(TestServiceSettings(folder_));
        RegisterGameScenes();
    }

    void EndSession() {
        bots_.reset();
        engine_.reset();
        EndServices();
        engine::Trace::RemoveListener(listener_);
        ResetGameForTests();
        DorvPlatform::ResetForTests();
        engine::PlayerPrefs::Reload();
        engine::Application::SetDataPath("");
        std::filesystem::remove_all(folder_);
    }

    // The saved level, saved as a previous run would have left it.
    static void SetSavedLevel(int level) { GameData::SetLevel(level); }

    // Loads the Game scene with the random generator seeded, and runs its first frame (the
    // tower is built in it).
    void LoadGame(uint64_t seed = 1) {
        engine::Random::InitState(seed);
        engine_->LoadSceneNow(kGameSceneBuildIndex);
        Step();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Frame(kFrame);
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }
    // The bot plays to win, frame by frame, until `done()` holds or `seconds` have passed; then
    // it is off again.
    template <class Done>
    void WinUntil(Done done, float seconds) {
        bots_->Choose(Bots::Choice::Win);
        for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) {
            bots_->BeforeFrame();
            Step();
        }
        bots_->Choose(Bots::Choice::Off);
    }

    // A press and release at a screen point, one frame each.
    void Tap(glm::vec2 point) {
        engine::Input::InjectPointerDown(point);
        Step();
        engine::Input::InjectPointerUp(point);
        Step();
    }
    // A person's press on the active control of that name: once it has been on screen long
    // enough to take a press (as the script's press waits), a press and release at its centre.
    void Press(const std::string& name) {
        engine::GameObject* target = nullptr;
        for (auto& object : engine_->activeScene().objects()) {
            if (object->name == name && object->activeInHierarchy()) target = object.get();
        }
        if (!target) {
            ADD_FAILURE() << "no active " << name;
            return;
        }
        auto* button = target->GetComponent<engine::Button>();
        for (int i = 0; button && !button->settled() && i < 120; ++i) Step();
        Tap(engine::ScreenRectOf(*target).center());
    }
    // A point in the middle of the screen that no control covers.
    static glm::vec2 OpenPoint() { return {540.0f, 1300.0f}; }

    template <class T>
    T* Find() const {
        return engine_->FindObjectOfType<T>(true);
    }
    engine::GameObject* Object(const std::string& name) const {
        for (auto& object : engine_->activeScene().objects()) {
            if (object->name == name) return object.get();
        }
        return nullptr;
    }
    bool IsActive(const std::string& name) const {
        engine::GameObject* object = Object(name);
        return object && object->activeInHierarchy();
    }

    // Captured trace lines with this event name, in order.
    std::vector<engine::Trace::Fields> Events(const std::string& name) const {
        std::vector<engine::Trace::Fields> found;
        for (auto& line : events) {
            if (line["event"] == name) found.push_back(line);
        }
        return found;
    }

    engine::Engine& engine() { return *engine_; }
    Bots& bots() { return *bots_; }  // this session's, nobody playing at its start
    // The fixture's own listener of every line goes (`events` stays as it is): for a test of
    // what the game traces when no one reads every line.
    void StopCapture() {
        engine::Trace::RemoveListener(listener_);
        listener_ = 0;
    }

    std::vector<engine::Trace::Fields> events;

private:
    std::string folder_;
    int listener_ = 0;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<Bots> bots_;
};

}  // namespace gametest
