/*
 * Double-precision colour arithmetic: CIELAB both ways through one shared function, the PCS
 * encodings of lookup tables, a 3 x 3 matrix with product, application and inversion, and two
 * Bradford adaptations. icBradfordAdaptation inverts the cone matrix with icMatrix3::Invert and
 * works in double; CPxlBradfordToD50 works in float through the helpers of convert.h with a fixed
 * inverse. Nothing keeps state beyond the matrices themselves, which are plain values.
 */
#include "core/colour.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/convert.h"

const double icD50[3] = {0.9642, 1.0, 0.8249};

namespace {

constexpr double kEpsilon = 216.0 / 24389.0;  // (6/29)^3
constexpr double kKappa = 24389.0 / 27.0;     // (29/3)^3

}  // namespace

// The branches meet at the break: cbrt(216/24389) = 6/29, and (24389/27 x 216/24389 + 16) / 116 =
// (8 + 16) / 116 = 6/29.
double icLabF(double t) { return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0; }

double icLabFInverse(double f) {
  double cube = f * f * f;
  // Testing the cube gives the same break, since f > 6/29 exactly when f^3 > kEpsilon.
  return cube > kEpsilon ? cube : (116.0 * f - 16.0) / kKappa;
}

void icXyzToLab(const double xyz[3], double lab[3], const double white[3]) {
  // Dividing by the white first means XYZ equal to the white gives f = 1 throughout: L = 100, a =
  // b = 0.
  double fx = icLabF(xyz[0] / white[0]);
  double fy = icLabF(xyz[1] / white[1]);
  double fz = icLabF(xyz[2] / white[2]);
  lab[0] = 116.0 * fy - 16.0;
  lab[1] = 500.0 * (fx - fy);
  lab[2] = 200.0 * (fy - fz);
}

void icLabToXyz(const double lab[3], double xyz[3], const double white[3]) {
  // fy comes first because fx and fz are offsets from it.
  double fy = (lab[0] + 16.0) / 116.0;
  double fx = fy + lab[1] / 500.0;
  double fz = fy - lab[2] / 200.0;
  xyz[0] = icLabFInverse(fx) * white[0];
  xyz[1] = icLabFInverse(fy) * white[1];
  xyz[2] = icLabFInverse(fz) * white[2];
}

void icEncodePcs(icPcsEncoding encoding, const double value[3], double encoded[3]) {
  if (encoding == icPcsXyz) {
    // e.g. X = icXyzPcsMax encodes to 1.
    for (int c = 0; c < 3; ++c) encoded[c] = value[c] / icXyzPcsMax;
    return;
  }
  // Version 4 and legacy Lab differ only by this scale; e.g. L = 100 encodes to 1 in version 4 and
  // to 65280/65535 in the legacy form. Each component reads only its own input, which is why
  // encoded may be value.
  double scale = encoding == icPcsLabV2 ? icLabV2Scale : 1.0;
  encoded[0] = value[0] / 100.0 * scale;
  encoded[1] = (value[1] + 128.0) / 255.0 * scale;
  encoded[2] = (value[2] + 128.0) / 255.0 * scale;
}

void icDecodePcs(icPcsEncoding encoding, const double encoded[3], double value[3]) {
  if (encoding == icPcsXyz) {
    for (int c = 0; c < 3; ++c) value[c] = encoded[c] * icXyzPcsMax;
    return;
  }
  // The reciprocal of icLabV2Scale, undoing the legacy scale before the ranges are restored.
  double scale = encoding == icPcsLabV2 ? 65535.0 / 65280.0 : 1.0;
  value[0] = encoded[0] * scale * 100.0;
  value[1] = encoded[1] * scale * 255.0 - 128.0;
  value[2] = encoded[2] * scale * 255.0 - 128.0;
}

icMatrix3 icMatrix3::Identity() { return Diagonal(1.0, 1.0, 1.0); }

icMatrix3 icMatrix3::Diagonal(double a, double b, double c) { return icMatrix3{{a, 0, 0, 0, b, 0, 0, 0, c}}; }

