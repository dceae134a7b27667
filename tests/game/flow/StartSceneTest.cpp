// The Start scene: the consent dialog 0.5 s after the first frame on a fresh install with
// nothing started before the choice; with a stored choice analytics at 0.2 s, the ads manager at
// 1.2 s and the Game scene's load at 1.7 s; the same sequence counted from a choice made in the
// dialog.
#include <gtest/gtest.h>

#include "engine/device/PlayerPrefs.h"
#include "game/flow/StartScene.h"
#include "platform/ads/AdsManager.h"
#include "platform/services/AnalyticsManager.h"
#include "platform/services/ConsentDialog.h"
#include "platform/services/ConsentManager.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

using DorvPlatform::AnalyticsManager;
using DorvPlatform::ConsentManager;

class StartSceneTest : public gametest::GameSceneTest {
protected:
    StartSceneTest() { RegisterStartScene(); }
    void LoadStart() {
        engine().LoadSceneNow(kStartSceneBuildIndex);
        Step();
    }
    // Game time of the first trace line of `event` whose `field` is `value`; -1 when none.
    double TimeOf(const std::string& event, const std::string& field, const nlohmann::json& value) const {
        for (auto& line : Events(event)) {
            if (line[field] == value) return line["t"].get<double>();
        }
        return -1.0;
    }
    DorvPlatform::ConsentDialog* Dialog() const { return Find<DorvPlatform::ConsentDialog>(); }
    bool AdsStarted() const { return DorvPlatform::AdsManager::Instance().isInitialized(); }
};

TEST_F(StartSceneTest, AFreshInstallOpensTheDialogAtHalfASecondAndStartsNothingBeforeTheChoice) {
    LoadStart();
    StepSeconds(0.45f);
    EXPECT_EQ(Dialog(), nullptr);
    StepSeconds(0.1f);
    ASSERT_NE(Dialog(), nullptr);
    // Made 0.5 s after the scene's first frame; its screen shows at its own first frame, the next.
    double start = Events("scene_loaded").front()["t"].get<double>();
    EXPECT_NEAR(TimeOf("consent_dialog", "screen", "main") - start, 0.5, 2.0 / 60 + 1e-6);
    EXPECT_TRUE(IsActive("ConsentMain"));
    StepSeconds(10.0f);  // no time limit
    EXPECT_FALSE(AnalyticsManager::isInitialized());
    EXPECT_FALSE(AdsStarted());
    EXPECT_TRUE(Events("start_step").empty());
    EXPECT_TRUE(Events("analytics_event").empty());
    EXPECT_EQ(engine().activeScene().name, "Start");
}

TEST_F(StartSceneTest, AStoredChoiceStartsAnalyticsThenAdsThenLoadsTheGame) {
    for (bool accept : {true, false}) {
        ConsentManager::SetAdvertisementConsent(accept);
        LoadStart();
        StepSeconds(3.0f);
        EXPECT_TRUE(Events("consent_dialog").empty());
        double start = Events("scene_loaded").front()["t"].get<double>();
        EXPECT_NEAR(TimeOf("start_step", "step", "analytics") - start, 0.2, 1.0 / 60 + 1e-6);
        EXPECT_NEAR(TimeOf("start_step", "step", "ads") - start, 1.2, 2.0 / 60 + 1e-6);
        EXPECT_NEAR(TimeOf("start_step", "step", "load_game") - start, 1.7, 3.0 / 60 + 1e-6);
        EXPECT_TRUE(AnalyticsManager::isInitialized());
        EXPECT_TRUE(AdsStarted());
        EXPECT_GT(TimeOf("scene_loaded", "name", "Game"), TimeOf("start_step", "step", "load_game"));
        EXPECT_EQ(engine().activeScene().name, "Game");
        // Analytics became ready and reported the stored choice once.
        EXPECT_GE(TimeOf("analytics_event", "name", accept ? "cpa_1" : "cpa_0"), 0.0) << accept;
        events.clear();
        DorvPlatform::ResetForTests();
        EndServices();
        ComposeServices(TestServiceSettings(engine::Application::persistentDataPath()));
    }
}

TEST_F(StartSceneTest, TheSequenceRunsFromTheChoiceMadeInTheDialog) {
    LoadStart();
    StepSeconds(2.0f);
    ASSERT_NE(Dialog(), nullptr);
    Dialog()->SetConsentNo();
    Step();
    ASSERT_NE(Dialog(), nullptr) << "it closes once the choice is on the disk";
    Step();
    EXPECT_EQ(Dialog(), nullptr);
    double chosen = engine::Time::time;  // the frame it closed in
    EXPECT_EQ(ConsentManager::GetAdvertisementConsent(), DorvPlatform::ConsentStatus::Deny);
    StepSeconds(2.5f);
    EXPECT_NEAR(TimeOf("start_step", "step", "analytics") - chosen, 0.2, 2.0 / 60 + 1e-6);
    EXPECT_NEAR(TimeOf("start_step", "step", "ads") - chosen, 1.2, 3.0 / 60 + 1e-6);
    EXPECT_NEAR(TimeOf("start_step", "step", "load_game") - chosen, 1.7, 4.0 / 60 + 1e-6);
    EXPECT_EQ(engine().activeScene().name, "Game");
    EXPECT_EQ(Events("start_step").size(), 3u);
}

}  // namespace
