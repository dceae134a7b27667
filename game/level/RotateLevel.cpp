#include "game/level/RotateLevel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"

float RotateLevel::DegreesPerPixel() const {
    if (turnPerScreenWidth <= 0.0f || engine::Screen::width() <= 0) return sensitivity;
    return turnPerScreenWidth / static_cast<float>(engine::Screen::width());
}

void RotateLevel::Update() {
    if (inputDisabled) return;
    glm::vec2 pointer = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        rotation = 0.0f;
        startRotation = transform().eulerAngles();
        startPos = pointer;
        pressSeen = true;
    } else if (!engine::Input::GetMouseButton(0)) {
        EndPress();
    } else if (pressSeen) {
        // Dragging left (decreasing x) turns the level to larger angles.
        rotation = startPos.x - pointer.x;
        transform().SetEulerAngles(startRotation + glm::vec3(0.0f, rotation * DegreesPerPixel(), 0.0f));
    }
}

void RotateLevel::DisableInput() {
    inputDisabled = true;
    EndPress();
}

void RotateLevel::EndPress() {
    // One line per drag that turned the tower, for QA and the browser test's touch input.
    if (pressSeen && rotation != 0.0f) {
        engine::Trace::Emit("tower_turn", {{"degrees", rotation * DegreesPerPixel()}, {"angle", transform().eulerAngles().y}});
    }
    pressSeen = false;
    rotation = 0.0f;
}
