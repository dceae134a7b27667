// The windowed driver draws a scene of known content: a screenshot of it is read back and its
// pixels checked (clear colour, lit shading, a UI text in its rect, a radial fill at 25 %, UI
// behind the world), on the desktop OpenGL context and on OpenGL ES 3.0.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "TestWindow.h"
#include "engine/window/GL.h"
#include "engine/window/WindowDriver.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;


namespace {

constexpr Color kBackground = Rgb(30, 60, 200);
constexpr int kWidth = 540, kHeight = 960;  // the UI scale is 0.5

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    glm::ivec3 At(float x, float y) const {
        int ix = std::clamp(static_cast<int>(x), 0, width - 1), iy = std::clamp(static_cast<int>(y), 0, height - 1);
        const unsigned char* p = &rgb[(static_cast<size_t>(iy) * width + ix) * 3];
        return {p[0], p[1], p[2]};
    }
};

bool Near(glm::ivec3 a, Color b, int tolerance = 6) {
    glm::ivec3 e(std::lround(b.r * 255), std::lround(b.g * 255), std::lround(b.b * 255));
    return std::abs(a.x - e.x) <= tolerance && std::abs(a.y - e.y) <= tolerance && std::abs(a.z - e.z) <= tolerance;
}

int Brightness(glm::ivec3 c) { return c.x + c.y + c.z; }

void BuildScene() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().localPosition = {0.0f, 0.0f, -6.0f};
    camera->AddComponent<Camera>()->backgroundColor = kBackground;

    GameObject* ball = GameObject::Create("Ball");
    auto* renderer = ball->AddComponent<MeshRenderer>();
    renderer->mesh = Meshes::Sphere(1.2f, 32, 48);
    renderer->material().SetColor("_Color", Rgb(200, 200, 200));

    // A hidden object and a template-like inactive one must not show.
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->transform().localPosition = {0.0f, -3.5f, 0.0f};
    auto* hiddenRenderer = hidden->AddComponent<MeshRenderer>();
    hiddenRenderer->mesh = Meshes::Box({2, 2, 2});
    hiddenRenderer->material().SetColor("_Color", Rgb(255, 0, 0));
    hidden->SetActive(false);

    // Top band: a white text.
    auto* text = UiObject("Title", {0.5f, 0.08f}, {900, 200})->AddComponent<Text>();
    text->SetText("EGGS");
    text->fontSize = 160;
    text->bold = true;
    text->color = Colors::white;

    // Bottom: a ring a quarter filled.
    auto* ring = UiObject("Countdown", {0.5f, 0.82f}, {400, 400})->AddComponent<Image>();
    ring->shape = ImageShape::Ring;
    ring->ringThickness = 0.2f;
    ring->fillMethod = FillMethod::Radial360;
    ring->fillAmount = 0.25f;
    ring->color = Rgb(255, 40, 40);
}

constexpr Color kHaze = Rgb(255, 0, 0, 128);  // 50 % red
constexpr Color kTint = Rgb(0, 255, 0, 153);  // 60 % green
constexpr Color kBand = Rgb(255, 0, 255);
constexpr Color kDusk = Rgb(0, 0, 0, 102);    // 40 % black

Image* BehindWorldLayer(const char* name, Color color) {
    auto* image = UiObject(name, {0.5f, 0.5f}, {4000, 4000})->AddComponent<Image>();
    image->color = color;
    image->behindWorld = true;
    return image;
}

// The known sphere behind which lie full-screen layers marked behind-world: a haze, a tint with
// a child band across the middle of the screen that the flag must take along, and a dusk over
// both. The first two fold into the clear colour in their order; the dusk comes after the band
// is drawn, so it must be drawn over it.
void BuildBackdropScene() {
    BuildScene();
    BehindWorldLayer("Haze", kHaze);
    GameObject* tint = &BehindWorldLayer("Tint", kTint)->gameObject();
    GameObject* band = GameObject::Create("Band", &tint->transform());
    auto* rect = band->AddComponent<RectTransform>();
    rect->anchor = {0.5f, 0.5f};
    rect->sizeDelta = {4000, 80};
    band->AddComponent<Image>()->color = kBand;
    BehindWorldLayer("Dusk", kDusk);
}

