#include "tags/curve.h"

#include <cmath>
#include <memory>

std::vector<float> icSampleCurve(const CPxlCurve& curve) {
  constexpr size_t kPoints = 1024;
  std::unique_ptr<CPxlTag> copy(curve.NewCopy());
  auto* evaluated = static_cast<CPxlCurve*>(copy.get());
  evaluated->Begin();
  std::vector<float> values(kPoints);
  for (size_t i = 0; i < kPoints; ++i) {
    values[i] = evaluated->Apply(static_cast<float>(static_cast<double>(i) / (kPoints - 1)));
  }
  return values;
}

bool IsUnity(const icFloatNumber& v) {
  double d = v;
  return d > 0.9999999 && d < 1.0000001;
}

icFloatNumber CPxlCurve::Find(icFloatNumber v, icFloatNumber xLow, icFloatNumber vLow, icFloatNumber xHigh,
                              icFloatNumber vHigh) {
  if (v <= vLow) return xLow;
  if (v >= vHigh) return xHigh;
  while (static_cast<double>(xHigh - xLow) > 1e-5) {
    icFloatNumber m = (xLow + xHigh) * 0.5f;
    // Far from 0 neighbouring floats may lie further apart than the tolerance: once the
    // midpoint no longer falls strictly inside, the bracket cannot shrink any more.
    if (!(m > xLow && m < xHigh)) break;
    icFloatNumber vm = Apply(m);
    if (vm >= v) {
      xHigh = m;
      vHigh = vm;
    } else {
      xLow = m;
      vLow = vm;
    }
    if (v <= vLow) return xLow;
    if (v >= vHigh) return xHigh;
  }
  return std::fabs(vHigh - v) > std::fabs(v - vLow) ? xLow : xHigh;
}
