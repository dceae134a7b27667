/*
 * Builds scene objects, attaches parts to them and turns changes of the active flag into wake,
 * enable and disable hooks. The scene owns the objects and each object owns its parts, while the
 * Engine lists the parts by plain pointer. Hooks wait for created_, which the Engine sets at once
 * or, inside a build, when the outermost build ends.
 */
#include "engine/core/GameObject.h"

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : name(std::move(name)), scene_(scene) {}

GameObject::~GameObject() {
    // Routines first: their frames may still refer to the parts' other members.
    for (auto& c : components_) c->routines_.StopAll();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine& engine = Engine::Current();
    // A child joins its parent's scene, even while a different scene is being built.
    Scene& scene = parent ? *parent->gameObject().scene() : engine.creationScene();
    auto object = std::make_unique<GameObject>(std::move(name), &scene);
    GameObject* raw = object.get();
    scene.objects_.push_back(std::move(object));
    if (parent) {
        raw->transform_.parent_ = parent;
        // Room for a few at once: most parents built this way get several children in a row.
        if (parent->children_.empty()) parent->children_.reserve(4);
        parent->children_.push_back(&raw->transform_);
        raw->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
        ++structureChanges_;
    }
    engine.RegisterCreated(raw);
    return raw;
}

// Works from the top down, because each child reads the value its parent has just cached.
void GameObject::RefreshActiveInHierarchy() {
    Transform* parent = transform_.parent();
    activeInHierarchy_ = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    for (Transform* child : transform_.children_) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    static unsigned long long attached = 0;
    raw->creationOrder_ = ++attached;
    components_.push_back(std::move(component));
    ++structureChanges_;
    if (scene_->inert) return;  // prototypes never run
    Engine::Current().RegisterComponent(raw);
    // During a build created_ is still false, so the part stays asleep here and EndBuild wakes it.
    if (created_ && activeInHierarchy()) raw->WakeAndEnable();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    // Under an inactive parent, turning activeSelf_ from false to true leaves the effective value
    // false before and after, so no hook runs.
    OnHierarchyChanged(wasActive);
    if (Trace::Wants("ui_active")) {
        bool isUi = false;
        for (auto& c : components_) isUi = isUi || c->IsUiControl();
        if (isUi) Trace::Emit("ui_active", {{"object", name}, {"active", active}});
    }
}

void GameObject::OnHierarchyChanged(bool wasActive) {
    if (!created_ || destroyed_) return;
    bool isActive = activeInHierarchy();
    if (isActive && !wasActive) Activate();
    if (!isActive && wasActive) Deactivate();
}

// Parts of a subtree that just became active: Awake the first time, then OnEnable.
void GameObject::Activate() {
    if (!activeSelf_ || !created_) return;
    // Walked by index, since a hook may add parts to this list meanwhile.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->WakeAndEnable();
    for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->gameObject().Activate();
}

void GameObject::Deactivate() {
    for (auto& c : components_) {
        if (c->enabled_ && c->awoken_) c->OnDisable();
        c->routines_.StopAll();
    }
    // A child switched off by its own flag was already inactive, so its subtree is skipped and
    // gets no second OnDisable.
    for (Transform* child : transform_.children_) {
        if (child->gameObject().activeSelf_) child->gameObject().Deactivate();
    }
}

}  // namespace engine
