// The tag types and tag signatures of the profile format, each written once: its four
// characters, its name, and for a tag signature the types it may carry in version 2 and in
// version 4 and the colour spaces the profile reader tells its tag. The named constants
// (icSigCurveType, icSigAToB0Tag, ...) and the lookup tables are both made from the lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/types.h"

// Tag types: the identifier of the constant, the four characters, the name (null for types
// outside the format that profiles still carry).
#define TONIX_TAG_TYPES(X)                                                  \
  X(XYZ, 'X', 'Y', 'Z', ' ', "XYZ Type")                                    \
  X(UcrBg, 'b', 'f', 'd', ' ', "ucrBgType")                                 \
  X(Chromaticity, 'c', 'h', 'r', 'm', "chromaticityType")                   \
  X(ColorantOrder, 'c', 'l', 'r', 'o', "colorantOrderType")                 \
  X(ColorantTable, 'c', 'l', 'r', 't', "colorantTableType")                 \
  X(CrdInfo, 'c', 'r', 'd', 'i', "crdInfoType")                             \
  X(Curve, 'c', 'u', 'r', 'v', "curveType")                                 \
  X(Data, 'd', 'a', 't', 'a', "dataType")                                   \
  X(TextDescription, 'd', 'e', 's', 'c', "textDescriptionType")             \
  X(DeviceSettings, 'd', 'e', 'v', 's', "deviceSettingsType")               \
  X(Dict, 'd', 'i', 'c', 't', "dictType")                                   \
  X(DateTime, 'd', 't', 'i', 'm', "dateTimeType")                           \
  X(LutAtoB, 'm', 'A', 'B', ' ', "lutAtoBType")                             \
  X(LutBtoA, 'm', 'B', 'A', ' ', "lutBtoAType")                             \
  X(Measurement, 'm', 'e', 'a', 's', "measurementType")                     \
  X(Lut8, 'm', 'f', 't', '1', "lut8Type")                                   \
  X(Lut16, 'm', 'f', 't', '2', "lut16Type")                                 \
  X(MultiLocalizedUnicode, 'm', 'l', 'u', 'c', "multiLocalizedUnicodeType") \
  X(MultiProcessElement, 'm', 'p', 'e', 't', "multiProcessElementType")     \
  X(NamedColor2, 'n', 'c', 'l', '2', "namedColor2Type")                     \
  X(ParametricCurve, 'p', 'a', 'r', 'a', "parametricCurveType")             \
  X(ProfileSequenceDesc, 'p', 's', 'e', 'q', "profileSequenceDescType")     \
  X(ProfileSequenceId, 'p', 's', 'i', 'd', "profileSequenceIdentifierType") \
  X(ResponseCurveSet16, 'r', 'c', 's', '2', "responseCurveSet16Type")       \
  X(Screening, 's', 'c', 'r', 'n', "screeningType")                         \
  X(S15Fixed16Array, 's', 'f', '3', '2', "s15Fixed16 ArrayType")            \
  X(Signature, 's', 'i', 'g', ' ', "signatureType")                         \
  X(Text, 't', 'e', 'x', 't', "textType")                                   \
  X(U16Fixed16Array, 'u', 'f', '3', '2', "u16Fixed16 Type")                 \
  X(UInt8Array, 'u', 'i', '0', '8', "uInt8 Type")                           \
  X(UInt16Array, 'u', 'i', '1', '6', "uInt16 Type")                         \
  X(UInt32Array, 'u', 'i', '3', '2', "uInt32 Type")                         \
  X(UInt64Array, 'u', 'i', '6', '4', "uInt64 Type")                         \
  X(ViewingConditions, 'v', 'i', 'e', 'w', "viewingConditionsType")         \
  X(Vcgt, 'v', 'c', 'g', 't', nullptr)

// What the profile reader tells a tag about colour spaces once it is read.
enum class icColorSpaceRole : uint8_t {
  // Chosen per tag signature in the last column of TONIX_TAG_SIGNATURES; kNone marks tags that are
  // told no colour spaces after reading, which is most rows of the list.
  kNone,
  kDeviceToPcs,  // (data colour space, PCS)
  kPcsToDevice,  // (PCS, data colour space)
  kGamut,        // (PCS, 'gamt')
  kNamedColor,   // (PCS, data colour space)
};

// A set of tag types, one bit per type of the list above.
using icTagTypeSet = uint64_t;

