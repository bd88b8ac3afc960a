#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "common/Platform.h"

namespace vantor {

// An array of up to `capacity` elements in one reserved region of address space:
// elements never move, and memory is taken only for about the elements
// constructed so far (the run's large tables grow to sizes known only at the
// end). The memory is backed in steps, each in one system call, rather than by
// a page fault per page: on a virtual machine a fault costs microseconds.
template <typename T>
class TRegionArray {
public:
    explicit TRegionArray(size_t capacity) : capacity_(capacity) {}
    TRegionArray(const TRegionArray&) = delete;
    TRegionArray& operator=(const TRegionArray&) = delete;
    ~TRegionArray() { clear(); }

    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    T& operator[](size_t i) { return items_[i]; }
    const T& operator[](size_t i) const { return items_[i]; }

    // Default-constructs elements until there are `n` (at most capacity()).
    void grow_to(size_t n) {
        Back(n);
        if constexpr (std::is_nothrow_default_constructible<T>::value) {
            // Walked with locals: the members are read and written once, not
            // once per element.
            T* const end = items_ + n;
            for (T* p = items_ + size_; p < end; ++p) new (p) T();
            if (n > size_) size_ = n;
        } else {
            for (; size_ < n; ++size_) new (items_ + size_) T();
        }
    }
    // Only while size() < capacity().
    void push_back(const T& item) {
        Back(size_ + 1);
        new (items_ + size_) T(item);
        ++size_;
    }
    void clear() {
        for (size_t i = size_; i > 0; --i) items_[i - 1].~T();
        ReleaseRegion(items_, capacity_ * sizeof(T));
        items_ = nullptr;
        size_ = 0;
        backed_ = 0;
    }
    // Backs the room of the first `count` elements at once, for a table that
    // will surely grow that far.
    void prefault(size_t count) {
        Reserve();
        BackTo(std::min(count, capacity_));
    }

private:
    // The steps double from a page up to 128 KiB, so a table backs at most that
    // much more than it uses: on a virtual machine whose host has taken the
    // memory back, every page backed in vain costs microseconds, and larger
    // steps saved fewer calls than they cost in pages (1 MiB steps backed a
    // tenth of a 100,000-statement run's memory in vain).
    static constexpr size_t kFirstStep = sizeof(T) < 4096 ? 4096 / sizeof(T) : 1;
    static constexpr size_t kLargestStep = (size_t{128} << 10) / sizeof(T) + 1;

    void Back(size_t n) {
        if (n > backed_) BackMore(n);
    }
    void BackMore(size_t n) {
        Reserve();
        const size_t step = std::min(std::max(backed_, kFirstStep), kLargestStep);
        BackTo(std::max(n, std::min(backed_ + step, capacity_)));
    }
    void BackTo(size_t n) {
        if (n <= backed_) return;
        PrefaultRegion(items_, backed_ * sizeof(T), n * sizeof(T));
        backed_ = n;
    }

    void Reserve() {
        if (items_) return;
        items_ = static_cast<T*>(ReserveRegion(capacity_ * sizeof(T)));
        if (!items_) throw std::bad_alloc();
    }

    T* items_ = nullptr;
    size_t size_ = 0;
    size_t backed_ = 0;  // elements whose room has been backed with memory
    size_t capacity_;
};

// The allocator of buffers that are written whole once made, such as the
// program image: a large block is a region of its own, a smaller one comes
// from the heap.
template <typename T>
struct TRegionAllocator {
    using value_type = T;

    TRegionAllocator() = default;
    template <typename U>
    TRegionAllocator(const TRegionAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kRegionWorthBytes) return static_cast<T*>(::operator new(bytes));
        void* const region = ReserveRegion(bytes);
        if (!region) throw std::bad_alloc();
        return static_cast<T*>(region);
    }
    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes < kRegionWorthBytes)
            ::operator delete(p);
        else
            ReleaseRegion(p, bytes);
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
