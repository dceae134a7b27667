#include "game/flow/GameManager.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/StateHash.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "game/data/GameData.h"
#include "game/data/PlaySession.h"
#include "game/data/SceneName.h"
#include "game/flow/ResumeBeat.h"
#include "game/shop/RewardedDiamonds.h"
#include "game/level/Player.h"
#include "game/level/PlusNumber.h"
#include "game/level/RotateLevel.h"
#include "game/shop/DiamondTally.h"
#include "game/shop/PlayerHat.h"
#include "game/shop/PlayerOutFit.h"
#include "platform/ads/AdsManager.h"
#include "platform/services/AnalyticsManager.h"
#include "platform/services/AppReviewManager.h"
#include "platform/services/Haptics.h"
#include "platform/services/NativeAndroidAPI.h"

using DorvPlatform::AdsManager;

namespace {
// Multiplied in at each new best bounce, so a streak climbs from 1.0 to 1.05, then 1.1025, until
// an ordinary landing resets it.
constexpr float kJumpPitchStep = 1.05f;
// Where the floating plus effect appears, beside the body.
constexpr glm::vec3 kPlusEffectOffset{0.7f, 0.0f, 0.0f};
}  // namespace

void GameManager::Awake() {
    // The body's landings and the record's diamonds come to the controller as signals. The body
    // goes with the scene, as this part does; the record stays, so its listener goes at OnDestroy.
    if (auto* body = player->GetComponent<Player>()) {
        body->landed.Add(WhileAlive([this](const Landing& landing) {
            Jumped(landing.bodyPosition, landing.platformIndex, landing.platformPosition_Y, landing.platformRotation_Y);
        }));
        body->landedAboveStart.Add(WhileAlive([this] { HideTitle(); }));
    }
    coinsChangedId = GameData::CoinsChanged().Add([this](int before, int count) { ShowDiamonds(before, count); });
    int level = GameData::GetLevel();
    leftText->SetText(std::to_string(level));
    rightText->SetText(std::to_string(static_cast<long long>(level) + 1));  // any saved level, even the largest
}

void GameManager::OnDestroy() { GameData::CoinsChanged().Remove(coinsChangedId); }

void GameManager::Start() {
    AdsManager::Instance().Initialize();
    AddCoins(0);
    tapToRestart->SetActive(false);
    tapToContinue->SetActive(false);
    secondChance->SetActive(false);
    rateUsPanel->SetActive(false);
    waitingForTapToLoadLevel = false;
    rewardedCoinsOffered = PlaySession::IsRewardedAdCoinsReady();
    rewarededAdCoinsButton->SetActive(rewardedCoinsOffered);
    if (PlaySession::GetHideTitleOnStart()) {
        title->SetActive(false);
        privacyButton->SetActive(false);
    }
    StartCoroutine(ShowInterstitialAd());
}

void GameManager::Update() {
    if (!attempt.gameOver) {
        float bodyHeight = player->transform().position().y;
        if (bodyHeight > finishLine->transform().position().y) EndAttempt(true);
        // Made in the same frame as the success test, on the same height.
        if (attempt.HasFallen(bodyHeight)) EndAttempt(false);
    } else if (countingSecondChance) {
        timeSecondChance -= engine::Time::deltaTime;
        secondChanceTimerImage->fillAmount = timeSecondChance / waitTimeSecondChance;
        if (timeSecondChance < 0.0f) StopSecondChanceTimer();
    } else if (waitingForTapToLoadLevel && engine::Time::time - tapPromptShownAt >= tapSettleSeconds - 1e-4 &&
               engine::Input::GetMouseButtonDown(0) && !engine::EventSystem::IsPointerOverGameObject()) {
        engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
    }

    // The overlay only ever darkens toward the progress target.
    engine::Color overlay = backgroundOverlay->color;
    if (overlay.a < backgroundAlpha) {
        backgroundOverlay->color = {overlay.r, overlay.g, overlay.b,
                                    overlay.a + backgroundAlphaSpeed * engine::Time::deltaTime};
    }
}

