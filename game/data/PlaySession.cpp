/*
 * Keeps the run's counters in static members, so the one instance holds no state and merely passes
 * them on, with the completed levels taken from GameData. LevelCompleted and LevelFailed move the
 * counters, which the diamonds offer does not read: it depends on the saved level, the clock and
 * the ad. The best height alone goes to the preference store.
 */
#include "game/data/PlaySession.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/device/PlayerPrefs.h"
#include "game/data/GameConfiguration.h"
#include "game/data/GameData.h"
#include "platform/ads/AdsManager.h"

const PlaySession& PlaySession::Progress() {
    static const PlaySession session;
    return session;
}

void PlaySession::LevelCompleted() {
    levelsCompletedSessionCount += 1;
    levelsFailedSessionCount = 0;
    hideTitleOnStart = false;
}

void PlaySession::LevelFailed() { levelsFailedSessionCount += 1; }

bool PlaySession::IsRewardedAdCoinsReady() {
    if (GameData::GetLevel() < 3) return false;
    float now = engine::Time::timeSinceStartup();
    // Zero means never taken, so the first offer skips the interval.
    if (lastRewardedAdCoinsTime > 0.0f && now - lastRewardedAdCoinsTime < GameConfiguration::RewardedAdCoinsIntervalSeconds)
        return false;
    return DorvPlatform::AdsManager::Instance().IsRewardedAdReady();
}

void PlaySession::UpdateLastRewardedAdCoinsTime() { lastRewardedAdCoinsTime = engine::Time::timeSinceStartup(); }

float PlaySession::BestHeight() { return static_cast<float>(engine::PlayerPrefs::GetInt(k_BestHeightCm)) / 100.0f; }

void PlaySession::KeepBestHeight(float metres) {
    // The cap keeps the product at 2,000,000,000, within an int. The cast drops fractions: 12.349
    // metres is kept as 1234.
    int centimetres = static_cast<int>(std::min(metres, 2.0e7f) * 100.0f);
    if (centimetres > engine::PlayerPrefs::GetInt(k_BestHeightCm)) engine::PlayerPrefs::SetInt(k_BestHeightCm, centimetres);
}

int PlaySession::LevelsCompleted() const { return GameData::GetLevel(); }
int PlaySession::LevelsCompletedThisSession() const { return levelsCompletedSessionCount; }
int PlaySession::LevelsFailedSinceLastCompletion() const { return levelsFailedSessionCount; }

// The stored best height survives this reset.
void PlaySession::ResetForTests() {
    levelsCompletedSessionCount = 0;
    levelsFailedSessionCount = 0;
    lastRewardedAdCoinsTime = 0.0f;
    hideTitleOnStart = false;
}

void PlaySession::SetCountsForTests(int completed, int failed) {
    levelsCompletedSessionCount = completed;
    levelsFailedSessionCount = failed;
}
