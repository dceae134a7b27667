#pragma once
// The Game scene's controller. (The scene part itself lands with the Game scene.)

class GameManager {
public:
    static int GetLevelsCompletedSessionCount() { return levelsCompletedSessionCount; }
    static int GetLevelsFailedSessionCount() { return levelsFailedSessionCount; }

private:
    static inline int levelsCompletedSessionCount = 0;
    static inline int levelsFailedSessionCount = 0;
};
