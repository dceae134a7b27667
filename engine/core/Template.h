#pragma once
// Templates: named factories of object hierarchies, copied into the scene with Instantiate.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Scene;
class Transform;

class Template {
public:
    // The builder makes a fresh hierarchy with GameObject::Create and returns its root.
    using Builder = std::function<GameObject*()>;
    Template(std::string name, Builder builder);
    ~Template();

    std::string name;

    // A copy that is never part of a running scene: it answers questions about the template's
    // settings (a hat's price, say). Built on first use; its parts never run.
    GameObject& prototype() const;

    GameObject* Build() const { return builder_(); }

private:
    Builder builder_;
    mutable std::unique_ptr<Scene> prototypeScene_;
    mutable GameObject* prototype_ = nullptr;
};

// A fresh copy in the active scene, placed as the template places it.
GameObject* Instantiate(const Template& original);
// A fresh copy at a world position and rotation, under `parent` when given.
GameObject* Instantiate(const Template& original, glm::vec3 position, glm::quat rotation,
                        Transform* parent = nullptr);

}  // namespace engine
