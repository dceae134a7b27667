#pragma once
// Pointer and touch state for the current frame. Drivers, scripts and tests inject events;
// BeginFrame turns the events since the last frame into this frame's state.
#include <glm/glm.hpp>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};  // screen pixels from the top-left
    TouchPhase phase = TouchPhase::Began;
};

// One injected event, as the frame loop takes it: a replay records these and injects them again.
struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, Touch, Back };
    Kind kind = Kind::PointerMove;
    int fingerId = 0;                       // Touch only
    TouchPhase phase = TouchPhase::Began;   // Touch only
    glm::vec2 position{0.0f};
};

class Input {
public:
    // The primary pointer (button 0; the first touch on a touch screen).
    static bool GetMouseButtonDown(int button);  // went down in this frame
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonUp(int button);    // went up in this frame
    static glm::vec2 mousePosition();            // screen pixels from the top-left

    // The platform's back key (Escape on the desktop, the Android back key) went down in this frame.
    static bool GetBackDown();

    static int touchCount();
    static Touch GetTouch(int index);

    // Events for the next frame. A touch with finger 0 also moves the primary pointer.
    static void InjectPointerDown(glm::vec2 position);
    static void InjectPointerMove(glm::vec2 position);
    static void InjectPointerUp(glm::vec2 position);
    static void InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    static void InjectBack();

    static void Inject(const InputEvent& event);  // as the matching Inject call
    // The events injected since the last frame, in their order.
    static const std::vector<InputEvent>& pendingEvents();

    static void BeginFrame();  // the frame loop calls it first
    static void Reset();
};

}  // namespace engine
