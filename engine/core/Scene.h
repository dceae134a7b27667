#pragma once
// A scene: the objects it owns, its name and build index.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Template;

class Scene {
public:
    Scene(std::string name, int buildIndex);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    std::string name;
    int buildIndex;
    bool inert = false;  // holds template prototypes: its objects never run

    // Every object of the scene, parents before their children, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> GetRootGameObjects() const;

    // Templates made by the scene's builder live as long as the scene.
    Template* AddTemplate(std::unique_ptr<Template> t);

private:
    friend class Engine;
    friend class GameObject;
    std::vector<std::unique_ptr<GameObject>> objects_;
    size_t destroyedObjects_ = 0;  // marked destroyed, not yet erased from objects_
    std::vector<std::unique_ptr<Template>> templates_;
};

}  // namespace engine
