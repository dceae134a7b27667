/*
 * Runs a template's builder between BeginBuild and EndBuild, which set the scene it builds for: a
 * private inert one for the prototype, built once and cached, or the creation scene or the
 * parent's scene for a copy.
 */
#include "engine/core/Template.h"

#include "engine/core/Engine.h"

namespace engine {

Template::Template(std::string name, Builder builder) : name(std::move(name)), builder_(std::move(builder)) {}
Template::~Template() = default;

GameObject& Template::prototype() const {
    if (!prototype_) {
        Engine& engine = Engine::Current();
        prototypeScene_ = std::make_unique<Scene>(name + " prototype", -2);
        prototypeScene_->inert = true;
        engine.BeginBuild(prototypeScene_.get());
        prototype_ = builder_();
        engine.EndBuild();
    }
    return *prototype_;
}

GameObject* Instantiate(const Template& original) {
    Engine& engine = Engine::Current();
    engine.BeginBuild(&engine.creationScene());
    GameObject* copy = original.Build();
    engine.EndBuild();
    return copy;
}

GameObject* Instantiate(const Template& original, glm::vec3 position, glm::quat rotation, Transform* parent) {
    Engine& engine = Engine::Current();
    engine.BeginBuild(parent ? parent->gameObject().scene() : &engine.creationScene());
    GameObject* copy = original.Build();
    // Parent first, because the setters below turn world values into local ones through it. Under
    // an unrotated, unscaled parent at x = 10, world x = 12 is stored as 2.
    if (parent) copy->transform().SetParent(parent, false);
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    engine.EndBuild();
    return copy;
}

}  // namespace engine
