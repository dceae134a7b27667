#pragma once
// The game clock. The frame loop advances it once per frame; everything reads it. While the
// game is paused (Pause) the game clock stands and only the unscaled clock runs on: it is the
// clock of what goes on outside the game (the SDK stand-ins, a script's waits).

namespace engine {

struct Time {
    static inline float deltaTime = 0.0f;         // seconds of the current frame
    static inline double time = 0.0;              // game seconds since start, at the current frame
    static inline long long frameCount = 0;       // frames started so far
    static inline float fixedDeltaTime = 1.0f / 60.0f;  // the physics step and the headless frame
    static inline float unscaledDeltaTime = 0.0f;  // seconds of the current frame, paused or not
    static inline double unscaledTime = 0.0;       // seconds since start, paused or not

    static float timeSinceStartup() { return static_cast<float>(time); }

    // Starts a new frame of `dt` seconds, of which the game clock takes none while paused
    // (called by the frame loop only).
    static void Advance(float dt, bool paused = false) {
        deltaTime = paused ? 0.0f : dt;
        time += deltaTime;
        unscaledDeltaTime = dt;
        unscaledTime += dt;
        ++frameCount;
    }
    static void Reset() {
        deltaTime = unscaledDeltaTime = 0.0f;
        time = unscaledTime = 0.0;
        frameCount = 0;
    }
};

}  // namespace engine
