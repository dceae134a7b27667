/*
 * Answers progress queries straight from GameData and the static counters of GameManager. It keeps
 * no copy, so each call gives the value of that moment.
 */
#include "game/data/SavedGameProgress.h"

#include "game/data/GameData.h"
#include "game/flow/GameManager.h"

const SavedGameProgress& SavedGameProgress::Instance() {
    static const SavedGameProgress progress;
    return progress;
}

int SavedGameProgress::LevelsCompleted() const { return GameData::GetLevel(); }
int SavedGameProgress::LevelsCompletedThisSession() const { return GameManager::GetLevelsCompletedSessionCount(); }
int SavedGameProgress::LevelsFailedSinceLastCompletion() const { return GameManager::GetLevelsFailedSessionCount(); }
