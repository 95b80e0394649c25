// One curve as the accessors hand it across the interface, for every family that sets or
// reads curves (the tone-curve tags and the curve slots of the lookup-table tags): which
// values a new curve may be made of, the new curve object, and its entries and parameters as
// callers see them.
#pragma once

#include <memory>

#include "tags/tag_curve.h"
#include "tags/tag_parametric_curve.h"

namespace tonix_api {

// The values of a curveType to be set. count 0: identity; 1: the gamma values[0], which must
// be one a one-entry curve holds (icIsCurveGamma); n >= 2: a table of n samples in [0, 1].
// TONIX_OK, or TONIX_ERR_VALUE for a negative count, a gamma out of range or a sample outside
// [0, 1] (NaN included), TONIX_ERR_FAILED for missing values; checked in that order.
int TonixCheckCurveValues(int count, const double* values);
// The curve of values that passed TonixCheckCurveValues, in single precision.
std::unique_ptr<CPxlTagCurve> TonixNewCurve(int count, const double* values);

// The parameters of a parametricCurveType to be set: TONIX_ERR_VALUE for a function type
// above 4, TONIX_ERR_FAILED for missing parameters, TONIX_ERR_VALUE for a parameter that
// s15Fixed16 does not hold (icIsS15Fixed16: NaN and infinities too); else TONIX_OK. `params` holds the 1, 3, 4, 5 or 7 parameters of the type.
int TonixCheckCurveParams(unsigned short functionType, const double* params);
// The curve of parameters that passed TonixCheckCurveParams, each as s15Fixed16.
std::unique_ptr<CPxlTagParametricCurve> TonixNewParametricCurve(unsigned short functionType, const double* params);

// An entry as callers see it: the gamma itself for a one-entry curve, else the sample.
double TonixCurveValue(const CPxlTagCurve& curve, icUInt32Number index);
// Every entry into `values`, which holds as many as the curve has (nothing for an identity).
void TonixCopyCurveValues(const CPxlTagCurve& curve, double* values);

// True when the curve's parameters may be handed out: its function type is 0 to 4. A file may
// give an unknown type any number of parameters, and callers size their arrays for the seven
// at most that the known types have, so such a curve's parameters are never handed out.
bool TonixHasKnownParams(const CPxlTagParametricCurve& curve);
// Parameter `index` (in range) as a real number.
double TonixParamValue(const CPxlTagParametricCurve& curve, int index);
// Every parameter into `params` (as many as the curve has: at most 7 for a known type).
void TonixCopyParamValues(const CPxlTagParametricCurve& curve, double* params);

// The parameter getters of every family, once the curve is found: TONIX_ERR_FAILED for a curve
// whose parameters are not handed out (TonixHasKnownParams), TONIX_ERR_INDEX for a parameter
// `index` the curve does not have; else the parameters (or the one) and the function type go
// to the outputs that are not null.
int TonixReadParams(const CPxlTagParametricCurve& curve, unsigned short* functionType, double* params);
int TonixReadParam(const CPxlTagParametricCurve& curve, int index, unsigned short* functionType, double* value);

}  // namespace tonix_api
