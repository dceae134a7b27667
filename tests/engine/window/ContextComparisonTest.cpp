// The Game scene drawn on desktop OpenGL 3.3 and on OpenGL ES 3.0 must look the same. The same
// run (bot playing, fixed step, same seed, fresh state) is played once per context; at three
// moments (the title, mid-climb, the level complete) one frame is drawn in an offscreen window
// and read back, and the two contexts' pictures are compared pixel by pixel within a few levels.
// Between those moments the game steps headless, so the test takes seconds. Pictures that
// diverge are written side by side with their difference to EGGSCEND_COMPARE_DIR (default: the
// build folder's context-compare/); EGGSCEND_KEEP_SCREENSHOTS=1 writes them in any case.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/window/WindowedGame.h"
#include "game/bot/Bots.h"
#include "tests/game/scenes/GameSceneTest.h"


namespace {

constexpr int kWidth = 540, kHeight = 960;
// Per channel: the two rasterisers may round a blend or an edge differently by a few levels.
constexpr int kTolerance = 8;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool empty() const { return rgb.empty(); }
};

Picture LoadPng(const std::string& path) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
    if (!data) return p;
    p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
    return p;
}

struct Comparison {
    int worst = 0;            // the largest channel difference
    long long differing = 0;  // pixels with a channel beyond the tolerance
    Picture difference;       // beyond the tolerance in red, by how far; the rest dimmed grey
};

Comparison Compare(const Picture& a, const Picture& b, int tolerance) {
    Comparison c;
    c.difference.width = a.width;
    c.difference.height = a.height;
    c.difference.rgb.resize(a.rgb.size());
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        int d = 0;
        for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(a.rgb[i + k] - b.rgb[i + k]));
        c.worst = std::max(c.worst, d);
        unsigned char* out = &c.difference.rgb[i];
        if (d > tolerance) {
            ++c.differing;
            out[0] = static_cast<unsigned char>(std::min(255, 128 + 2 * d));
            out[1] = out[2] = 0;
        } else {
            auto grey = static_cast<unsigned char>((a.rgb[i] + a.rgb[i + 1] + a.rgb[i + 2]) / 12);
            out[0] = out[1] = out[2] = grey;
        }
    }
    return c;
}

// The pictures beside each other, left to right.
bool WriteSideBySide(const std::string& path, const std::vector<const Picture*>& pictures) {
    const int gap = 8, height = pictures.front()->height;
    int width = -gap;
    for (const Picture* p : pictures) width += p->width + gap;
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3, 255);
    int x0 = 0;
    for (const Picture* p : pictures) {
        for (int y = 0; y < p->height; ++y)
            std::copy_n(&p->rgb[static_cast<size_t>(y) * p->width * 3], p->width * 3,
                        &rgb[(static_cast<size_t>(y) * width + x0) * 3]);
        x0 += p->width + gap;
    }
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

std::string OutputFolder() {
    const char* dir = std::getenv("EGGSCEND_COMPARE_DIR");
    return dir && *dir ? dir : EGGSCEND_COMPARE_DEFAULT_DIR;
}

TEST(PictureComparison, FlagsOnlyPixelsBeyondTheToleranceAndMarksThemInTheDifference) {
    Picture base{4, 2, std::vector<unsigned char>(4 * 2 * 3, 100)};
    struct Case {
        const char* what;
        size_t pixel;  // the pixel changed
        int by;        // by how much, in its green channel
        long long differing;
    };
    for (const Case& c : {Case{"identical", 0, 0, 0}, Case{"at the tolerance", 5, kTolerance, 0},
                          Case{"one level beyond", 5, kTolerance + 1, 1}, Case{"far below", 7, -100, 1}}) {
        Picture other = base;
        other.rgb[c.pixel * 3 + 1] = static_cast<unsigned char>(100 + c.by);
        Comparison result = Compare(base, other, kTolerance);
        EXPECT_EQ(result.differing, c.differing) << c.what;
        EXPECT_EQ(result.worst, std::abs(c.by)) << c.what;
        for (size_t i = 0; i < 8; ++i) {
            bool marked = result.difference.rgb[i * 3] > 100 && result.difference.rgb[i * 3 + 1] == 0;
            EXPECT_EQ(marked, c.differing > 0 && i == c.pixel) << c.what << ", pixel " << i;
        }
    }
}

using gametest::kFrame;

class ContextComparisonTest : public gametest::GameSceneTest {
protected:
    struct Shot {
        std::string name;
        Picture picture;
    };

