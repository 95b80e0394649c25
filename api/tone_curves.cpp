// Red, green and blue tone curves ('rTRC', 'gTRC', 'bTRC') set and read by profile handle.
// Every exported function fixes the tag signature and forwards to a function below that
// takes it as an argument; setters always replace the tag by a new one.
#include <memory>

#include "api/curve_access.h"
#include "api/registry.h"

namespace {

// count 0: identity; 1: the gamma values[0]; n >= 2: a table of n samples in [0, 1].
int TonixSetCurveType(int h, icTagSignature sig, int count, const double* values) {
  if (int rc = TonixCheckCurveValues(count, values)) return rc;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    return TonixReplaceTag(profile, sig, TonixNewCurve(count, values));
  });
}

// `params` holds the 1, 3, 4, 5 or 7 parameters of `functionType`.
int TonixSetParamCurveType(int h, icTagSignature sig, unsigned short functionType, const double* params) {
  if (int rc = TonixCheckCurveParams(functionType, params)) return rc;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    return TonixReplaceTag(profile, sig, TonixNewParametricCurve(functionType, params));
  });
}

int TonixGetCurveTypeNumEntries(int h, icTagSignature sig, int* count) {
  if (count == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlTagCurve* curve = TonixFindTag<CPxlTagCurve>(profile, sig);
    if (curve == nullptr) return TONIX_ERR_NO_TAG;
    *count = static_cast<int>(curve->GetSize());
    return TONIX_OK;
  });
}

// `values` holds as many doubles as the curve has entries.
int TonixGetCurveTypeEntries(int h, icTagSignature sig, double* values) {
  if (values == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlTagCurve* curve = TonixFindTag<CPxlTagCurve>(profile, sig);
    if (curve == nullptr) return TONIX_ERR_NO_TAG;
    TonixCopyCurveValues(*curve, values);
    return TONIX_OK;
  });
}

int TonixGetCurveTypeEntry(int h, icTagSignature sig, int index, double* value) {
  if (value == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlTagCurve* curve = TonixFindTag<CPxlTagCurve>(profile, sig);
    if (curve == nullptr || index < 0 || static_cast<icUInt32Number>(index) >= curve->GetSize()) {
      return TONIX_ERR_NO_TAG;
    }
    *value = TonixCurveValue(*curve, static_cast<icUInt32Number>(index));
    return TONIX_OK;
  });
}

// The parametric curve under `sig` for the parameter getters: TONIX_ERR_NO_TAG when there is
// none, TONIX_ERR_FAILED when its parameters are not to be handed out (TonixHasKnownParams).
int FindParameters(CPxlProfile& profile, icTagSignature sig, CPxlTagParametricCurve*& curve) {
  curve = TonixFindTag<CPxlTagParametricCurve>(profile, sig);
  if (curve == nullptr) return TONIX_ERR_NO_TAG;
  return TonixHasKnownParams(*curve) ? TONIX_OK : TONIX_ERR_FAILED;
}

int TonixGetParamCurveTypeNumEntries(int h, icTagSignature sig, int* count, unsigned short* functionType) {
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlTagParametricCurve* curve = TonixFindTag<CPxlTagParametricCurve>(profile, sig);
    if (curve == nullptr) return TONIX_ERR_NO_TAG;
    if (count != nullptr) *count = curve->GetNumParam();
    if (functionType != nullptr) *functionType = curve->GetFunctionType();
    return TONIX_OK;
  });
}

// `params` holds as many doubles as the curve has parameters: at most 7.
int TonixGetParamCurveTypeEntries(int h, icTagSignature sig, double* params, unsigned short* functionType) {
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlTagParametricCurve* curve = nullptr;
    if (int rc = FindParameters(profile, sig, curve)) return rc;
    if (params != nullptr) TonixCopyParamValues(*curve, params);
    if (functionType != nullptr) *functionType = curve->GetFunctionType();
    return TONIX_OK;
  });
}

int TonixGetParamCurveTypeEntry(int h, icTagSignature sig, int index, double* value, unsigned short* functionType) {
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlTagParametricCurve* curve = nullptr;
    if (int rc = FindParameters(profile, sig, curve)) return rc;
    if (index < 0 || index >= curve->GetNumParam()) return TONIX_ERR_INDEX;
    if (value != nullptr) *value = TonixParamValue(*curve, index);
    if (functionType != nullptr) *functionType = curve->GetFunctionType();
    return TONIX_OK;
  });
}

