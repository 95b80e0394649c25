// The matrix of the lookup-table tags: 3x3 in row order, with an optional offset column.
#pragma once

#include "core/types.h"

class CPxlMatrix {
 public:
  // The identity with zero offsets. The lookup-table tags make theirs with offsets in use.
  explicit CPxlMatrix(bool useOffsets = false);
  CPxlMatrix(const CPxlMatrix&) = default;
  CPxlMatrix& operator=(const CPxlMatrix&) = default;
  virtual ~CPxlMatrix() = default;

  // In place: p := M p, plus (e9, e10, e11) when the offsets are in use. Single precision,
  // no clipping.
  virtual void Apply(icFloatNumber* pixel) const;
  // True when the offsets are unused or all 0, e0, e4 and e8 pass IsUnity and every other
  // element of the 3x3 part is exactly 0.
  virtual bool IsIdentity() const;

  // Sets `count` elements from the s15Fixed16Number values they are stored as, and keeps
  // those values for ToFixed.
  void FromFixed(const icS15Fixed16Number* values, int count);
  // Element `i` as an s15Fixed16Number: the value it was read from while the element still
  // equals it, rounded anew otherwise. Single precision cannot hold every stored value
  // (0x80000001 reads as -32768, which rounds to 0x80000000), so a matrix read and written
  // again keeps its bytes this way.
  icS15Fixed16Number ToFixed(int i) const;

  // e0 to e8: the 3x3 matrix by rows; e9 to e11: the offsets added to the three results.
  icFloatNumber m_e[12];
  bool m_bUseOffsets;

 private:
  icS15Fixed16Number m_fixed[12] = {};
};
