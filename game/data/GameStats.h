#pragma once
// The platform library's view of the game's progress, for ad pacing and review prompts.

namespace DorvPlatform {

class GameStats {
public:
    // The saved number of completed levels.
    static int GetLevelsCompletedCount();
    // Levels completed since the application started.
    static int GetLevelsCompletedSessionCount();
    // Failures since the last completed level.
    static int GetLevelsFailedSessionCount();
};

}  // namespace DorvPlatform