void GameManager::EndAttempt(bool success) {
    attempt.gameOver = true;
    // The attempt is over: a drag under the card or the finish turns nothing (a second chance
    // gives the input back when play goes on).
    levelHolder->GetComponent<RotateLevel>()->DisableInput();
    if (success) {
        Invoke(&GameManager::DisablePlayer, 1.5f);
    } else {
        DisablePlayer();
    }
    GameOver(success);
}

void GameManager::Jumped(glm::vec3 playerPos, int platformIndex, float platformPosition_Y, float platformRotation_Y) {
    bool newBest = attempt.IsNewBest(playerPos.y);
    engine::Trace::Emit("landing", {{"platformIndex", platformIndex}, {"y", playerPos.y}, {"newBest", newBest}});
    if (!newBest) {
        jumpAudio->pitch = 1.0f;
        jumpAudio->Play();
        return;
    }
    jumpAudio->pitch = jumpAudio->pitch * kJumpPitchStep;
    jumpAudio->Play();
    DorvPlatform::Haptics::Vibrate("new_best");
    attempt.KeepBest(Landing{playerPos, platformIndex, platformPosition_Y, platformRotation_Y});
    UpdateProgress();
    // The copy keeps the template's own rotation and sits at the top of the scene.
    engine::GameObject* plus = engine::Instantiate(*plusEffect);
    plus->transform().SetPosition(playerPos + kPlusEffectOffset);
    if (auto* number = plus->GetComponent<PlusNumber>()) number->Count(attempt.lastPlatformIndex, gameObject());
}

void GameManager::UpdateProgress() {
    float progress = static_cast<float>(attempt.lastPlatformIndex) / static_cast<float>(attempt.totalHeight);
    backgroundAlpha = 0.7f * progress;
    progressBar->fillAmount = progress;
    backgroundParticles->emissionRateOverTime = 4.0f * progress;
}

// The counter follows the record (ShowDiamonds).
void GameManager::AddCoins(int count) { GameData::AddCoins(count); }

void GameManager::ShowDiamonds(int before, int count) {
    if (count > 1) {
        ShowDiamondsRolledFrom(before);  // diamonds in one go roll up
    } else {
        diamondCount->SetText(std::to_string(GameData::GetCoins()));
    }
}

void GameManager::HideTitle() {
    if (titleHidden) return;
    titleHidden = true;
    PlaySession::HideTitleOnStart();
    if (title->activeInHierarchy()) {
        if (auto* animator = title->GetComponent<engine::Animator>()) animator->SetTrigger("Hide");
    }
    progressIndicator->SetActive(true);
    rewarededAdCoinsButton->SetActive(false);  // an ad offer has no place under a steering thumb
    startButtons->SetActive(false);
    privacyButton->SetActive(false);
    holdToRotate->SetActive(false);
}

void GameManager::GameOver(bool success) {
    engine::Trace::Emit("level_end", {{"success", success}, {"level", GameData::GetLevel()}});
    engine::StateHashTrace::Emit("level_end");
    PlaySession::KeepBestHeight(attempt.lastHeight);
    if (success) {
        attempt.levelComplete = true;
        progressIndicator->SetActive(false);
        confetti->Play();
        rightCircle->color = leftCircle->color;
        rightBackground->SetActive(true);
        levelDoneText->SetTrigger("Show");
        victory->Play();
        StartCoroutine(LevelCompletedSaveDataAsync());
        return;
    }
    DorvPlatform::Haptics::Vibrate("failure");
    if (!StartSecondChanceTimer()) ShowGameOverButtons();
}

void GameManager::DisablePlayer() { player->SetActive(false); }

