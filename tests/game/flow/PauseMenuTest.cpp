// The Game scene paused: under a full-screen ad, by the pause control or a lost focus; the
// pause card's controls; the back key on the card, under the consent dialog and in play; and the
// vibration pulses of the big moments with their switch.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Pause.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/PauseMenu.h"
#include "platform/ads/AdmobController.h"
#include "platform/services/ConsentDialog.h"
#include "platform/services/ConsentManager.h"
#include "platform/services/Haptics.h"
#include "tests/game/scenes/GameSceneTest.h"

namespace {

class PauseMenuTest : public gametest::GameSceneTest {
protected:
    // The Game scene with its ads loaded, the title gone: play is on.
    void Play() {
        SetSavedLevel(3);
        LoadGame();
        StepSeconds(1.2f);
        gm = Find<GameManager>();
        gm->HideTitle();
        Step();
    }
    void Press(const std::string& name) {
        for (auto& object : engine().activeScene().objects()) {
            if (object->name == name && object->activeInHierarchy()) {
                Tap(engine::ScreenRectOf(*object).center());
                return;
            }
        }
        ADD_FAILURE() << "no active " << name;
    }
    void Back() {
        engine::Input::InjectBack();
        Step();
    }
    float BodyY() { return Object("Player")->transform().position().y; }
    // Whether the body moves over half a second of frames.
    bool BodyMoves() {
        float y = BodyY();
        size_t landings = Events("landing").size();
        StepSeconds(0.5f);
        return BodyY() != y || Events("landing").size() != landings;
    }

    GameManager* gm = nullptr;
};

TEST_F(PauseMenuTest, AFullScreenAdPausesTheGameUntilItCloses) {
    for (const char* kind : {"interstitial", "rewarded"}) {
        SCOPED_TRACE(kind);
        Play();
        auto& controller = *DorvPlatform::AdsManager::Instance().controller();
        if (std::string(kind) == "interstitial") controller.ShowInterstitialAd();
        else controller.ShowRewardedAd([](bool) {});
        double gameTime = engine::Time::time;
        EXPECT_FALSE(BodyMoves());  // the ad closes 2 s after it opens
        EXPECT_FALSE(BodyMoves());
        EXPECT_DOUBLE_EQ(engine::Time::time, gameTime);
        StepSeconds(1.2f);
        EXPECT_FALSE(engine::Pause::paused());
        EXPECT_TRUE(BodyMoves());
        auto pauses = Events("game_pause");
        ASSERT_GE(pauses.size(), 2u);
        EXPECT_EQ(pauses[pauses.size() - 2]["by"], engine::Trace::Fields::array({"full_screen_ad"}));
        EXPECT_EQ(pauses.back()["paused"], false);
    }
}

TEST_F(PauseMenuTest, ThePauseControlAndALostFocusOpenTheCardAndResumeGoesOn) {
    LoadGame();
    Step();
    EXPECT_FALSE(IsActive("PauseButton")) << "not on the title screen";
    engine::Application::SetFocused(false);
    Step();
    EXPECT_FALSE(IsActive("PauseCard")) << "a lost focus on the title screen pauses nothing";
    engine::Application::SetFocused(true);

    Play();
    EXPECT_TRUE(IsActive("PauseButton"));
    Press("PauseButton");
    EXPECT_TRUE(IsActive("PauseCard"));
    EXPECT_FALSE(IsActive("PauseButton"));
    EXPECT_FALSE(BodyMoves());
    Press("ResumeButton");
    EXPECT_FALSE(IsActive("PauseCard"));
    EXPECT_TRUE(BodyMoves());

    engine::Application::SetFocused(false);
    Step();
    EXPECT_TRUE(IsActive("PauseCard"));
    engine::Application::SetFocused(true);
    StepSeconds(0.5f);
    EXPECT_TRUE(IsActive("PauseCard")) << "the card waits for the player";
    Back();
    EXPECT_FALSE(IsActive("PauseCard"));
    EXPECT_FALSE(engine::Application::TakeQuit()) << "the back key on the card resumes";
    EXPECT_TRUE(BodyMoves());

    gm->EndAttempt(false);
    Step();
    EXPECT_FALSE(IsActive("PauseButton")) << "not after the attempt";
}

TEST_F(PauseMenuTest, TheCardsSwitchesAndPrivacyWorkOverThePausedGame) {
    Play();
    Press("PauseButton");
    bool muted = engine::AudioSource::muted();
    Press("PauseSoundButton");
    EXPECT_NE(engine::AudioSource::muted(), muted);
    EXPECT_TRUE(DorvPlatform::Haptics::IsEnabled());
    Press("VibrationButton");
    EXPECT_FALSE(DorvPlatform::Haptics::IsEnabled());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(DorvPlatform::Haptics::k_hapticsOff), 1);
    EXPECT_EQ(Find<PauseMenu>()->vibrationLabel->text(), "VIBRATION OFF");
    Press("PausePrivacyButton");
    ASSERT_NE(Find<DorvPlatform::ConsentDialog>(), nullptr);
    EXPECT_TRUE(engine::Pause::paused());
    Press("ConsentPartnersButton");
    EXPECT_TRUE(IsActive("PartnerList"));
    EXPECT_TRUE(IsActive("PauseCard"));
    LoadGame();  // loaded while paused: the pause goes with the scene; the card shows the stored switch
    EXPECT_FALSE(engine::Pause::paused());
    EXPECT_EQ(Find<PauseMenu>()->vibrationLabel->text(), "VIBRATION OFF");
}

