#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "common/Platform.h"

namespace vantor {

// An array of up to `capacity` elements in one reserved region of address space:
// elements never move, and memory is taken only for the elements constructed so
// far (the run's large tables grow to sizes known only at the end).
template <typename T>
class TRegionArray {
public:
    // The first `smallCount` elements stay on ordinary pages, so a small run
    // does not take a whole huge page.
    TRegionArray(size_t capacity, size_t smallCount) : capacity_(capacity), smallCount_(smallCount) {}
    TRegionArray(const TRegionArray&) = delete;
    TRegionArray& operator=(const TRegionArray&) = delete;
    ~TRegionArray() { clear(); }

    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    T& operator[](size_t i) { return items_[i]; }
    const T& operator[](size_t i) const { return items_[i]; }

    // Default-constructs elements until there are `n` (at most capacity()).
    void grow_to(size_t n) {
        Reserve();
        for (; size_ < n; ++size_) new (items_ + size_) T();
    }
    // Only while size() < capacity().
    void push_back(const T& item) {
        Reserve();
        new (items_ + size_) T(item);
        ++size_;
    }
    void clear() {
        for (size_t i = size_; i > 0; --i) items_[i - 1].~T();
        ReleaseRegion(items_, capacity_ * sizeof(T), smallCount_ * sizeof(T));
        items_ = nullptr;
        size_ = 0;
    }
    // clear(), and the next region keeps `smallCount` elements on ordinary pages.
    void reset(size_t smallCount) {
        clear();
        smallCount_ = smallCount;
    }

private:
    void Reserve() {
        if (items_) return;
        items_ = static_cast<T*>(ReserveRegion(capacity_ * sizeof(T), smallCount_ * sizeof(T)));
        if (!items_) throw std::bad_alloc();
    }

    T* items_ = nullptr;
    size_t size_ = 0;
    size_t capacity_;
    size_t smallCount_;
};

// The allocator of buffers that are written whole once made, such as the
// program image: a block worth a huge page is a region of huge pages (its
// first write faults in 2 MiB at once), a smaller one comes from the heap.
template <typename T>
struct TRegionAllocator {
    using value_type = T;

    TRegionAllocator() = default;
    template <typename U>
    TRegionAllocator(const TRegionAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kHugePageWorthBytes) return static_cast<T*>(::operator new(bytes));
        void* const region = ReserveRegion(bytes, 0);
        if (!region) throw std::bad_alloc();
        return static_cast<T*>(region);
    }
    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes < kHugePageWorthBytes)
            ::operator delete(p);
        else
            ReleaseRegion(p, bytes, 0);
    }
};

template <typename T, typename U>
bool operator==(const TRegionAllocator<T>&, const TRegionAllocator<U>&) {
    return true;
}
template <typename T, typename U>
bool operator!=(const TRegionAllocator<T>&, const TRegionAllocator<U>&) {
    return false;
}

// A byte buffer on such blocks.
using TRegionBytes = std::vector<uint8_t, TRegionAllocator<uint8_t>>;

}  // namespace vantor
