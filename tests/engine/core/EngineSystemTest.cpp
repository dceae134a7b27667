// The systems beside the core: each engine makes its own, calls it after input and (unless
// paused) after the hand-over from other threads, and drops it only after its scenes' parts have
// left, so a part that leaves the physics world as it goes still finds the world there.
#include "engine/core/EngineSystem.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Pause.h"
#include "engine/core/Time.h"

namespace {
using namespace engine;

std::string* journal = nullptr;  // what the probe system and the part saw, while a test watches

struct ProbeSystem final : EngineSystem {
    ProbeSystem() { Note("made "); }
    ~ProbeSystem() override { Note("dropped "); }
    void AfterInput() override { Note("input "); }
    void Step(float seconds) override { Note(seconds > 0.0f ? "step " : "zero-step "); }
    static void Note(const char* what) {
        if (journal) *journal += what;
    }
};
const bool registered = EngineSystem::Register([] { return std::make_unique<ProbeSystem>(); });

struct Leaver : Component {
    void Update() override { ProbeSystem::Note("update "); }
    void OnDestroy() override { ProbeSystem::Note("part-gone "); }
};

TEST(EngineSystemTest, MadeWithTheEngineCalledAtItsMomentsDroppedAfterTheScenes) {
    ASSERT_TRUE(registered);
    std::string seen;
    journal = &seen;
    Time::Reset();
    Pause::Reset();
    {
        Engine engine;
        GameObject::Create("Leaver")->AddComponent<Leaver>();
        MainThread::Post([] { ProbeSystem::Note("handed-over "); });
        engine.Frame(1.0f / 60);
        Pause::SetPaused(true);
        engine.Frame(1.0f / 60);
        Pause::SetPaused(false);
    }
    journal = nullptr;
    Pause::Reset();
    Time::Reset();
    EXPECT_EQ(seen, "made input handed-over step update input part-gone dropped ");
}

}  // namespace
