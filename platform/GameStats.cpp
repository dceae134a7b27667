/*
 * Forwards each query to the one registered GameProgress through a pointer it does not own, so
 * counts are read afresh on every call and nothing is cached here.
 */
#include "platform/GameStats.h"

namespace DorvPlatform {
namespace {
const GameProgress* s_progress = nullptr;  // main thread only
}  // namespace

// Passing null detaches the game and brings the counts back to 0.
void GameStats::SetProgress(const GameProgress* progress) { s_progress = progress; }

int GameStats::GetLevelsCompletedCount() { return s_progress ? s_progress->LevelsCompleted() : 0; }
int GameStats::GetLevelsCompletedSessionCount() { return s_progress ? s_progress->LevelsCompletedThisSession() : 0; }
int GameStats::GetLevelsFailedSessionCount() { return s_progress ? s_progress->LevelsFailedSinceLastCompletion() : 0; }

}  // namespace DorvPlatform
