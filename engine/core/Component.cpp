/*
 * Turns a part on and off and lists it with the engine for its per-frame work. The engine's passes
 * drop parts that are disabled or idle, so each return has to go through Tick again.
 */
#include "engine/core/Component.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!awoken_ || !owner_->activeInHierarchy()) return;
    if (enabled) {
        OnEnable();
        Engine::Current().Tick(this);
    } else {
        OnDisable();
    }
}

void Component::StartCoroutine(Routine routine) {
    if (!owner_->activeInHierarchy()) {
        Debug::LogWarning("A routine cannot start on the inactive object " + owner_->name);
        return;
    }
    routines_.Start(std::move(routine));
    WatchRoutines();
}

void Component::WakeAndEnable() {
    if (!awoken_) {
        awoken_ = true;
        Awake();
    }
    // Tested after Awake, which may itself have disabled the part or deactivated its object.
    if (enabled_ && owner_->activeInHierarchy()) {
        OnEnable();
        Engine::Current().Tick(this);
    }
}

void Component::WatchRoutines() {
    // A routine that ended before its first wait leaves nothing to watch.
    if (watched_ || routines_.empty()) return;
    watched_ = true;
    Engine::Current().WatchRoutines(this);
}

void Component::SetTicking(bool ticking) {
    if (ticking_ == ticking) return;
    ticking_ = ticking;
    // Going idle needs no call: the pass drops the part at its next walk.
    if (ticking && owner_ && !owner_->scene()->inert) Engine::Current().Tick(this);
}

}  // namespace engine
