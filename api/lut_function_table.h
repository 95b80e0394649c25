// The exported lookup-table accessors as a table of function pointers, one row per tag word,
// for the tests and fuzz targets that walk every word and operation.
#pragma once

#include "api/lut_families.h"

namespace tonix_api {

struct TonixLutFunctions {
  const char* word;
  icTagSignature sig;
#define TONIX_LUT_MEMBER(W, sig, Verb, Tail, params, args, fn, wrong) int (*Verb##Tail)(int h, TONIX_UNPAREN params);
  TONIX_LUT_OPERATIONS(TONIX_LUT_MEMBER, AToB0, icSigAToB0Tag, kTonixLutSpacePcs)
#undef TONIX_LUT_MEMBER
};

#define TONIX_LUT_ENTRY(W, sig, Verb, Tail, params, args, fn, wrong) Tonix##Verb##W##Tail,
#define TONIX_LUT_WORD_ROW(W, sig, ws) {#W, sig, TONIX_LUT_OPERATIONS(TONIX_LUT_ENTRY, W, sig, ws)},
// In the order of TONIX_LUT_WORDS.
inline const TonixLutFunctions TonixLutFunctionTable[] = {TONIX_LUT_WORDS(TONIX_LUT_WORD_ROW)};
#undef TONIX_LUT_WORD_ROW
#undef TONIX_LUT_ENTRY

}  // namespace tonix_api
