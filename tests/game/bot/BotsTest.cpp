// The bots' owner hands the screen over cleanly: a tap's release takes the next frame alone, and a
// finger still on a drag is lifted when another bot, or nobody, takes over.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "game/bot/Bots.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

using gametest::GameSceneTest;
using Kind = engine::InputEvent::Kind;

class BotsTest : public GameSceneTest {
protected:
    // Runs one frame; returns what the bots injected before it.
    std::vector<Kind> Frame() {
        bots().BeforeFrame();
        std::vector<Kind> injected;
        for (const engine::InputEvent& event : engine::Input::pendingEvents()) injected.push_back(event.kind);
        Step();
        return injected;
    }
};

TEST_F(BotsTest, ATapsReleaseTakesTheNextFrameAlone) {
    SetSavedLevel(6);
    LoadGame(2);
    bots().Choose(Bots::Choice::Lose);  // every attempt fails and is restarted by a tap
    const std::vector<Kind> press{Kind::PointerDown}, release{Kind::PointerUp};
    int taps = 0;
    std::vector<Kind> before;
    for (int frame = 0; frame < static_cast<int>(30.0f / gametest::kFrame); ++frame) {
        std::vector<Kind> now = Frame();
        for (size_t i = 0; i + 1 < now.size(); ++i) ASSERT_NE(now[i], Kind::PointerUp) << "frame " << frame;
        taps += before == press && now == release;
        before = now;
    }
    EXPECT_GE(taps, 4);
}

TEST_F(BotsTest, AFingerOnADragIsLiftedWhenAnotherBotOrNobodyTakesOver) {
    struct Case {
        Bots::Choice from, to;
    };
    const Case cases[] = {{Bots::Choice::Win, Bots::Choice::Off},
                          {Bots::Choice::Win, Bots::Choice::Human},
                          {Bots::Choice::Human, Bots::Choice::Off}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from) * 10 + static_cast<int>(c.to));
        SetSavedLevel(3);
        LoadGame(1);
        bots().Choose(c.from);
        int held = 0;  // frames the pointer has been down: a drag, not a tap
        for (int frame = 0; frame < static_cast<int>(30.0f / gametest::kFrame) && held < 3; ++frame) {
            Frame();
            held = engine::Input::GetMouseButton(0) ? held + 1 : 0;
        }
        ASSERT_EQ(held, 3) << "no drag";
        bots().Choose(c.to);
        Frame();
        EXPECT_FALSE(engine::Input::GetMouseButton(0));
        EndSession();
        StartSession();
    }
}

}  // namespace
