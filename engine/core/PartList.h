#pragma once
// The parts of one object, owned, in the order they were added. Most objects have one to three,
// kept inside the object itself; a fourth moves them all to the heap. Reads like a vector of
// owning pointers (range-for, size, index).
#include <cstddef>
#include <memory>
#include <utility>

namespace engine {

class Component;

class PartList {
public:
    using Owner = std::unique_ptr<Component>;

    PartList() = default;
    PartList(const PartList&) = delete;
    PartList& operator=(const PartList&) = delete;
    ~PartList();

    Owner* begin() { return data_; }
    Owner* end() { return data_ + size_; }
    const Owner* begin() const { return data_; }
    const Owner* end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Owner& operator[](std::size_t i) { return data_[i]; }
    const Owner& operator[](std::size_t i) const { return data_[i]; }

    // A part added while the list is walked by index is seen by that walk; references to the
    // elements do not survive the addition.
    void push_back(Owner part);
    // Destroys the parts first to last.
    void clear();

private:
    static constexpr std::size_t kInline = 3;

    Owner* Inline() { return reinterpret_cast<Owner*>(inline_); }
    void Grow();

    alignas(Owner) unsigned char inline_[kInline * sizeof(Owner)];
    Owner* data_ = Inline();
    std::size_t size_ = 0;
    std::size_t capacity_ = kInline;
};

}  // namespace engine