// The type of the tag (written even when the answer is a failure) and its entry or
// parameter count; a tag of any third type fails.
int TonixGetTRCtagInfo(int h, icTagSignature sig, int* count, icTagTypeSignature* type) {
  return TonixGuard([&]() -> int {
    if (type == nullptr) return TONIX_ERR_FAILED;
    int found = 0;
    int rc = TonixGetTagTypeByTagSig(h, static_cast<int>(sig), &found);
    if (rc != TONIX_OK) return rc;
    *type = static_cast<icTagTypeSignature>(found);
    if (*type == icSigCurveType) return TonixGetCurveTypeNumEntries(h, sig, count);
    if (*type == icSigParametricCurveType) return TonixGetParamCurveTypeNumEntries(h, sig, count, nullptr);
    return TONIX_ERR_FAILED;
  });
}

// Only a one-entry curveType holds a gamma.
int TonixGetTRCtagGamma(int h, icTagSignature sig, double* gamma) {
  return TonixGuard([&]() -> int {
    int type = 0;
    int rc = TonixGetTagTypeByTagSig(h, static_cast<int>(sig), &type);
    if (rc != TONIX_OK) return rc;
    int count = 0;
    if (static_cast<icTagTypeSignature>(type) != icSigCurveType || TonixGetCurveTypeNumEntries(h, sig, &count) != TONIX_OK ||
        count != 1) {
      return TONIX_ERR_NO_TAG;
    }
    return TonixGetCurveTypeEntry(h, sig, 0, gamma);
  });
}

}  // namespace

extern "C" {

#define TONIX_TRC_COLOURS(X) \
  X(Red)                     \
  X(Green)                   \
  X(Blue)

#define TONIX_DEFINE_TRC_FUNCTIONS(Colour)                                                                 \
  TONIX_API int TonixSet##Colour##TRCtagIdentity(int h) {                                                  \
    return TonixSetCurveType(h, icSig##Colour##TRCTag, 0, nullptr);                                      \
  }                                                                                                        \
  TONIX_API int TonixSet##Colour##TRCtagGamma(int h, double gamma) {                                       \
    return TonixSetCurveType(h, icSig##Colour##TRCTag, 1, &gamma);                                       \
  }                                                                                                        \
  TONIX_API int TonixSet##Colour##TRCtagEntries(int h, int count, const double* values) {                  \
    return TonixSetCurveType(h, icSig##Colour##TRCTag, count, values);                                   \
  }                                                                                                        \
  TONIX_API int TonixSet##Colour##TRCtagParam(int h, unsigned short functionType, const double* params) {  \
    return TonixSetParamCurveType(h, icSig##Colour##TRCTag, functionType, params);                       \
  }                                                                                                        \
  TONIX_API int TonixGet##Colour##TRCtagInfo(int h, int* count, icTagTypeSignature* type) {                \
    return TonixGetTRCtagInfo(h, icSig##Colour##TRCTag, count, type);                                    \
  }                                                                                                        \
  TONIX_API int TonixGet##Colour##TRCtagGamma(int h, double* gamma) {                                      \
    return TonixGetTRCtagGamma(h, icSig##Colour##TRCTag, gamma);                                         \
  }                                                                                                        \
  TONIX_API int TonixGet##Colour##TRCtagEntries(int h, double* values) {                                   \
    return TonixGetCurveTypeEntries(h, icSig##Colour##TRCTag, values);                                   \
  }                                                                                                        \
  TONIX_API int TonixGet##Colour##TRCtagEntry(int h, int index, double* value) {                           \
    return TonixGetCurveTypeEntry(h, icSig##Colour##TRCTag, index, value);                               \
  }                                                                                                        \
  TONIX_API int TonixGet##Colour##TRCtagParams(int h, unsigned short* functionType, double* params) {      \
    return TonixGetParamCurveTypeEntries(h, icSig##Colour##TRCTag, params, functionType);                \
  }                                                                                                        \
  TONIX_API int TonixGet##Colour##TRCtagParam(int h, int index, unsigned short* functionType, double* value) { \
    return TonixGetParamCurveTypeEntry(h, icSig##Colour##TRCTag, index, value, functionType);            \
  }
TONIX_TRC_COLOURS(TONIX_DEFINE_TRC_FUNCTIONS)
#undef TONIX_DEFINE_TRC_FUNCTIONS
#undef TONIX_TRC_COLOURS

}  // extern "C"
