#pragma once
// A scene object: name, tag, active flag, transform, parts and children.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/PartList.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject {
public:
    GameObject(std::string name, Scene* scene);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // Creates an object in the scene being built (or the active scene), under `parent` if given.
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    std::string name;
    std::string tag = "Untagged";
    bool CompareTag(std::string_view other) const { return tag == other; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating calls Awake (the first time) and OnEnable; deactivating calls OnDisable and
    // stops the routines of every part below.
    void SetActive(bool active);

    // Adds a part. Its Awake runs when the object is created (at the end of the scene's or the
    // template's build), or at once when the object already exists and is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        raw->hooks_ = Component::HooksOf<T>();
        raw->typeIndex_ = Component::TypeIndexOf<T>();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (auto* t = PartCast<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const;

    const PartList& components() const { return components_; }
    bool destroyed() const { return destroyed_; }

    // Moves on whenever an object gets something new below it anywhere (a child made under it or
    // moved under it, a part added): a part that keeps what lies below an object (its renderers)
    // looks again only when this moved (main thread).
    static unsigned long long structureChanges() { return structureChanges_; }
    // Moves on whenever an object is moved under another parent (Transform::SetParent): what
    // lies below an object changes without anything being made (main thread).
    static unsigned long long reparents() { return reparents_; }

private:
    friend class Transform;
    friend class Scene;
    friend class Engine;
    void Attach(std::unique_ptr<Component> component);
    // Fires the enable/disable hooks when the effective activity of the subtree changed.
    void OnHierarchyChanged(bool wasActive);
    void Activate();
    void Deactivate();
    // Recomputes the cached activity of this object and everything below it.
    void RefreshActiveInHierarchy();

    Transform transform_{this};
    Scene* scene_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf_ of this object and all its parents
    bool destroyed_ = false;
    bool created_ = false;  // the build that made it has finished: hooks may run
    PartList components_;
    static inline unsigned long long structureChanges_ = 0;
    static inline unsigned long long reparents_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_.children()) {
        if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (T* found = t->gameObject().GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_) {
        if (auto* t = PartCast<T>(c.get())) out.push_back(t);
    }
    for (Transform* child : transform_.children()) child->gameObject().GetComponentsInChildren(out, includeInactive);
}

}  // namespace engine
