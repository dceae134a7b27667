#pragma once
// Moves the hold-to-rotate hint's hand through a swipe: it presses, drags to one side, lifts and
// comes back, over and over, so a new player sees the gesture rather than reads it.
#include "engine/core/Component.h"

class SwipeHint : public engine::Component {
public:
    float distance = 220.0f;  // reference pixels of the drag
    float period = 1.8f;      // seconds of one swipe and return

    void Start() override;
    void Update() override;

    // The hand's offset from its rest place at a time into the cycle, and how visible it is.
    struct Pose {
        float x;
        float alpha;
    };
    Pose PoseAt(float seconds) const;

private:
    float baseX_ = 0.0f;
    float elapsed_ = 0.0f;
};
