// The Game scene paused: under a full-screen ad, by the pause control or a lost focus; the
// pause card's controls; the back key on the card, under the consent dialog and in play; and the
// vibration pulses of the big moments with their switch.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/Pause.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/PauseMenu.h"
#include "game/flow/SoundToggle.h"
#include "game/flow/ResumeBeat.h"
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
        // Closed: a short count, the game still held, then play goes on.
        EXPECT_TRUE(IsActive("ResumeCount"));
        EXPECT_FALSE(BodyMoves());
        StepSeconds(ResumeBeat::kSeconds - 0.5f);
        EXPECT_FALSE(IsActive("ResumeCount"));
        EXPECT_FALSE(engine::Pause::paused());
        EXPECT_TRUE(BodyMoves());
        auto pauses = Events("game_pause");
        ASSERT_GE(pauses.size(), 2u);
        EXPECT_EQ(pauses[pauses.size() - 2]["by"], engine::Trace::Fields::array({"full_screen_ad"}));
        EXPECT_EQ(pauses.back()["paused"], false) << "one pause from the ad's opening to the count's end";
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
    EXPECT_EQ(Object("ResumeCountText")->GetComponent<engine::Text>()->text(), "3") << "a beat before play goes on";
    StepSeconds(0.35f);
    EXPECT_EQ(Object("ResumeCountText")->GetComponent<engine::Text>()->text(), "2");
    EXPECT_FALSE(BodyMoves());
    StepSeconds(0.1f);
    EXPECT_FALSE(IsActive("ResumeCount"));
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
    StepSeconds(ResumeBeat::kSeconds);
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

// The back key as a phone's: during play it opens the pause card (back again resumes), on the
// second-chance card it declines, on the records panel it closes it; on the title and on the
// end-of-attempt cards it asks the application to quit.
// The card's switches never hold their frame for the disk: the frame that flips one only asks for
// the write, which is on the disk two frames later.
TEST_F(PauseMenuTest, TheSwitchesAreWrittenOffTheFrameAndOnTheDiskTwoFramesLater) {
    const std::pair<const char*, std::function<void()>> flips[] = {
        {"sound", [this] { engine().FindObjectsOfType<SoundToggle>(true).at(0)->Toggle(); }},
        {"vibration", [] { DorvPlatform::Haptics::SetEnabled(!DorvPlatform::Haptics::IsEnabled()); }},
    };
    LoadGame();
    for (const auto& [name, flip] : flips) {
        SCOPED_TRACE(name);
        Step(3);
        ASSERT_FALSE(engine::PlayerPrefs::HasUnsavedChanges());
        flip();
        EXPECT_TRUE(engine::PlayerPrefs::HasUnsavedChanges()) << "the frame did not wait for the write";
        Step(2);
        EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges());
    }
}

TEST_F(PauseMenuTest, TheBackKeyPausesPlayAndLeavesFromTheTitleAndTheEndCards) {
    LoadGame();
    Step();
    Back();
    EXPECT_TRUE(engine::Application::TakeQuit()) << "on the title";

    Play();
    Back();
    EXPECT_TRUE(IsActive("PauseCard")) << "during play";
    EXPECT_TRUE(Find<PauseMenu>()->isPaused());
    EXPECT_FALSE(engine::Application::TakeQuit());
    Back();
    EXPECT_FALSE(IsActive("PauseCard"));
    EXPECT_FALSE(Find<PauseMenu>()->isPaused());
    EXPECT_FALSE(engine::Application::TakeQuit());

    gm->SetTotalHeight(30);
    gm->Jumped({0.0f, 18.0f, -1.45f}, 6, 17.5f, 40.0f);  // far enough up for a second chance
    gm->EndAttempt(false);
    Step();
    ASSERT_TRUE(IsActive("SecondChance"));
    Back();
    EXPECT_FALSE(IsActive("SecondChance")) << "back answers the offer as No thanks does";
    EXPECT_TRUE(IsActive("TapToRestart"));
    EXPECT_FALSE(engine::Application::TakeQuit());
    Back();
    EXPECT_TRUE(engine::Application::TakeQuit()) << "on the failure card";

    for (bool prompt : {false, true}) {
        LoadGame();
        gm = Find<GameManager>();
        gm->HideTitle();
        gm->EndAttempt(true);
        StepSeconds(0.5f);
        for (int i = 0; prompt && i < 600 && !IsActive("TapToContinue"); ++i) Step();  // an interstitial may come first
        EXPECT_EQ(IsActive("TapToContinue"), prompt);
        Back();
        EXPECT_FALSE(IsActive("PauseCard"));
        EXPECT_TRUE(engine::Application::TakeQuit()) << "on the complete card, prompt " << prompt;
    }

    LoadGame();
    Find<GameManager>()->OpenLeaderboard();
    Back();
    EXPECT_FALSE(IsActive("RecordsPanel"));
    EXPECT_FALSE(engine::Application::TakeQuit());
    Back();
    EXPECT_TRUE(engine::Application::TakeQuit());
}

