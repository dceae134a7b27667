#pragma once
// Scenes by name and build index; loading at the end of the frame or in the background.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Scene;

// What a background load reports: done once the new scene has replaced the old one.
struct AsyncOperation {
    bool isDone = false;
};

class SceneManager {
public:
    using Builder = std::function<void()>;  // creates the scene's objects with GameObject::Create

    static void Register(const std::string& name, int buildIndex, Builder builder);

    // Replaces the active scene at the end of this frame.
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    // Replaces the active scene a few frames later; the old one runs meanwhile.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    static Scene& GetActiveScene();
};

// Keeps a top-level object (and its children) across scene loads.
void DontDestroyOnLoad(GameObject* object);
// Destroys the object and its children at the end of the frame (or after `delay` seconds).
void Destroy(GameObject* object, float delay = 0.0f);

}  // namespace engine