// The back key: a consent sub-screen goes back to the question, the question keeps it (a choice
// is needed), and in the Game scene without a dialog it asks the application to quit.
TEST_F(PauseMenuTest, TheBackKeyUnderTheConsentDialogAndInTheGame) {
    Play();
    gm->ShowConsentDialog();
    Step();
    auto* dialog = Find<DorvPlatform::ConsentDialog>();
    ASSERT_NE(dialog, nullptr);
    for (auto show : {&DorvPlatform::ConsentDialog::ShowPertnerList, &DorvPlatform::ConsentDialog::ShowConsentYes,
                      &DorvPlatform::ConsentDialog::ShowConsentNo}) {
        (dialog->*show)();
        Back();
        EXPECT_TRUE(IsActive("ConsentMain"));
        EXPECT_EQ(Events("consent_dialog").back()["screen"], "main");
    }
    size_t screens = Events("consent_dialog").size();
    Back();
    EXPECT_EQ(Find<DorvPlatform::ConsentDialog>(), dialog);
    EXPECT_TRUE(IsActive("ConsentMain"));
    EXPECT_EQ(Events("consent_dialog").size(), screens);
    EXPECT_FALSE(engine::Application::TakeQuit());

    dialog->SetConsentNo();
    Step(3);  // closed once the choice is on the disk
    gm->OpenLeaderboard();
    Back();
    EXPECT_FALSE(IsActive("LeaderboardPanel"));
    EXPECT_FALSE(engine::Application::TakeQuit());
    Back();
    EXPECT_TRUE(engine::Application::TakeQuit());
}

TEST_F(PauseMenuTest, ANewBestAFailureAndTheSwitchDecideThePulses) {
    Play();
    Object("Player")->GetComponent<engine::Rigidbody>()->SetKinematic(true);  // no landings of its own
    size_t seen = Events("vibrate").size();
    auto pulses = [&] {
        auto all = Events("vibrate");
        return std::vector<engine::Trace::Fields>(all.begin() + static_cast<long>(seen), all.end());
    };
    gm->totalHeight = 30;
    gm->Jumped({0.0f, 30.0f, -1.45f}, 2, 29.5f, 0.0f);
    gm->Jumped({0.0f, 30.05f, -1.45f}, 2, 29.5f, 0.0f);  // not a new best
    ASSERT_EQ(pulses().size(), 1u);
    EXPECT_EQ(pulses()[0]["what"], "new_best");
    EXPECT_EQ(pulses()[0]["ms"], DorvPlatform::Haptics::ShortPulseMilliseconds);
    gm->EndAttempt(false);
    ASSERT_EQ(pulses().size(), 2u);
    EXPECT_EQ(pulses()[1]["what"], "failure");

    DorvPlatform::Haptics::SetEnabled(false);
    engine::PlayerPrefs::Reload();  // the switch is stored at once: a restart keeps it
    LoadGame();
    Find<GameManager>()->EndAttempt(false);
    EXPECT_EQ(pulses().size(), 2u) << "switched off";
    DorvPlatform::Haptics::SetEnabled(true);
    LoadGame();
    Find<GameManager>()->EndAttempt(false);
    EXPECT_EQ(pulses().size(), 3u) << "switched on again";
    DorvPlatform::Haptics::SetDeviceVibrates(false);  // a device without a vibrator
    LoadGame();
    Find<GameManager>()->EndAttempt(false);
    EXPECT_EQ(pulses().size(), 3u);
}

}  // namespace