engine::Routine GameManager::LevelCompletedSaveDataAsync() {
    co_await engine::WaitForSeconds(0.2f);
    int saved = GameData::GetLevel();
    int level = saved < std::numeric_limits<int>::max() ? saved + 1 : saved;  // the largest level stays
    // Nothing below tells of the level before its save is on the disk, so a kill at any moment
    // after it never loses what was shown; frames go on meanwhile. A failed save is reported when it
    // lands; the attempt must still reach its tap-to-continue prompt.
    const double savedAt = engine::Time::time;
    engine::Pending save;
    try {
        save = GameData::SetLevel(level);
    } catch (const std::exception& error) {
        engine::Debug::LogException(error);
    }
    co_await save;
    DorvPlatform::AnalyticsManager::LogEvent_LevelComplete(GameData::GetLevel());
    // Before the counter below rises, so the review rules see the levels completed before this one.
    DorvPlatform::AppReviewManager::RequestReviewDialog();
    PlaySession::LevelCompleted();
    // The card comes 1.8 s after the save was asked for, or at once when the disk took longer.
    const double waited = engine::Time::time - savedAt;
    if (waited < 1.8) co_await engine::WaitForSeconds(static_cast<float>(1.8 - waited));
    tapToContinue->SetActive(true);
    ShowTapPrompt();
}

void GameManager::ShowTapPrompt() {
    rewarededAdCoinsButton->SetActive(rewardedCoinsOffered);
    waitingForTapToLoadLevel = true;
    tapPromptShownAt = engine::Time::time;
}

void GameManager::ShowGameOverButtons() {
    CloseSecondChanceCard();
    PlaySession::LevelFailed();
    progressIndicator->SetActive(false);
    tapToRestart->SetActive(true);
    holdToRotate->SetActive(false);
    ShowTapPrompt();
}

// Second chance -------------------------------------------------------------------------------

bool GameManager::StartSecondChanceTimer() {
    if (attempt.lastPlatformIndex < 5) return false;
    if (wasSecondChance) return false;
    if (GameData::GetLevel() < 3) return false;
    if (!AdsManager::Instance().IsRewardedAdReady()) return false;
    wasSecondChance = true;
    timeSecondChance = waitTimeSecondChance;
    secondChance->SetActive(true);
    countingSecondChance = true;
    return true;
}

void GameManager::CloseSecondChanceCard() {
    if (secondChance->activeSelf()) secondChance->SetActive(false);
}

// Shared by the countdown running out and by declining, so both end in the same restart prompt and
// count one failure.
void GameManager::StopSecondChanceTimer() {
    secondChance->SetActive(false);
    countingSecondChance = false;
    ShowGameOverButtons();
}

void GameManager::SecondChanceDeclined() {
    // A press after the countdown has ended is ignored; otherwise the failure would be counted
    // twice.
    if (countingSecondChance) StopSecondChanceTimer();
}

void GameManager::SecondChanceButtonClicked() {
    // The card stays, with its waiting sign, until the outcome: after an ad closed before its
    // reward the controller still waits up to a second for it, and a bare tower would look dead.
    secondChanceChoice->SetActive(false);
    secondChanceWaiting->SetActive(true);
    countingSecondChance = false;
    // The outcome comes frames later; a scene loaded meanwhile has taken this controller with it.
    AdsManager::Instance().ShowRewardedAd(
        WhileAlive([this](bool userEarnedReward) { OnRewardedAdSecondChanceCompleteMethod(userEarnedReward); }));
}

void GameManager::OnRewardedAdSecondChanceCompleteMethod(bool userEarnedReward) {
    engine::Debug::Log(std::string("OnRewardedAdSecondChanceCompleteMethod ") + (userEarnedReward ? "True" : "False"));
    if (userEarnedReward) {
        StartCoroutine(SecondChance());
    } else {
        StartCoroutine(NoSecondChance());
    }
}

