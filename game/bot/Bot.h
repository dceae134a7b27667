#pragma once
// What every bot is: a player that acts through the screen only, as a person would. `Bots` runs
// the one that plays, once per physics step, and lifts its taps.
#include <glm/glm.hpp>

// A bot's tap: pressed in one frame and released first thing in the next, which then does
// nothing else.
class BotTap {
public:
    void Press(glm::vec2 point);
    // Releases the tap pressed in the frame before; false when there is none.
    bool Release();

private:
    bool pressed_ = false;
    glm::vec2 point_{0.0f};
};

class Bot {
public:
    virtual ~Bot() = default;
    // Looks at the scene after a physics step and injects this step's input.
    virtual void Step() = 0;
    // Another bot, or nobody, plays from now: a finger still on a drag is lifted, and what was
    // seen of the flight is stale by the time this bot plays again.
    virtual void Stop() = 0;
};
