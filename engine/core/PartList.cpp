/*
 * Keeps owning pointers in raw storage, constructing and destroying each by hand, first in the
 * object's own buffer and later in heap blocks.
 */
#include "engine/core/PartList.h"

#include <new>

#include "engine/core/Component.h"

namespace engine {

PartList::~PartList() {
    clear();
    if (data_ != Inline()) ::operator delete(data_);
}

void PartList::push_back(Owner part) {
    if (size_ == capacity_) Grow();
    new (data_ + size_) Owner(std::move(part));
    ++size_;
}

void PartList::clear() {
    for (std::size_t i = 0; i < size_; ++i) data_[i].~Owner();
    size_ = 0;
}

void PartList::Grow() {
    // Capacity goes 3, 6, 12; after the first growth the inline buffer is not used again.
    std::size_t capacity = capacity_ * 2;
    auto* grown = static_cast<Owner*>(::operator new(capacity * sizeof(Owner)));
    for (std::size_t i = 0; i < size_; ++i) {
        new (grown + i) Owner(std::move(data_[i]));
        data_[i].~Owner();
    }
    if (data_ != Inline()) ::operator delete(data_);
    data_ = grown;
    capacity_ = capacity;
}

}  // namespace engine