constexpr Color kShade = Rgb(0, 0, 0, 128);  // 50 % black

// The known scene under two front bands across the top half (a HUD's darkening, made before
// anything else of the UI, so both go to the flat layers), the title's text drawn over them.
void BuildShadedScene() {
    for (float y : {0.05f, 0.15f}) UiObject("Shade", {0.5f, y}, {4000, 192})->AddComponent<Image>()->color = kShade;
    UiObject("Band", {0.5f, 0.5f}, {4000, 40})->AddComponent<Image>()->color = Rgb(255, 0, 255, 128);
    BuildScene();
}

// `color` blended over `under` at its alpha.
Color Over(Color under, Color color) {
    Color c = under * (1.0f - color.a) + color * color.a;
    c.a = 1.0f;
    return c;
}

// The parameter: true for the OpenGL ES 3.0 context.
class WindowRenderTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        Time::Reset();
        Input::Reset();
        path_ = (std::filesystem::temp_directory_path() / ("eggscend-render-" + std::to_string(getpid()) + ".png")).string();
    }
    void TearDown() override {
        // EGGSCEND_KEEP_SCREENSHOT=FILE keeps the picture for a look.
        if (const char* keep = std::getenv("EGGSCEND_KEEP_SCREENSHOT"); keep && std::filesystem::exists(path_))
            std::filesystem::copy_file(path_, keep, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(path_);
    }

    // Plays a few frames of the scene that `build` makes and writes the screenshot; false when
    // no window can be opened (`why` says why).
    bool Shoot(Engine& engine, void (*build)(), std::string& why) {
        engine.RegisterScene("Known", 0, build);
        engine.LoadSceneNow(0);
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.screenshotPath = path_;
        options.seconds = 0.05f;
        options.fixedStep = 1.0f / 60.0f;
        options.vsync = false;
        options.gles = GetParam();
        auto game = OpenTestWindow(engine, options, why);
        if (!game) return false;
        EXPECT_EQ(game->window().gles(), GetParam());
        while (game->Frame()) {
        }
        EXPECT_EQ(game->exitCode(), 0);
        return true;
    }

    // Reads the screenshot back.
    Picture Load() {
        Picture picture;
        int channels = 0;
        unsigned char* data = stbi_load(path_.c_str(), &picture.width, &picture.height, &channels, 3);
        if (!data) return picture;
        picture.rgb.assign(data, data + static_cast<size_t>(picture.width) * picture.height * 3);
        stbi_image_free(data);
        return picture;
    }

    std::string path_;
};