icMatrix3 icMatrix3::operator*(const icMatrix3& other) const {
  // Entry (r, c) is row r of this against column c of other.
  icMatrix3 result{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      result.m[3 * r + c] = m[3 * r] * other.m[c] + m[3 * r + 1] * other.m[3 + c] + m[3 * r + 2] * other.m[6 + c];
  return result;
}

void icMatrix3::Apply(const double in[3], double out[3]) const {
  // Copying the input first is what lets out alias in.
  double x = in[0], y = in[1], z = in[2];
  for (int r = 0; r < 3; ++r) out[r] = m[3 * r] * x + m[3 * r + 1] * y + m[3 * r + 2] * z;
}

bool icMatrix3::Invert(icMatrix3& inverse) const {
  // Gauss-Jordan elimination with partial pivoting.
  icMatrix3 work = *this;
  icMatrix3 result = Identity();
  auto at = [](icMatrix3& a, int r, int c) -> double& { return a.m[3 * r + c]; };
  for (int i = 0; i < 3; ++i) {
    // The largest pivot candidate at or below row i; ties keep the upper row.
    int pivot = i;
    // Starting at 0 means a column of zeros leaves largest at 0, and a NaN candidate never wins
    // the > test.
    double largest = 0.0;
    for (int r = i; r < 3; ++r) {
      double magnitude = std::fabs(at(work, r, i));
      if (magnitude > largest) {
        largest = magnitude;
        pivot = r;
      }
    }
    // Returns before inverse is written, so a false result leaves it unchanged.
    if (largest == 0.0 || !std::isfinite(largest)) return false;
    if (pivot != i) {
      for (int c = 0; c < 3; ++c) {
        std::swap(at(work, i, c), at(work, pivot, c));
        std::swap(at(result, i, c), at(result, pivot, c));
      }
    }
    // Dividing makes the pivot 1; the same row operations on result turn it from the identity into
    // the inverse while work becomes the identity.
    double scale = 1.0 / at(work, i, i);
    for (int c = 0; c < 3; ++c) {
      at(work, i, c) *= scale;
      at(result, i, c) *= scale;
    }
    // Column i is cleared in every other row, above as well as below, so no back substitution
    // follows.
    for (int r = 0; r < 3; ++r) {
      if (r == i) continue;
      double factor = at(work, r, i);
      for (int c = 0; c < 3; ++c) {
        at(work, r, c) -= factor * at(work, i, c);
        at(result, r, c) -= factor * at(result, i, c);
      }
    }
  }
  inverse = result;
  return true;
}

const double icBradfordCone[9] = {
    0.8951,  0.2664,  -0.1614,  //
    -0.7502, 1.7135,  0.0367,   //
    0.0389,  -0.0685, 1.0296,
};

icMatrix3 icBradfordAdaptation(const double from[3], const double to[3]) {
  icMatrix3 cone{};
  std::copy(icBradfordCone, icBradfordCone + 9, cone.m);
  icMatrix3 coneInverse = icMatrix3::Identity();
  cone.Invert(coneInverse);
  double a[3], b[3];
  cone.Apply(from, a);
  cone.Apply(to, b);
  // Formed left to right; equal whites give gains of 1 and so, to rounding, the identity.
  return coneInverse * icMatrix3::Diagonal(b[0] / a[0], b[1] / a[1], b[2] / a[2]) * cone;
}

CPxlBradfordToD50::CPxlBradfordToD50(double wx, double wy, double wz) {
  // Stored as published rather than computed by inversion.
  static const float kConeInverse[9] = {
      0.986993f,    -0.147054f, 0.159963f,   //
      0.432305f,    0.518360f,  0.0492912f,  //
      -0.00852866f, 0.0400428f, 0.968487f,
  };
  float cone[9];
  for (int i = 0; i < 9; ++i) cone[i] = static_cast<float>(icBradfordCone[i]);
  // The white is scaled to Y = 1 in double, each component then narrowed; e.g. a white with Y =
  // 100 is divided by 100.
  float luminance = icNarrowToFloat(wy);
  float white[3] = {icNarrowToFloat(wx / luminance), icNarrowToFloat(wy / luminance), icNarrowToFloat(wz / luminance)};
  float gains[9] = {};
  for (int i = 0; i < 3; ++i) {
    const float* row = cone + 3 * i;
    // Row i of the cone matrix applied to D50 and to the white; their ratio is the gain of cone
    // channel i.
    float d50 = row[0] * icD50XYZ[0] + row[1] * icD50XYZ[1] + row[2] * icD50XYZ[2];
    // The gains sit on the diagonal, at indices 0, 4 and 8.
    gains[4 * i] = d50 / (row[0] * white[0] + row[1] * white[1] + row[2] * white[2]);
  }
  float scaled[9];
  // Two separate float products, kConeInverse x (gains x cone), since icMatrixMultiply3x3 takes a
  // result apart from its operands.
  icMatrixMultiply3x3(scaled, gains, cone);
  icMatrixMultiply3x3(m_matrix, kConeInverse, scaled);
}

void CPxlBradfordToD50::Apply(float out[3], const float in[3]) const {
  for (int r = 0; r < 3; ++r) {
    const float* row = m_matrix + 3 * r;
    // Row r of m_matrix against in.
    out[r] = row[0] * in[0] + row[1] * in[1] + row[2] * in[2];
  }
}
