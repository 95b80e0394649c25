// A table of handles: the objects callers name by number (profiles, transforms), each kind in
// a table of its own.
#pragma once

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tonix_api {

// The registered entries by handle, the next handle to issue, and the lock that guards both.
// Handles are issued from 1 upward, so appending keeps the entries sorted; a removed handle
// leaves an empty slot, and the slots are compacted once half of them are empty. Adding and
// removing thus allocate nothing most of the time, and a look-up is a binary search. Every
// call is safe from any thread. The table hands out shared references: an entry removed while
// a call on another thread holds it lives until that call ends, and the last reference given
// back by Remove or Clear is dropped by the caller, outside the table's lock.
template <class Entry>
class TonixHandleTable {
 public:
  using Slot = std::pair<int, std::shared_ptr<Entry>>;

  // Registers `entry` under the next handle and stores that in `*handle`; false, changing
  // nothing, when the numbering is exhausted.
  bool Add(std::shared_ptr<Entry> entry, int* handle) {
    std::lock_guard<std::mutex> held(m_lock);
    if (m_next == INT_MAX) return false;
    m_slots.emplace_back(m_next, std::move(entry));
    *handle = m_next++;
    return true;
  }

  // The entry under `handle`, or null (also for 0 and negative handles).
  std::shared_ptr<Entry> Find(int handle) {
    std::lock_guard<std::mutex> held(m_lock);
    auto it = Locate(handle);
    return it == m_slots.end() ? nullptr : it->second;
  }

  // Takes the entry under `handle` out of the table and gives it to the caller; null when
  // there is none.
  std::shared_ptr<Entry> Remove(int handle) {
    std::lock_guard<std::mutex> held(m_lock);
    auto it = Locate(handle);
    if (it == m_slots.end()) return nullptr;
    std::shared_ptr<Entry> removed = std::move(it->second);
    if (++m_empty > m_slots.size() / 2) {
      m_slots.erase(std::remove_if(m_slots.begin(), m_slots.end(), [](const Slot& slot) { return !slot.second; }),
                    m_slots.end());
      m_empty = 0;
    }
    return removed;
  }

  // Takes every entry out and starts the numbering again at 1.
  std::vector<Slot> Clear() {
    std::vector<Slot> removed;
    std::lock_guard<std::mutex> held(m_lock);
    removed.swap(m_slots);
    m_empty = 0;
    m_next = 1;
    return removed;
  }

 private:
  typename std::vector<Slot>::iterator Locate(int handle) {
    auto it = std::lower_bound(m_slots.begin(), m_slots.end(), handle,
                               [](const Slot& slot, int h) { return slot.first < h; });
    return it != m_slots.end() && it->first == handle && it->second ? it : m_slots.end();
  }

  std::mutex m_lock;
  std::vector<Slot> m_slots;
  size_t m_empty = 0;
  int m_next = 1;
};

}  // namespace tonix_api
