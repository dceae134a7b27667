#pragma once
// The game's progress as the platform library sees it (GameStats): the saved record's completed
// levels and the Game scene's counters of this run.
#include "platform/GameStats.h"

class SavedGameProgress final : public DorvPlatform::GameProgress {
public:
    // The one instance, handed to DorvPlatform::GameStats at start-up.
    static const SavedGameProgress& Instance();

    int LevelsCompleted() const override;
    int LevelsCompletedThisSession() const override;
    int LevelsFailedSinceLastCompletion() const override;
};
