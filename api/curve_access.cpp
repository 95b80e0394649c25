/*
 * Checks caller values for curveType and parametricCurveType tags, builds those tags, and reads
 * their entries and parameters back as doubles. The New functions do no checking and index
 * `values` or `params` directly, so each must follow its matching Check returning TONIX_OK. The
 * read side goes through TonixHasKnownParams first, so a caller's array never receives more
 * parameters than a known function type has.
 */
#include "api/curve_access.h"

#include <cmath>

#include "tonix.h"
#include "core/convert.h"

namespace tonix_api {

int TonixCheckCurveValues(int count, const double* values) {
  // Checks run in order: a negative count, then missing values, then the gamma, then the samples;
  // count 0 passes even with null values.
  if (count < 0) return TONIX_ERR_VALUE;
  if (count > 0 && values == nullptr) return TONIX_ERR_FAILED;
  // A gamma is stored as u8Fixed8: one it cannot hold would change when written.
  if (count == 1 && !icIsCurveGamma(values[0])) return TONIX_ERR_VALUE;
  if (count > 1) {
    for (int i = 0; i < count; ++i) {
      if (!(values[i] >= 0.0 && values[i] <= 1.0)) return TONIX_ERR_VALUE;  // NaN too
    }
  }
  return TONIX_OK;
}

std::unique_ptr<CPxlTagCurve> TonixNewCurve(int count, const double* values) {
  // Count 0 leaves an empty curve, the identity; count 1 stores its one value as a gamma, e.g. 2.2
  // narrowed to float.
  std::unique_ptr<CPxlTagCurve> curve(new CPxlTagCurve(count));
  if (count == 1) {
    curve->SetGamma(icNarrowToFloat(values[0]));
  } else {
    for (int i = 0; i < count; ++i) curve->GetData()[i] = static_cast<float>(values[i]);
  }
  return curve;
}

int TonixCheckCurveParams(unsigned short functionType, const double* params) {
  if (functionType > 4) return TONIX_ERR_VALUE;
  if (params == nullptr) return TONIX_ERR_FAILED;
  // Only the parameters the function type uses are checked, so `params` may be longer than that.
  const int count = CPxlTagParametricCurve::ParamCount(functionType);
  for (int i = 0; i < count; ++i) {
    if (!icIsS15Fixed16(params[i])) return TONIX_ERR_VALUE;  // stored as s15Fixed16; NaN too
  }
  return TONIX_OK;
}

std::unique_ptr<CPxlTagParametricCurve> TonixNewParametricCurve(unsigned short functionType, const double* params) {
  std::unique_ptr<CPxlTagParametricCurve> curve(new CPxlTagParametricCurve);
  curve->SetFunctionType(functionType);
  // Each parameter is narrowed to float before encoding, so a read back gives the s15Fixed16
  // value, not the caller's double.
  for (int i = 0; i < curve->GetNumParam(); ++i) curve->GetParams()[i] = icDtoF(icNarrowToFloat(params[i]));
  return curve;
}

double TonixCurveValue(const CPxlTagCurve& curve, icUInt32Number index) {
  // A one-entry curve returns its gamma for any index; otherwise `index` must be below GetSize(),
  // which is not checked here.
  return curve.GetSize() == 1 ? curve.GetGamma() : static_cast<double>(curve.GetData()[index]);
}

void TonixCopyCurveValues(const CPxlTagCurve& curve, double* values) {
  for (icUInt32Number i = 0; i < curve.GetSize(); ++i) values[i] = TonixCurveValue(curve, i);
}

bool TonixHasKnownParams(const CPxlTagParametricCurve& curve) {
  // A count of zero marks a function type whose parameters are never handed out.
  return CPxlTagParametricCurve::ParamCount(curve.GetFunctionType()) != 0;
}

double TonixParamValue(const CPxlTagParametricCurve& curve, int index) { return icFtoD(curve.GetParams()[index]); }

void TonixCopyParamValues(const CPxlTagParametricCurve& curve, double* params) {
  for (int i = 0; i < curve.GetNumParam(); ++i) params[i] = TonixParamValue(curve, i);
}

int TonixReadParams(const CPxlTagParametricCurve& curve, unsigned short* functionType, double* params) {
  if (!TonixHasKnownParams(curve)) return TONIX_ERR_FAILED;
  if (params != nullptr) TonixCopyParamValues(curve, params);
  if (functionType != nullptr) *functionType = curve.GetFunctionType();
  return TONIX_OK;
}

int TonixReadParam(const CPxlTagParametricCurve& curve, int index, unsigned short* functionType, double* value) {
  if (!TonixHasKnownParams(curve)) return TONIX_ERR_FAILED;
  if (index < 0 || index >= curve.GetNumParam()) return TONIX_ERR_INDEX;
  if (value != nullptr) *value = TonixParamValue(curve, index);
  if (functionType != nullptr) *functionType = curve.GetFunctionType();
  return TONIX_OK;
}

}  // namespace tonix_api
