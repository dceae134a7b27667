// The window's input and quit rules, and that steady drawing allocates nothing.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>
#include <new>

#include "TestWindow.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

// Counts the C++ allocations of this thread while `countAllocations` is set. Sanitizer builds
// keep their own allocator (they check new against delete), and the count is skipped there.
namespace {
// Both counters are per thread, so allocations made by other threads, such as a driver's, don't
// reach the count. Their constant starting values let operator new read them even while the
// program is still starting up.
thread_local bool countAllocations = false;
thread_local long allocations = 0;
}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCountsAllocations = false;
#else
constexpr bool kCountsAllocations = true;
// The replacement is plain malloc, so free is its match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (countAllocations) ++allocations;
    // A request for zero bytes becomes one byte: malloc(0) may return null, which would be taken
    // for exhausted memory and throw, while new must return a usable pointer.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, so an array is counted once and its memory comes from malloc
// as well.
void* operator new[](std::size_t size) { return operator new(size); }
// The sized and array forms below do the same, so whichever one a delete expression picks gives
// the block back to free. A null pointer needs no check, as free ignores it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

// Draws the debug GUI every pass, as overlays do.
class Overlay : public Component {
public:
    // The GUI pass lies inside the stretch that SteadyFramesDrawWithoutAllocating counts, so an
    // allocation made here would fail that test.
    void OnGUI() override {
        GUIStyle style;
        style.fontSize = 20;
        GUI::Box(Rect{10, 300, 200, 80}, "Ads", style);
        GUI::Label(Rect{10, 400, 200, 40}, "fps 60", style);
        GUILayout::Label("Log line", style);
        clicked += GUI::Button(Rect{10, 450, 200, 60}, "Close", style);
    }
    int clicked = 0;
};

void BuildBusyScene() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().localPosition = {0.0f, 1.0f, -6.0f};
    camera->AddComponent<Camera>();
    GameObject* egg = GameObject::Create("Egg");
    auto* r = egg->AddComponent<MeshRenderer>();
    r->mesh = Meshes::Egg(0.5f, 1.2f);
    r->material().pattern = "face_scared";
    GameObject* glass = GameObject::Create("Glass");
    glass->transform().localPosition = {1.5f, 0.0f, 0.0f};
    auto* g = glass->AddComponent<MeshRenderer>();
    g->mesh = Meshes::Box({1, 1, 1});
    g->material().SetColor("_Color", Rgb(255, 255, 255, 100));
    auto* sparks = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    // Looping keeps particles alive through the warm-up and the counted frames. At 120 a second
    // and a step of 1/60 s, about two are emitted each frame.
    sparks->looping = true;
    sparks->emissionRateOverTime = 120.0f;

    // A backdrop behind the world, with a text of its own there too.
    GameObject* backdrop = UiObject("Backdrop", {0.5f, 0.5f}, {2000, 2000});
    auto* tint = backdrop->AddComponent<Image>();
    tint->color = Rgb(40, 30, 90, 120);
    tint->behindWorld = true;
    backdrop->AddComponent<Text>()->SetText("Far away");

    auto* text = UiObject("Text", {0.5f, 0.2f}, {600, 300})->AddComponent<Text>();
    text->SetText("A long line of text that wraps over several lines\nand a second paragraph");
    const ImageShape shapes[] = {ImageShape::Rectangle, ImageShape::RoundedRectangle, ImageShape::Circle,
                                 ImageShape::Ring, ImageShape::Diamond, ImageShape::Hand};
    const FillMethod fills[] = {FillMethod::Simple, FillMethod::Horizontal, FillMethod::Radial360};
    int i = 0;
    // Six shapes times three fills give 18 images, six to a row. The shape changes every third
    // image: i = 7 is the Circle with the Horizontal fill, in column 1 of row 1, at anchor (0.25,
    // 0.7).
    for (ImageShape shape : shapes) {
        for (FillMethod fill : fills) {
            GameObject* o = UiObject("Image", {0.1f + 0.15f * static_cast<float>(i % 6), 0.6f + 0.1f * static_cast<float>(i / 6)},
                                     {120, 120});
            auto* image = o->AddComponent<Image>();
            image->shape = shape;
            image->fillMethod = fill;
            image->fillAmount = 0.6f;
            if (shape == ImageShape::Rectangle) o->AddComponent<Button>();
            ++i;
        }
    }
    GameObject::Create("Overlay")->AddComponent<Overlay>();
}

