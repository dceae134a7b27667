/*
 * Puts the engine's process-wide state back to its starting values, one module after another, so
 * that a test's clock, input or screen size does not carry over into the next.
 */
#include "engine/app/EngineReset.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/HandOver.h"
#include "engine/core/Pause.h"
#include "engine/core/StateHash.h"
#include "engine/core/Time.h"
#include "engine/device/Application.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void ResetForTests() {
    HandOver::LandAll();  // before the clock goes back: nothing of the last test lands in the next
    Time::Reset();
    Pause::Reset();
    Application::SetFocused(true);
    Application::SetPlaying(false);
    // Called only to use up a pending quit, which RunHeadless would otherwise take after its first
    // frame.
    Application::TakeQuit();
    Input::Reset();
    EventSystem::Reset();
    Screen::SetSize(1080, 1920);
    PlayerPrefs::Reload();
    ParticleSystem::ResetRandomForTests();
    AudioSource::SetMuted(false);
    StateHashTrace::ResetForTests();
}

}  // namespace engine
