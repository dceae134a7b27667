#pragma once
// Full-screen layers over the game that take its input while they are up (an advertisement card,
// a rating dialog). The windowed driver draws them with ImGui every frame after the retained UI
// and the debug GUI, in the order they were added. An overlay returns true while it is up; then
// the window's pointer and touches go to ImGui only, not to the game (a press the game holds is
// released first), until no overlay is up any more. Main thread only.
#include <functional>

namespace engine {

class ModalOverlays {
public:
    // Draws the overlay for this frame (ImGui calls); returns whether it is up.
    using Draw = std::function<bool()>;

    static int Add(Draw draw);  // an id for Remove
    static void Remove(int id);

    // The driver, inside the ImGui frame: draws every overlay; true when one of them is up.
    static bool DrawAll();
};

}  // namespace engine
