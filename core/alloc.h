// Allocation that reports failure instead of throwing, for the operations whose callers
// expect false when memory runs out.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Replaces `values` by `count` zeros; false, leaving it empty, when they cannot be allocated.
template <class T>
bool icTryAssign(std::vector<T>& values, size_t count) {
  try {
    values.assign(count, T{});
    values.shrink_to_fit();
    return true;
  } catch (const std::bad_alloc&) {
    values.clear();
    values.shrink_to_fit();
    return false;
  }
}

// An allocator whose elements start uninitialised when no value is given: for buffers that a
// read fills right away, so that sizing them does not write every byte twice.
template <class T>
struct icUninitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = icUninitAllocator<U>;
  };
  icUninitAllocator() = default;
  template <class U>
  icUninitAllocator(const icUninitAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// Bytes held as read from a stream.
using icByteBuffer = std::vector<unsigned char, icUninitAllocator<unsigned char>>;
