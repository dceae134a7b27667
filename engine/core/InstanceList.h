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
    // Each instance's join number, beside it in All(): unique for the process and rising, so a
    // driver that keeps what it learnt about the instances tells a new one from one that left
    // and whose address a newcomer took, without touching any instance.
    static const std::vector<unsigned long long>& JoinNumbers() { return Joins(); }
    // The join number of the last instance to join (0 before the first).
    static unsigned long long lastJoin() { return JoinCount(); }
    // This instance's place in All() now (it changes when another leaves).
    std::size_t placeInAll() const { return index_; }

protected:
    InstanceList() : index_(List().size()) {
        List().push_back(this);
        Joins().push_back(++JoinCount());
    }
    ~InstanceList() {
        std::vector<InstanceList*>& list = List();
        std::vector<unsigned long long>& joins = Joins();
        InstanceList* last = list.back();
        list[index_] = last;
        joins[index_] = joins.back();
        last->index_ = index_;
        list.pop_back();
        joins.pop_back();
    }
    InstanceList(const InstanceList&) = delete;
    InstanceList& operator=(const InstanceList&) = delete;

private:
    static std::vector<InstanceList*>& List() {
        static std::vector<InstanceList*> list;
        return list;
    }
    static std::vector<unsigned long long>& Joins() {
        static std::vector<unsigned long long> joins;
        return joins;
    }
    static unsigned long long& JoinCount() {
        static unsigned long long count = 0;
        return count;
    }
    std::size_t index_;
};

}  // namespace engine
