#pragma once
// Callbacks kept under the id each gets as it is added: the subscriptions of the log, the trace,
// the quit request, the frame steps, the overlays and the consent choice. Ids count from 1 in the
// order callbacks are added and are never given twice; a round calls in that order. Any thread
// may add, remove and run a round: no lock is held while a callback runs, so a callback may add
// or remove callbacks, itself included, and a callback removed while it runs finishes its call.
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

template <class Signature>
class CallbackList {
public:
    using Callback = std::function<Signature>;

    int Add(Callback callback) {
        std::lock_guard lock(mutex_);
        entries_.push_back({++lastId_, std::make_shared<Callback>(std::move(callback))});
        changes_.fetch_add(1, std::memory_order_release);
        return lastId_;
    }

    // An id that was never given, or was removed already, is ignored.
    void Remove(int id) {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
        changes_.fetch_add(1, std::memory_order_release);
    }

    // Every callback goes; ids go on counting from the last one given.
    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
        changes_.fetch_add(1, std::memory_order_release);
    }

    bool Empty() const {
        std::lock_guard lock(mutex_);
        return entries_.empty();
    }
    size_t Size() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

    // A round over the callbacks there as it begins: one added meanwhile waits for the next
    // round, one removed meanwhile is still called in this one. `visit(callback)` calls it.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        std::vector<std::shared_ptr<Callback>> round;
        {
            std::lock_guard lock(mutex_);
            round.reserve(entries_.size());
            for (const Entry& e : entries_) round.push_back(e.callback);
        }
        for (const auto& callback : round) visit(*callback);
    }

    // A round over the callbacks there when their turn comes: one added during the round is
    // called in it (after those before it), one removed before its turn is not.
    template <class Visit>
    void ForEachLive(Visit&& visit) const {
        int last = 0;
        while (std::shared_ptr<Callback> callback = After(last)) visit(*callback);
    }

    // A ForEach round that calls each callback with `args` (each callback gets them as lvalues).
    template <class... Args>
    void Call(Args&&... args) const {
        ForEach([&](const Callback& callback) { callback(args...); });
    }

    // The callbacks of a round, kept by its caller from one round to the next.
    struct KeptRound {
        std::vector<std::shared_ptr<Callback>> callbacks;
        unsigned long long changes = ~0ull;  // of the list when they were taken
    };
    // A Call round for a caller that runs one every frame: the callbacks are taken again only when
    // the list changed since `kept` was taken, so an unchanged list costs no lock and no copy.
    // The same rounds as Call's; a callback removed since the last round is no longer called.
    template <class... Args>
    void CallKept(KeptRound& kept, Args&&... args) const {
        if (changes_.load(std::memory_order_acquire) != kept.changes) {
            std::lock_guard lock(mutex_);
            kept.changes = changes_.load(std::memory_order_relaxed);
            kept.callbacks.clear();
            for (const Entry& e : entries_) kept.callbacks.push_back(e.callback);
        }
        for (size_t i = 0, count = kept.callbacks.size(); i < count; ++i) (*kept.callbacks[i])(args...);
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Callback> callback;
    };

    // The first callback with an id above `id`, which becomes its id; null when there is none.
    std::shared_ptr<Callback> After(int& id) const {
        std::lock_guard lock(mutex_);
        auto it = std::upper_bound(entries_.begin(), entries_.end(), id,
                                   [](int value, const Entry& e) { return value < e.id; });
        if (it == entries_.end()) return nullptr;
        id = it->id;
        return it->callback;
    }

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;  // in the order added, so by rising id
    int lastId_ = 0;
    std::atomic<unsigned long long> changes_{0};  // every Add, Remove and Clear
};

}  // namespace engine
