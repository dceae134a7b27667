#pragma once
// Every live instance of a part type, for the drivers that walk them each frame (the renderer,
// Camera::main) without searching the scene or allocating. Joining and leaving cost O(1), so a
// scene of thousands of renderers unloads in linear time; the order is not kept.
#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class InstanceList {
public:
    // The instances as T*, for range-for. The list holds base pointers: the cast to T is made
    // on access, when each instance is fully built (never inside its constructor).
    class Range {
    public:
        struct Iterator {
            typename std::vector<InstanceList*>::const_iterator at;
            T* operator*() const { return static_cast<T*>(*at); }
            Iterator& operator++() {
                ++at;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return at != other.at; }
        };
        Iterator begin() const { return {List().begin()}; }
        Iterator end() const { return {List().end()}; }
        std::size_t size() const { return List().size(); }
    };
    static Range All() { return {}; }

protected:
    InstanceList() : index_(List().size()) { List().push_back(this); }
    ~InstanceList() {
        std::vector<InstanceList*>& list = List();
        InstanceList* last = list.back();
        list[index_] = last;
        last->index_ = index_;
        list.pop_back();
    }
    InstanceList(const InstanceList&) = delete;
    InstanceList& operator=(const InstanceList&) = delete;

private:
    static std::vector<InstanceList*>& List() {
        static std::vector<InstanceList*> list;
        return list;
    }
    std::size_t index_;
};

}  // namespace engine
