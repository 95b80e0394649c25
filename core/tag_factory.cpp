// The standard tag factory: which class reads each tag type, and the names of tag and
// tag type signatures (from the signature lists). A new tag type is one class and one row in
// kTagTypes.
#include "core/signatures.h"
#include "core/tag.h"
#include "tags/chromaticity.h"
#include "tags/colorant_order.h"
#include "tags/colorant_table.h"
#include "tags/data.h"
#include "tags/date_time.h"
#include "tags/measurement.h"
#include "tags/multi_localized_unicode.h"
#include "tags/named_color2.h"
#include "tags/num_array.h"
#include "tags/profile_seq_desc.h"
#include "tags/profile_seq_id.h"
#include "tags/response_curve.h"
#include "tags/signature.h"
#include "tags/tag_curve.h"
#include "tags/tag_lut_ab.h"
#include "tags/tag_lut_table.h"
#include "tags/tag_parametric_curve.h"
#include "tags/text.h"
#include "tags/text_description.h"
#include "tags/viewing_conditions.h"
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
    {CPxlTagCurve::kType, NewTag<CPxlTagCurve>},
    {CPxlTagParametricCurve::kType, NewTag<CPxlTagParametricCurve>},
    {CPxlTagLut8::kType, NewTag<CPxlTagLut8>},
    {CPxlTagLut16::kType, NewTag<CPxlTagLut16>},
    {CPxlTagLutAtoB::kType, NewTag<CPxlTagLutAtoB>},
    {CPxlTagLutBtoA::kType, NewTag<CPxlTagLutBtoA>},
    {CPxlTagMeasurement::kType, NewTag<CPxlTagMeasurement>},
    {CPxlTagViewingConditions::kType, NewTag<CPxlTagViewingConditions>},
    {CPxlTagChromaticity::kType, NewTag<CPxlTagChromaticity>},
    {CPxlTagData::kType, NewTag<CPxlTagData>},
    {CPxlTagColorantOrder::kType, NewTag<CPxlTagColorantOrder>},
    {CPxlTagColorantTable::kType, NewTag<CPxlTagColorantTable>},
    {CPxlTagNamedColor2::kType, NewTag<CPxlTagNamedColor2>},
    {CPxlTagProfileSeqDesc::kType, NewTag<CPxlTagProfileSeqDesc>},
    {CPxlTagProfileSequenceId::kType, NewTag<CPxlTagProfileSequenceId>},
    {CPxlTagResponseCurveSet16::kType, NewTag<CPxlTagResponseCurveSet16>},
    {0, nullptr},  // end of table
};

}  // namespace

CPxlTag* CPxlSpecTagFactory::CreateTag(icTagTypeSignature type) {
  for (const TagTypeRow* row = kTagTypes; row->create != nullptr; ++row) {
    if (row->type == type) return row->create();
  }
  return new CPxlTagUnknown;
}

const char* CPxlSpecTagFactory::GetTagSigName(icTagSignature sig) {
  const icTagSigInfo* row = icFindTagSig(sig);
  return row != nullptr ? row->name : nullptr;
}

const char* CPxlSpecTagFactory::GetTagTypeSigName(icTagTypeSignature type) {
  const icTagTypeInfo* row = icFindTagType(type);
  return row != nullptr ? row->name : nullptr;
}