    // Plays the run on one context and takes the three shots. Sets `unavailable` instead when
    // no window opens at all.
    std::vector<Shot> Play(bool gles, std::string& unavailable) {
        EndSession();
        StartSession();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Screen::SetSize(kWidth, kHeight);  // as the window's frames will set it
        bots().Choose(Bots::Choice::Win);
        LoadGame(7);
        auto built = Events("level_built");
        EXPECT_EQ(built.size(), 1u);
        const int platforms = built.empty() ? 0 : static_cast<int>(built[0]["platforms"].size());

        std::vector<Shot> shots;
        size_t seen = 0;
        bool midClimb = false, complete = false;
        double midClimbAt = 0.0, completeAt = 0.0;
        auto due = [&](double at) { return at > 0.0 && engine::Time::time + 1e-6 >= at; };
        for (int frame = 0; frame < static_cast<int>(120.0f / kFrame) && shots.size() < 3; ++frame) {
            for (; seen < events.size(); ++seen) {
                const auto& e = events[seen];
                // Mid-climb: in the air after the first new best at half the tower's height.
                if (!midClimb && e["event"] == "landing" && e["newBest"] == true &&
                    e["platformIndex"].get<int>() * 2 >= platforms) {
                    midClimb = true;
                    midClimbAt = engine::Time::time + 0.3;
                }
                // The level complete panel, a second after the finish line.
                if (!complete && e["event"] == "level_end" && e["success"] == true) {
                    complete = true;
                    completeAt = engine::Time::time + 1.0;
                }
            }
            const char* name = shots.empty() && engine::Time::time + 1e-6 >= 0.5 ? "title"
                               : shots.size() == 1 && due(midClimbAt)        ? "mid-climb"
                               : shots.size() == 2 && due(completeAt)        ? "level-complete"
                                                                             : nullptr;
            if (!name) {
                bots().BeforeFrame();
                engine().Frame(kFrame);
                continue;
            }
            Picture picture = DrawOneFrame(gles, unavailable);
            if (!unavailable.empty()) return {};
            shots.push_back({name, std::move(picture)});
        }
        EXPECT_EQ(shots.size(), 3u) << "the run did not reach all three moments on " << (gles ? "ES" : "GL");
        for (auto& line : Events("log"))
            EXPECT_NE(line["type"], "Error") << (gles ? "ES: " : "GL: ") << line["text"].get<std::string>();
        return shots;
    }

    // The next frame, drawn in a window of the context and read back.
    Picture DrawOneFrame(bool gles, std::string& unavailable) {
        std::string path = (std::filesystem::temp_directory_path() /
                            ("eggscend-compare-" + std::to_string(getpid()) + ".png"))
                               .string();
        engine::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.screenshotPath = path;
        options.seconds = kFrame;
        options.fixedStep = kFrame;
        options.vsync = false;
        options.mute = true;
        options.gles = gles;
        engine::WindowedGame game(engine());
        std::string error;
        if (!game.Open(options, error)) {
            unavailable = error;
            return {};
        }
        EXPECT_EQ(game.window().gles(), gles);
        while (game.Frame([this] { bots().BeforeFrame(); })) {
        }
        EXPECT_EQ(game.exitCode(), 0);
        Picture picture = LoadPng(path);
        std::filesystem::remove(path);
        EXPECT_EQ(picture.width, kWidth);
        EXPECT_EQ(picture.height, kHeight);
        return picture;
    }
};

TEST_F(ContextComparisonTest, TheGameSceneLooksTheSameOnOpenGLAndOpenGLES) {
    std::string unavailable;
    std::vector<Shot> gl = Play(false, unavailable);
    if (!unavailable.empty()) GTEST_SKIP() << "no OpenGL window here (" << unavailable << ")";
    // Where desktop OpenGL works, Mesa offers ES 3.0 as well: not opening it is a failure.
    std::vector<Shot> es = Play(true, unavailable);
    ASSERT_TRUE(unavailable.empty()) << "no OpenGL ES 3.0 window: " << unavailable;
    ASSERT_EQ(gl.size(), 3u);
    ASSERT_EQ(es.size(), 3u);

    // The three moments are different pictures, so matching them means something.
    EXPECT_GT(Compare(gl[0].picture, gl[1].picture, kTolerance).differing, 20000);
    EXPECT_GT(Compare(gl[1].picture, gl[2].picture, kTolerance).differing, 20000);

    const bool keep = std::getenv("EGGSCEND_KEEP_SCREENSHOTS") != nullptr;
    for (size_t i = 0; i < gl.size(); ++i) {
        ASSERT_EQ(gl[i].name, es[i].name);
        ASSERT_FALSE(gl[i].picture.empty());
        ASSERT_FALSE(es[i].picture.empty());
        Comparison c = Compare(gl[i].picture, es[i].picture, kTolerance);
        std::string written;
        if (c.differing > 0 || keep) {
            std::filesystem::create_directories(OutputFolder());
            written = OutputFolder() + "/" + gl[i].name + "-gl-gles-difference.png";
            EXPECT_TRUE(WriteSideBySide(written, {&gl[i].picture, &es[i].picture, &c.difference})) << written;
            std::printf("%s: worst channel difference %d; desktop, ES and difference in %s\n", gl[i].name.c_str(),
                        c.worst, written.c_str());
        }
        EXPECT_EQ(c.differing, 0) << gl[i].name << ": " << c.differing << " pixels differ by more than " << kTolerance
                                  << " levels (worst " << c.worst << "); desktop, ES and difference in " << written;
    }
}

}  // namespace
