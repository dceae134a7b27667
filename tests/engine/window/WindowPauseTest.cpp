// The windowed game pauses while its window is in the background and resumes where it was.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/window/WindowPause.h"
#include "tests/engine/window/TestWindow.h"

using namespace engine;

namespace {

using E = WindowPause::Event;

// One row of the table: the events are fed in order to a new WindowPause, and only the state after
// the last one is compared with `paused`.
struct PauseCase {
    const char* name;
    std::vector<E> events;
    bool paused;
};

TEST(WindowPause, FollowsFocusMinimisingHidingAndTheBackground) {
    // Losing focus counts only once focus has been held, so a lone FocusLost leaves the game
    // running. The reasons to pause are kept apart: in the last row Restored ends the minimising,
    // but the focus lost earlier still holds the pause.
    const PauseCase cases[] = {
        {"nothing yet", {}, false},
        {"focus lost after it was had", {E::FocusGained, E::FocusLost}, true},
        {"focus lost that was never had", {E::FocusLost}, false},
        {"focus back", {E::FocusGained, E::FocusLost, E::FocusGained}, false},
        {"minimised", {E::Minimized}, true},
        {"restored", {E::Minimized, E::Restored}, false},
        {"hidden", {E::Hidden}, true},
        {"shown again", {E::Hidden, E::Shown}, false},
        {"in the background", {E::Background}, true},
        {"back in front", {E::Background, E::Foreground}, false},
        {"restored but still without focus", {E::FocusGained, E::FocusLost, E::Minimized, E::Restored}, true},
    };
    // EXPECT lets the loop go on after a mismatch, so the row's name is printed to tell which
    // sequence failed.
    for (const PauseCase& c : cases) {
        WindowPause pause;
        for (E event : c.events) pause.On(event);
        EXPECT_EQ(pause.paused(), c.paused) << c.name;
    }
}

SDL_Event WindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

TEST(WindowedGamePause, TheClockStandsWhileTheWindowIsInTheBackground) {
    Debug::SetEcho(false);
    Time::Reset();
    Input::Reset();
    Engine engine;
    engine.RegisterScene("Empty", 0, [] { GameObject::Create("Nothing"); });
    engine.LoadSceneNow(0);
    WindowOptions options;
    // With a fixed step each played frame adds 1/60 s whatever the real frame rate, so the clock
    // values below can be computed.
    options.fixedStep = 1.0f / 60.0f;
    options.vsync = false;
    options.mute = true;
    std::string why;
    auto game = OpenTestWindow(engine, options, why);
    if (!game) GTEST_SKIP() << "no window can be opened here (" << why << ")";

    auto push = [](Uint8 which) {
        SDL_Event e = WindowEvent(which);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    int beforeFrames = 0;
    auto before = [&] { ++beforeFrames; };
    // Focus has to be gained first, since a loss without it would not pause.
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(game->Frame(before));
    double playing = Time::time;
    EXPECT_GT(playing, 0.0);

    // Frame keeps returning true while paused; false would mean the game had ended.
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(game->Frame(before));
    EXPECT_TRUE(game->paused());
    EXPECT_DOUBLE_EQ(Time::time, playing);
    EXPECT_EQ(beforeFrames, 1);  // no bot acts in the background

    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(game->Frame(before));
    EXPECT_FALSE(game->paused());
    // The clock goes on from where it stopped: one step past `playing`, with the three background
    // frames not caught up.
    EXPECT_NEAR(Time::time, playing + options.fixedStep, 1e-6);

    // Focus is held again here, so minimising alone causes this pause.
    push(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(game->Frame(before));
    EXPECT_NEAR(Time::time, playing + options.fixedStep, 1e-6);
    push(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(game->Frame(before));
    EXPECT_NEAR(Time::time, playing + 2 * options.fixedStep, 1e-6);
}

}  // namespace
