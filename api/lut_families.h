// The lookup-table accessor families, each written once. Everything that lists their
// exported functions is made from these lists: the definitions (lut_exports.cpp), the
// prototypes in tonix.h (a test regenerates them and compares), and the table of function
// pointers that tests and fuzz targets walk (lut_function_table.h).
//
// An exported name is Tonix + verb + tag word + name tail, and its arguments are the profile
// handle and then the listed parameters. It forwards to the internal function named in its
// row (in namespace tonix_api) with the handle, the tag it works on (the word's signature and
// the row's code for a tag of a type the function does not take: a tag of another type gives
// that code, whatever the function's other checks) and the listed arguments.
#pragma once

#include "api/families.h"
#include "core/signatures.h"
#include "tonix.h"

namespace tonix_api {

// Where the CLUT-entry getters take the colour space they report and decode with.
enum TonixLutSpace { kTonixLutSpacePcs, kTonixLutSpaceData };

// The curve slots of a lookup-table tag. lut8Type and lut16Type keep their input tables in
// slot B and their output tables in slot A.
enum LutXtoYCurve { kLutCurveA = 0, kLutCurveM = 1, kLutCurveB = 2 };

}  // namespace tonix_api

// The tag words: word, tag signature, and the colour space of the CLUT-entry getters whose
// names end in InLutType (the PCS for device-to-PCS tags, the data colour space otherwise).
#define TONIX_LUT_WORDS(X)                               \
  X(AToB0, icSigAToB0Tag, tonix_api::kTonixLutSpacePcs)  \
  X(AToB1, icSigAToB1Tag, tonix_api::kTonixLutSpacePcs)  \
  X(AToB2, icSigAToB2Tag, tonix_api::kTonixLutSpacePcs)  \
  X(BToA0, icSigBToA0Tag, tonix_api::kTonixLutSpaceData) \
  X(BToA1, icSigBToA1Tag, tonix_api::kTonixLutSpaceData) \
  X(BToA2, icSigBToA2Tag, tonix_api::kTonixLutSpaceData) \
  X(Gamut, icSigGamutTag, tonix_api::kTonixLutSpaceData)

