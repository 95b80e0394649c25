// A small dense matrix of doubles for the builder's colour arithmetic.
#include "display/matrixtmp.h"

#include <algorithm>
#include <cmath>

#include "core/colour.h"

// Storage is rows times cols doubles, all zero, with a negative count taken as zero.
matrixtmp::matrixtmp(int16_t rows, int16_t cols)
    : m_rows(rows), m_cols(cols), m_data(static_cast<size_t>(rows < 0 ? 0 : rows) * (cols < 0 ? 0 : cols), 0.0) {}

matrixtmp matrixtmp::Identity(int16_t n) {
  matrixtmp m(n, n);
  for (int i = 0; i < n; ++i) m(i, i) = 1.0;
  return m;
}

// Row-major: values[5] goes to row 1, column 2.
matrixtmp matrixtmp::FromRows(const double values[9]) {
  matrixtmp m(3, 3);
  for (int i = 0; i < 9; ++i) m(i / 3, i % 3) = values[i];
  return m;
}

matrixtmp matrixtmp::operator*(const matrixtmp& other) const {
  // A shape mismatch is not reported; the left operand comes back unchanged.
  if (m_cols != other.m_rows) return *this;
  matrixtmp product(m_rows, other.m_cols);
  for (int r = 0; r < m_rows; ++r) {
    for (int c = 0; c < other.m_cols; ++c) {
      double sum = 0.0;
      for (int k = 0; k < m_cols; ++k) sum += (*this)(r, k) * other(k, c);
      product(r, c) = sum;
    }
  }
  return product;
}

// *singular stays true unless inversion succeeds. A matrix that is not 3 by 3 or does not invert
// comes back as a copy of itself.
matrixtmp matrixtmp::Inverse(bool* singular) const {
  if (singular != nullptr) *singular = true;
  if (m_rows != 3 || m_cols != 3) return *this;
  icMatrix3 m{};
  std::copy(m_data.begin(), m_data.end(), m.m);
  icMatrix3 inverse = icMatrix3::Identity();
  if (!m.Invert(inverse)) return *this;
  if (singular != nullptr) *singular = false;
  return FromRows(inverse.m);
}

// Holds vacuously for an empty matrix.
bool matrixtmp::IsFinite() const {
  for (double v : m_data) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}
