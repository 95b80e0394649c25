// The common base of the tone-curve tag types: a map of one channel value in [0, 1].
#pragma once

#include <string>
#include <vector>

#include "core/convert.h"
#include "core/tag.h"

class CPxlCurve;

// The values of `curve` at 1024 evenly spaced points of [0, 1] (evaluated on a copy).
std::vector<float> icSampleCurve(const CPxlCurve& curve);

// True when `v` is 1 to within 1e-7 (both bounds exclusive).
bool IsUnity(const icFloatNumber& v);

class CPxlCurve : public CPxlTag {
 public:
  CPxlCurve() = default;
  CPxlTag* NewCopy() const override { return new CPxlCurve; }

  // Text dump of the curve for the description facility; nothing by default.
  virtual void DumpLut(std::string& text) const { (void)text; }
  // Prepares evaluation; runs again after every change of the table or the parameters.
  virtual void Begin() {}
  virtual icFloatNumber Apply(icFloatNumber v) { return v; }
  virtual bool IsIdentity() { return false; }

  // The input x in [xLow, xHigh] whose Apply(x) is nearest to `v`, for a non-decreasing
  // curve with vLow = Apply(xLow) and vHigh = Apply(xHigh). A bisection.
  icFloatNumber Find(icFloatNumber v, icFloatNumber xLow, icFloatNumber vLow, icFloatNumber xHigh,
                     icFloatNumber vHigh);

 protected:
  CPxlCurve(const CPxlCurve&) = default;
  CPxlCurve& operator=(const CPxlCurve&) = default;
};
