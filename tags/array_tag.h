// The members the array-like tag types share: a tag that holds a run of equal entries, which
// callers size and index.
#pragma once

#include "core/class_of.h"
#include "core/tag.h"

// The base of a tag type `Derived` that holds its entries in a std::vector; callers count and
// index them with `Index`. `Derived` names that vector by `kEntries`, a pointer to its member,
// and befriends this class. With `ReportsArray`, IsArrayType is true for more than one entry;
// without it, always false.
template <class Derived, class Index, bool ReportsArray = true>
class CPxlArrayTagOf : public CPxlClassOf<Derived, CPxlTag> {
 public:
  bool IsArrayType() const override { return ReportsArray && Entries().size() > 1; }

  // Resizes to `count` entries, keeping the first ones; new entries are zero (whatever
  // `zeroNew` says).
  void SetSize(Index count, bool zeroNew = true) {
    (void)zeroNew;
    Entries().resize(count);
  }
  Index GetSize() const { return static_cast<Index>(Entries().size()); }
  auto& operator[](Index index) { return Entries()[index]; }
  const auto& operator[](Index index) const { return Entries()[index]; }

 private:
  auto& Entries() { return static_cast<Derived*>(this)->*Derived::kEntries; }
  const auto& Entries() const { return static_cast<const Derived*>(this)->*Derived::kEntries; }
};