TEST_P(WindowRenderTest, ScreenshotShowsClearColourShadingTextAndRadialFill) {
    Engine engine;
    std::string why;
    if (!Shoot(engine, BuildScene, why))
        GTEST_SKIP() << "no window can be opened here (" << why << "): the render test needs SDL's offscreen driver or an X server";
    Picture p = Load();
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);

    // The clear colour at the corners.
    EXPECT_TRUE(Near(p.At(2, 2), kBackground));
    EXPECT_TRUE(Near(p.At(kWidth - 3, kHeight - 3), kBackground));

    // The sphere sits in the middle; the key light comes from the camera's upper right, so that
    // side is brighter than the lower left. The hidden box below it is not drawn.
    const float cx = kWidth * 0.5f, cy = kHeight * 0.5f;
    glm::ivec3 centre = p.At(cx, cy), litSide = p.At(cx + 50, cy - 50), darkSide = p.At(cx - 50, cy + 50);
    EXPECT_FALSE(Near(centre, kBackground, 20));
    EXPECT_GT(Brightness(litSide), Brightness(darkSide) + 60) << "lit " << litSide.x << " dark " << darkSide.x;
    EXPECT_TRUE(Near(p.At(cx, cy + 250), kBackground)) << "an inactive object was drawn";

    // The text: white pixels inside its rect (450 x 100 at the top), none in the band below it.
    auto whiteIn = [&](float x0, float y0, float x1, float y1) {
        int count = 0;
        for (float y = y0; y < y1; y += 1.0f)
            for (float x = x0; x < x1; x += 1.0f) count += Brightness(p.At(x, y)) > 720;
        return count;
    };
    const float textTop = kHeight * 0.08f - 50.0f;
    EXPECT_GT(whiteIn(cx - 225, textTop, cx + 225, textTop + 100), 1500);
    EXPECT_EQ(whiteIn(0, textTop + 110, kWidth, textTop + 200), 0);

    // The ring (outer radius 100, 40 thick) is filled from the top clockwise over a quarter:
    // the upper right is red, the other three quarters show the background.
    const float rx = cx, ry = kHeight * 0.82f, mid = 80.0f;
    auto onRing = [&](float degreesFromTop) {
        float a = glm::radians(degreesFromTop);
        return p.At(rx + std::sin(a) * mid, ry - std::cos(a) * mid);
    };
    const Color red = Rgb(255, 40, 40);
    EXPECT_TRUE(Near(onRing(45), red, 10));
    EXPECT_TRUE(Near(onRing(10), red, 10));
    EXPECT_TRUE(Near(onRing(80), red, 10));
    EXPECT_TRUE(Near(onRing(135), kBackground));
    EXPECT_TRUE(Near(onRing(225), kBackground));
    EXPECT_TRUE(Near(onRing(315), kBackground));
}

TEST_P(WindowRenderTest, BehindWorldImagesTintTheBackgroundButNotTheMeshes) {
    Engine engine;
    std::string why;
    if (!Shoot(engine, BuildBackdropScene, why)) GTEST_SKIP() << "no window can be opened here (" << why << ")";
    Picture p = Load();
    ASSERT_EQ(p.width, kWidth);

    // The background is the clear colour under the three layers, in their order.
    const Color tinted = Over(Over(Over(kBackground, kHaze), kTint), kDusk);
    EXPECT_TRUE(Near(p.At(2, 2), tinted, 8));
    EXPECT_TRUE(Near(p.At(kWidth - 3, kHeight - 3), tinted, 8));
    // The band, a child of the tint, shows under the dusk beside the sphere but not across it.
    const float cx = kWidth * 0.5f, cy = kHeight * 0.5f;
    EXPECT_TRUE(Near(p.At(10, cy), Over(kBand, kDusk), 8));
    for (float x : {cx - 60.0f, cx, cx + 60.0f}) EXPECT_FALSE(Near(p.At(x, cy), kBand, 60)) << "the band covers the sphere at x " << x;
    for (glm::vec2 d : {glm::vec2(-60, -60), glm::vec2(0, -60), glm::vec2(60, 60)}) {
        glm::ivec3 c = p.At(cx + d.x, cy + d.y);
        // Lit grey is near-neutral; under the tint green would lead the other channels by ~150.
        EXPECT_LT(c.y - std::min(c.x, c.z), 20) << "the sphere is tinted: " << c.x << " " << c.y << " " << c.z;
        EXPECT_GT(Brightness(c), 240);
    }
    // The front-layer UI is still drawn over the world: the title's white text.
    int white = 0;
    for (float x = cx - 225; x < cx + 225; x += 1.0f) white += Brightness(p.At(x, kHeight * 0.08f)) > 720;
    EXPECT_GT(white, 20);
}

