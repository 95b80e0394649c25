// The standard tag factory: which class reads each tag type, and the names of tag and
// tag type signatures (from the signature lists). A new tag type is one class and one row in
// kTagTypes.
#include "factory/tag_factory.h"

#include <iterator>

#include "core/signatures.h"
#include "mpe/tag_mpe.h"
#include "tags/chromaticity.h"
#include "tags/colorant_order.h"
#include "tags/colorant_table.h"
#include "tags/data.h"
#include "tags/date_time.h"
#include "tags/dict.h"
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
#include "tags/vcgt.h"
#include "tags/viewing_conditions.h"
#include "tags/xyz.h"

namespace {

template <class T>
constexpr icFactoryRow<CPxlTag> Row() {
  return icRowOf<CPxlTag, T>();
}

// Types without a row here are held as CPxlTagUnknown. 'vcgt' deliberately has no row:
// video card gamma tags read from files are kept verbatim.
const icFactoryRow<CPxlTag> kTagTypes[] = {
    Row<CPxlTagXYZ>(),
    Row<CPxlTagSignature>(),
    Row<CPxlTagDateTime>(),
    Row<CPxlTagUInt8>(),
    Row<CPxlTagUInt16>(),
    Row<CPxlTagUInt32>(),
    Row<CPxlTagUInt64>(),
    Row<CPxlTagS15Fixed16>(),
    Row<CPxlTagU16Fixed16>(),
    Row<CPxlTagText>(),
    Row<CPxlTagTextDescription>(),
    Row<CPxlTagMultiLocalizedUnicode>(),
    Row<CPxlTagCurve>(),
    Row<CPxlTagParametricCurve>(),
    Row<CPxlTagLut8>(),
    Row<CPxlTagLut16>(),
    Row<CPxlTagLutAtoB>(),
    Row<CPxlTagLutBtoA>(),
    Row<CPxlTagMeasurement>(),
    Row<CPxlTagViewingConditions>(),
    Row<CPxlTagChromaticity>(),
    Row<CPxlTagData>(),
    Row<CPxlTagColorantOrder>(),
    Row<CPxlTagColorantTable>(),
    Row<CPxlTagNamedColor2>(),
    Row<CPxlTagProfileSeqDesc>(),
    Row<CPxlTagProfileSequenceId>(),
    Row<CPxlTagResponseCurveSet16>(),
    Row<CPxlTagMultiProcessElement>(),
    Row<CPxlTagDict>(),
};

}  // namespace

std::vector<icFactoryRow<CPxlTag>> icStandardTagRows() { return {std::begin(kTagTypes), std::end(kTagTypes)}; }

IPxlTagFactory* CPxlTagCreator::NewStandardFactory() { return new CPxlSpecTagFactory; }

bool CPxlTagCreator::DescribeVerbatim(icTagTypeSignature type, const icUInt8Number* data, size_t size,
                                      std::string& text) {
  if (type != icSigVcgtType) return false;
  icDescribeVcgtData(data, size, text);
  return true;
}

CPxlTag* CPxlSpecTagFactory::CreateTag(icTagTypeSignature type) {
  CPxlTag* tag = icCreateFromRows(kTagTypes, type);
  return tag != nullptr ? tag : new CPxlTagUnknown;
}

const char* CPxlSpecTagFactory::GetTagSigName(icTagSignature sig) {
  const icTagSigInfo* row = icFindTagSig(sig);
  return row != nullptr ? row->name : nullptr;
}

const char* CPxlSpecTagFactory::GetTagTypeSigName(icTagTypeSignature type) {
  const icTagTypeInfo* row = icFindTagType(type);
  return row != nullptr ? row->name : nullptr;
}
