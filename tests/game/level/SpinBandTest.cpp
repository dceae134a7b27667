// The tower's diamonds spin only near the camera rig; as the rig rises, the spinners it reaches
// start and those it leaves below stop.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "game/level/CameraController.h"
#include "game/level/Rotate.h"
#include "game/level/SpinBand.h"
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

// A small tower of its own: spinners made out of height order, each on a storey of the holder,
// one storey switched off at the start, and a spinner that is no part of the tower. The band's
// edges count as in it.
TEST_F(SpinBandTest, ATowerBuiltInAnyOrderRunsItsBandAndLeavesOtherSpinnersAlone) {
    const float heights[] = {40.0f, 5.0f, 25.0f, 0.0f, 60.0f, 30.0f, 15.0f};
    std::vector<Rotate*> tower;
    Rotate* outside = nullptr;
    engine::GameObject* rig = nullptr;
    engine().RegisterScene("Band", 51, [&] {
        engine::GameObject* holder = engine::GameObject::Create("LevelHolder");
        for (float y : heights) {
            engine::GameObject* storey = engine::GameObject::Create("Storey", &holder->transform());
            storey->transform().localPosition = {0.0f, y, 0.0f};
            engine::GameObject* spinner = engine::GameObject::Create("Spinner", &storey->transform());
            tower.push_back(spinner->AddComponent<Rotate>());
            if (y == 30.0f) storey->SetActive(false);
        }
        engine::GameObject* title = engine::GameObject::Create("TitleSpinner");
        title->transform().localPosition = {0.0f, 100.0f, 0.0f};
        outside = title->AddComponent<Rotate>();
        rig = engine::GameObject::Create("Rig");
        rig->AddComponent<SpinBand>()->levelHolder = holder;
    });
    engine().LoadSceneNow(51);
    for (float rigY : {0.0f, 12.0f, 45.0f, 80.0f}) {
        rig->transform().localPosition.y = rigY;
        Step();
        for (size_t i = 0; i < tower.size(); ++i) {
            bool inBand = heights[i] >= rigY - 12.0f && heights[i] <= rigY + 18.0f;
            EXPECT_EQ(tower[i]->enabled(), inBand) << "spinner at " << heights[i] << ", rig at " << rigY;
        }
        EXPECT_TRUE(outside->enabled()) << "rig at " << rigY;
    }
}

}  // namespace
