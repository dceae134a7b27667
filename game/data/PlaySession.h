#pragma once
// The run's own state: what the game remembers from one attempt to the next while the process
// lives, and never stores. The counts of levels completed and failed (the ad pacing, the review
// prompt and the level table's relief read them), whether the next attempt skips its title, when
// the diamonds offer was last taken, and the best height of any attempt (kept in the preference
// store). Its one instance is also the progress the platform library reads (GameStats).
#include <string>

#include "platform/GameStats.h"

class PlaySession final : public DorvPlatform::GameProgress {
public:
    // The best height of any attempt, in centimetres, kept in the preference store.
    static inline const std::string k_BestHeightCm = "Eggscend_BestHeightCm";

    // The view handed to DorvPlatform::GameStats at start-up.
    static const PlaySession& Progress();

    // Levels completed since the application started.
    static int GetLevelsCompletedSessionCount() { return levelsCompletedSessionCount; }
    // Failures shown since the last completed level (since the start when there is none).
    static int GetLevelsFailedSessionCount() { return levelsFailedSessionCount; }
    // A level is complete and saved: one more completed, no failure since, and the next level
    // opens on its title screen.
    static void LevelCompleted();
    // An attempt ended in failure and its tap-to-restart prompt shows.
    static void LevelFailed();

    // The next attempt starts without its title (set by the first landing above height 1).
    static bool GetHideTitleOnStart() { return hideTitleOnStart; }
    static void HideTitleOnStart() { hideTitleOnStart = true; }

    // The rewarded diamonds offer, shared by the Game scene and the hat shop: from level 3 on, with
    // a rewarded ad loaded, and not within the interval after the last offer taken.
    static bool IsRewardedAdCoinsReady();
    // The offer was taken: the interval starts now, whatever the ad's outcome.
    static void UpdateLastRewardedAdCoinsTime();

    // The best height of any attempt, in metres.
    static float BestHeight();
    // An attempt's best height becomes the record when it beats it.
    static void KeepBestHeight(float metres);

    // GameProgress: the saved record's completed levels and this run's counts.
    int LevelsCompleted() const override;
    int LevelsCompletedThisSession() const override;
    int LevelsFailedSinceLastCompletion() const override;

    // Tests: the counts back to their values at process start, or set.
    static void ResetForTests();
    static void SetCountsForTests(int completed, int failed);

private:
    static inline int levelsCompletedSessionCount = 0;
    static inline int levelsFailedSessionCount = 0;
    static inline float lastRewardedAdCoinsTime = 0.0f;  // time since start; 0: never taken
    static inline bool hideTitleOnStart = false;
};