// One enumerator per row of TONIX_TAG_TYPES, so each id is also that row's index in the kTagTypes
// table built from the same list, which icTypeInSet relies on; kTagTypeCount, after the last row,
// is the number of rows and the first bit no type uses.
enum icTagTypeId : int {
// Each row expands to kTagType<id>, numbered from 0 in list order: kTagTypeXYZ is 0, kTagTypeCurve
// is 6, kTagTypeParametricCurve is 20 and kTagTypeVcgt is 34, so reordering or inserting rows
// renumbers every id after the change.
#define TONIX_TYPE_ID(id, a, b, c, d, name) kTagType##id,
  TONIX_TAG_TYPES(TONIX_TYPE_ID)
#undef TONIX_TYPE_ID
  kTagTypeCount
};
// A set is one 64-bit word, and icTypeBit shifts 1 left by the id; an id of 64 or more would shift
// past the word's width, which C++ leaves undefined, so the build fails instead once the type list
// grows beyond 64 rows (it has 35 now).
static_assert(kTagTypeCount <= 64, "a type set holds every type");

// The 1 is made a 64-bit icTagTypeSet before shifting so ids above 31 do not overflow an int; for
// example kTagTypeCurve (6) gives 0x40 and kTagTypeParametricCurve (20) gives 0x100000.
constexpr icTagTypeSet icTypeBit(icTagTypeId id) { return icTagTypeSet{1} << id; }

