// The tower's diamonds spin only near the camera rig; as the rig rises, the spinners it reaches
// start and those it leaves below stop.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/level/CameraController.h"
#include "game/level/Rotate.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

class SpinBandTest : public gametest::GameSceneTest {
protected:
    // Every tower spinner is running exactly when its height lies in the rig's band.
    void ExpectBandAround(float rigY) {
        int running = 0;
        for (Rotate* spinner : engine().FindObjectsOfType<Rotate>(true)) {
            if (spinner->gameObject().name != "Diamond") continue;
            float y = spinner->transform().position().y;
            bool inBand = y >= rigY - 12.0f && y <= rigY + 18.0f;
            EXPECT_EQ(spinner->enabled(), inBand) << "spinner at height " << y << ", rig at " << rigY;
            running += spinner->enabled();
        }
        EXPECT_GT(running, 0);
    }
};

TEST_F(SpinBandTest, SpinnersRunInABandThatRisesWithTheRig) {
    SetSavedLevel(100);
    LoadGame();
    Step();
    engine::Transform& rig = Find<CameraController>()->transform();
    ExpectBandAround(rig.position().y);
    Find<CameraController>()->SetEnabled(false);  // the test moves the rig itself
    rig.localPosition.y = 120.0f;
    Step();
    ExpectBandAround(120.0f);
}

}  // namespace
