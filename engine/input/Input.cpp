/*
 * Collects injected pointer, touch and back-key events in one shared state and turns them into
 * answers that hold for a frame. The Inject calls log each event and set pending fields;
 * BeginFrame moves those into the fields the getters read and empties them, so a press shows as
 * down from the next BeginFrame until the one after. The pointer's position and held flag are the
 * exception: they change as soon as an event is injected.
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
    // Down and up are kept apart, so a tap that starts and ends between two frames still reports
    // both in the next one, with held already false.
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
    std::vector<InputEvent> pendingEvents;  // as injected, for a recording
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

// An index outside the list throws std::out_of_range; a negative one does too, as the cast makes
// it huge.
Touch Input::GetTouch(int index) { return State().touches.at(static_cast<size_t>(index)).touch; }

namespace {
void PointerDown(glm::vec2 position) {
    auto& p = State().pointer;
    p.position = position;
    p.pendingDown = true;
    p.held = true;
}

void PointerUp(glm::vec2 position) {
    auto& p = State().pointer;
    p.position = position;
    p.pendingUp = true;
    p.held = false;
}

void Log(InputEvent::Kind kind, glm::vec2 position, int fingerId = 0, TouchPhase phase = TouchPhase::Began) {
    State().pendingEvents.push_back({kind, fingerId, phase, position});
}
}  // namespace

void Input::InjectPointerDown(glm::vec2 position) {
    Log(InputEvent::Kind::PointerDown, position);
    PointerDown(position);
}

void Input::InjectPointerMove(glm::vec2 position) {
    Log(InputEvent::Kind::PointerMove, position);
    State().pointer.position = position;
}

void Input::InjectPointerUp(glm::vec2 position) {
    Log(InputEvent::Kind::PointerUp, position);
    PointerUp(position);
}

void Input::InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
    Log(InputEvent::Kind::Touch, position, fingerId, phase);
    State().pendingTouches.push_back({fingerId, position, phase});
    if (fingerId != 0) return;
    // These helpers do not log. Going through InjectPointerDown would log a second event, and a
    // replay would then press twice.
    if (phase == TouchPhase::Began) PointerDown(position);
    else if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) PointerUp(position);
    else State().pointer.position = position;
}

void Input::InjectBack() {
    Log(InputEvent::Kind::Back, {});
    State().pendingBack = true;
}

// Goes through the Inject calls, so a replayed event is logged in pendingEvents again.
void Input::Inject(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::PointerDown: InjectPointerDown(e.position); break;
        case InputEvent::Kind::PointerMove: InjectPointerMove(e.position); break;
        case InputEvent::Kind::PointerUp: InjectPointerUp(e.position); break;
        case InputEvent::Kind::Touch: InjectTouch(e.fingerId, e.phase, e.position); break;
        case InputEvent::Kind::Back: InjectBack(); break;
    }
}

const std::vector<InputEvent>& Input::pendingEvents() { return State().pendingEvents; }

void Input::BeginFrame() {
    auto& s = State();
    // The log must be read before this point; a reference from pendingEvents() sees the list
    // emptied here.
    s.pendingEvents.clear();
    // Several back presses between two frames count as one.
    s.back = std::exchange(s.pendingBack, false);
    auto& p = s.pointer;
    p.down = p.pendingDown;
    p.up = p.pendingUp;
    p.pendingDown = p.pendingUp = false;

    // Touches that ended last frame are gone; the others are stationary unless an event came.
    std::erase_if(s.touches, [](const TouchRecord& r) {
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
            // An unknown finger gets a record whatever its phase.
            s.touches.push_back({event, true});
            continue;
        }
        // Within one frame a touch that began keeps Began, and an end always wins.
        bool keepBegan = it->eventThisFrame && it->touch.phase == TouchPhase::Began &&
                         event.phase == TouchPhase::Moved;
        it->touch.position = event.position;
        // Began then Moved in one frame reads as Began at the moved position; Began then Ended
        // reads as Ended, and the Began is not seen.
        if (!keepBegan) it->touch.phase = event.phase;
        it->eventThisFrame = true;
    }
    s.pendingTouches.clear();
}

void Input::Reset() { State() = InputState{}; }

}  // namespace engine