// The consent dialog keeps the back key: while a choice is due it goes from the partner list to
// the question and no further; once a choice is stored, back and the close control leave the
// dialog (opened from the pause card) with that choice, and the card is still there.
TEST_F(PauseMenuTest, TheConsentDialogIsLeftWithBackOrItsCloseOnceAChoiceIsStored) {
    Play();
    Object("Player")->GetComponent<engine::Rigidbody>()->SetKinematic(true);  // play goes on as long as needed
    gm->ShowConsentDialog();
    Step();
    auto* dialog = Find<DorvPlatform::ConsentDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsActive("ConsentMain"));
    dialog->ShowPertnerList();
    Back();
    EXPECT_TRUE(IsActive("ConsentMain"));
    Back();
    Step();
    EXPECT_EQ(Find<DorvPlatform::ConsentDialog>(), dialog) << "a choice is due";
    EXPECT_FALSE(engine::Application::TakeQuit());
    EXPECT_FALSE(engine::Pause::paused()) << "the back went to the dialog, not to the game";
    dialog->SetConsentNo();
    Step();

    for (bool byBack : {true, false}) {
        SCOPED_TRACE(byBack ? "back" : "close control");
        Press("PauseButton");
        ASSERT_TRUE(IsActive("PauseCard"));
        Press("PausePrivacyButton");
        ASSERT_NE(Find<DorvPlatform::ConsentDialog>(), nullptr);
        EXPECT_TRUE(IsActive("ConsentNo"));
        size_t choices = Events("consent").size();
        if (byBack) Back();
        else Press("ConsentCloseButton");
        Step();
        EXPECT_EQ(Find<DorvPlatform::ConsentDialog>(), nullptr);
        EXPECT_EQ(DorvPlatform::ConsentManager::GetAdvertisementConsent(), DorvPlatform::ConsentStatus::Deny);
        EXPECT_EQ(Events("consent").size(), choices) << "no new choice";
        EXPECT_EQ(Events("consent_dialog_left").back()["screen"], "no");
        EXPECT_TRUE(IsActive("PauseCard"));
        EXPECT_FALSE(engine::Application::TakeQuit());
        Back();
        EXPECT_FALSE(IsActive("PauseCard"));
        Step();  // the pause control comes back
    }

    // Left once: the dialog goes at the end of the frame, and nothing on it counts meanwhile.
    Press("PauseButton");
    Press("PausePrivacyButton");
    auto* again = Find<DorvPlatform::ConsentDialog>();
    ASSERT_NE(again, nullptr);
    size_t left = Events("consent_dialog_left").size();
    again->CloseKeepingChoice();
    again->CloseKeepingChoice();
    again->SetConsentYes();
    Step();
    EXPECT_EQ(Events("consent_dialog_left").size(), left + 1);
    EXPECT_EQ(DorvPlatform::ConsentManager::GetAdvertisementConsent(), DorvPlatform::ConsentStatus::Deny);
}

TEST_F(PauseMenuTest, ANewBestAFailureAndTheSwitchDecideThePulses) {
    Play();
    Object("Player")->GetComponent<engine::Rigidbody>()->SetKinematic(true);  // no landings of its own
    size_t seen = Events("vibrate").size();
    auto pulses = [&] {
        auto all = Events("vibrate");
        return std::vector<engine::Trace::Fields>(all.begin() + static_cast<long>(seen), all.end());
    };
    gm->SetTotalHeight(30);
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