TEST_P(WindowRenderTest, FlatFrontLayersDarkenTheWorldUnderTheRestOfTheUi) {
    Engine engine;
    std::string why;
    if (!Shoot(engine, BuildShadedScene, why)) GTEST_SKIP() << "no window can be opened here (" << why << ")";
    Picture p = Load();
    ASSERT_EQ(p.width, kWidth);
    // Each band blends over the background once; below them the background is untouched.
    EXPECT_TRUE(Near(p.At(2, kHeight * 0.05f), Over(kBackground, kShade), 3));
    EXPECT_TRUE(Near(p.At(kWidth - 3, kHeight * 0.15f), Over(kBackground, kShade), 3));
    EXPECT_TRUE(Near(p.At(2, kHeight * 0.3f), kBackground, 3));
    // The magenta band lies over the sphere too, in the world's place under the UI.
    glm::ivec3 onSphere = p.At(kWidth * 0.5f, kHeight * 0.5f), beside = p.At(kWidth * 0.5f, kHeight * 0.5f + 30);
    EXPECT_GT(onSphere.x - onSphere.y, 60) << onSphere.x << " " << onSphere.y;
    EXPECT_LT(std::abs(beside.x - beside.y), 20);
    // The title's text, made after the bands, is drawn over them: still white.
    int white = 0;
    for (float x = kWidth * 0.5f - 225; x < kWidth * 0.5f + 225; x += 1.0f) white += Brightness(p.At(x, kHeight * 0.08f)) > 720;
    EXPECT_GT(white, 20);
}

// A renderer drawn on top shows over a nearer mesh that hides it in depth, and still hides its
// own far side (the same sphere drawn with depth: no back faces show through).
void BuildOnTopScene() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().localPosition = {0.0f, 0.0f, -6.0f};
    camera->AddComponent<Camera>()->backgroundColor = kBackground;
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().localPosition = {0.0f, 0.0f, -3.0f};  // between the camera and the ball
    auto* wallRenderer = wall->AddComponent<MeshRenderer>();
    wallRenderer->mesh = Meshes::Box({1.0f, 6.0f, 0.2f});
    wallRenderer->material().SetColor("_Color", Rgb(20, 20, 200));
    GameObject* ball = GameObject::Create("Ball");
    auto* ballRenderer = ball->AddComponent<MeshRenderer>();
    ballRenderer->mesh = Meshes::Sphere(1.2f, 32, 48);
    ballRenderer->material().SetColor("_Color", Rgb(230, 200, 40));
    ballRenderer->drawOnTop = true;
}

TEST_P(WindowRenderTest, ARendererDrawnOnTopShowsOverANearerMesh) {
    Engine engine;
    std::string why;
    if (!Shoot(engine, BuildOnTopScene, why)) GTEST_SKIP() << "no window can be opened here (" << why << ")";
    Picture p = Load();
    ASSERT_EQ(p.width, kWidth);
    const float cx = kWidth * 0.5f, cy = kHeight * 0.5f;
    // The ball's middle, where the wall stands in front of it: yellow (red and green lead blue).
    glm::ivec3 middle = p.At(cx, cy);
    EXPECT_GT(middle.x, middle.z + 80) << middle.x << " " << middle.y << " " << middle.z;
    // Above the ball the wall still shows: blue.
    glm::ivec3 above = p.At(cx, kHeight * 0.12f);
    EXPECT_GT(above.z, above.x + 80) << above.x << " " << above.y << " " << above.z;
}

