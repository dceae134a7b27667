#pragma once
// Routes the primary pointer to UI buttons and answers whether it is over a UI control.
namespace engine {

class Button;

class EventSystem {
public:
    // After the input latch: a press picks the top-most button under the pointer; a release
    // over the same button clicks it.
    static void ProcessPointer();
    // True while the pointer is over an active button or pointer-blocking graphic.
    static bool IsPointerOverGameObject();
    static void Forget(Button* button);  // a button that leaves the screen
    static void Reset();
};

}  // namespace engine