// Tag signatures: the identifier of the constant, the four characters, the name (null for
// signatures outside the format that profiles still carry), the types allowed in version 2
// and in version 4 (T(...) | T(...), or 0 where the version has no such tag), the role.
#define TONIX_T(id) icTypeBit(kTagType##id)
// The lut8 and lut16 bits together, 1 << 15 | 1 << 16 = 0x18000; the AToB, BToA, gamut and preview
// rows allow these in both versions and add lutAtoB or lutBtoA for version 4.
#define TONIX_LUTS TONIX_T(Lut8) | TONIX_T(Lut16)
// Each row yields a named constant and a row of the signature table; v2 and v4 are bit sets built
// with TONIX_T. For example blueTRCTag allows only curveType in version 2 (0x40) and curveType or
// parametricCurveType in version 4 (0x40 | 0x100000 = 0x100040). A tag may share its four
// characters with a type, as ucrBg and data do; they live in separate tables and their constants
// differ by the Tag and Type suffixes.
#define TONIX_TAG_SIGNATURES(X)                                                                                       \
  X(AToB0, 'A', '2', 'B', '0', "AToB0Tag", TONIX_LUTS, TONIX_LUTS | TONIX_T(LutAtoB), kDeviceToPcs)                     \
  X(AToB1, 'A', '2', 'B', '1', "AToB1Tag", TONIX_LUTS, TONIX_LUTS | TONIX_T(LutAtoB), kDeviceToPcs)                     \
  X(AToB2, 'A', '2', 'B', '2', "AToB2Tag", TONIX_LUTS, TONIX_LUTS | TONIX_T(LutAtoB), kDeviceToPcs)                     \
  X(BToA0, 'B', '2', 'A', '0', "BToA0Tag", TONIX_LUTS, TONIX_LUTS | TONIX_T(LutBtoA), kPcsToDevice)                     \
  X(BToA1, 'B', '2', 'A', '1', "BToA1Tag", TONIX_LUTS, TONIX_LUTS | TONIX_T(LutBtoA), kPcsToDevice)                     \
  X(BToA2, 'B', '2', 'A', '2', "BToA2Tag", TONIX_LUTS, TONIX_LUTS | TONIX_T(LutBtoA), kPcsToDevice)                     \
  X(BToD0, 'B', '2', 'D', '0', "BToD0Tag", 0, TONIX_T(MultiProcessElement), kNone)                                      \
  X(BToD1, 'B', '2', 'D', '1', "BToD1Tag", 0, TONIX_T(MultiProcessElement), kNone)                                      \
  X(BToD2, 'B', '2', 'D', '2', "BToD2Tag", 0, TONIX_T(MultiProcessElement), kNone)                                      \
  X(BToD3, 'B', '2', 'D', '3', "BToD3Tag", 0, TONIX_T(MultiProcessElement), kNone)                                      \
  X(DToB0, 'D', '2', 'B', '0', "DToB0Tag", 0, TONIX_T(MultiProcessElement), kNone)                                      \
  X(DToB1, 'D', '2', 'B', '1', "DToB1Tag", 0, TONIX_T(MultiProcessElement), kNone)                                      \
  X(DToB2, 'D', '2', 'B', '2', "DToB2Tag", 0, TONIX_T(MultiProcessElement), kNone)                                      \
  X(DToB3, 'D', '2', 'B', '3', "DToB3Tag", 0, TONIX_T(MultiProcessElement), kNone)                                      \
  X(BlueTRC, 'b', 'T', 'R', 'C', "blueTRCTag", TONIX_T(Curve), TONIX_T(Curve) | TONIX_T(ParametricCurve), kNone)        \
  X(BlueColorant, 'b', 'X', 'Y', 'Z', "blueColorantTag", TONIX_T(XYZ), TONIX_T(XYZ), kNone)                             \
  X(UcrBg, 'b', 'f', 'd', ' ', "ucrBgTag", TONIX_T(UcrBg), 0, kNone)                                                    \
  X(MediaBlackPoint, 'b', 'k', 'p', 't', "mediaBlackPointTag", TONIX_T(XYZ), TONIX_T(XYZ), kNone)                       \
  X(CalibrationDateTime, 'c', 'a', 'l', 't', "calibrationDateTimeTag", TONIX_T(DateTime), TONIX_T(DateTime), kNone)     \
  X(ChromaticAdaptation, 'c', 'h', 'a', 'd', "chromaticAdaptationTag", TONIX_T(S15Fixed16Array),                        \
    TONIX_T(S15Fixed16Array), kNone)                                                                                    \
  X(Chromaticity, 'c', 'h', 'r', 'm', "chromaticityTag", TONIX_T(Chromaticity), TONIX_T(Chromaticity), kNone)           \
  X(ColorantTableOut, 'c', 'l', 'o', 't', "colorantTableOutTag", 0, TONIX_T(ColorantTable), kNone)                      \
  X(ColorantOrder, 'c', 'l', 'r', 'o', "colorantOrderTag", 0, TONIX_T(ColorantOrder), kNone)                            \
  X(ColorantTable, 'c', 'l', 'r', 't', "colorantTableTag", 0, TONIX_T(ColorantTable), kNone)                            \
  X(Copyright, 'c', 'p', 'r', 't', "copyrightTag", TONIX_T(Text), TONIX_T(MultiLocalizedUnicode), kNone)                \
  X(CrdInfo, 'c', 'r', 'd', 'i', "crdInfoTag", TONIX_T(CrdInfo), 0, kNone)                                              \
  X(Data, 'd', 'a', 't', 'a', "dataTag", TONIX_T(Data), TONIX_T(Data), kNone)                                           \
  X(ProfileDescription, 'd', 'e', 's', 'c', "profileDescriptionTag", TONIX_T(TextDescription),                          \
    TONIX_T(MultiLocalizedUnicode), kNone)                                                                              \
  X(DeviceModelDesc, 'd', 'm', 'd', 'd', "deviceModelDescTag", TONIX_T(TextDescription),                                \
    TONIX_T(MultiLocalizedUnicode), kNone)                                                                              \
  X(DeviceMfgDesc, 'd', 'm', 'n', 'd', "deviceMfgDescTag", TONIX_T(TextDescription), TONIX_T(MultiLocalizedUnicode),    \
    kNone)                                                                                                              \
  X(DateTime, 'd', 't', 'i', 'm', "dateTimeTag", TONIX_T(DateTime), TONIX_T(DateTime), kNone)                           \
  X(GreenTRC, 'g', 'T', 'R', 'C', "greenTRCTag", TONIX_T(Curve), TONIX_T(Curve) | TONIX_T(ParametricCurve), kNone)      \
  X(GreenColorant, 'g', 'X', 'Y', 'Z', "greenColorantTag", TONIX_T(XYZ), TONIX_T(XYZ), kNone)                           \
  X(Gamut, 'g', 'a', 'm', 't', "gamutTag", TONIX_LUTS, TONIX_LUTS | TONIX_T(LutBtoA), kGamut)                           \
  X(GrayTRC, 'k', 'T', 'R', 'C', "grayTRCTag", TONIX_T(Curve), TONIX_T(Curve) | TONIX_T(ParametricCurve), kNone)        \
  X(Luminance, 'l', 'u', 'm', 'i', "luminanceTag", TONIX_T(XYZ), TONIX_T(XYZ), kNone)                                   \
  X(Measurement, 'm', 'e', 'a', 's', "measurementTag", TONIX_T(Measurement), TONIX_T(Measurement), kNone)               \
  X(Metadata, 'm', 'e', 't', 'a', "metadataTag", 0, TONIX_T(Dict), kNone)                                               \
  X(NamedColor2, 'n', 'c', 'l', '2', "namedColor2Tag", TONIX_T(NamedColor2), TONIX_T(NamedColor2), kNamedColor)         \
  X(Preview0, 'p', 'r', 'e', '0', "preview0Tag", TONIX_LUTS, TONIX_LUTS | TONIX_T(LutAtoB) | TONIX_T(LutBtoA), kNone)   \
  X(Preview1, 'p', 'r', 'e', '1', "preview1Tag", TONIX_LUTS, TONIX_LUTS | TONIX_T(LutBtoA), kNone)                      \
  X(Preview2, 'p', 'r', 'e', '2', "preview2Tag", TONIX_LUTS, TONIX_LUTS | TONIX_T(LutBtoA), kNone)                      \
  X(Ps2RenderingIntent, 'p', 's', '2', 'i', "ps2RenderingIntentTag", TONIX_T(Data), 0, kNone)                           \
  X(Ps2CSA, 'p', 's', '2', 's', "ps2CSATag", TONIX_T(Data), 0, kNone)                                                   \
  X(Ps2CRD0, 'p', 's', 'd', '0', "ps2CRD0Tag", TONIX_T(Data), 0, kNone)                                                 \
  X(Ps2CRD1, 'p', 's', 'd', '1', "ps2CRD1Tag", TONIX_T(Data), 0, kNone)                                                 \
  X(Ps2CRD2, 'p', 's', 'd', '2', "ps2CRD2Tag", TONIX_T(Data), 0, kNone)                                                 \
  X(Ps2CRD3, 'p', 's', 'd', '3', "ps2CRD3Tag", TONIX_T(Data), 0, kNone)                                                 \
  X(ProfileSequenceDesc, 'p', 's', 'e', 'q', "profileSequenceDescTag", TONIX_T(ProfileSequenceDesc),                    \
    TONIX_T(ProfileSequenceDesc), kNone)                                                                                \
  X(ProfileSequenceId, 'p', 's', 'i', 'd', "profileSequenceIdentifierTag", 0, TONIX_T(ProfileSequenceId), kNone)        \
  X(RedTRC, 'r', 'T', 'R', 'C', "redTRCTag", TONIX_T(Curve), TONIX_T(Curve) | TONIX_T(ParametricCurve), kNone)          \
  X(RedColorant, 'r', 'X', 'Y', 'Z', "redColorantTag", TONIX_T(XYZ), TONIX_T(XYZ), kNone)                               \
  X(OutputResponse, 'r', 'e', 's', 'p', "outputResponseTag", TONIX_T(ResponseCurveSet16), TONIX_T(ResponseCurveSet16),  \
    kNone)                                                                                                              \
  X(PerceptualRenderingIntentGamut, 'r', 'i', 'g', '0', "perceptualRenderingIntentGamutTag", 0, TONIX_T(Signature),     \
    kNone)                                                                                                              \
  X(SaturationRenderingIntentGamut, 'r', 'i', 'g', '2', "saturationRenderingIntentGamutTag", 0, TONIX_T(Signature),     \
    kNone)                                                                                                              \
  X(ScreeningDesc, 's', 'c', 'r', 'd', "screeningDescTag", TONIX_T(TextDescription), 0, kNone)                          \
  X(Screening, 's', 'c', 'r', 'n', "screeningTag", TONIX_T(Screening), 0, kNone)                                        \
  X(CharTarget, 't', 'a', 'r', 'g', "charTargetTag", TONIX_T(Text), TONIX_T(Text), kNone)                               \
  X(Technology, 't', 'e', 'c', 'h', "technologyTag", TONIX_T(Signature), TONIX_T(Signature), kNone)                     \
  X(ViewingConditions, 'v', 'i', 'e', 'w', "viewingConditionsTag", TONIX_T(ViewingConditions),                          \
    TONIX_T(ViewingConditions), kNone)                                                                                  \
  X(ViewingCondDesc, 'v', 'u', 'e', 'd', "viewingCondDescTag", TONIX_T(TextDescription),                                \
    TONIX_T(MultiLocalizedUnicode), kNone)                                                                              \
  X(MediaWhitePoint, 'w', 't', 'p', 't', "mediaWhitePointTag", TONIX_T(XYZ), TONIX_T(XYZ), kNone)                       \
  X(MetaDescription, 'd', 's', 'c', 'm', nullptr, TONIX_T(MultiLocalizedUnicode), TONIX_T(MultiLocalizedUnicode),       \
    kNone)                                                                                                              \
  X(VideoCardGamma, 'v', 'c', 'g', 't', nullptr, TONIX_T(Vcgt), TONIX_T(Vcgt), kNone)

