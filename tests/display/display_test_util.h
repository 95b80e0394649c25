// Display measurements for the builder tests and small arithmetic done independently of the
// library.
#pragma once

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "api/api_test_util.h"
#include "example_display.h"

namespace tonix_test {

// Builds a colour through the example program's constructor.
inline colour Colour(double x, double y, double z) { return ExampleColour(x, y, z); }

// A display whose primaries add up to its white (D65 chromaticity, 120 cd/m^2).
inline colour White() { return Colour(0.9505 * 120, 120.0, 1.0890 * 120); }
inline colour Red() { return Colour(0.4124 * 120, 0.2126 * 120, 0.0193 * 120); }
inline colour Green() { return Colour(0.3576 * 120, 0.7152 * 120, 0.1192 * 120); }
inline colour Blue() { return Colour(0.1805 * 120, 0.0722 * 120, 0.9505 * 120); }

template <class TRC>
constexpr int Entries() {
  // The element count of the table array, assuming elements of type double.
  return static_cast<int>(sizeof(TRC{}.curve.table) / sizeof(double));
}

template <class TRC>
TRC TableCurve(double gamma) {
  TRC trc{};
  trc.type = TONIX_EXT_TRC_TABLE;
  const int n = Entries<TRC>();
  // Entry i is (i / (n - 1))^gamma, so entry 0 is 0 and the last entry is 1. For n = 256 and gamma
  // 2.2, entry 128 is about 0.22.
  for (int i = 0; i < n; ++i) trc.curve.table[i] = std::pow(static_cast<double>(i) / (n - 1), gamma);
  return trc;
}

template <class Data>
Data Display(double blackShare) {
  using TRC = decltype(Data{}.redTRC);
  Data data{};
  data.luminance = 120.0;
  data.white = White();
  // The black is the white scaled by blackShare: 0.005 gives Y 0.6.
  data.black = Colour(data.white.X * blackShare, data.white.Y * blackShare, data.white.Z * blackShare);
  data.red = Red();
  data.green = Green();
  data.blue = Blue();
  // Each channel has its own gamma, so channels that got swapped would not match.
  data.redTRC = TableCurve<TRC>(2.2);
  data.greenTRC = TableCurve<TRC>(2.4);
  data.blueTRC = TableCurve<TRC>(2.0);
  return data;
}

// The inverse of a 3 x 3 matrix (row-major) by cofactors.
inline void Invert3(const double m[9], double out[9]) {
  // c[3 * i + j] is the signed cofactor of element (i, j).
  double c[9] = {m[4] * m[8] - m[5] * m[7], m[5] * m[6] - m[3] * m[8], m[3] * m[7] - m[4] * m[6],
                 m[2] * m[7] - m[1] * m[8], m[0] * m[8] - m[2] * m[6], m[1] * m[6] - m[0] * m[7],
                 m[1] * m[5] - m[2] * m[4], m[2] * m[3] - m[0] * m[5], m[0] * m[4] - m[1] * m[3]};
  // Determinant by expansion along the first row.
  double det = m[0] * c[0] + m[1] * c[1] + m[2] * c[2];
  for (int r = 0; r < 3; ++r) {
    // Writes the transposed cofactors (the adjugate) divided by the determinant.
    for (int k = 0; k < 3; ++k) out[3 * r + k] = c[3 * k + r] / det;
  }
}

inline void Apply3(const double m[9], const double v[3], double out[3]) {
  // Multiplies the row-major matrix by the column vector.
  for (int r = 0; r < 3; ++r) out[r] = m[3 * r] * v[0] + m[3 * r + 1] * v[1] + m[3 * r + 2] * v[2];
}

// The signatures of a profile's tag directory, in order.
inline std::vector<uint32_t> TagOrder(int h) {
  int count = 0;
  // A failed lookup is recorded without stopping, and the list gathered so far is returned.
  EXPECT_EQ(TonixGetNumTag(h, &count), TONIX_OK);
  std::vector<uint32_t> sigs;
  for (int i = 0; i < count; ++i) {
    int sig = 0;
    EXPECT_EQ(TonixGetTagInfo(h, i, &sig, nullptr, nullptr, nullptr), TONIX_OK);
    sigs.push_back(static_cast<uint32_t>(sig));
  }
  return sigs;
}

inline int TagType(int h, const char (&sig)[5]) {
  int type = 0;
  // sig is a four-character literal plus its NUL.
  EXPECT_EQ(TonixGetTagTypeByTagSig(h, static_cast<int>(Sig(sig)), &type), TONIX_OK);
  return type;
}

// Tone-curve records of the builder, 8-bit or 10-bit tables alike.
template <class TRC = TonixExtTRC>
TRC Gamma(double g) {
  TRC trc{};
  trc.type = TONIX_EXT_TRC_GAMMA;
  trc.curve.gamma = g;
  return trc;
}

template <class TRC = TonixExtTRC>
TRC Parametric(int funcType, std::initializer_list<double> params) {
  TRC trc{};
  trc.type = TONIX_EXT_TRC_PARAMETRIC;
  trc.curve.param.funcType = funcType;
  int i = 0;
  // Parameters are copied in order, and any not given stay 0 from the value-initialised record.
  for (double p : params) trc.curve.param.params[i++] = p;
  return trc;
}

}  // namespace tonix_test
