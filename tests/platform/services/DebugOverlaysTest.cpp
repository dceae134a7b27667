// The debug overlays: the on-screen log's texts and intake, the frame-rate box's measuring
// window, rounding and layout.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/EngineReset.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "platform/services/FPSCounter.h"
#include "platform/services/LogToScreen.h"

namespace {

using namespace DorvPlatform::Utils;

// Records what the overlays draw.
struct RecordingGUI : engine::GUIBackend {
    // The lists only grow, so a test either reads the last entry or compares a whole list after a
    // single draw.
    std::vector<std::string> labels, boxes, layoutLabels;
    void Label(const engine::Rect&, const std::string& text, const engine::GUIStyle&) override { labels.push_back(text); }
    void Box(const engine::Rect&, const std::string& text, const engine::GUIStyle&) override { boxes.push_back(text); }
    bool Button(const engine::Rect&, const std::string&, const engine::GUIStyle&) override { return false; }
    void LayoutLabel(const std::string& text, const engine::GUIStyle&) override { layoutLabels.push_back(text); }
};

class DebugOverlaysTest : public ::testing::Test {
protected:
    // The reset comes before the engine is built, so each test starts with a new engine on cleared
    // state. The GUI backend is set last and points at a member of this fixture.
    DebugOverlaysTest() {
        engine::Debug::SetEcho(false);
        engine::ResetForTests();
        engine_ = std::make_unique<engine::Engine>();
        engine::GUI::SetBackend(&gui);
    }
    // The backend pointer is withdrawn before `gui` is destroyed. The screen size outlives the
    // engine, so it is put back for tests that changed it.
    ~DebugOverlaysTest() override {
        engine::GUI::SetBackend(nullptr);
        engine_.reset();
        engine::Screen::SetSize(1080, 1920);
    }
    // Each call puts the part on an object of its own in the active scene, between BeginBuild and
    // EndBuild. Earlier parts stay, so several overlays of one type can exist at once.
    template <class T>
    T* Add() {
        engine::Engine::Current().BeginBuild(&engine_->activeScene());
        auto* part = engine::GameObject::Create("Overlay")->AddComponent<T>();
        engine::Engine::Current().EndBuild();
        return part;
    }

    RecordingGUI gui;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(DebugOverlaysTest, TheLogShowsEachLineWithItsKindAndAnExceptionsStackTrace) {
    auto* log = Add<LogToScreen>();
    EXPECT_EQ(log->style.fontSize, 20);
    engine::Debug::LogWarning("w");
    engine::Debug::LogException(std::runtime_error("e"));
    // Running a whole frame makes the overlay draw; the text in `myLog` is then compared with what
    // reached the backend, which has twelve line breaks added.
    engine_->Frame(1.0f / 60.0f);
    EXPECT_EQ(log->myLog, "\n [Warning] : w\n [Exception] : e\n(no stack trace)");
    ASSERT_FALSE(gui.layoutLabels.empty());
    EXPECT_EQ(gui.layoutLabels.back(), log->myLog + std::string(12, '\n'));
}

TEST_F(DebugOverlaysTest, WhileDisabledTheLogTakesNothingInAndItsQueueIsBounded) {
    auto* log = Add<LogToScreen>();
    engine::Debug::Log("one");
    log->SetEnabled(false);
    engine::Debug::Log("missed");
    log->SetEnabled(true);
    engine::Debug::Log("two");
    EXPECT_EQ(log->myLog, "\n [Log] : one\n [Log] : two");

    for (size_t i = 0; i < LogToScreen::kMaxEntries + 5; ++i) engine::Debug::Log("line " + std::to_string(i));
    ASSERT_EQ(log->myLogQueue.size(), LogToScreen::kMaxEntries);
    EXPECT_EQ(log->myLogQueue.front(), "\n [Log] : line 5");
    EXPECT_EQ(log->myLogQueue.back(), "\n [Log] : line " + std::to_string(LogToScreen::kMaxEntries + 4));
}

TEST_F(DebugOverlaysTest, TheFrameRateIsMeasuredOverJustOverHalfASecond) {
    auto* fps = Add<FPSCounter>();
    // Thirty steps add up to about 0.494 s and the 31st to 0.51 s, which passes the half second.
    // 31 / 0.51 is 60.78, rounded to 60.8.
    engine::Time::deltaTime = 0.51f / 31.0f;
    for (int i = 0; i < 31; ++i) fps->Update();
    EXPECT_DOUBLE_EQ(fps->frameRate, 60.8);
    EXPECT_EQ(fps->frameCount, 0);
    EXPECT_EQ(fps->LabelText(), " 60.8fps");

    // A quarter second is exact in binary, so two steps make exactly 0.5 and show that the limit
    // itself does not end a window. It also shows that the 0.01 s overshoot was not carried over.
    // The third step gives 3 / 0.75 = 4, printed without a decimal.
    engine::Time::deltaTime = 0.25f;
    fps->Update();
    fps->Update();  // exactly 0.5 s: still counting
    EXPECT_EQ(fps->frameCount, 2);
    EXPECT_DOUBLE_EQ(fps->frameRate, 60.8);
    fps->Update();
    EXPECT_DOUBLE_EQ(fps->frameRate, 4.0);
    EXPECT_EQ(fps->LabelText(), " 4fps");

    fps->OnGUI();
    EXPECT_EQ(gui.boxes, std::vector<std::string>{""});
    EXPECT_EQ(gui.labels, std::vector<std::string>{" 4fps"});
}

TEST_F(DebugOverlaysTest, TheBoxIsSizedFromTheLongerSideAndKeptOverARotation) {
    struct Case {
        int width, height;
        float boxWidth, boxHeight;
        int fontSize;
    };
    // The size is set before the counter is added, because the box is checked without any Update.
    // A long side of 1000 gives a width of 100 and a height of 33; 1920 gives 192 and 64,
    // whichever side is the longer.
    for (const Case& c : {Case{1000, 500, 100, 33, 27}, Case{1080, 1920, 192, 64, 52}}) {
        engine::Screen::SetSize(c.width, c.height);
        auto* fps = Add<FPSCounter>();
        EXPECT_EQ(fps->boxRect.x, 1.0f);
        EXPECT_EQ(fps->boxRect.y, 1.0f);
        EXPECT_EQ(fps->boxRect.width, c.boxWidth);
        EXPECT_EQ(fps->boxRect.height, c.boxHeight);
        EXPECT_EQ(fps->style.fontSize, c.fontSize);
    }
    auto* fps = Add<FPSCounter>();  // on 1080 x 1920
    engine::Screen::SetSize(1920, 1080);
    // At 0.6 s a step, every Update ends a window, so one call is enough for the counter to look
    // at the screen again. Rotation leaves the long side at 1920, while 500 x 1000 shrinks the box
    // to 100.
    engine::Time::deltaTime = 0.6f;
    fps->Update();
    EXPECT_EQ(fps->screenLongSide, 1920);
    EXPECT_EQ(fps->boxRect.width, 192.0f);
    EXPECT_EQ(fps->style.fontSize, 52);
    engine::Screen::SetSize(500, 1000);
    fps->Update();
    EXPECT_EQ(fps->boxRect.width, 100.0f) << "a resize is taken at the end of the next window";
}

}  // namespace
