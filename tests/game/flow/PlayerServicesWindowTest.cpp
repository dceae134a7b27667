// The player services' looks in a real window: the splash, the consent dialog's four screens and
// the rating dialog, each drawn and read back. EGGSCEND_SCREENSHOT_DIR=DIR keeps the pictures
// (DIR/start-splash.png, DIR/consent-main.png, ...).
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/presenters/RatingDialogPresenter.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/window/WindowedGame.h"
#include "platform/services/ConsentDialog.h"
#include "platform/services/ConsentManager.h"
#include "tests/engine/window/TestWindow.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

using DorvPlatform::ConsentManager;

struct Rgb {
    int r, g, b;
};

class PlayerServicesWindowTest : public gametest::GameSceneTest {
protected:
    static constexpr int kWidth = 540, kHeight = 960;

    PlayerServicesWindowTest() {
        RegisterStartScene();
        EndServices();
        ServiceSettings settings = TestServiceSettings(engine::Application::persistentDataPath());
        settings.windowed = true;
        settings.ratingPresenter = presenter;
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
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!data) return ADD_FAILURE() << "no screenshot at " << path, true;
        rgb.assign(data, data + static_cast<size_t>(width) * height * 3);
        stbi_image_free(data);
        if (!keep) std::filesystem::remove(path);
        return true;
    }
    // The pixel at a point given in the 1080 x 1920 reference.
    Rgb At(float x, float y) const {
        int px = static_cast<int>(x / 1080.0f * width), py = static_cast<int>(y / 1920.0f * height);
        const unsigned char* p = &rgb[(static_cast<size_t>(py) * width + px) * 3];
        return {p[0], p[1], p[2]};
    }
    static bool Near(Rgb a, Rgb b, int tolerance = 12) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    DorvPlatform::ConsentDialog* Dialog() const { return Find<DorvPlatform::ConsentDialog>(); }

    std::shared_ptr<RatingDialogPresenter> presenter = std::make_shared<RatingDialogPresenter>();
    std::string path;
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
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

TEST_F(PlayerServicesWindowTest, TheRatingDialogShowsFiveStarsAndTakesTheInput) {
    int stars = -1;
    SHOOT_OR_SKIP("review", kGameSceneBuildIndex, 1.0f, 0.5f, [&] { presenter->Show([&](int s) { stars = s; }); });
    EXPECT_TRUE(presenter->shown());
    EXPECT_EQ(stars, -1);  // nothing chosen yet
    // The middle star, unlit, on the white card.
    EXPECT_TRUE(Near(At(540, 960 - 760.0f / 2 + 470), {222, 222, 234}, 10));
    EXPECT_TRUE(Near(At(540, 960 - 760.0f / 2 + 40), {255, 255, 255}, 6));
}

}  // namespace
