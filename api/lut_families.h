// The lookup-table accessor families, each written once. Everything that lists their
// exported functions is made from these lists: the definitions (lut_exports.cpp), the
// prototypes in tonix.h (a test regenerates them and compares), and the table of function
// pointers that tests and fuzz targets walk (lut_function_table.h).
//
// An exported name is Tonix + verb + tag word + name tail, and its arguments are the profile
// handle and then the listed parameters; it forwards to the internal function named in its
// row with the word's tag signature and the listed arguments.
#pragma once

#include "core/signatures.h"
#include "tonix.h"

// Where the CLUT-entry getters take the colour space they report and decode with.
enum TonixLutSpace { kTonixLutSpacePcs, kTonixLutSpaceData };

// The curve slots of a lookup-table tag.
enum LutXtoYCurve { kLutCurveA = 0, kLutCurveM = 1, kLutCurveB = 2 };

// The tag words: word, tag signature, and the colour space of the CLUT-entry getters whose
// names end in InLutType (the PCS for device-to-PCS tags, the data colour space otherwise).
#define TONIX_LUT_WORDS(X)                                      \
  X(AToB0, icSigAToB0Tag, kTonixLutSpacePcs)                    \
  X(AToB1, icSigAToB1Tag, kTonixLutSpacePcs)                    \
  X(AToB2, icSigAToB2Tag, kTonixLutSpacePcs)                    \
  X(BToA0, icSigBToA0Tag, kTonixLutSpaceData)                   \
  X(BToA1, icSigBToA1Tag, kTonixLutSpaceData)                   \
  X(BToA2, icSigBToA2Tag, kTonixLutSpaceData)                   \
  X(Gamut, icSigGamutTag, kTonixLutSpaceData)

#define TONIX_UNPAREN(...) __VA_ARGS__

// Operations on the whole tag: X(word, signature, verb, name tail, (parameters), (arguments
// after handle and signature), internal function).
#define TONIX_LUT_TAG_OPERATIONS(X, W, sig, wordSpace)                                                                     \
  X(W, sig, Set, TagBasic, (int inputs, const int* gridPoints, int outputs, icTagTypeSignature type, int precision),  \
    (inputs, gridPoints, outputs, type, precision), TonixSetLutTagBasic)                                               \
  X(W, sig, Get, TagInfo,                                                                                              \
    (int* inputs, int* gridPoints, int* totalGridPoints, int* outputs, icTagTypeSignature* type),                      \
    (inputs, gridPoints, totalGridPoints, outputs, type), TonixGetLutTagInfo)                                          \
  X(W, sig, Set, TagCLUTEntriesInLutType, (icColorSpaceSignature space, double* values), (space, values),             \
    TonixSetLutTagCLUTEntriesInLutType)                                                                                \
  X(W, sig, Set, TagCLUTEntriesInLutAtoBType, (icColorSpaceSignature space, double* values), (space, values),         \
    TonixSetLutTagCLUTEntriesInLutType)                                                                                \
  X(W, sig, Set, TagCLUTEntryInLutType, (icColorSpaceSignature space, int entry, double* values),                     \
    (space, entry, values), TonixSetLutTagCLUTEntryInLutType)                                                          \
  X(W, sig, Set, TagCLUTEntryInLutAtoBType, (icColorSpaceSignature space, int entry, double* values),                 \
    (space, entry, values), TonixSetLutTagCLUTEntryInLutType)                                                          \
  X(W, sig, Get, TagCLUTEntriesInLutType, (icColorSpaceSignature* space, double* values), (wordSpace, space, values),    \
    TonixGetLutTagCLUTEntriesInLutType)                                                                                \
  X(W, sig, Get, TagCLUTEntriesInLutAtoBType, (icColorSpaceSignature* space, double* values),                         \
    (kTonixLutSpacePcs, space, values), TonixGetLutTagCLUTEntriesInLutType)                                            \
  X(W, sig, Get, TagCLUTEntryInLutType, (int entry, icColorSpaceSignature* space, double* values),                    \
    (wordSpace, entry, space, values), TonixGetLutTagCLUTEntryInLutType)                                                  \
  X(W, sig, Get, TagCLUTEntryInLutAtoBType, (int entry, icColorSpaceSignature* space, double* values),                \
    (kTonixLutSpacePcs, entry, space, values), TonixGetLutTagCLUTEntryInLutType)                                       \
  X(W, sig, Set, TagInputChannelInLutType, (int channel, int count, double* values), (channel, count, values),        \
    TonixSetLutTagInputChannelInLutType)                                                                               \
  X(W, sig, Set, TagOutputChannelInLutType, (int channel, int count, double* values), (channel, count, values),       \
    TonixSetLutTagOutputChannelInLutType)                                                                              \
  X(W, sig, Get, TagNumInputChannelEntriesInLutType, (int channel, int* count), (channel, count),                     \
    TonixGetLutTagNumInputChannelEntriesInLutType)                                                                     \
  X(W, sig, Get, TagInputChannelEntriesInLutType, (int channel, double* values), (channel, values),                   \
    TonixGetLutTagInputChannelEntriesInLutType)                                                                        \
  X(W, sig, Get, TagInputChannelEntryInLutType, (int channel, int entry, double* value), (channel, entry, value),      \
    TonixGetLutTagInputChannelEntryInLutType)                                                                          \
  X(W, sig, Get, TagNumOutputChannelEntriesInLutType, (int channel, int* count), (channel, count),                    \
    TonixGetLutTagNumOutputChannelEntriesInLutType)                                                                    \
  X(W, sig, Get, TagOutputChannelEntriesInLutType, (int channel, double* values), (channel, values),                  \
    TonixGetLutTagOutputChannelEntriesInLutType)                                                                       \
  X(W, sig, Get, TagOutputChannelEntryInLutType, (int channel, int entry, double* value), (channel, entry, value),     \
    TonixGetLutTagOutputChannelEntryInLutType)                                                                         \
  X(W, sig, Set, TagMatrixInLutType, (const double* matrix), (matrix), TonixSetLutTagMatrixInLutType)                 \
  X(W, sig, Get, TagMatrixInLutType, (double* matrix), (matrix), TonixGetLutTagMatrixInLutType)

