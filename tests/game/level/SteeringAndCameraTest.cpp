// The rotation input, the camera rig and the small effects, each in a scene of its own.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "game/level/CameraController.h"
#include "game/level/PlusText.h"
#include "game/level/Rotate.h"
#include "game/level/RotateLevel.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

class SmallSceneTest : public gametest::GameSceneTest {
protected:
    // Builds a scene of its own with `builder` and runs its first frame.
    void Build(std::function<void()> builder) {
        engine().RegisterScene("Small", 50, std::move(builder));
        engine().LoadSceneNow(50);
        Step();
    }
};

// Rotation input -----------------------------------------------------------------------------

class RotateLevelTest : public SmallSceneTest {
protected:
    void SetUp() override {
        Build([this] {
            holder = engine::GameObject::Create("LevelHolder");
            holder->transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
            rotate = holder->AddComponent<RotateLevel>();
            rotate->sensitivity = 0.5f;
        });
    }
    float Turn() const { return holder->transform().eulerAngles().y; }
    // A press at `fromX`, moved in `frames` even steps to `toX` (and a little up and down), held.
    void Drag(float fromX, float toX, int frames) {
        engine::Input::InjectPointerDown({fromX, 900.0f});
        Step();
        for (int i = 1; i <= frames; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(frames);
            engine::Input::InjectPointerMove({fromX + (toX - fromX) * t, 900.0f + 40.0f * static_cast<float>(i % 2)});
            Step();
        }
    }
    void Release() {
        engine::Input::InjectPointerUp(engine::Input::mousePosition());
        Step();
    }

    engine::GameObject* holder = nullptr;
    RotateLevel* rotate = nullptr;
};