// A CLUT operation under both its names, ...InLutType and ...InLutAtoBType: the same
// parameters, the same internal function and code, the arguments of each name.
#define TONIX_LUT_CLUT_NAMES(X, W, sig, Verb, Name, params, args, atobArgs, fn, wrong) \
  X(W, sig, Verb, Tag##Name##InLutType, params, args, fn, wrong)                       \
  X(W, sig, Verb, Tag##Name##InLutAtoBType, params, atobArgs, fn, wrong)

// The getters of the channel tables of one side (Input: slot B, Output: slot A), with the code
// of the getter of one entry for a tag of another type, which differs between the sides.
#define TONIX_LUT_CHANNEL_GETTERS(X, W, sig, Side, slot, entryWrong)                                         \
  X(W, sig, Get, TagNum##Side##ChannelEntriesInLutType, (int channel, int* count), (slot, channel, count),   \
    TonixGetLutTagChannelSize, TONIX_ERR_NO_TAG)                                                             \
  X(W, sig, Get, Tag##Side##ChannelEntriesInLutType, (int channel, double* values), (slot, channel, values), \
    TonixGetLutTagChannel, TONIX_ERR_FAILED)                                                                 \
  X(W, sig, Get, Tag##Side##ChannelEntryInLutType, (int channel, int entry, double* value),                  \
    (slot, channel, entry, value), TonixGetLutTagChannelEntry, entryWrong)

// Operations on the whole tag: X(word, signature, verb, name tail, (parameters), (arguments
// after handle and tag), internal function, code for a tag of another type). The creation
// replaces whatever tag is there: its code is TONIX_OK, never given. The channel tables and
// the 3x3 matrix belong to lut8Type and lut16Type only.
#define TONIX_LUT_TAG_OPERATIONS(X, W, sig, wordSpace)                                                               \
  X(W, sig, Set, TagBasic, (int inputs, const int* gridPoints, int outputs, icTagTypeSignature type, int precision), \
    (inputs, gridPoints, outputs, type, precision), TonixSetLutTagBasic, TONIX_OK)                                   \
  X(W, sig, Get, TagInfo,                                                                                            \
    (int* inputs, int* gridPoints, int* totalGridPoints, int* outputs, icTagTypeSignature* type),                    \
    (inputs, gridPoints, totalGridPoints, outputs, type), TonixGetLutTagInfo, TONIX_ERR_FAILED)                      \
  TONIX_LUT_CLUT_NAMES(X, W, sig, Set, CLUTEntries, (icColorSpaceSignature space, double* values), (space, values),  \
                       (space, values), TonixSetLutTagCLUTEntries, TONIX_ERR_FAILED)                                 \
  TONIX_LUT_CLUT_NAMES(X, W, sig, Set, CLUTEntry, (icColorSpaceSignature space, int entry, double* values),          \
                       (space, entry, values), (space, entry, values), TonixSetLutTagCLUTEntry, TONIX_ERR_FAILED)    \
  TONIX_LUT_CLUT_NAMES(X, W, sig, Get, CLUTEntries, (icColorSpaceSignature* space, double* values),                  \
                       (wordSpace, space, values), (tonix_api::kTonixLutSpacePcs, space, values),                    \
                       TonixGetLutTagCLUTEntries, TONIX_ERR_NO_TAG)                                                  \
  TONIX_LUT_CLUT_NAMES(X, W, sig, Get, CLUTEntry, (int entry, icColorSpaceSignature* space, double* values),         \
                       (wordSpace, entry, space, values), (tonix_api::kTonixLutSpacePcs, entry, space, values),      \
                       TonixGetLutTagCLUTEntry, TONIX_ERR_NO_TAG)                                                    \
  X(W, sig, Set, TagInputChannelInLutType, (int channel, int count, double* values),                                 \
    (tonix_api::kLutCurveB, channel, count, values), TonixSetLutTagChannel, TONIX_ERR_FAILED)                        \
  X(W, sig, Set, TagOutputChannelInLutType, (int channel, int count, double* values),                                \
    (tonix_api::kLutCurveA, channel, count, values), TonixSetLutTagChannel, TONIX_ERR_FAILED)                        \
  TONIX_LUT_CHANNEL_GETTERS(X, W, sig, Input, tonix_api::kLutCurveB, TONIX_ERR_NO_TAG)                               \
  TONIX_LUT_CHANNEL_GETTERS(X, W, sig, Output, tonix_api::kLutCurveA, TONIX_ERR_FAILED)                              \
  X(W, sig, Set, TagMatrixInLutType, (const double* matrix), (matrix), TonixSetLutTagMatrix, TONIX_ERR_FAILED)       \
  X(W, sig, Get, TagMatrixInLutType, (double* matrix), (matrix), TonixGetLutTagMatrix, TONIX_ERR_NO_TAG)

// Operations on one curve slot: as above, for slot S (A, M or B) numbered `slot`.
#define TONIX_LUT_CURVE_OPERATIONS(X, W, sig, S, slot)                                                              \
  X(W, sig, Get, Tag##S##CurveInfoInLutAtoBType, (int channel, int* count, icTagTypeSignature* type),               \
    (slot, channel, count, type), TonixGetXToYTagCurveInfo, TONIX_ERR_TAG_TYPE)                                     \
  X(W, sig, Get, Tag##S##CurveGammaInLutAtoBType, (int channel, double* gamma), (slot, channel, gamma),             \
    TonixGetXToYTagCurveGamma, TONIX_ERR_TAG_TYPE)                                                                  \
  X(W, sig, Get, Tag##S##CurveEntriesInLutAtoBType, (int channel, double* values), (slot, channel, values),         \
    TonixGetXToYTagCurveEntries, TONIX_ERR_TAG_TYPE)                                                                \
  X(W, sig, Get, Tag##S##CurveEntryInLutAtoBType, (int channel, int entry, double* value),                          \
    (slot, channel, entry, value), TonixGetXToYTagCurveEntry, TONIX_ERR_TAG_TYPE)                                   \
  X(W, sig, Get, Tag##S##CurveParamsInLutAtoBType, (int channel, unsigned short* functionType, double* params),     \
    (slot, channel, functionType, params), TonixGetXToYTagCurveParams, TONIX_ERR_TAG_TYPE)                          \
  X(W, sig, Get, Tag##S##CurveParamInLutAtoBType,                                                                   \
    (int channel, int param, unsigned short* functionType, double* value),                                          \
    (slot, channel, param, functionType, value), TonixGetXToYTagCurveParam, TONIX_ERR_TAG_TYPE)                     \
  X(W, sig, Set, Tag##S##CurveIdentityInLutAtoBType, (int channel), (slot, channel, 0, nullptr),                    \
    TonixSetLutXtoYTypeCurve, TONIX_ERR_TAG_TYPE)                                                                   \
  X(W, sig, Set, Tag##S##CurveGammaInLutAtoBType, (int channel, double gamma), (slot, channel, 1, &gamma),          \
    TonixSetLutXtoYTypeCurve, TONIX_ERR_TAG_TYPE)                                                                   \
  X(W, sig, Set, Tag##S##CurveEntriesInLutAtoBType, (int channel, int count, const double* values),                 \
    (slot, channel, count, values), TonixSetLutXtoYTypeCurve, TONIX_ERR_TAG_TYPE)                                   \
  X(W, sig, Set, Tag##S##CurveParamInLutAtoBType, (int channel, unsigned short functionType, const double* params), \
    (slot, channel, functionType, params), TonixSetLutXtoYTypeParamCurve, TONIX_ERR_TAG_TYPE)

#define TONIX_LUT_SLOTS(X, W, sig)                                \
  TONIX_LUT_CURVE_OPERATIONS(X, W, sig, A, tonix_api::kLutCurveA) \
  TONIX_LUT_CURVE_OPERATIONS(X, W, sig, M, tonix_api::kLutCurveM) \
  TONIX_LUT_CURVE_OPERATIONS(X, W, sig, B, tonix_api::kLutCurveB)

// The 3x4 matrix of lutAtoBType and lutBtoAType.
#define TONIX_LUT_MATRIX_OPERATIONS(X, W, sig)                                                        \
  X(W, sig, Set, TagMatrixInLutAtoBType, (const double* matrix), (matrix), TonixSetLutXtoYTypeMatrix, \
    TONIX_ERR_TAG_TYPE)                                                                               \
  X(W, sig, Get, TagMatrixInLutAtoBType, (double* matrix), (matrix), TonixGetLutXtoYTypeMatrix, TONIX_ERR_TAG_TYPE)

// Every operation of one tag word, in the order of the header.
#define TONIX_LUT_OPERATIONS(X, W, sig, wordSpace) \
  TONIX_LUT_TAG_OPERATIONS(X, W, sig, wordSpace)   \
  TONIX_LUT_SLOTS(X, W, sig)                       \
  TONIX_LUT_MATRIX_OPERATIONS(X, W, sig)
