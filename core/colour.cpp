#include "core/colour.h"

#include <cmath>

const double icD50[3] = {0.9642, 1.0, 0.8249};

namespace {

constexpr double kEpsilon = 216.0 / 24389.0;  // (6/29)^3
constexpr double kKappa = 24389.0 / 27.0;     // (29/3)^3

double LabF(double t) { return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0; }

double LabFInverse(double f) {
  double cube = f * f * f;
  return cube > kEpsilon ? cube : (116.0 * f - 16.0) / kKappa;
}

}  // namespace

void icXyzToLab(const double xyz[3], double lab[3], const double white[3]) {
  double fx = LabF(xyz[0] / white[0]);
  double fy = LabF(xyz[1] / white[1]);
  double fz = LabF(xyz[2] / white[2]);
  lab[0] = 116.0 * fy - 16.0;
  lab[1] = 500.0 * (fx - fy);
  lab[2] = 200.0 * (fy - fz);
}

void icLabToXyz(const double lab[3], double xyz[3], const double white[3]) {
  double fy = (lab[0] + 16.0) / 116.0;
  double fx = fy + lab[1] / 500.0;
  double fz = fy - lab[2] / 200.0;
  xyz[0] = LabFInverse(fx) * white[0];
  xyz[1] = LabFInverse(fy) * white[1];
  xyz[2] = LabFInverse(fz) * white[2];
}

void icEncodePcs(icPcsEncoding encoding, const double value[3], double encoded[3]) {
  if (encoding == icPcsXyz) {
    for (int c = 0; c < 3; ++c) encoded[c] = value[c] / icXyzPcsMax;
    return;
  }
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
  double scale = encoding == icPcsLabV2 ? 1.0 / icLabV2Scale : 1.0;
  value[0] = encoded[0] * scale * 100.0;
  value[1] = encoded[1] * scale * 255.0 - 128.0;
  value[2] = encoded[2] * scale * 255.0 - 128.0;
}

icMatrix3 icMatrix3::Identity() { return Diagonal(1.0, 1.0, 1.0); }

icMatrix3 icMatrix3::Diagonal(double a, double b, double c) { return icMatrix3{{a, 0, 0, 0, b, 0, 0, 0, c}}; }

icMatrix3 icMatrix3::operator*(const icMatrix3& other) const {
  icMatrix3 result{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      result.m[3 * r + c] = m[3 * r] * other.m[c] + m[3 * r + 1] * other.m[3 + c] + m[3 * r + 2] * other.m[6 + c];
  return result;
}

void icMatrix3::Apply(const double in[3], double out[3]) const {
  double x = in[0], y = in[1], z = in[2];
  for (int r = 0; r < 3; ++r) out[r] = m[3 * r] * x + m[3 * r + 1] * y + m[3 * r + 2] * z;
}

bool icMatrix3::Invert(icMatrix3& inverse) const {
  const double* a = m;
  double c0 = a[4] * a[8] - a[5] * a[7];
  double c1 = a[5] * a[6] - a[3] * a[8];
  double c2 = a[3] * a[7] - a[4] * a[6];
  double det = a[0] * c0 + a[1] * c1 + a[2] * c2;
  if (det == 0.0 || !std::isfinite(det)) return false;
  icMatrix3 result{{c0, a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],  //
                    c1, a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],  //
                    c2, a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3]}};
  for (double& v : result.m) {
    v /= det;
    if (!std::isfinite(v)) return false;
  }
  inverse = result;
  return true;
}

icMatrix3 icBradfordAdaptation(const double from[3], const double to[3]) {
  // The cone-response matrix of the Bradford transform.
  static const icMatrix3 kCone{{0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296}};
  icMatrix3 coneInverse;
  kCone.Invert(coneInverse);
  double a[3], b[3];
  kCone.Apply(from, a);
  kCone.Apply(to, b);
  return coneInverse * icMatrix3::Diagonal(b[0] / a[0], b[1] / a[1], b[2] / a[2]) * kCone;
}