class RotateLevelFramesTest : public RotateLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(RotateLevelFramesTest, HundredPixelsLeftTurnFiftyDegreesWhateverTheFrames) {
    Drag(600.0f, 500.0f, GetParam());
    EXPECT_NEAR(Turn(), 80.0f, 1e-3f);
    Release();
    EXPECT_NEAR(Turn(), 80.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Frames, RotateLevelFramesTest, ::testing::Values(1, 2, 7, 60));

TEST_F(RotateLevelTest, PressesAddUpAndRightTurnsBack) {
    Drag(600.0f, 500.0f, 3);
    Release();
    Drag(200.0f, 300.0f, 5);  // a second press starts from the turn the first left
    EXPECT_NEAR(Turn(), 30.0f, 1e-3f);
    Release();
    Drag(400.0f, 400.0f, 4);  // no horizontal movement
    EXPECT_NEAR(Turn(), 30.0f, 1e-3f);
}

TEST_F(RotateLevelTest, DisabledInputIgnoresPressesAndDrags) {
    rotate->DisableInput();
    Drag(600.0f, 300.0f, 5);
    Release();
    EXPECT_NEAR(Turn(), 30.0f, 1e-3f);
    rotate->EnableInput();
    Drag(600.0f, 580.0f, 2);
    EXPECT_NEAR(Turn(), 40.0f, 1e-3f);
}

// A finger that went down where this part could not see it (the tap that loaded the scene, a
// press while the input was off or the part disabled) drags nothing until it is lifted; the
// next press turns as usual.
TEST_F(RotateLevelTest, APressItDidNotSeeGoDownDragsNothing) {
    struct Case {
        const char* name;
        std::function<void()> beforePress, whileHeld;
    };
    const Case cases[] = {
        {"a part created while the finger is down", [] {},
         [this] {
             holder = engine::GameObject::Create("NewLevelHolder");
             holder->transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
             rotate = holder->AddComponent<RotateLevel>();
             rotate->sensitivity = 0.5f;
         }},
        {"input switched on while the finger is down", [this] { rotate->DisableInput(); },
         [this] { rotate->EnableInput(); }},
        {"input switched off and on during the drag", [] {},
         [this] {
             rotate->DisableInput();
             Step();
             rotate->EnableInput();
         }},
        {"part enabled while the finger is down",
         [this] {  // disabled in the middle of a press it saw, which then ends unseen
             engine::Input::InjectPointerDown({300.0f, 900.0f});
             Step();
             rotate->SetEnabled(false);
             Release();
         },
         [this] { rotate->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holder->transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
        Drag(300.0f, 300.0f, 1);  // a press seen and let go: the part knows a start position
        Release();
        c.beforePress();
        engine::Input::InjectPointerDown({700.0f, 900.0f});
        Step();
        c.whileHeld();
        for (float x : {690.0f, 600.0f, 500.0f}) {
            engine::Input::InjectPointerMove({x, 900.0f});
            Step();
        }
        EXPECT_NEAR(Turn(), 30.0f, 1e-3f);
        Release();
        Drag(600.0f, 580.0f, 2);  // the next press turns
        EXPECT_NEAR(Turn(), 40.0f, 1e-3f);
        Release();
    }
}

// With a turn per screen width, a drag over the same share of the screen turns the same on
// every screen, however many pixels that share is.
TEST_F(RotateLevelTest, TurnPerScreenWidthTurnsTheSameForTheSameShareOfAnyScreen) {
    rotate->turnPerScreenWidth = 160.0f;
    for (int width : {540, 1080, 1440}) {
        engine::Screen::SetSize(width, width * 16 / 9);
        float before = Turn();
        float w = static_cast<float>(width);
        Drag(0.6f * w, 0.35f * w, 4);  // a quarter of the width to the left
        Release();
        EXPECT_NEAR(Turn() - before, 40.0f, 1e-2f) << width << " px wide";
        EXPECT_NEAR(rotate->DegreesPerPixel() * w, 160.0f, 1e-3f);
    }
    engine::Screen::SetSize(1080, 1920);
    rotate->turnPerScreenWidth = 0.0f;  // back to degrees per pixel
    Drag(600.0f, 580.0f, 2);
    Release();
    EXPECT_NEAR(Turn(), 30.0f + 3 * 40.0f + 10.0f, 1e-2f);
}

// The turn per pixel: the turn per screen width over the width, else (none set, or a screen not
// measured yet) the sensitivity.
TEST_F(RotateLevelTest, DegreesPerPixelFollowTheWidthElseTheSensitivity) {
    struct Case {
        float turnPerScreenWidth;
        int width;
        float degreesPerPixel;
    };
    const Case cases[] = {
        {0.0f, 1080, 0.5f},
        {-10.0f, 1080, 0.5f},
        {160.0f, 1080, 160.0f / 1080.0f},
        {0.5f, 1000, 0.0005f},  // a small turn per width still counts
        {160.0f, 1, 160.0f},    // a one-pixel screen
        {160.0f, 0, 0.5f},      // no width yet: no division by it
    };
    for (const Case& c : cases) {
        rotate->turnPerScreenWidth = c.turnPerScreenWidth;
        engine::Screen::SetSize(c.width, 1920);
        EXPECT_FLOAT_EQ(rotate->DegreesPerPixel(), c.degreesPerPixel) << c.turnPerScreenWidth << " per " << c.width;
    }
    engine::Screen::SetSize(1080, 1920);
}

// A press that turned the tower ends with one tower_turn line; a tap, or a press without
// horizontal movement, ends with none.
TEST_F(RotateLevelTest, OnlyAPressThatTurnedEndsWithATurnLine) {
    Tap({500.0f, 900.0f});
    Drag(400.0f, 400.0f, 3);
    Release();
    EXPECT_TRUE(Events("tower_turn").empty());
    Drag(600.0f, 500.0f, 3);
    Release();
    auto turns = Events("tower_turn");
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_NEAR(turns[0]["degrees"].get<float>(), 50.0f, 1e-3f);
    EXPECT_NEAR(turns[0]["angle"].get<float>(), 80.0f, 1e-3f);

    // A drag cut off by switching the input off is reported as it is cut off (the attempt's
    // end: its line comes before the level_end), and leaves nothing for the next tap to report.
    Drag(600.0f, 500.0f, 3);
    rotate->DisableInput();
    ASSERT_EQ(Events("tower_turn").size(), 2u);
    EXPECT_NEAR(Events("tower_turn")[1]["degrees"].get<float>(), 50.0f, 1e-3f);
    Release();
    rotate->EnableInput();
    Tap({500.0f, 900.0f});
    EXPECT_EQ(Events("tower_turn").size(), 2u);
}

// Camera rig ---------------------------------------------------------------------------------

class CameraControllerTest : public SmallSceneTest {
protected:
    void SetUp() override {
        Build([this] {
            body = engine::GameObject::Create("Body");
            rig = engine::GameObject::Create("Rig");
            camera = engine::GameObject::Create("Camera", &rig->transform());
            camera->transform().localPosition = {0.0f, 3.0f, -10.0f};
            controller = rig->AddComponent<CameraController>();
            controller->player = body;
            controller->offset = 3.0f;
            controller->movespeed = 6.0f;
            controller->cameraTransform = camera;
        });
    }
    float RigY() const { return rig->transform().position().y; }

    engine::GameObject* body = nullptr;
    engine::GameObject* rig = nullptr;
    engine::GameObject* camera = nullptr;
    CameraController* controller = nullptr;
};

TEST_F(CameraControllerTest, StaysDownUntilTheBodyRisesAboveTheOffset) {
    body->transform().SetPosition({0.0f, 3.0f, -1.0f});
    StepSeconds(1.0f);
    EXPECT_EQ(controller->GetTarget(), glm::vec3(0.0f));
    EXPECT_EQ(rig->transform().position(), glm::vec3(0.0f));
}

TEST_F(CameraControllerTest, FollowsTheBestHeightAtItsSpeedAndNeverComesDown) {
    body->transform().SetPosition({0.0f, 9.0f, -1.0f});
    Step();
    EXPECT_NEAR(RigY(), 6.0f * gametest::kFrame, 1e-5f);
    float highest = RigY();
    for (float y : {8.0f, 2.0f, -20.0f, 9.0f, 12.0f, 1.0f}) {
        body->transform().SetPosition({0.0f, y, -1.0f});
        for (int i = 0; i < 30; ++i) {
            Step();
            EXPECT_GE(RigY(), highest - 1e-5f) << "body at " << y;
            highest = std::max(highest, RigY());
        }
    }
    EXPECT_EQ(controller->GetTarget(), glm::vec3(0.0f, 9.0f, 0.0f));
    StepSeconds(2.0f);
    EXPECT_EQ(rig->transform().position(), glm::vec3(0.0f, 9.0f, 0.0f));
}

TEST_F(CameraControllerTest, AShakeWandersAndThenPutsTheCameraBack) {
    glm::vec3 rest = camera->transform().localPosition;
    controller->StartCoroutine(controller->Shake(0.5f, 0.1f));
    Step(10);
    EXPECT_NE(camera->transform().localPosition, rest);
    StepSeconds(0.6f);
    EXPECT_EQ(camera->transform().localPosition, rest);
}

// Each frame of a shake adds amount times three draws in [-1, 1], x, y, z in that order: a walk
// that adds up (nothing else in this scene draws), for as many frames as the duration lasts.
TEST_F(CameraControllerTest, AShakeWalksByItsDrawsForItsDurationThenRestores) {
    const float amount = 0.1f;
    const glm::vec3 rest = camera->transform().localPosition;
    engine::Random::InitState(7);
    std::vector<glm::vec3> walk{rest};
    for (int i = 0; i < 15; ++i) {
        float rx = engine::Random::Range(-1.0f, 1.0f);
        float ry = engine::Random::Range(-1.0f, 1.0f);
        float rz = engine::Random::Range(-1.0f, 1.0f);
        walk.push_back(walk.back() + glm::vec3(rx, ry, rz) * amount);
    }
    engine::Random::InitState(7);
    // 0.24 s is 15 frames of 1/60 s: the first step is taken as the routine starts.
    controller->StartCoroutine(controller->Shake(0.24f, amount));
    for (size_t frame = 1; frame < walk.size(); ++frame) {
        glm::vec3 at = camera->transform().localPosition;
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(at[axis], walk[frame][axis], 1e-5f) << "step " << frame;
        Step();
    }
    EXPECT_EQ(camera->transform().localPosition, rest);
}

// A shake of no time, or less, only puts the camera back: it never moves it, not even in the frame
// it starts.
TEST_F(CameraControllerTest, AShakeOfNoTimeNeverMovesTheCamera) {
    const glm::vec3 rest = camera->transform().localPosition;
    for (float duration : {0.0f, -1.0f}) {
        controller->StartCoroutine(controller->Shake(duration, 0.5f));
        EXPECT_EQ(camera->transform().localPosition, rest) << duration;
        Step();
        EXPECT_EQ(camera->transform().localPosition, rest) << duration;
    }
}

// Spinner ------------------------------------------------------------------------------------

// A spinner turns at its speed about its own axes; a new speed, or a new frame time, takes
// effect at once.
TEST_F(SmallSceneTest, ASpinnerTurnsAtItsSpeedAboutItsOwnAxes) {
    engine::GameObject* diamond = nullptr;
    Rotate* spin = nullptr;
    Build([&] {
        diamond = engine::GameObject::Create("Diamond");
        diamond->transform().SetEulerAngles({0.0f, 0.0f, 90.0f});  // its own y now lies along world -x
        spin = diamond->AddComponent<Rotate>();
        spin->rotation = {0.0f, 90.0f, 0.0f};
    });
    // The first frame ran in Build: a sixtieth of 90 degrees.
    auto expectTurned = [&](float degrees) {
        glm::quat expected = engine::Transform::EulerToQuat({0.0f, 0.0f, 90.0f}) *
                             engine::Transform::EulerToQuat({0.0f, degrees, 0.0f});
        for (glm::vec3 axis : {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)}) {
            glm::vec3 turned = diamond->transform().localRotation * axis;
            EXPECT_LT(glm::length(turned - expected * axis), 1e-4f) << degrees << " degrees";
        }
    };
    expectTurned(1.5f);
    Step(59);
    expectTurned(90.0f);
    spin->rotation = {0.0f, -45.0f, 0.0f};
    Step(60);
    expectTurned(45.0f);
    engine().Frame(0.5f);  // a long frame turns further
    expectTurned(22.5f);
}

// Floating plus effect -----------------------------------------------------------------------

class PlusTextTest : public SmallSceneTest {
protected:
    void SetUp() override {
        Build([this] {
            engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
            cameraObject->tag = "MainCamera";
            cameraObject->AddComponent<engine::Camera>();
            cameraObject->transform().SetPosition({0.0f, 3.0f, -10.0f});
            effect = engine::SceneManager::GetActiveScene().AddTemplate(std::make_unique<engine::Template>("Plus", [] {
                engine::GameObject* root = engine::GameObject::Create("Plus");
                auto* plus = root->AddComponent<PlusText>();
                plus->lifetime = 1.0f;
                plus->movespeed = 2.0f;
                return root;
            }));
        });
    }
    const engine::Template* effect = nullptr;
};

TEST_F(PlusTextTest, RisesForItsLifetimeFacingTheCameraThenGoes) {
    engine::GameObject* plus = engine::Instantiate(*effect);
    plus->transform().SetPosition({0.7f, 1.0f, 0.0f});
    StepSeconds(0.95f);
    ASSERT_NE(Object("Plus"), nullptr);
    glm::vec3 toCamera = glm::normalize(glm::vec3(0.0f, 3.0f, -10.0f) - plus->transform().position());
    EXPECT_NEAR(glm::dot(plus->transform().forward(), toCamera), 1.0f, 1e-4f);
    // Upright: the world's up stays its up, so its sides stay level.
    EXPECT_NEAR(plus->transform().right().y, 0.0f, 1e-4f);
    EXPECT_GT(plus->transform().up().y, 0.9f);
    // Straight up.
    EXPECT_NEAR(plus->transform().position().x, 0.7f, 1e-5f);
    EXPECT_NEAR(plus->transform().position().z, 0.0f, 1e-5f);
    float risen = plus->transform().position().y - 1.0f;
    StepSeconds(0.1f);
    EXPECT_EQ(Object("Plus"), nullptr);
    EXPECT_NEAR(risen, 2.0f * 0.95f, 2.0f * gametest::kFrame + 1e-4f);
}

}  // namespace
