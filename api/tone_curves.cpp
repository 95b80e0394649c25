// Red, green and blue tone curves ('rTRC', 'gTRC', 'bTRC') set and read by profile handle.
// The operations are one family, listed once below; every exported function forwards to the
// internal function of its row with the colour's tag. Setters always replace the tag by a new
// one; every other call looks the profile and the tag up once.
#include <memory>

#include "api/curve_access.h"
#include "api/families.h"
#include "api/registry.h"

namespace tonix_api {
namespace {

// count 0: identity; 1: the gamma values[0]; n >= 2: a table of n samples in [0, 1].
int TonixSetCurveType(int h, TagTarget target, int count, const double* values) {
  if (int rc = TonixCheckCurveValues(count, values)) return rc;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    return TonixReplaceTag(profile, target.sig, TonixNewCurve(count, values));
  });
}

// `params` holds the 1, 3, 4, 5 or 7 parameters of `functionType`.
int TonixSetParamCurveType(int h, TagTarget target, unsigned short functionType, const double* params) {
  if (int rc = TonixCheckCurveParams(functionType, params)) return rc;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    return TonixReplaceTag(profile, target.sig, TonixNewParametricCurve(functionType, params));
  });
}

// Runs `body(curve)` on the target's tag as class `Curve`, under the profile's lock:
// TONIX_ERR_NO_TAG when there is no tag, the target's code when it is of another type.
template <class Curve, class Body>
int WithCurve(int h, const TagTarget& target, Body&& body) {
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    Curve* curve = nullptr;
    if (int rc = TonixFindTagAs(profile, target.sig, curve, target.wrongType)) return rc;
    return body(*curve);
  });
}

// The type of the tag (written even when the answer is a failure) and its entry count
// (curveType; `count` required) or parameter count (parametricCurveType; `count` optional).
int TonixGetTRCtagInfo(int h, TagTarget target, int* count, icTagTypeSignature* type) {
  if (type == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlTag* found = profile.FindTag(target.sig);
    if (found == nullptr) return TONIX_ERR_NO_TAG;
    *type = found->GetType();
    if (*type == icSigCurveType) {
      if (count == nullptr) return TONIX_ERR_FAILED;
      const CPxlTagCurve* curve = TonixTagAs<CPxlTagCurve>(found);
      if (curve == nullptr) return TONIX_ERR_NO_TAG;
      *count = static_cast<int>(curve->GetSize());
      return TONIX_OK;
    }
    if (*type == icSigParametricCurveType) {
      const CPxlTagParametricCurve* curve = TonixTagAs<CPxlTagParametricCurve>(found);
      if (curve == nullptr) return TONIX_ERR_NO_TAG;
      if (count != nullptr) *count = curve->GetNumParam();
      return TONIX_OK;
    }
    return target.wrongType;
  });
}

// Only a one-entry curveType holds a gamma.
int TonixGetTRCtagGamma(int h, TagTarget target, double* gamma) {
  return WithCurve<CPxlTagCurve>(h, target, [&](const CPxlTagCurve& curve) -> int {
    if (curve.GetSize() != 1) return TONIX_ERR_NO_TAG;
    if (gamma == nullptr) return TONIX_ERR_FAILED;
    *gamma = TonixCurveValue(curve, 0);
    return TONIX_OK;
  });
}

// `values` holds as many doubles as the curve has entries.
int TonixGetCurveTypeEntries(int h, TagTarget target, double* values) {
  if (values == nullptr) return TONIX_ERR_FAILED;
  return WithCurve<CPxlTagCurve>(h, target, [&](const CPxlTagCurve& curve) -> int {
    TonixCopyCurveValues(curve, values);
    return TONIX_OK;
  });
}

