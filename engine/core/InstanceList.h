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
    static const std::vector<T*>& All() { return List(); }

protected:
    InstanceList() : index_(List().size()) { List().push_back(static_cast<T*>(this)); }
    ~InstanceList() {
        std::vector<T*>& list = List();
        T* last = list.back();
        list[index_] = last;
        static_cast<InstanceList*>(last)->index_ = index_;
        list.pop_back();
    }
    InstanceList(const InstanceList&) = delete;
    InstanceList& operator=(const InstanceList&) = delete;

private:
    static std::vector<T*>& List() {
        static std::vector<T*> list;
        return list;
    }
    std::size_t index_;
};

}  // namespace engine
