#pragma once
// The lifetime of the listeners that the ad controller puts on the SDK's ad objects. The SDK
// raises their events on its own thread and may still hold a listener after the controller is
// gone, so every listener goes through a `ListenerLife` gate, and every ad object is held
// together with the way to take its listeners off again (`HeldAd`).
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace DorvPlatform {

// A gate for callbacks from other threads: a callback passes only while the gate is open, and
// `End` closes it and waits until every callback inside has left. Copies of a guarded callback
// may outlive the gate's owner; they then do nothing.
class ListenerLife {
public:
    ListenerLife() : state(std::make_shared<State>()) {}

    // `callback`, run only while the gate is open.
    template <class Callback>
    auto Guard(Callback callback) const {
        return [state = state, callback](const auto&... args) {
            if (!state->Enter()) return;
            callback(args...);
            state->Leave();
        };
    }
    // `owner`'s `method` with `sender` first (the ad object that raises the event), the event's
    // arguments after it, run only while the gate is open.
    template <class Owner, class Method>
    auto Guard(Owner* owner, Method method, const void* sender) const {
        return Guard([owner, method, sender](const auto&... args) { (owner->*method)(sender, args...); });
    }
    // Closes the gate, then waits for the callbacks inside. Call it before what they reach ends.
    void End() { state->End(); }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable left;
        bool open = true;
        int inside = 0;

        bool Enter() {
            std::lock_guard lock(mutex);
            if (open) ++inside;
            return open;
        }
        void Leave() {
            std::lock_guard lock(mutex);
            if (--inside == 0) left.notify_all();
        }
        void End() {
            std::unique_lock lock(mutex);
            open = false;
            left.wait(lock, [this] { return inside == 0; });
        }
    };
    std::shared_ptr<State> state;
};

// An SDK ad object with the listeners put on it.
template <class Ad>
struct HeldAd {
    std::shared_ptr<Ad> ad;
    std::vector<std::function<void()>> removeListeners;
    bool destroyed = false;

    // Adds `listener` to `event` (an event of `ad`) and keeps the way to take it off.
    template <class Event, class Listener>
    void Listen(Event& event, Listener listener) {
        int id = event.Add(std::move(listener));
        removeListeners.push_back([&event, id] { event.Remove(id); });
    }
    // Takes the listeners off; once they are off no event of this ad reaches them.
    void RemoveListeners() {
        for (auto& remove : removeListeners) remove();
        removeListeners.clear();
    }
    // Takes the listeners off and lets the ad go, destroying it first when the ad can be
    // destroyed and has not been (a rewarded ad has no destroy: it is only dropped).
    void Release() {
        RemoveListeners();
        if constexpr (requires { ad->Destroy(); }) {
            if (ad && !destroyed) ad->Destroy();
        }
        destroyed = true;
        ad.reset();
    }
};

// Puts `fresh` in `slot` under `mutex` and releases, outside it, the ad that was there (which a
// load on another thread may have put there meanwhile).
template <class Ad>
void Replace(std::mutex& mutex, HeldAd<Ad>& slot, HeldAd<Ad> fresh) {
    HeldAd<Ad> old;
    {
        std::lock_guard lock(mutex);
        old = std::exchange(slot, std::move(fresh));
    }
    old.Release();
}

}  // namespace DorvPlatform
