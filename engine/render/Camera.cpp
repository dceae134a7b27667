#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> all;
    return all;
}
}  // namespace

Camera::Camera() { Registry().push_back(this); }

Camera::~Camera() { std::erase(Registry(), this); }

Camera* Camera::main() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    for (Camera* camera : Registry()) {
        const GameObject& o = camera->gameObject();
        if (o.destroyed() || !camera->isActiveAndEnabled() || !o.CompareTag("MainCamera")) continue;
        if (o.scene() == &engine->activeScene() || o.scene() == &engine->persistentScene()) return camera;
    }
    return nullptr;
}

}  // namespace engine
