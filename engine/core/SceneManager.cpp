/*
 * Keeps the table of registered scenes and swaps the active one. The static calls turn a name into
 * a build index and only queue a request. ProcessSceneLoad counts the requests down and hands a
 * due one to LoadSceneNow, which unloads the old scene and runs the new one's builder. A scene
 * must be registered before it can be loaded by name, since the lookup happens at the call.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

namespace engine {

// The scene registry and loading, on the engine.
void Engine::RegisterScene(const std::string& name, int buildIndex, SceneManager::Builder builder) {
    // Names and indices both stay unique, so either lookup has one answer. One call can drop two
    // entries: with A at 0 and B at 1, registering A at 1 removes both.
    std::erase_if(scenes_, [&](const SceneEntry& e) { return e.name == name || e.buildIndex == buildIndex; });
    scenes_.push_back({name, buildIndex, std::move(builder)});
}

int Engine::BuildIndexOf(const std::string& name) const {
    for (auto& entry : scenes_) {
        if (entry.name == name) return entry.buildIndex;
    }
    return -1;
}

void Engine::RequestLoad(int buildIndex, int framesLater, std::shared_ptr<AsyncOperation> operation) {
    pendingLoads_.push_back({buildIndex, framesLater, std::move(operation)});
}

void Engine::ProcessSceneLoad() {
    for (size_t i = 0; i < pendingLoads_.size(); ++i) {
        PendingLoad& load = pendingLoads_[i];
        // Tests before it decrements: a request with 0 is due on the first call, one with 3 waits
        // through three calls and is due on the fourth.
        if (load.framesLeft-- > 0) continue;
        // A copy, because clearing the list destroys the element that load refers to.
        PendingLoad ready = load;
        pendingLoads_.clear();  // the newest load replaces every other pending one
        LoadSceneNow(ready.buildIndex);
        if (ready.operation) ready.operation->isDone = true;
        return;
    }
}

void Engine::LoadSceneNow(int buildIndex) {
    auto entry = std::find_if(scenes_.begin(), scenes_.end(),
                              [&](const SceneEntry& e) { return e.buildIndex == buildIndex; });
    if (entry == scenes_.end()) {
        Debug::LogError("No scene with build index " + std::to_string(buildIndex));
        return;
    }
    SceneEntry scene = *entry;  // the builder may register scenes
    UnloadScene(*active_);
    active_ = std::make_unique<Scene>(scene.name, scene.buildIndex);
    BeginBuild(active_.get());
    scene.builder();
    EndBuild();
    Trace::Emit("scene_loaded", {{"name", scene.name}, {"buildIndex", scene.buildIndex}});
}

// The static facades.
void SceneManager::Register(const std::string& name, int buildIndex, Builder builder) {
    Engine::Current().RegisterScene(name, buildIndex, std::move(builder));
}

void SceneManager::LoadScene(const std::string& name) {
    int index = Engine::Current().BuildIndexOf(name);
    if (index < 0) {
        Debug::LogError("No scene named " + name);
        return;
    }
    LoadScene(index);
}

void SceneManager::LoadScene(int buildIndex) { Engine::Current().RequestLoad(buildIndex, 0, nullptr); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto operation = std::make_shared<AsyncOperation>();
    int index = Engine::Current().BuildIndexOf(name);
    if (index < 0) {
        Debug::LogError("No scene named " + name);
        // Not null, but no request holds this operation, so its isDone stays false.
        return operation;
    }
    Engine::Current().RequestLoad(index, 3, operation);
    return operation;
}

Scene& SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }

}  // namespace engine
