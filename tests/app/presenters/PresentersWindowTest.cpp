// The presenters' looks in a real window (offscreen, else X) over a plain green scene: the rating
// dialog is a white card with five unlit stars over the dimmed scene; an advertisement card covers
// the whole screen, so nothing of the game shows through. EGGSCEND_SCREENSHOT_DIR=DIR keeps the
// pictures (DIR/presenter-review.png, DIR/presenter-ad-card.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/presenters/AdCardPresenter.h"
#include "app/presenters/RatingDialogPresenter.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "tests/engine/window/ScreenshotPixels.h"
#include "tests/engine/window/TestWindow.h"

namespace {

class PresentersWindowTest : public ::testing::Test {
protected:
    PresentersWindowTest() {
        engine::Time::Reset();
        engine::SceneManager::Register("Green", 0, [] {
            engine::GameObject* camera = engine::GameObject::Create("Main Camera");
            camera->tag = "MainCamera";
            camera->AddComponent<engine::Camera>()->backgroundColor = engine::Rgb(40, 200, 60);
        });
        engine.LoadSceneNow(0);
    }

    // Plays a second in a 540 x 960 window with `action` run at 0.3 s and reads the last frame back;
    // false when no window opens here.
    bool Shoot(const std::string& name, const std::function<void()>& action) {
        const char* keep = std::getenv("EGGSCEND_SCREENSHOT_DIR");
        std::string path = keep ? std::string(keep) + "/" + name + ".png"
                                : (std::filesystem::temp_directory_path() / ("eggscend-" + name + ".png")).string();
        engine::WindowOptions options;
        options.screenshotPath = path;
        options.seconds = 1.0f;
        options.fixedStep = 1.0f / 60.0f;
        options.vsync = false;
        options.mute = true;
        std::string why;
        auto game = OpenTestWindow(engine, options, why);
        if (!game) return false;
        bool done = false;
        while (game->Frame([&] {
            if (!done && engine::Time::time >= 0.3) {
                done = true;
                action();
            }
        })) {
        }
        if (!shot.Load(path)) return ADD_FAILURE() << "no screenshot at " << path, true;
        if (!keep) std::filesystem::remove(path);
        return true;
    }
    Rgb At(float x, float y) const { return shot.At(x, y); }
    static bool Near(Rgb a, Rgb b, int tolerance) { return ScreenshotPixels::Near(a, b, tolerance); }
    static bool Green(Rgb c) { return c.g > c.r + 80 && c.g > c.b + 80; }

    engine::Engine engine;
    ScreenshotPixels shot;
};

#define SHOOT_OR_SKIP(...) \
    if (!Shoot(__VA_ARGS__)) GTEST_SKIP() << "no window can be opened here"

TEST_F(PresentersWindowTest, TheRatingDialogShowsFiveStarsOnAWhiteCardOverTheDimmedScene) {
    RatingDialogPresenter presenter;
    int stars = -1;
    SHOOT_OR_SKIP("presenter-review", [&] { presenter.Show([&](int s) { stars = s; }); });
    EXPECT_TRUE(presenter.shown());
    EXPECT_EQ(stars, -1);  // nothing chosen yet
    for (int star = 0; star < 5; ++star)  // every star unlit, on the white card
        EXPECT_TRUE(Near(At(540 + (star - 2) * 150.0f, 960 - 760.0f / 2 + 470), {222, 222, 234}, 10)) << star;
    EXPECT_TRUE(Near(At(540, 960 - 760.0f / 2 + 40), {255, 255, 255}, 6));
    Rgb edge = At(20, 20);  // the scene shows through, dimmed: still green, darker than it is
    EXPECT_GT(edge.g, edge.r + 20) << edge.r << " " << edge.g << " " << edge.b;
    EXPECT_GT(edge.g, edge.b + 10);
    EXPECT_LT(edge.g, 160);
}

TEST_F(PresentersWindowTest, AnAdvertisementCardCoversTheWholeScreen) {
    AdCardPresenter presenter(false);
    sdk::ads::AdCard card;
    card.rewarded = true;
    card.adUnitId = "ca-app-pub-test";
    card.rewardAfter = 5.0;
    SHOOT_OR_SKIP("presenter-ad-card", [&] { presenter.Present(card, {}); });
    EXPECT_TRUE(presenter.cardShown());
    for (auto [x, y] : {std::pair{20.0f, 20.0f}, {1060.0f, 1900.0f}, {20.0f, 1300.0f}, {1060.0f, 300.0f}}) {
        Rgb c = At(x, y);
        EXPECT_FALSE(Green(c)) << x << "," << y << ": " << c.r << " " << c.g << " " << c.b;
        EXPECT_LT(c.r + c.g + c.b, 3 * 90) << x << "," << y;  // the card's dark ground
    }
}

}  // namespace
