#pragma once
// The engine's world: the active scene, the objects kept across loads, and the frame loop.
// One Engine exists at a time; the static facades (SceneManager, FindObjectOfType, Destroy)
// act on it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // One frame of `dt` seconds (of which the game clock takes none while paused: see Pause), in this order:
    //   input → work handed over from other threads → physics steps and trigger contacts → Start of new parts → Update →
    //   due routines and delayed calls → LateUpdate → drawing and OnGUI →
    //   end-of-frame destruction → a pending scene load → the state hash, every few frames.
    void Frame(float dt);

    // Drawing hooks of the windowed driver, around the OnGUI pass.
    // Called first in every frame with its delta time, before the input is taken (a recording
    // reads the frame's outside input there).
    std::function<void(float dt)> frameBegins;
    std::function<void()> frameEnds;  // called last in every frame
    std::function<void()> beginDraw;
    std::function<void()> endDraw;

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return persistent_; }

    // Scene registry and loading (see SceneManager).
    void RegisterScene(const std::string& name, int buildIndex, SceneManager::Builder builder);
    void RequestLoad(int buildIndex, int framesLater, std::shared_ptr<AsyncOperation> operation);
    int BuildIndexOf(const std::string& name) const;  // -1 when unknown
    // Loads a scene at once, outside the frame loop (start-up and tests).
    void LoadSceneNow(int buildIndex);

    void Destroy(GameObject* object, float delay);
    void KeepAcrossLoads(GameObject* object);

    // Every part of the running scenes, in creation order (tests, finders, drivers).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // Object creation goes to the scene being built; Awake waits for the end of the build.
    Scene& creationScene() { return building_ ? *building_ : *active_; }
    void BeginBuild(Scene* into);
    void EndBuild();
    void RegisterCreated(GameObject* object);
    void RegisterComponent(Component* component);
    // A part with routines or delayed calls joins the routine pass until it has none left.
    void WatchRoutines(Component* component) { routineOwners_.push_back(component); }
    // A part that woke up (SetTicking(true)), or became active and enabled, rejoins the passes of
    // its hooks, and the Start pass while it has not started.
    void Tick(Component* component);

private:
    struct SceneEntry {
        std::string name;
        int buildIndex;
        SceneManager::Builder builder;
    };
    struct PendingLoad {
        int buildIndex;
        int framesLeft;
        std::shared_ptr<AsyncOperation> operation;
    };
    struct DelayedDestroy {
        double dueAt;
        GameObject* object;
    };

    void RunStarts();
    template <class F>
    void RunPass(std::vector<Component*>& parts, bool Component::*listed, F&& call);
    void RunRoutines(bool paused);
    void ProcessDestroys();
    void ProcessSceneLoad();
    void DestroyNow(GameObject* object);
    void UnloadScene(Scene& scene);
    void EraseDestroyed();

    std::unique_ptr<Scene> active_;
    Scene persistent_{"DontDestroyOnLoad", -1};
    // Physics and the UI's pointer (see EngineSystem), made with the engine, dropped after its scenes.
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<SceneEntry> scenes_;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<DelayedDestroy> delayedDestroy_;
    // Every part, in creation order, with its type index beside it: the finders' scans by type
    // read this list and touch only the parts of the type they look for.
    struct ListedPart {
        Component* part;
        unsigned typeIndex;
    };
    std::vector<ListedPart> components_;
    size_t destroyedParts_ = 0;  // at least as many as components_ lists of destroyed objects
    // The parts each pass visits: only those that override the hook and are awake.
    std::vector<Component*> unstarted_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> guiDrawers_;
    std::vector<Component*> routineOwners_;
    std::vector<GameObject*> created_;
    Scene* building_ = nullptr;
    int buildDepth_ = 0;
};

// Parts a finder may return: not being destroyed, and on an active object unless asked.
inline bool Findable(const Component* c, bool includeInactive) {
    return !c->gameObject().destroyed() && (includeInactive || c->gameObject().activeInHierarchy());
}

// A part that takes part in the frame: active and enabled, in the active scene or kept across loads
// (not in a template's prototype), and not being destroyed.
inline bool IsRunning(const Component& c) {
    const GameObject& o = c.gameObject();
    if (o.destroyed() || !c.isActiveAndEnabled()) return false;
    Engine& engine = Engine::Current();
    return o.scene() == &engine.activeScene() || o.scene() == &engine.persistentScene();
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (const ListedPart& listed : components_) {
        auto* t = PartCast<T>(listed.part, listed.typeIndex);
        if (t && Findable(listed.part, includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    for (const ListedPart& listed : components_) {
        auto* t = PartCast<T>(listed.part, listed.typeIndex);
        if (t && Findable(listed.part, includeInactive)) found.push_back(t);
    }
    return found;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectOfType<T>(includeInactive);
}

}  // namespace engine
