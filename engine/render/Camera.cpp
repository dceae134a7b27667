#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Camera* Camera::main() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    for (Camera* camera : All()) {
        const GameObject& o = camera->gameObject();
        if (o.destroyed() || !camera->isActiveAndEnabled() || !o.CompareTag("MainCamera")) continue;
        if (o.scene() == &engine->activeScene() || o.scene() == &engine->persistentScene()) return camera;
    }
    return nullptr;
}

}  // namespace engine
