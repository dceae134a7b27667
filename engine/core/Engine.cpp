#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/Pause.h"
#include "engine/core/StateHash.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"

namespace engine {
namespace {
Engine* current = nullptr;
}

Engine::Engine() {
    assert(!current && "one Engine at a time");
    current = this;
    MainThread::Open();
    systems_ = EngineSystem::MakeAll();
    active_ = std::make_unique<Scene>("Empty", -1);
}

Engine::~Engine() {
    MainThread::Close();
    UnloadScene(*active_);
    UnloadScene(persistent_);
    active_.reset();
    while (!systems_.empty()) systems_.pop_back();  // the last made goes first
    current = nullptr;
}

Engine& Engine::Current() {
    assert(current && "no Engine exists");
    return *current;
}

Engine* Engine::TryCurrent() { return current; }

void Engine::Frame(float dt) {
    if (frameBegins) frameBegins(dt);
    bool paused = Pause::Decide();
    Time::Advance(dt, paused);
    Input::BeginFrame();
    for (auto& system : systems_) system->AfterInput();  // the UI's pointer: presses and clicks
    MainThread::Drain();
    if (!paused) {
        for (auto& system : systems_) system->Step(dt);  // physics steps and trigger contacts
    }
    RunStarts();
    // Paused, only the parts over the game run; the others keep their place in the passes.
    auto running = [paused](Component& c) { return !paused || c.runsWhilePaused; };
    RunPass(updaters_, &Component::inUpdates_, [&](Component& c) { if (running(c)) c.Update(); });
    RunRoutines(paused);
    RunPass(lateUpdaters_, &Component::inLateUpdates_, [&](Component& c) { if (running(c)) c.LateUpdate(); });
    if (beginDraw) beginDraw();
    RunPass(guiDrawers_, nullptr, [](Component& c) { c.OnGUI(); });
    if (endDraw) endDraw();
    ProcessDestroys();
    ProcessSceneLoad();
    StateHashTrace::EndOfFrame();
    if (frameEnds) frameEnds();
}

void Engine::RegisterComponent(Component* c) {
    components_.push_back({c, c->typeIndex_});
    if (c->owner_->destroyed_) ++destroyedParts_;  // added by a leaving hook
    if (c->hooks_ & Component::kOnGUI) guiDrawers_.push_back(c);
    Tick(c);
}

void Engine::Tick(Component* c) {
    if (c->owner_->scene()->inert) return;  // prototypes never run
    if (!c->started_ && !c->inUnstarted_) {
        c->inUnstarted_ = true;
        unstarted_.push_back(c);
    }
    if (!c->ticking_) return;
    if ((c->hooks_ & Component::kUpdate) && !c->inUpdates_) {
        c->inUpdates_ = true;
        updaters_.push_back(c);
    }
    if ((c->hooks_ & Component::kLateUpdate) && !c->inLateUpdates_) {
        c->inLateUpdates_ = true;
        lateUpdaters_.push_back(c);
    }
}

// New parts start before their first Update; parts created by a Start start in the same pass.
// Parts that cannot start yet (inactive or disabled) leave the list; activating or enabling
// them brings them back (Tick), so the pass never walks the parts of unused objects.
void Engine::RunStarts() {
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        if (c->started_ || c->owner_->destroyed()) continue;
        if (!c->awoken_ || !c->isActiveAndEnabled()) {
            c->inUnstarted_ = false;
            continue;
        }
        c->started_ = true;
        c->Start();
    }
    std::erase_if(unstarted_, [](Component* c) {
        bool gone = c->started_ || c->owner_->destroyed() || !c->inUnstarted_;
        if (gone) c->inUnstarted_ = false;
        return gone;
    });
}

// Calls `call` on every started, enabled part of an active object in `parts`, dropping the ones
// that went to sleep or whose object is inactive or disabled (Tick brings them back). Parts
// added meanwhile wait for the next frame.
template <class F>
void Engine::RunPass(std::vector<Component*>& parts, bool Component::*listed, F&& call) {
    size_t count = parts.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        Component* c = parts[i];
        bool live = c->isActiveAndEnabled();
        if (listed && (!c->ticking_ || !live)) {
            c->*listed = false;
            continue;
        }
        parts[kept++] = c;
        if (live && c->started_ && !c->owner_->destroyed()) call(*c);
    }
    parts.erase(parts.begin() + static_cast<long>(kept), parts.begin() + static_cast<long>(count));
}

void Engine::RunRoutines(bool paused) {
    size_t count = routineOwners_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = routineOwners_[i];
        if (paused && !c->runsWhilePaused) continue;
        if (!c->owner_->destroyed()) c->routines_.RunDue(c->owner_->activeInHierarchy());
    }
    std::erase_if(routineOwners_, [](Component* c) {
        bool done = c->owner_->destroyed() || c->routines_.empty();
        if (done) c->watched_ = false;
        return done;
    });
    for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
        if (Time::time + 1e-5 >= it->dueAt) {
            GameObject* object = it->object;
            it = delayedDestroy_.erase(it);
            Destroy(object, 0.0f);
        } else {
            ++it;
        }
    }
}

