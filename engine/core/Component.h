#pragma once
// A part attached to a scene object. The engine calls its hooks at fixed moments of the frame.
#include <atomic>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Called once when the object is created (or first activated), before any other hook;
    // the scene data has set every field by then.
    virtual void Awake() {}
    // Called each time the part becomes enabled on an active object (after Awake the first time).
    virtual void OnEnable() {}
    // Called once before the part's first Update; every object of the scene exists by then.
    virtual void Start() {}
    // Called every frame while the part is enabled and its object active.
    virtual void Update() {}
    // Called every frame after all Updates and due routines.
    virtual void LateUpdate() {}
    // Called when this object's collider (or one of its rigid body's) begins to touch `other`.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    // Called when the part is disabled or its object deactivated or destroyed.
    virtual void OnDisable() {}
    // Called each time the immediate-mode debug GUI is drawn.
    virtual void OnGUI() {}
    // Called once just before the part is destroyed.
    virtual void OnDestroy() {}

    // UI controls report their object's activation in the trace.
    virtual bool IsUiControl() const { return false; }

    // A part that works over a paused game (a pause card, a dialog) keeps its Update, LateUpdate
    // and routines while the game is paused (see Pause); every other part waits.
    bool runsWhilePaused = false;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    // Rank among all parts ever attached: later parts have higher numbers (UI draws and hit
    // tests them on top).
    unsigned long long creationOrder() const { return creationOrder_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Runs `routine` at once until its first wait; it then continues on the game clock until it
    // ends, is stopped, or this object is deactivated or destroyed.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines() { routines_.StopAll(); }

    // Calls `method` on this part after `seconds` of game time (also while the object is inactive).
    template <class T>
    void Invoke(void (T::*method)(), float seconds) {
        T* self = static_cast<T*>(this);
        routines_.Invoke([self, method] { (self->*method)(); }, seconds);
        WatchRoutines();
    }
    void CancelInvoke() { routines_.CancelInvokes(); }

    // `call` wrapped so that it does nothing once this part is destroyed: for a callback an SDK
    // handler keeps and the main thread runs later, when a scene load may have taken the part.
    // The wrapper takes any arguments `call` takes; run it on the main thread.
    template <class F>
    auto WhileAlive(F call) {
        if (!life_) life_ = std::make_shared<char>();
        return [alive = std::weak_ptr<char>(life_), call = std::move(call)](auto&&... args) {
            if (!alive.expired()) call(std::forward<decltype(args)>(args)...);
        };
    }

private:
    void WatchRoutines();
    // Awake the first time, then OnEnable if enabled: what a part gets as its object goes live.
    void WakeAndEnable();

public:
    // Which per-frame hooks a part type overrides; the engine visits a part only in those passes.
    enum Hook : unsigned { kUpdate = 1, kLateUpdate = 2, kOnGUI = 4 };
    template <class T>
    static constexpr unsigned HooksOf();

    // A small number for each part type, given when the first part of that type is added
    // (0 for none: such a part is always checked by dynamic_cast).
    template <class T>
    static unsigned TypeIndexOf();
    unsigned typeIndex() const { return typeIndex_; }

protected:
    // A part whose per-frame work comes and goes (an idle animator, say) leaves the per-frame
    // passes while it has nothing to do, so a large scene costs only what is moving.
    void SetTicking(bool ticking);

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool ticking_ = true;
    bool inUpdates_ = false;      // listed in the engine's Update pass
    bool inLateUpdates_ = false;  // listed in the engine's LateUpdate pass
    bool watched_ = false;  // in the engine's list of parts with routines or delayed calls
    bool inUnstarted_ = false;    // listed in the engine's Start pass
    unsigned hooks_ = kUpdate | kLateUpdate | kOnGUI;
    unsigned typeIndex_ = 0;  // the part's own type (TypeIndexOf), set as it is added
    unsigned long long creationOrder_ = 0;
    RoutineRunner routines_;
    std::shared_ptr<char> life_;  // made by the first WhileAlive; its end silences the wrappers
};

// A hook counts as overridden unless T's member is Component's own. A private override cannot
// be seen from here and counts as overridden.
template <class T>
constexpr unsigned Component::HooksOf() {
    unsigned hooks = 0;
    if constexpr (requires { &T::Update; }) {
        if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kUpdate;
    } else {
        hooks |= kUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= kLateUpdate;
    } else {
        hooks |= kLateUpdate;
    }
    if constexpr (requires { &T::OnGUI; }) {
        if (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) hooks |= kOnGUI;
    } else {
        hooks |= kOnGUI;
    }
    return hooks;
}

namespace detail {
inline unsigned NextPartTypeIndex() {
    static std::atomic<unsigned> last{0};
    return ++last;
}
}  // namespace detail

template <class T>
unsigned Component::TypeIndexOf() {
    static const unsigned index = detail::NextPartTypeIndex();
    return index;
}

// The part as a T, or null: what dynamic_cast<T*> gives, without its cost for the parts that are
// not T's. The finders test every part of a scene, so the answer for each type of part is learnt
// by one dynamic_cast and kept; a part of exactly type T needs no cast at all.
// `index` is the part's typeIndex(), which lists of parts may keep beside the pointer so that a
// scan by type reads only the list.
template <class T>
T* PartCast(Component* c, unsigned index) {
    static std::vector<signed char> isT;  // by TypeIndexOf of the part: 0 unknown, 1 yes, -1 no
    if (index == 0) return dynamic_cast<T*>(c);
    if constexpr (std::is_base_of_v<Component, T>) {
        if (index == Component::TypeIndexOf<std::remove_cv_t<T>>()) return static_cast<T*>(c);
    }
    if (index < isT.size() && isT[index] < 0) return nullptr;
    T* t = dynamic_cast<T*>(c);
    if (index >= isT.size()) isT.resize(index + 1, 0);
    isT[index] = t ? 1 : -1;
    return t;
}
template <class T>
T* PartCast(Component* c) {
    return PartCast<T>(c, c->typeIndex());
}

}  // namespace engine
