// The standard tag factory: which class reads each tag type, and the names of tag and
// tag type signatures. A new tag type is one class and one row in kTagTypes.
#include "core/tag.h"
#include "tags/date_time.h"
#include "tags/multi_localized_unicode.h"
#include "tags/num_array.h"
#include "tags/signature.h"
#include "tags/tag_curve.h"
#include "tags/tag_parametric_curve.h"
#include "tags/text.h"
#include "tags/text_description.h"
#include "tags/xyz.h"

namespace {

template <class T>
CPxlTag* NewTag() {
  return new T;
}

struct TagTypeRow {
  icTagTypeSignature type;
  CPxlTag* (*create)();
};

// Types without a row here are held as CPxlTagUnknown. 'vcgt' deliberately has no row:
// video card gamma tags read from files are kept verbatim.
const TagTypeRow kTagTypes[] = {
    {CPxlTagXYZ::kType, NewTag<CPxlTagXYZ>},
    {CPxlTagSignature::kType, NewTag<CPxlTagSignature>},
    {CPxlTagDateTime::kType, NewTag<CPxlTagDateTime>},
    {CPxlTagUInt8::kType, NewTag<CPxlTagUInt8>},
    {CPxlTagUInt16::kType, NewTag<CPxlTagUInt16>},
    {CPxlTagUInt32::kType, NewTag<CPxlTagUInt32>},
    {CPxlTagUInt64::kType, NewTag<CPxlTagUInt64>},
    {CPxlTagS15Fixed16::kType, NewTag<CPxlTagS15Fixed16>},
    {CPxlTagU16Fixed16::kType, NewTag<CPxlTagU16Fixed16>},
    {CPxlTagText::kType, NewTag<CPxlTagText>},
    {CPxlTagTextDescription::kType, NewTag<CPxlTagTextDescription>},
    {CPxlTagMultiLocalizedUnicode::kType, NewTag<CPxlTagMultiLocalizedUnicode>},
    {icSig('c', 'u', 'r', 'v'), NewTag<CPxlTagCurve>},
    {icSig('p', 'a', 'r', 'a'), NewTag<CPxlTagParametricCurve>},
    {0, nullptr},  // end of table
};

struct SigName {
  icSignature sig;
  const char* name;
};

const SigName kTagTypeNames[] = {
    {icSig('X', 'Y', 'Z', ' '), "XYZ Type"},
    {icSig('b', 'f', 'd', ' '), "ucrBgType"},
    {icSig('c', 'h', 'r', 'm'), "chromaticityType"},
    {icSig('c', 'l', 'r', 'o'), "colorantOrderType"},
    {icSig('c', 'l', 'r', 't'), "colorantTableType"},
    {icSig('c', 'r', 'd', 'i'), "crdInfoType"},
    {icSig('c', 'u', 'r', 'v'), "curveType"},
    {icSig('d', 'a', 't', 'a'), "dataType"},
    {icSig('d', 'e', 's', 'c'), "textDescriptionType"},
    {icSig('d', 'e', 'v', 's'), "deviceSettingsType"},
    {icSig('d', 't', 'i', 'm'), "dateTimeType"},
    {icSig('m', 'A', 'B', ' '), "lutAtoBType"},
    {icSig('m', 'B', 'A', ' '), "lutBtoAType"},
    {icSig('m', 'e', 'a', 's'), "measurementType"},
    {icSig('m', 'f', 't', '1'), "lut8Type"},
    {icSig('m', 'f', 't', '2'), "lut16Type"},
    {icSig('m', 'l', 'u', 'c'), "multiLocalizedUnicodeType"},
    {icSig('m', 'p', 'e', 't'), "multiProcessElementType"},
    {icSig('n', 'c', 'l', '2'), "namedColor2Type"},
    {icSig('p', 'a', 'r', 'a'), "parametricCurveType"},
    {icSig('p', 's', 'e', 'q'), "profileSequenceDescType"},
    {icSig('p', 's', 'i', 'd'), "profileSequenceIdentifierType"},
    {icSig('r', 'c', 's', '2'), "responseCurveSet16Type"},
    {icSig('s', 'c', 'r', 'n'), "screeningType"},
    {icSig('s', 'f', '3', '2'), "s15Fixed16 ArrayType"},
    {icSig('s', 'i', 'g', ' '), "signatureType"},
    {icSig('t', 'e', 'x', 't'), "textType"},
    {icSig('u', 'f', '3', '2'), "u16Fixed16 Type"},
    {icSig('u', 'i', '0', '8'), "uInt8 Type"},
    {icSig('u', 'i', '1', '6'), "uInt16 Type"},
    {icSig('u', 'i', '3', '2'), "uInt32 Type"},
    {icSig('u', 'i', '6', '4'), "uInt64 Type"},
    {icSig('v', 'i', 'e', 'w'), "viewingConditionsType"},
};

const SigName kTagNames[] = {
    {icSig('A', '2', 'B', '0'), "AToB0Tag"},
    {icSig('A', '2', 'B', '1'), "AToB1Tag"},
    {icSig('A', '2', 'B', '2'), "AToB2Tag"},
    {icSig('B', '2', 'A', '0'), "BToA0Tag"},
    {icSig('B', '2', 'A', '1'), "BToA1Tag"},
    {icSig('B', '2', 'A', '2'), "BToA2Tag"},
    {icSig('B', '2', 'D', '0'), "BToD0Tag"},
    {icSig('B', '2', 'D', '1'), "BToD1Tag"},
    {icSig('B', '2', 'D', '2'), "BToD2Tag"},
    {icSig('B', '2', 'D', '3'), "BToD3Tag"},
    {icSig('D', '2', 'B', '0'), "DToB0Tag"},
    {icSig('D', '2', 'B', '1'), "DToB1Tag"},
    {icSig('D', '2', 'B', '2'), "DToB2Tag"},
    {icSig('D', '2', 'B', '3'), "DToB3Tag"},
    {icSig('b', 'T', 'R', 'C'), "blueTRCTag"},
    {icSig('b', 'X', 'Y', 'Z'), "blueColorantTag"},
    {icSig('b', 'f', 'd', ' '), "ucrBgTag"},
    {icSig('b', 'k', 'p', 't'), "mediaBlackPointTag"},
    {icSig('c', 'a', 'l', 't'), "calibrationDateTimeTag"},
    {icSig('c', 'h', 'a', 'd'), "chromaticAdaptationTag"},
    {icSig('c', 'h', 'r', 'm'), "chromaticityTag"},
    {icSig('c', 'l', 'o', 't'), "colorantTableOutTag"},
    {icSig('c', 'l', 'r', 'o'), "colorantOrderTag"},
    {icSig('c', 'l', 'r', 't'), "colorantTableTag"},
    {icSig('c', 'p', 'r', 't'), "copyrightTag"},
    {icSig('c', 'r', 'd', 'i'), "crdInfoTag"},
    {icSig('d', 'a', 't', 'a'), "dataTag"},
    {icSig('d', 'e', 's', 'c'), "profileDescriptionTag"},
    {icSig('d', 'm', 'd', 'd'), "deviceModelDescTag"},
    {icSig('d', 'm', 'n', 'd'), "deviceMfgDescTag"},
    {icSig('d', 't', 'i', 'm'), "dateTimeTag"},
    {icSig('g', 'T', 'R', 'C'), "greenTRCTag"},
    {icSig('g', 'X', 'Y', 'Z'), "greenColorantTag"},
    {icSig('g', 'a', 'm', 't'), "gamutTag"},
    {icSig('k', 'T', 'R', 'C'), "grayTRCTag"},
    {icSig('l', 'u', 'm', 'i'), "luminanceTag"},
    {icSig('m', 'e', 'a', 's'), "measurementTag"},
    {icSig('n', 'c', 'l', '2'), "namedColor2Tag"},
    {icSig('p', 'r', 'e', '0'), "preview0Tag"},
    {icSig('p', 'r', 'e', '1'), "preview1Tag"},
    {icSig('p', 'r', 'e', '2'), "preview2Tag"},
    {icSig('p', 's', '2', 'i'), "ps2RenderingIntentTag"},
    {icSig('p', 's', '2', 's'), "ps2CSATag"},
    {icSig('p', 's', 'd', '0'), "ps2CRD0Tag"},
    {icSig('p', 's', 'd', '1'), "ps2CRD1Tag"},
    {icSig('p', 's', 'd', '2'), "ps2CRD2Tag"},
    {icSig('p', 's', 'd', '3'), "ps2CRD3Tag"},
    {icSig('p', 's', 'e', 'q'), "profileSequenceDescTag"},
    {icSig('p', 's', 'i', 'd'), "profileSequenceIdentifierTag"},
    {icSig('r', 'T', 'R', 'C'), "redTRCTag"},
    {icSig('r', 'X', 'Y', 'Z'), "redColorantTag"},
    {icSig('r', 'e', 's', 'p'), "outputResponseTag"},
    {icSig('r', 'i', 'g', '0'), "perceptualRenderingIntentGamutTag"},
    {icSig('r', 'i', 'g', '2'), "saturationRenderingIntentGamutTag"},
    {icSig('s', 'c', 'r', 'd'), "screeningDescTag"},
    {icSig('s', 'c', 'r', 'n'), "screeningTag"},
    {icSig('t', 'a', 'r', 'g'), "charTargetTag"},
    {icSig('t', 'e', 'c', 'h'), "technologyTag"},
    {icSig('v', 'i', 'e', 'w'), "viewingConditionsTag"},
    {icSig('v', 'u', 'e', 'd'), "viewingCondDescTag"},
    {icSig('w', 't', 'p', 't'), "mediaWhitePointTag"},
};

template <size_t N>
const char* FindName(const SigName (&table)[N], icSignature sig) {
  for (const SigName& row : table) {
    if (row.sig == sig) return row.name;
  }
  return nullptr;
}

}  // namespace

CPxlTag* CPxlSpecTagFactory::CreateTag(icTagTypeSignature type) {
  for (const TagTypeRow* row = kTagTypes; row->create != nullptr; ++row) {
    if (row->type == type) return row->create();
  }
  return new CPxlTagUnknown;
}

const char* CPxlSpecTagFactory::GetTagSigName(icTagSignature sig) { return FindName(kTagNames, sig); }

const char* CPxlSpecTagFactory::GetTagTypeSigName(icTagTypeSignature type) {
  return FindName(kTagTypeNames, type);
}
