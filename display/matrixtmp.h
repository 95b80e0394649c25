// A small dense matrix of doubles for the builder's colour arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class matrixtmp {
 public:
  // A rows x cols matrix of zeros.
  matrixtmp(int16_t rows, int16_t cols);
  // The n x n identity.
  static matrixtmp Identity(int16_t n);
  // A 3 x 3 matrix from nine values, row by row.
  static matrixtmp FromRows(const double values[9]);
  // The 3 x 3 matrix whose columns are the XYZ of three colours.
  template <class Colour>
  static matrixtmp FromColumns(const Colour& first, const Colour& second, const Colour& third) {
    matrixtmp m(3, 3);
    const Colour* columns[3] = {&first, &second, &third};
    for (int j = 0; j < 3; ++j) {
      m(0, j) = columns[j]->X;
      m(1, j) = columns[j]->Y;
      m(2, j) = columns[j]->Z;
    }
    return m;
  }

  int16_t Rows() const { return m_rows; }
  int16_t Cols() const { return m_cols; }
  double& operator()(int r, int c) { return m_data[static_cast<std::size_t>(r) * m_cols + c]; }
  double operator()(int r, int c) const { return m_data[static_cast<std::size_t>(r) * m_cols + c]; }

  // The ordinary product; when the inner sizes differ, a copy of this matrix.
  matrixtmp operator*(const matrixtmp& other) const;
  // The inverse of a 3 x 3 matrix (icMatrix3::Invert). Another shape, or a matrix whose
  // elimination meets an all-zero pivot column, gives a copy of itself; `singular`
  // (optional) tells which happened.
  matrixtmp Inverse(bool* singular = nullptr) const;
  matrixtmp operator~() const { return Inverse(); }

  // Whether every element is a finite number.
  bool IsFinite() const;

 private:
  int16_t m_rows;
  int16_t m_cols;
  std::vector<double> m_data;
};