void Engine::Destroy(GameObject* object, float delay) {
    if (!object || object->destroyed()) return;
    if (delay > 0.0f) {
        delayedDestroy_.push_back({Time::time + delay, object});
        return;
    }
    pendingDestroy_.push_back(object);
}

void Engine::ProcessDestroys() {
    if (pendingDestroy_.empty()) return;
    auto pending = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (GameObject* object : pending) {
        if (!object->destroyed()) DestroyNow(object);
    }
    EraseDestroyed();
}

// Runs the leaving hooks of a subtree and marks it; EraseDestroyed frees it.
void Engine::DestroyNow(GameObject* object) {
    if (object->activeInHierarchy() && object->created_) object->Deactivate();
    std::vector<GameObject*> subtree{object};
    for (size_t i = 0; i < subtree.size(); ++i) {
        for (Transform* child : subtree[i]->transform().children()) subtree.push_back(&child->gameObject());
    }
    for (GameObject* o : subtree) {
        o->destroyed_ = true;
        ++o->scene_->destroyedObjects_;
        destroyedParts_ += o->components_.size();
        for (auto& c : o->components_) {
            c->routines_.StopAll();
            c->routines_.CancelInvokes();
            if (c->awoken_) c->OnDestroy();
        }
    }
    object->transform().DetachFromParent();
}

namespace {
// Erases the `count` (or fewer) entries of `list` that are `gone`, keeping the order of the rest:
// the list is walked back from its end only as far as the oldest of them, so a big tower's parts
// are not all visited when the plus of a bounce (made last, near the end) goes.
template <class List, class Gone>
void EraseNewestFirst(List& list, size_t count, Gone gone) {
    if (count == 0) return;
    size_t from = list.size();
    for (size_t found = 0; from > 0 && found < count; --from) {
        if (gone(list[from - 1])) ++found;
    }
    list.erase(std::remove_if(list.begin() + static_cast<long>(from), list.end(), gone), list.end());
}
}  // namespace

void Engine::EraseDestroyed() {
    auto gone = [](Component* c) { return c->owner_->destroyed(); };
    EraseNewestFirst(components_, destroyedParts_, [&](const ListedPart& listed) { return gone(listed.part); });
    destroyedParts_ = 0;
    for (auto* parts : {&unstarted_, &updaters_, &lateUpdaters_, &guiDrawers_, &routineOwners_}) std::erase_if(*parts, gone);
    std::erase_if(delayedDestroy_, [](const DelayedDestroy& d) { return d.object->destroyed(); });
    for (Scene* scene : {active_.get(), &persistent_}) {
        EraseNewestFirst(scene->objects_, scene->destroyedObjects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed(); });
        scene->destroyedObjects_ = 0;
    }
}

void Engine::UnloadScene(Scene& scene) {
    for (GameObject* root : scene.GetRootGameObjects()) DestroyNow(root);
    EraseDestroyed();
}

void Engine::KeepAcrossLoads(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    Scene* from = root->scene();
    if (from == &persistent_) return;
    std::vector<GameObject*> subtree{root};
    for (size_t i = 0; i < subtree.size(); ++i) {
        for (Transform* child : subtree[i]->transform().children()) subtree.push_back(&child->gameObject());
    }
    for (GameObject* o : subtree) {
        auto it = std::find_if(from->objects_.begin(), from->objects_.end(),
                               [&](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
        if (it == from->objects_.end()) continue;
        persistent_.objects_.push_back(std::move(*it));
        from->objects_.erase(it);
        o->scene_ = &persistent_;
        if (o->destroyed_) {  // its count goes with it (an overcount is safe, an undercount not)
            if (from->destroyedObjects_ > 0) --from->destroyedObjects_;
            ++persistent_.destroyedObjects_;
        }
    }
}

void Engine::BeginBuild(Scene* into) {
    if (buildDepth_++ == 0) building_ = into;
}

void Engine::RegisterCreated(GameObject* object) {
    if (buildDepth_ > 0) {
        created_.push_back(object);
    } else {
        object->created_ = true;
    }
}

// At the end of the outermost build every new object counts as created: Awake and OnEnable
// run for the active ones, parents before children, in creation order.
void Engine::EndBuild() {
    if (--buildDepth_ > 0) return;
    building_ = nullptr;
    auto created = std::move(created_);
    created_.clear();
    for (GameObject* object : created) object->created_ = true;
    for (GameObject* object : created) {
        if (object->scene_->inert || object->destroyed()) continue;
        for (size_t i = 0; i < object->components_.size(); ++i) {
            Component* c = object->components_[i].get();
            if (!c->awoken_ && object->activeInHierarchy()) c->WakeAndEnable();
        }
    }
}

void DontDestroyOnLoad(GameObject* object) { Engine::Current().KeepAcrossLoads(object); }
void Destroy(GameObject* object, float delay) { Engine::Current().Destroy(object, delay); }

}  // namespace engine