// An entry the curve does not have gives TONIX_ERR_NO_TAG.
int TonixGetCurveTypeEntry(int h, TagTarget target, int index, double* value) {
  if (value == nullptr) return TONIX_ERR_FAILED;
  return WithCurve<CPxlTagCurve>(h, target, [&](const CPxlTagCurve& curve) -> int {
    if (index < 0 || static_cast<icUInt32Number>(index) >= curve.GetSize()) return TONIX_ERR_NO_TAG;
    *value = TonixCurveValue(curve, static_cast<icUInt32Number>(index));
    return TONIX_OK;
  });
}

// `params` holds as many doubles as the curve has parameters: at most 7.
int TonixGetParamCurveTypeEntries(int h, TagTarget target, unsigned short* functionType, double* params) {
  return WithCurve<CPxlTagParametricCurve>(h, target, [&](const CPxlTagParametricCurve& curve) -> int {
    return TonixReadParams(curve, functionType, params);
  });
}

int TonixGetParamCurveTypeEntry(int h, TagTarget target, int index, unsigned short* functionType, double* value) {
  return WithCurve<CPxlTagParametricCurve>(h, target, [&](const CPxlTagParametricCurve& curve) -> int {
    return TonixReadParam(curve, index, functionType, value);
  });
}

}  // namespace
}  // namespace tonix_api

// The operations: X(colour, verb, name tail, (parameters), (arguments after handle and tag),
// internal function, code for a tag of another type). An exported name is Tonix + verb +
// colour + name tail. The setters replace whatever tag is there: their code is TONIX_OK, never
// given.
#define TONIX_TRC_OPERATIONS(X, C)                                                                                 \
  X(C, Set, TRCtagIdentity, (int h), (0, nullptr), TonixSetCurveType, TONIX_OK)                                    \
  X(C, Set, TRCtagGamma, (int h, double gamma), (1, &gamma), TonixSetCurveType, TONIX_OK)                          \
  X(C, Set, TRCtagEntries, (int h, int count, const double* values), (count, values), TonixSetCurveType, TONIX_OK) \
  X(C, Set, TRCtagParam, (int h, unsigned short functionType, const double* params), (functionType, params),       \
    TonixSetParamCurveType, TONIX_OK)                                                                              \
  X(C, Get, TRCtagInfo, (int h, int* count, icTagTypeSignature* type), (count, type), TonixGetTRCtagInfo,          \
    TONIX_ERR_FAILED)                                                                                              \
  X(C, Get, TRCtagGamma, (int h, double* gamma), (gamma), TonixGetTRCtagGamma, TONIX_ERR_NO_TAG)                   \
  X(C, Get, TRCtagEntries, (int h, double* values), (values), TonixGetCurveTypeEntries, TONIX_ERR_NO_TAG)          \
  X(C, Get, TRCtagEntry, (int h, int index, double* value), (index, value), TonixGetCurveTypeEntry,                \
    TONIX_ERR_NO_TAG)                                                                                              \
  X(C, Get, TRCtagParams, (int h, unsigned short* functionType, double* params), (functionType, params),           \
    TonixGetParamCurveTypeEntries, TONIX_ERR_NO_TAG)                                                               \
  X(C, Get, TRCtagParam, (int h, int index, unsigned short* functionType, double* value),                          \
    (index, functionType, value), TonixGetParamCurveTypeEntry, TONIX_ERR_NO_TAG)

#define TONIX_TRC_COLOURS(X) \
  X(Red)                     \
  X(Green)                   \
  X(Blue)

extern "C" {

#define TONIX_DEFINE_TRC_FUNCTION(C, Verb, Tail, params, args, fn, wrong)                       \
  TONIX_API int Tonix##Verb##C##Tail params {                                                   \
    return tonix_api::fn(h, tonix_api::TagTarget{icSig##C##TRCTag, wrong}, TONIX_UNPAREN args); \
  }
#define TONIX_DEFINE_TRC_COLOUR(C) TONIX_TRC_OPERATIONS(TONIX_DEFINE_TRC_FUNCTION, C)
TONIX_TRC_COLOURS(TONIX_DEFINE_TRC_COLOUR)
#undef TONIX_DEFINE_TRC_COLOUR
#undef TONIX_DEFINE_TRC_FUNCTION

}  // extern "C"
