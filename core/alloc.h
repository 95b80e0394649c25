// Allocation that reports failure instead of throwing, for the operations whose callers
// expect false when memory runs out.
#pragma once

#include <cstddef>
#include <new>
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
