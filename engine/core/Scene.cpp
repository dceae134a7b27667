#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name(std::move(name)), buildIndex(buildIndex) {}

Template* Scene::AddTemplate(std::unique_ptr<Template> t) {
    templates_.push_back(std::move(t));
    return templates_.back().get();
}

Scene::~Scene() {
    // Children before parents, so no object outlives the transform it points to.
    while (!objects_.empty()) objects_.pop_back();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& object : objects_) {
        if (!object->transform().parent()) roots.push_back(object.get());
    }
    return roots;
}

}  // namespace engine
