/*
 * Gathers input events that arrive between frames and presents them to the game as one state per
 * frame. The Inject calls mark presses, releases, back and touches as pending, and BeginFrame
 * moves these into the fields the getters read, so it must run once per frame before game code
 * asks. The pointer's position and held state are the exception: they change at once.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {
struct PointerState {
    glm::vec2 position{0.0f};
    bool held = false;
    bool down = false;
    bool up = false;
    // Events since the last frame.
    bool pendingDown = false;
    bool pendingUp = false;
};

struct TouchRecord {
    Touch touch;
    bool eventThisFrame = false;
};

struct InputState {
    PointerState pointer;
    bool back = false;         // this frame
    bool pendingBack = false;  // since the last frame
    std::vector<TouchRecord> touches;  // as of this frame
    std::vector<Touch> pendingTouches;
};

InputState& State() {
    static InputState state;
    return state;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && State().pointer.down; }
bool Input::GetMouseButton(int button) { return button == 0 && State().pointer.held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && State().pointer.up; }
glm::vec2 Input::mousePosition() { return State().pointer.position; }

bool Input::GetBackDown() { return State().back; }

int Input::touchCount() { return static_cast<int>(State().touches.size()); }

// The index is a place in this frame's list, not a finger id, and may shift when an ended touch is
// removed. Outside 0 to touchCount() - 1, at throws std::out_of_range.
Touch Input::GetTouch(int index) { return State().touches.at(static_cast<size_t>(index)).touch; }

void Input::InjectPointerDown(glm::vec2 position) {
    auto& p = State().pointer;
    p.position = position;
    p.pendingDown = true;
    p.held = true;
}

void Input::InjectPointerMove(glm::vec2 position) { State().pointer.position = position; }

void Input::InjectPointerUp(glm::vec2 position) {
    auto& p = State().pointer;
    p.position = position;
    p.pendingUp = true;
    // Only held drops at once; a press and release between two frames still give down and up
    // together in the next one, so a quick tap is seen.
    p.held = false;
}

void Input::InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
    State().pendingTouches.push_back({fingerId, position, phase});
    // Finger 0 alone also drives the pointer, so code that reads the mouse button works with
    // touch.
    if (fingerId != 0) return;
    if (phase == TouchPhase::Began) InjectPointerDown(position);
    else if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) InjectPointerUp(position);
    else InjectPointerMove(position);
}

void Input::InjectBack() { State().pendingBack = true; }

void Input::BeginFrame() {
    auto& s = State();
    // Reading and clearing in one step shows a back press for a single frame; several presses
    // between two frames count as one.
    s.back = std::exchange(s.pendingBack, false);
    auto& p = s.pointer;
    p.down = p.pendingDown;
    p.up = p.pendingUp;
    p.pendingDown = p.pendingUp = false;

    // Touches that ended last frame are gone; the others are stationary unless an event came.
    std::erase_if(s.touches, [](const TouchRecord& r) {
        // An ended touch stays listed for one frame so the game can see its last phase, and goes
        // at the start of the next.
        return r.touch.phase == TouchPhase::Ended || r.touch.phase == TouchPhase::Canceled;
    });
    for (auto& r : s.touches) {
        r.eventThisFrame = false;
        r.touch.phase = TouchPhase::Stationary;
    }
    for (const Touch& event : s.pendingTouches) {
        auto it = std::find_if(s.touches.begin(), s.touches.end(),
                               [&](const TouchRecord& r) { return r.touch.fingerId == event.fingerId; });
        if (it == s.touches.end()) {
            s.touches.push_back({event, true});
            continue;
        }
        // Within one frame a touch that began keeps Began, and an end always wins.
        bool keepBegan = it->eventThisFrame && it->touch.phase == TouchPhase::Began &&
                         event.phase == TouchPhase::Moved;
        // The newest position counts even when the phase stays: Began at (10, 10) and Moved to
        // (14, 10) in one frame read as Began at (14, 10).
        it->touch.position = event.position;
        if (!keepBegan) it->touch.phase = event.phase;
        it->eventThisFrame = true;
    }
    // Without this the same events would be applied again next frame.
    s.pendingTouches.clear();
}

void Input::Reset() { State() = InputState{}; }

}  // namespace engine
