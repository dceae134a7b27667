#pragma once
// One attempt's standing: the tower's platform count and the last new best bounce (the height
// the fall is measured from, the platform the progress counts and a second chance returns to),
// and whether the attempt is over and how it ended. The Game scene's controller keeps it; the level's looks read it.
#include "game/level/Landing.h"

class Attempt {
public:
    // A landing this much above the last best counts as a new best bounce.
    static constexpr float kNewBestMargin = 0.2f;
    // How far below the last new best bounce the body may fall before the attempt fails.
    static constexpr float kFallLimit = 4.5f;

    bool IsNewBest(float bodyHeight) const { return !(bodyHeight < lastHeight + kNewBestMargin); }
    bool HasFallen(float bodyHeight) const { return bodyHeight < lastHeight - kFallLimit; }
    // The landing becomes the last new best bounce.
    void KeepBest(const Landing& landing) {
        lastHeight = landing.bodyPosition.y;
        lastPlatformIndex = landing.platformIndex;
        lastPlatformPosition_Y = landing.platformPosition_Y;
        lastPlatformRotation_Y = landing.platformRotation_Y;
    }

    int totalHeight = 0;      // the level's number of platforms, told by the level generator
    float lastHeight = 0.0f;  // the body's height at the last new best bounce
    int lastPlatformIndex = 0;
    float lastPlatformPosition_Y = 0.0f;
    float lastPlatformRotation_Y = 0.0f;
    bool gameOver = false;       // the play tests stop (success or failure)
    bool levelComplete = false;  // it ended in success
};
