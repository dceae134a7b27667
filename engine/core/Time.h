#pragma once
// The game clock. The frame loop advances it once per frame; everything reads it.

namespace engine {

struct Time {
    static inline float deltaTime = 0.0f;         // seconds of the current frame
    static inline double time = 0.0;              // game seconds since start, at the current frame
    static inline long long frameCount = 0;       // frames started so far
    static inline float fixedDeltaTime = 1.0f / 60.0f;  // the physics step and the headless frame

    static float timeSinceStartup() { return static_cast<float>(time); }

    // Starts a new frame of `dt` seconds (called by the frame loop only).
    static void Advance(float dt) {
        deltaTime = dt;
        time += dt;
        ++frameCount;
    }
    static void Reset() {
        deltaTime = 0.0f;
        time = 0.0;
        frameCount = 0;
    }
};

}  // namespace engine
