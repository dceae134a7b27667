// The title screen at phone sizes from small to large and in landscape: its controls do not
// overlap one another, and none of them lies on the path of the egg's bounce (the egg seen
// through the game's camera while it bounces on the lowest platform before any input).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/window/SceneRenderer.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

struct ScreenSize {
    int width, height;
};

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const engine::Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + ")";
}

class TitleLayoutTest : public gametest::GameSceneTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // Where the egg is drawn: its centre and the ends of its width and height through the main
    // camera, in screen pixels from the top-left.
    engine::Rect EggOnScreen() {
        auto* camera = engine::Camera::main();
        const int w = engine::Screen::width(), h = engine::Screen::height();
        glm::mat4 viewProjection =
            engine::SceneRenderer::ProjectionMatrix(*camera, static_cast<float>(w) / static_cast<float>(h)) *
            engine::SceneRenderer::ViewMatrix(*camera);
        glm::vec3 centre = Object("Player")->transform().position();
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (glm::vec3 offset : {glm::vec3(-kEggHalfWidth, 0, 0), glm::vec3(kEggHalfWidth, 0, 0),
                                 glm::vec3(0, -kEggHalfHeight, 0), glm::vec3(0, kEggHalfHeight, 0)}) {
            glm::vec4 clip = viewProjection * glm::vec4(centre + offset, 1.0f);
            glm::vec2 ndc = glm::vec2(clip) / clip.w;
            float x = (ndc.x * 0.5f + 0.5f) * static_cast<float>(w);
            float y = (0.5f - ndc.y * 0.5f) * static_cast<float>(h);
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
        return {left, top, right - left, bottom - top};
    }

    static constexpr float kEggHalfWidth = 0.3f;
    static constexpr float kEggHalfHeight = 0.35f;
};

TEST_P(TitleLayoutTest, ControlsKeepApartAndOffTheEggsBounce) {
    engine::Screen::SetSize(GetParam().width, GetParam().height);
    LoadGame();
    // Shown when a rewarded ad is ready; the layout must hold with it.
    Object("RewardedAdCoinsButton")->SetActive(true);
    // The text of the title block, not its whole strip.
    const std::vector<std::string> controls = {"Title",          "SoundButton",       "PrivacyButton", "ShopButton",
                                               "RecordsButton", "HoldToRotate",   "Diamonds",      "LeftCircle",
                                               "RightCircle",    "RewardedAdCoinsButton"};
    std::vector<engine::Rect> rects;
    for (const std::string& name : controls) {
        ASSERT_TRUE(IsActive(name)) << name;
        rects.push_back(engine::ScreenRectOf(*Object(name)));
    }
    for (size_t a = 0; a < rects.size(); ++a) {
        for (size_t b = a + 1; b < rects.size(); ++b)
            EXPECT_FALSE(Overlap(rects[a], rects[b])) << controls[a] << Describe(rects[a]) << " and " << controls[b]
                                                      << Describe(rects[b]);
    }

    // Two and a half seconds: the fall onto the lowest platform and two whole bounces.
    engine::Rect path = EggOnScreen();
    for (int frame = 0; frame < 150; ++frame) {
        Step();
        ASSERT_TRUE(IsActive("Title"));  // no landing above height 1: still the title screen
        engine::Rect egg = EggOnScreen();
        float right = std::max(path.x + path.width, egg.x + egg.width);
        float bottom = std::max(path.y + path.height, egg.y + egg.height);
        path.x = std::min(path.x, egg.x), path.y = std::min(path.y, egg.y);
        path.width = right - path.x, path.height = bottom - path.y;
    }
    // The egg rose and fell (a still egg would make the path test empty).
    ASSERT_GT(path.height, GetParam().height * 0.15f);
    for (size_t i = 0; i < rects.size(); ++i)
        EXPECT_FALSE(Overlap(rects[i], path)) << controls[i] << Describe(rects[i]) << " on the egg's path "
                                              << Describe(path);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TitleLayoutTest,
                         ::testing::Values(ScreenSize{360, 640}, ScreenSize{540, 960}, ScreenSize{1080, 1920},
                                           ScreenSize{1440, 2560}, ScreenSize{1280, 720}, ScreenSize{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