engine::Routine GameManager::SecondChance() {
    engine::Debug::Log("SecondChance");
    CloseSecondChanceCard();
    attempt.gameOver = false;
    auto* rotateLevel = levelHolder->GetComponent<RotateLevel>();
    rotateLevel->DisableInput();
    // Turn the level so the platform of the last new best bounce lies under the body again.
    glm::vec3 euler = levelHolder->transform().eulerAngles();
    levelHolder->transform().SetEulerAngles({euler.x, 180.0f - attempt.lastPlatformRotation_Y, euler.z});
    glm::vec3 bodyPosition = player->transform().position();
    player->transform().SetPosition({bodyPosition.x, attempt.lastPlatformPosition_Y + 1.0f, bodyPosition.z});
    co_await engine::WaitForSeconds(0.1f);
    auto* body = player->GetComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    player->SetActive(true);
    // The egg is back over its platform: a short count before it drops, so the player is ready.
    if (resumeBeat) resumeBeat->Begin();
    co_await engine::WaitForSeconds(0.15f);
    body->SetKinematic(false);
    rotateLevel->EnableInput();
}

engine::Routine GameManager::NoSecondChance() {
    engine::Debug::Log("NoSecondChance");
    co_await engine::WaitForSeconds(0.1f);
    attempt.gameOver = true;
    ShowGameOverButtons();
}

// Rewarded diamonds ---------------------------------------------------------------------------

void GameManager::ShowRewardedAdForCoins() {
    rewardedCoinsOffered = false;
    rewarededAdCoinsButton->SetActive(false);
    PlaySession::UpdateLastRewardedAdCoinsTime();
    // Not through WhileAlive: the reward may come after a tap has loaded the scene again.
    AdsManager::Instance().ShowRewardedAd(&RewardedDiamonds::OnRewardedAdComplete);
}

void GameManager::ShowDiamondsRolledFrom(int before) {
    diamondCount->SetText(std::to_string(GameData::GetCoins()));
    if (auto* tally = diamondCount->GetComponent<DiamondTally>()) tally->Roll(before);
}

// The review dialog or the interstitial, shortly after every load of the scene.
engine::Routine GameManager::ShowInterstitialAd() {
    co_await engine::WaitForSeconds(0.3f);
    if (DorvPlatform::AppReviewManager::IsReviewDialogReady() && PlaySession::GetLevelsFailedSessionCount() == 0) {
        DorvPlatform::AppReviewManager::ShowReviewDialog();
    } else {
        AdsManager::Instance().ShowInterstitialAd();
    }
}

// Menu ----------------------------------------------------------------------------------------

void GameManager::OpenPlayerShopScene() { engine::SceneManager::LoadScene(SceneName::PlayerShop); }

void GameManager::OpenLeaderboard() {
    char height[32];
    std::snprintf(height, sizeof height, "%.1f m", static_cast<double>(PlaySession::BestHeight()));
    // The player's own records: the level reached (the HUD's left circle; levels count from 0,
    // so it is also the number completed), the best height of any attempt, the hats owned out of
    // the catalogue (the free one counted), and the diamonds at hand.
    int owned = 0, hats = 0;
    if (auto* outfit = player->GetComponent<PlayerOutFit>()) {
        for (const engine::Template* hat : outfit->playerHats) {
            hats += 1;
            if (PlayerHat::Of(*hat).IsUnlocked()) owned += 1;
        }
    }
    recordsText->SetText("Best level " + std::to_string(GameData::GetLevel()) + "\nBest height " + height +
                         "\nHats owned " + std::to_string(owned) + " of " + std::to_string(hats) + "\nDiamonds " +
                         std::to_string(GameData::GetCoins()));
    recordsPanel->SetActive(true);
}

void GameManager::CloseLeaderboard() { recordsPanel->SetActive(false); }

void GameManager::RateUsPanel_Close() {
    rateUsPanel->SetActive(false);
    GameData::SetRateUsLastLevel(GameData::GetLevel());
}

void GameManager::RateUsPanel_Rate() {
    DorvPlatform::Android::NativeAndroidAPI::OpenGooglePlay_App(engine::Application::identifier());
    GameData::SetRateUsRated();
    // Closing also stores the level, so rating leaves both marks in the record.
    RateUsPanel_Close();
}

void GameManager::ShowConsentDialog() {
    // Without a template the control does nothing.
    if (consentDialogPrefab) engine::Instantiate(*consentDialogPrefab);
}
