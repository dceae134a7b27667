// The player services' looks in a real window: the splash and the consent dialog's four screens,
// each drawn and read back (the rating dialog's look is tested with its presenter, in
// tests/app/presenters). EGGSCEND_SCREENSHOT_DIR=DIR keeps the pictures (DIR/start-splash.png, ...).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/window/WindowedGame.h"
#include "platform/services/ConsentDialog.h"
#include "platform/services/ConsentManager.h"
#include "tests/engine/window/ScreenshotPixels.h"
#include "tests/engine/window/TestWindow.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

using DorvPlatform::ConsentManager;

class PlayerServicesWindowTest : public gametest::GameSceneTest {
protected:
    static constexpr int kWidth = 540, kHeight = 960;

    PlayerServicesWindowTest() {
        RegisterStartScene();
        EndServices();
        ServiceSettings settings = TestServiceSettings(engine::Application::persistentDataPath());
        settings.windowed = true;
        ComposeServices(settings);
    }

    // Plays `seconds` of `scene` in a window with `action` run once at `actionAt`, and reads the
    // last frame back; false when no window opens here.
    bool Shoot(const std::string& name, int scene, float seconds, float actionAt, std::function<void()> action) {
        const char* keep = std::getenv("EGGSCEND_SCREENSHOT_DIR");
        path = keep ? std::string(keep) + "/" + name + ".png"
                    : (std::filesystem::temp_directory_path() / ("eggscend-" + name + ".png")).string();
        engine().LoadSceneNow(scene);
        engine::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.screenshotPath = path;
        options.seconds = seconds;
        options.fixedStep = 1.0f / 60.0f;
        options.vsync = false;
        options.mute = true;
        std::string why;
        auto game = OpenTestWindow(engine(), options, why);
        if (!game) return false;
        bool done = false;
        while (game->Frame([&] {
            if (!done && engine::Time::time >= actionAt) {
                done = true;
                if (action) action();
            }
        })) {
        }
        if (!shot.Load(path)) return ADD_FAILURE() << "no screenshot at " << path, true;
        if (!keep) std::filesystem::remove(path);
        return true;
    }
    // The pixel at a point given in the 1080 x 1920 reference.
    Rgb At(float x, float y) const { return shot.At(x, y); }
    static bool Near(Rgb a, Rgb b, int tolerance = 12) { return ScreenshotPixels::Near(a, b, tolerance); }
    DorvPlatform::ConsentDialog* Dialog() const { return Find<DorvPlatform::ConsentDialog>(); }

    std::string path;
    ScreenshotPixels shot;
};

#define SHOOT_OR_SKIP(...) \
    if (!Shoot(__VA_ARGS__)) GTEST_SKIP() << "no window can be opened here"

TEST_F(PlayerServicesWindowTest, TheSplashShowsTheTowerAndTheEggBeforeAnyDialog) {
    ConsentManager::SetAdvertisementConsent(true);
    SHOOT_OR_SKIP("start-splash", kStartSceneBuildIndex, 1.2f, 0.0f, nullptr);
    EXPECT_EQ(Dialog(), nullptr);
    Rgb sky = At(40, 1500);  // the first level's sky, dimmed a little at dusk
    EXPECT_GT(sky.b, sky.r + 50) << sky.r << " " << sky.g << " " << sky.b;
}

TEST_F(PlayerServicesWindowTest, EachConsentScreenIsACardOverTheDimmedScene) {
    struct Case {
        const char* name;
        int scene;
        int stored;  // 0 none, 1 Accept, 2 Deny
        enum { None, Partners, Privacy } action;
        const char* active;
    };
    // The stored-choice screens open from the Game scene's privacy control, as a player opens them.
    const Case cases[] = {
        {"consent-main", kStartSceneBuildIndex, 0, Case::None, "ConsentMain"},
        {"consent-partners", kStartSceneBuildIndex, 0, Case::Partners, "PartnerList"},
        {"consent-yes", kGameSceneBuildIndex, 1, Case::Privacy, "ConsentYes"},
        {"consent-no", kGameSceneBuildIndex, 2, Case::Privacy, "ConsentNo"},
    };
    for (const Case& c : cases) {
        if (c.stored) ConsentManager::SetAdvertisementConsent(c.stored == 1);
        std::function<void()> action = [&] {
            if (c.action == Case::Partners) Dialog()->ShowPertnerList();
            if (c.action == Case::Privacy) Find<GameManager>()->ShowConsentDialog();
        };
        SHOOT_OR_SKIP(c.name, c.scene, 1.2f, 0.8f, action);
        EXPECT_TRUE(IsActive(c.active)) << c.name;
        EXPECT_TRUE(Near(At(540, 960), {252, 250, 255}, 10)) << c.name << ": the card";
        Rgb edge = At(20, 20);
        EXPECT_LT(edge.r + edge.g + edge.b, 3 * 140) << c.name << ": the dimmed scene";
        EndSession();
        StartSession();
        RegisterStartScene();
    }
}

}  // namespace
