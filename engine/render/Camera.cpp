#include "engine/render/Camera.h"

#include "engine/core/Engine.h"

namespace engine {

Camera* Camera::main() {
    for (Camera* camera : Engine::Current().FindObjectsOfType<Camera>()) {
        if (camera->enabled() && camera->gameObject().CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

}  // namespace engine
