#pragma once
// The game's pause, as a phone pauses an app whose screen is covered (a full-screen ad) or whose
// player asked for it (a pause card). While paused the game clock stands (deltaTime 0), physics
// does not step, and only parts that run while paused (the cards and dialogs over the game) get
// Update, LateUpdate and their routines. Input and the UI's buttons, work from other threads,
// new parts' Start, drawing and scene loads go on, and so does the unscaled clock.
#include <functional>

namespace engine {

class Pause {
public:
    // The game's own pause (its pause card); stays until cleared.
    static void SetPaused(bool paused);
    static bool pausedByGame();
    // A condition polled at the start of every frame (any thread may change what it reads);
    // `name` says in the trace what paused the game.
    using Source = std::function<bool()>;
    static int AddSource(const char* name, Source source);
    static void RemoveSource(int id);

    // Whether this frame is paused, as decided at its start.
    static bool paused();
    // Decides the frame's pause from the game's own and the sources; traces every change
    // (called by the frame loop only).
    static bool Decide();
    static void Reset();
};

}  // namespace engine
