// Ten seconds of the Game scene in SDL's offscreen window, as CI and screenshot runs draw it,
// must not pile up the driver's memory: nothing presents an offscreen frame, so unless each one
// is finished Mesa keeps every frame's drawing until the screenshot reads the picture back
// (gigabytes within seconds). The run takes a fixed step with no frame-rate limit, so it lasts as
// long as drawing 600 frames does; the process's peak resident size is read from /proc.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/window/WindowedGame.h"
#include "game/bot/Bots.h"
#include "tests/game/scenes/GameSceneTest.h"


namespace {

// Peak resident set of this process in MiB (VmHWM), or -1 where /proc does not say.
long PeakResidentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        std::istringstream fields(line.substr(6));
        long kib = -1;
        fields >> kib;
        return kib < 0 ? -1 : kib / 1024;
    }
    return -1;
}

class OffscreenMemoryTest : public gametest::GameSceneTest {};

TEST_F(OffscreenMemoryTest, TenSecondsOfPlayInTheOffscreenWindowStayUnder250MiB) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the budget is for builds without the address sanitizer's redzones and quarantine";
#endif
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    bots().Choose(Bots::Choice::Win);
    LoadGame(3);

    const std::string shot = (std::filesystem::temp_directory_path() /
                              ("eggscend-memory-" + std::to_string(getpid()) + ".png")).string();
    engine::WindowOptions options;
    options.width = 270;  // a small window: the frames cost less to draw, the driver keeps as much per draw
    options.height = 480;
    options.screenshotPath = shot;
    options.seconds = 10.0f;
    options.fixedStep = gametest::kFrame;
    options.vsync = false;
    options.mute = true;
    engine::WindowedGame game(engine());
    std::string error;
    if (!game.Open(options, error)) GTEST_SKIP() << "no offscreen OpenGL window here (" << error << ")";
    int frames = 0;
    while (game.Frame([this] { bots().BeforeFrame(); })) ++frames;
    EXPECT_EQ(game.exitCode(), 0);
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::filesystem::remove(shot);
    EXPECT_GE(frames, 590);
    // The bot climbed while the frames were drawn: the run played, not just idled on the title.
    EXPECT_FALSE(Events("landing").empty());

    long peak = PeakResidentMiB();
    ASSERT_GT(peak, 0) << "no VmHWM in /proc/self/status";
    EXPECT_LT(peak, 250) << "peak resident size " << peak << " MiB after " << frames << " offscreen frames";
}

}  // namespace
