#pragma once
// The Game scene's controller: one level attempt from the title to the tap that loads the
// scene again. It shows the level numbers and diamonds, tracks the body against the finish line
// and its last new best bounce, turns progress into the bar, the overlay and the background
// particles, and ends the attempt in success (save, report, tap to continue) or failure
// (second chance when one can be offered, else tap to restart).
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/level/Attempt.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class Image;
class ParticleSystem;
class Template;
class Text;
}  // namespace engine

class ResumeBeat;

class GameManager : public engine::Component {
public:
    // Scene settings (set by the scene data, read only here).
    engine::GameObject* title = nullptr;  // carries an animator with the trigger "Hide"
    engine::Text* diamondCount = nullptr;
    engine::GameObject* finishLine = nullptr;
    engine::GameObject* player = nullptr;
    engine::GameObject* progressIndicator = nullptr;
    engine::GameObject* startButtons = nullptr;
    engine::GameObject* privacyButton = nullptr;
    engine::GameObject* holdToRotate = nullptr;
    engine::Image* progressBar = nullptr;
    engine::Image* backgroundOverlay = nullptr;
    engine::ParticleSystem* backgroundParticles = nullptr;
    float backgroundAlphaSpeed = 0.2f;
    engine::ParticleSystem* confetti = nullptr;
    engine::Image* leftCircle = nullptr;
    engine::Image* rightCircle = nullptr;
    engine::Text* leftText = nullptr;
    engine::Text* rightText = nullptr;
    engine::GameObject* rightBackground = nullptr;
    const engine::Template* plusEffect = nullptr;
    engine::Animator* levelDoneText = nullptr;  // trigger "Show"
    engine::AudioSource* jumpAudio = nullptr;
    engine::AudioSource* victory = nullptr;
    engine::GameObject* tapToRestart = nullptr;
    engine::GameObject* tapToContinue = nullptr;
    engine::GameObject* levelHolder = nullptr;  // carries the RotateLevel part
    float waitTimeSecondChance = 5.0f;
    // The tap prompts take a press only once they have been up this long: a tap aimed at the
    // card before them (a late "No thanks") does not load the scene.
    float tapSettleSeconds = 0.0f;
    engine::GameObject* secondChance = nullptr;
    engine::Image* secondChanceTimerImage = nullptr;
    engine::GameObject* secondChanceChoice = nullptr;   // the offer's notice, ring and controls
    engine::GameObject* secondChanceWaiting = nullptr;  // the sign shown while the ad's reward is awaited
    engine::GameObject* rewarededAdCoinsButton = nullptr;
    engine::GameObject* rateUsPanel = nullptr;
    const engine::Template* consentDialogPrefab = nullptr;  // none until the consent dialog exists
    ResumeBeat* resumeBeat = nullptr;  // the short count before play goes on after a second chance
    engine::GameObject* recordsPanel = nullptr;  // the player's own records, opened by the records control
    engine::Text* recordsText = nullptr;

private:
    Attempt attempt;  // the last new best bounce, and how the attempt ended
    float backgroundAlpha = 0.0f;

    bool countingSecondChance = false;
    bool wasSecondChance = false;
    float timeSecondChance = 0.0f;
    bool waitingForTapToLoadLevel = false;
    double tapPromptShownAt = 0.0;  // game time at which the tap prompt showed
    bool titleHidden = false;
    // The diamonds offer was made at the scene's start and not taken: it shows whenever the egg
    // is not in play.
    bool rewardedCoinsOffered = false;

public:
    // Listens to the body's landings and the record's diamonds; shows the saved level numbers
    // (before the first frame).
    void Awake() override;
    void OnDestroy() override;
    // Starts the attempt: ads, diamonds, prompts hidden, the title as the last attempt left it.
    void Start() override;
    // The play tests, or the second-chance countdown, or the tap that loads the scene again;
    // then the background fade.
    void Update() override;

    // Ends the attempt as the play tests do: success (the body goes 1.5 seconds later) or failure
    // (the body goes now; a second chance may be offered). Also the end_attempt script command.
    void EndAttempt(bool success);
    // A landing from above on a platform (from the player body).
    void Jumped(glm::vec3 playerPos, int platformIndex, float platformPosition_Y, float platformRotation_Y);
    // Adds diamonds to the saved record, which the counter follows (the file is written later).
    void AddCoins(int count);
    // The counter shows the record's diamonds, rolling up from the count shown before.
    void ShowDiamondsRolledFrom(int before);
    // The first landing above height 1: the title goes and the progress display comes.
    void HideTitle();

    // Second chance and rewarded diamonds (controls of the scene call the public ones).
    void SecondChanceButtonClicked();
    // "No thanks": the countdown ends at once, as when it runs out.
    void SecondChanceDeclined();
    void OnRewardedAdSecondChanceCompleteMethod(bool userEarnedReward);
    void ShowRewardedAdForCoins();

    // Menu controls. None of them writes the save file: the record reaches it at its next save.
    void OpenPlayerShopScene();
    // The menu's records control (the leaderboard of the menu): the player's own records, the
    // level reached, the best height of any attempt, the hats owned, the diamonds.
    void OpenLeaderboard();
    void CloseLeaderboard();
    // The rate-us panel: close remembers the level; rate opens the store page, remembers, closes.
    void RateUsPanel_Close();
    void RateUsPanel_Rate();
    void ShowConsentDialog();

    // Read-only views for tests, the bot and the trace.
    const Attempt& GetAttempt() const { return attempt; }
    // The level's number of platforms (totalHeight), from the level generator once it has built the tower.
    void SetTotalHeight(int platforms) { attempt.totalHeight = platforms; }
    bool isGameOver() const { return attempt.gameOver; }
    // The title has gone and the attempt is on (the pause control shows).
    bool isInPlay() const { return titleHidden && !attempt.gameOver; }
    bool isWaitingForTap() const { return waitingForTapToLoadLevel; }
    bool isOfferingSecondChance() const { return countingSecondChance; }
    bool isLevelComplete() const { return attempt.levelComplete; }  // the attempt ended in success
    float GetLastHeight() const { return attempt.lastHeight; }
    int GetLastPlatformIndex() const { return attempt.lastPlatformIndex; }
    float GetBackgroundAlpha() const { return backgroundAlpha; }

private:
    // The record's diamonds changed: the counter shows them, rolling up when more than one came.
    void ShowDiamonds(int before, int count);
    void GameOver(bool success);
    void DisablePlayer();
    void UpdateProgress();
    void ShowGameOverButtons();
    // The tap that loads the scene is awaited; the diamonds offer, if still open, shows again.
    void ShowTapPrompt();
    engine::Routine LevelCompletedSaveDataAsync();

    bool StartSecondChanceTimer();
    // The card goes (with its waiting sign, once the ad's outcome is in); it shows once an attempt.
    void CloseSecondChanceCard();
    void StopSecondChanceTimer();
    engine::Routine SecondChance();
    engine::Routine NoSecondChance();
    engine::Routine ShowInterstitialAd();

    int coinsChangedId = 0;  // the listener of the record's diamonds
};
