/*
 * Forwards each query: the saved count comes from GameData, which loads the record on first use,
 * the session counts from GameManager.
 */
#include "game/data/GameStats.h"

#include "game/data/GameData.h"
#include "game/flow/GameManager.h"

namespace DorvPlatform {

int GameStats::GetLevelsCompletedCount() { return GameData::GetLevel(); }
int GameStats::GetLevelsCompletedSessionCount() { return GameManager::GetLevelsCompletedSessionCount(); }
int GameStats::GetLevelsFailedSessionCount() { return GameManager::GetLevelsFailedSessionCount(); }

}  // namespace DorvPlatform