// Operations on one curve slot: as above, for slot S (A, M or B) numbered `slot`.
#define TONIX_LUT_CURVE_OPERATIONS(X, W, sig, S, slot)                                                                 \
  X(W, sig, Get, Tag##S##CurveInfoInLutAtoBType, (int channel, int* count, icTagTypeSignature* type),                 \
    (slot, channel, count, type), TonixGetXToYTagCurveInfo)                                                            \
  X(W, sig, Get, Tag##S##CurveGammaInLutAtoBType, (int channel, double* gamma), (slot, channel, gamma),                \
    TonixGetXToYTagCurveGamma)                                                                                         \
  X(W, sig, Get, Tag##S##CurveEntriesInLutAtoBType, (int channel, double* values), (slot, channel, values),           \
    TonixGetXToYTagCurveEntries)                                                                                       \
  X(W, sig, Get, Tag##S##CurveEntryInLutAtoBType, (int channel, int entry, double* value),                            \
    (slot, channel, entry, value), TonixGetXToYTagCurveEntry)                                                          \
  X(W, sig, Get, Tag##S##CurveParamsInLutAtoBType, (int channel, unsigned short* functionType, double* params),       \
    (slot, channel, functionType, params), TonixGetXToYTagCurveParams)                                                 \
  X(W, sig, Get, Tag##S##CurveParamInLutAtoBType,                                                                      \
    (int channel, int param, unsigned short* functionType, double* value), (slot, channel, param, functionType, value),\
    TonixGetXToYTagCurveParam)                                                                                         \
  X(W, sig, Set, Tag##S##CurveIdentityInLutAtoBType, (int channel), (slot, channel, 0, nullptr),                      \
    TonixSetLutXtoYTypeCurve)                                                                                          \
  X(W, sig, Set, Tag##S##CurveGammaInLutAtoBType, (int channel, double gamma), (slot, channel, 1, &gamma),            \
    TonixSetLutXtoYTypeCurve)                                                                                          \
  X(W, sig, Set, Tag##S##CurveEntriesInLutAtoBType, (int channel, int count, const double* values),                   \
    (slot, channel, count, values), TonixSetLutXtoYTypeCurve)                                                          \
  X(W, sig, Set, Tag##S##CurveParamInLutAtoBType, (int channel, unsigned short functionType, const double* params),   \
    (slot, channel, functionType, params), TonixSetLutXtoYTypeParamCurve)

#define TONIX_LUT_SLOTS(X, W, sig)                    \
  TONIX_LUT_CURVE_OPERATIONS(X, W, sig, A, kLutCurveA) \
  TONIX_LUT_CURVE_OPERATIONS(X, W, sig, M, kLutCurveM) \
  TONIX_LUT_CURVE_OPERATIONS(X, W, sig, B, kLutCurveB)

// The 3x4 matrix of lutAtoBType and lutBtoAType.
#define TONIX_LUT_MATRIX_OPERATIONS(X, W, sig)                                                                        \
  X(W, sig, Set, TagMatrixInLutAtoBType, (const double* matrix), (matrix), TonixSetLutXtoYTypeMatrix)                 \
  X(W, sig, Get, TagMatrixInLutAtoBType, (double* matrix), (matrix), TonixGetLutXtoYTypeMatrix)

// Every operation of one tag word, in the order of the header.
#define TONIX_LUT_OPERATIONS(X, W, sig, wordSpace) \
  TONIX_LUT_TAG_OPERATIONS(X, W, sig, wordSpace)   \
  TONIX_LUT_SLOTS(X, W, sig)                   \
  TONIX_LUT_MATRIX_OPERATIONS(X, W, sig)
