#pragma once
// The platform library's one view of the game's progress, for ad pacing and review prompts. The
// game implements GameProgress and hands it over at start-up; the platform never reads the game's
// own record.

namespace DorvPlatform {

// What the game tells the platform about its progress.
class GameProgress {
public:
    virtual ~GameProgress() = default;
    // The saved number of completed levels.
    virtual int LevelsCompleted() const = 0;
    // Levels completed since the application started.
    virtual int LevelsCompletedThisSession() const = 0;
    // Failures since the last completed level.
    virtual int LevelsFailedSinceLastCompletion() const = 0;
};

class GameStats {
public:
    // The game's progress from now on; it must outlive every read. Without one every count is 0.
    static void SetProgress(const GameProgress* progress);

    static int GetLevelsCompletedCount();
    static int GetLevelsCompletedSessionCount();
    static int GetLevelsFailedSessionCount();
};

}  // namespace DorvPlatform