// The named constants: icSigCurveType, icSigAToB0Tag, ...
#define TONIX_TYPE_CONSTANT(id, a, b, c, d, name) constexpr icTagTypeSignature icSig##id##Type = icSig(a, b, c, d);
// Both lists expand here into constexpr constants at namespace scope, so every file including the
// header can use icSig<id>Type and icSig<id>Tag in constant expressions; the tables in
// signatures.cpp refer to the same pasted names, so the constant and its table row always come
// from one list entry, and renaming an id changes both together.
TONIX_TAG_TYPES(TONIX_TYPE_CONSTANT)
#undef TONIX_TYPE_CONSTANT
#define TONIX_TAG_CONSTANT(id, a, b, c, d, name, v2, v4, role) \
  constexpr icTagSignature icSig##id##Tag = icSig(a, b, c, d);
TONIX_TAG_SIGNATURES(TONIX_TAG_CONSTANT)
#undef TONIX_TAG_CONSTANT

// Element types of multi-process element tags: the identifier of the constant, the four
// characters, the name.
#define TONIX_ELEM_TYPES(X)                                \
  X(BAcs, 'b', 'A', 'C', 'S', "bACS Element")              \
  X(EAcs, 'e', 'A', 'C', 'S', "eACS Element")              \
  X(CLut, 'c', 'l', 'u', 't', "CLUT Element")              \
  X(CurveSet, 'c', 'v', 's', 't', "Curve Set Element")     \
  X(Matrix, 'm', 'a', 't', 'f', "Matrix Element")

