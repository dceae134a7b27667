/*
 * Finds the main camera by walking the existing cameras for a running one with the right tag;
 * without a current engine there is none.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Camera* Camera::main() {
    if (!Engine::TryCurrent()) return nullptr;
    for (Camera* camera : All()) {
        if (camera->gameObject().CompareTag("MainCamera") && IsRunning(*camera)) return camera;
    }
    return nullptr;
}

}  // namespace engine