class WindowInputTest : public ::testing::Test {
protected:
    // Time and Input keep static state that outlives a test, so they are reset before the scene
    // loads. The scene is loaded before the window opens, so the first Frame already has it. A
    // skip here also skips the test body, but TearDown still runs and then resets a null pointer,
    // which does nothing.
    void SetUp() override {
        Debug::SetEcho(false);
        Time::Reset();
        Input::Reset();
        engine_.RegisterScene("Busy", 0, BuildBusyScene);
        engine_.LoadSceneNow(0);
        WindowOptions options;
        // With a fixed step, a number of frames is a known stretch of game time on a machine of
        // any speed: 60 frames are one second.
        options.fixedStep = 1.0f / 60.0f;
        options.vsync = false;
        options.mute = true;
        std::string why;
        game_ = OpenTestWindow(engine_, options, why);
        if (!game_) GTEST_SKIP() << "no window can be opened here (" << why << ")";
    }
    // The window was built on engine_, so it goes first. The order of the members below would
    // destroy them the same way.
    void TearDown() override { game_.reset(); }

    // SDL returns 0 for an event dropped by a filter and a negative number for an error, so both
    // fail here. The assertion leaves only this helper, not the test that called it. SDL copies
    // the event into its queue, so the caller may push the same one again.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // SDL_Event is a union, so only the member that fits the type is filled in. A motion carries
    // the mask of held buttons, a press or release its single button.
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse's
    // pixels.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    Engine engine_;
    std::unique_ptr<WindowedGame> game_;
};

TEST_F(WindowInputTest, MouseDragIsTouchZeroAndRealTouchesGetTheNextIds) {
    // One frame without input comes first; the pixel positions expected below rest on the 540 x
    // 960 size checked here.
    ASSERT_TRUE(game_->Frame());
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);

    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    ASSERT_TRUE(game_->Frame());
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 200));

    Push(Mouse(SDL_MOUSEMOTION, 150, 260));
    // The mouse still holds finger 0, so SDL's id 777 is reported as 1. Its position becomes 0.5 *
    // 540 = 270 and 0.25 * 960 = 240.
    Push(Finger(SDL_FINGERDOWN, 777, 0.5f, 0.25f));
    ASSERT_TRUE(game_->Frame());
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(150, 260));
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(270, 240));

    Push(Mouse(SDL_MOUSEBUTTONUP, 150, 260));
    Push(Finger(SDL_FINGERUP, 777, 0.5f, 0.25f));
    ASSERT_TRUE(game_->Frame());
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // Released touches stay listed for this one frame with the phase Ended. The next frame counts
    // a single touch, so by then both are gone and finger 0 is free again.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

    // A touch that comes while nothing holds the pointer is finger 0 and drives it.
    Push(Finger(SDL_FINGERDOWN, 42, 0.25f, 0.5f));
    ASSERT_TRUE(game_->Frame());
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(135, 480));
}

TEST_F(WindowInputTest, ClosingAsksTheQuitHandlersAndOnlyQuitsWhenTheyAllow) {
    int asked = 0;
    bool allow = false;
    int id = Application::AddQuitHandler([&] {
        ++asked;
        return allow;
    });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_TRUE(game_->Frame()) << "a refused quit closed the window";
    EXPECT_EQ(asked, 1);
    allow = true;
    Push(quit);
    EXPECT_FALSE(game_->Frame());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(game_->exitCode(), 0);
    // The handler refers to this test's local variables, so it must not stay registered after they
    // are gone.
    Application::RemoveQuitHandler(id);
}

TEST_F(WindowInputTest, SteadyFramesDrawWithoutAllocating) {
    // Without the replaced operator new the count would stay at zero and the test would pass
    // without measuring anything.
    if (!kCountsAllocations) GTEST_SKIP() << "sanitizer builds keep their own operator new";
    // Warm up past the particles' lifetime, so their number has settled.
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(game_->Frame());
    // Count from the start of drawing to the end of the GUI pass.
    auto begin = engine_.beginDraw;
    auto end = engine_.endDraw;
    // The wrappers call copies of the original callbacks, since calling the engine's members would
    // make them call themselves. Counting starts before begin and stops after end, so the work of
    // both is included.
    engine_.beginDraw = [begin] {
        countAllocations = true;
        begin();
    };
    engine_.endDraw = [end] {
        end();
        countAllocations = false;
    };
    // The counter outlives the test, so a repeated run must not start from an earlier total.
    allocations = 0;
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(game_->Frame());
    EXPECT_EQ(allocations, 0);
    // Zero allocations would prove nothing if nothing had been drawn, so the statistics must show
    // that the scene and its particles were.
    EXPECT_GE(game_->sceneRenderer().stats().drawCalls, 3);  // egg, glass and the particle batch
    EXPECT_GT(game_->sceneRenderer().stats().particles, 0);
}

}  // namespace