// The GUI draws twice a frame (the layers behind the world, then the overlay) and leaves the
// context as the engine's draws expect it: no vertex array bound, no test and no blending on, the
// viewport and scissor box the whole drawable. On ES its renderer takes that state as known instead
// of asking the context (in a browser each question waits for the GPU). Programs, buffers and the
// blend function are left out: the engine sets them before each use.
TEST_P(WindowRenderTest, AFrameLeavesTheContextAtRest) {
    Engine engine;
    engine.RegisterScene("Known", 0, BuildBackdropScene);
    engine.LoadSceneNow(0);
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.fixedStep = 1.0f / 60.0f;
    options.vsync = false;
    options.mute = true;
    options.gles = GetParam();
    std::string why;
    auto game = OpenTestWindow(engine, options, why);
    if (!game) GTEST_SKIP() << "no window can be opened here (" << why << ")";
    for (int frame = 0; frame < 2; ++frame) ASSERT_TRUE(game->Frame());

    const struct {
        const char* what;
        GLenum name;
        GLint value;
    } rest[] = {
        {"vertex array", GL_VERTEX_ARRAY_BINDING, 0}, {"texture unit", GL_ACTIVE_TEXTURE, GL_TEXTURE0},
        {"blend equation", GL_BLEND_EQUATION_RGB, GL_FUNC_ADD}, {"blending", GL_BLEND, GL_FALSE},
        {"culling", GL_CULL_FACE, GL_FALSE},          {"depth test", GL_DEPTH_TEST, GL_FALSE},
        {"stencil test", GL_STENCIL_TEST, GL_FALSE},  {"scissor test", GL_SCISSOR_TEST, GL_FALSE},
    };
    for (const auto& state : rest) {
        GLint value = -1;
        gl::api.GetIntegerv(state.name, &value);
        EXPECT_EQ(value, state.value) << state.what;
    }
    for (GLenum box : {GL_VIEWPORT, GL_SCISSOR_BOX}) {
        GLint v[4] = {-1, -1, -1, -1};
        gl::api.GetIntegerv(box, v);
        EXPECT_EQ(std::vector<GLint>(v, v + 4), (std::vector<GLint>{0, 0, kWidth, kHeight}))
            << (box == GL_VIEWPORT ? "viewport" : "scissor box");
    }
    EXPECT_EQ(gl::api.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Contexts, WindowRenderTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "GLES3" : "GL33"; });

// A GL call the context rejects is logged once per window, with its error code.
TEST(WindowDriver, AnOpenGLErrorIsLoggedOncePerWindow) {
    Debug::SetEcho(false);
    Engine engine;
    engine.RegisterScene("Known", 0, BuildScene);
    engine.LoadSceneNow(0);
    std::vector<std::string> errors;
    int callback = Debug::AddLogCallback([&](const std::string& text, const std::string&, LogType type) {
        if (type == LogType::Error) errors.push_back(text);
    });
    WindowOptions options;
    options.fixedStep = 1.0f / 60.0f;
    options.vsync = false;
    options.mute = true;
    std::string why;
    auto game = OpenTestWindow(engine, options, why);
    if (!game) {
        Debug::RemoveLogCallback(callback);
        GTEST_SKIP() << "no window can be opened here (" << why << ")";
    }
    EXPECT_TRUE(game->Frame());
    EXPECT_TRUE(errors.empty()) << errors.front();
    for (int i = 0; i < 2; ++i) {
        gl::api.Enable(0x7fff);  // no such capability: GL_INVALID_ENUM
        EXPECT_TRUE(game->Frame());
    }
    game.reset();
    Debug::RemoveLogCallback(callback);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("OpenGL error 0x0500"), std::string::npos) << errors[0];
}

// With no display the game says so in one line, points to --headless and fails cleanly; a
// screenshot still works there, drawn offscreen.
TEST(WindowDriver, WithoutADisplayPlayFailsInOneLineButAScreenshotIsDrawnOffscreen) {
    Debug::SetEcho(false);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    Engine engine;
    engine.RegisterScene("Known", 0, BuildScene);
    engine.LoadSceneNow(0);

    testing::internal::CaptureStderr();
    int code = RunWindowed(engine, WindowOptions{});
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, kNoWindowExitCode);
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    auto path = std::filesystem::temp_directory_path() / ("eggscend-nodisplay-" + std::to_string(getpid()) + ".png");
    WindowOptions shot;
    shot.screenshotPath = path.string();
    shot.fixedStep = 1.0f / 60.0f;
    code = RunWindowed(engine, shot);
    if (code == kNoWindowExitCode) GTEST_SKIP() << "SDL's offscreen driver does not start here";
    EXPECT_EQ(code, 0);
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(Near({data[0], data[1], data[2]}, kBackground));
    stbi_image_free(data);
    std::filesystem::remove(path);
}

}  // namespace