// icSigCurveSetElemType, ...
#define TONIX_ELEM_CONSTANT(id, a, b, c, d, name) constexpr icElemTypeSignature icSig##id##ElemType = icSig(a, b, c, d);
TONIX_ELEM_TYPES(TONIX_ELEM_CONSTANT)
#undef TONIX_ELEM_CONSTANT

// The name of an element type, or null for one the list does not have.
const char* icElemTypeName(icElemTypeSignature type);

// One row of the type table in signatures.cpp; the table is static, so a pointer returned by
// icFindTagType stays valid for the whole run.
struct icTagTypeInfo {
  // The packed four characters, equal to the matching icSig<id>Type constant.
  icTagTypeSignature sig;
  // Null for types that profiles carry but the format does not define, as for the Vcgt row, so
  // code that prints it must check for null first.
  const char* name;
};

// One row of the signature table: the signature, its name, the type sets for each version and the
// role, all taken from one TONIX_TAG_SIGNATURES row.
struct icTagSigInfo {
  icTagSignature sig;
  // Null for the last two rows of the list, the meta description and video card gamma tags, so a
  // name lookup can find a row yet still return null.
  const char* name;
  icTagTypeSet v2Types;
  // Zero for tags the list gives no version-4 form, such as ucrBgTag, crdInfoTag and the ps2 tags;
  // icTypeInSet on 0 is false for every type, so such a tag matches no type in version 4.
  icTagTypeSet v4Types;
  // Only the AToB, BToA, gamut and namedColor2 rows carry a role other than kNone.
  icColorSpaceRole role;
};

// The row of a tag type or tag signature, or null for one the lists do not have.
const icTagTypeInfo* icFindTagType(icTagTypeSignature type);
// Scans the rows in list order and returns the first whose signature matches, or null for a
// signature the list lacks.
const icTagSigInfo* icFindTagSig(icTagSignature sig);

// The whole lists, in the order above.
struct icTagSigRows {
  // Points at the first row of the static signature table, so a range-for over icAllTagSigs visits
  // every row in list order.
  const icTagSigInfo* begin() const;
  // One past the last row, counted from the table's size, so adding a row to the list extends the
  // range with no other change.
  const icTagSigInfo* end() const;
};
// An empty object whose begin and end reach the static table, so for (const icTagSigInfo& row :
// icAllTagSigs) walks all tag signatures without copying any row.
constexpr icTagSigRows icAllTagSigs{};

// True when `type` is one of the types in `set`.
bool icTypeInSet(icTagTypeSet set, icTagTypeSignature type);
