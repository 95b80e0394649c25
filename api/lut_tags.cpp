// Creation, information, CLUT entries, channel tables and matrix of the lookup-table tags.
//
// Every accessor below looks the profile up once and the tag once, under the profile's lock:
// an unknown handle gives TONIX_ERR_HANDLE, no tag TONIX_ERR_NO_TAG, and a tag of a type the
// accessor does not take the code its family row names. The tag's type family (lut8Type,
// lut16Type, or lutAtoBType and lutBtoAType together) then decides the encoding. Every argument
// is checked before anything changes: an edit in place goes through TonixEditLutTag so that
// signatures sharing the tag object keep reading what they read, and a new tag is built and
// filled completely before it replaces the old one.
#include <algorithm>
#include <cmath>
#include <memory>

#include "api/lut_internal.h"
#include "core/colour.h"
#include "core/convert.h"
#include "tags/tag_curve.h"
#include "tags/tag_lut_ab.h"
#include "tags/tag_lut_table.h"

namespace tonix_api {
namespace {

// The type families the accessors tell apart.
enum LutKind { kLut8, kLut16, kLutXtoY };

constexpr int kMaxChannels = 255;     // the channel counts are single bytes
constexpr int kMaxGridPoints = 255;   // so are the grid sizes
constexpr int kMinGridPoints = 2;     // a grid spans an input with two points at least
constexpr int kMinLut16Entries = 2;
constexpr int kMaxLut16Entries = 0xFFFF;

bool KindOf(icTagTypeSignature type, LutKind& kind) {
  switch (type) {
    case icSigLut8Type:
      kind = kLut8;
      return true;
    case icSigLut16Type:
      kind = kLut16;
      return true;
    case icSigLutAtoBType:
    case icSigLutBtoAType:
      kind = kLutXtoY;
      return true;
    default:
      return false;
  }
}

bool IsInputCount(int inputs) { return inputs >= 1 && inputs <= CPxlCLUT::kMaxInputs; }
bool IsOutputCount(int outputs) { return outputs >= 1 && outputs <= kMaxChannels; }
bool IsGridSize(int points) { return points >= kMinGridPoints && points <= kMaxGridPoints; }

// ---- Look-up -----------------------------------------------------------------------------------

// A lookup-table tag with its type family.
struct Lut {
  CPxlMBB* tag = nullptr;
  LutKind kind = kLut8;
};

// `found` as a lookup table of a family the accessor takes (with `tablesOnly` lut8Type and
// lut16Type, else those and lutAtoBType and lutBtoAType): the target's code for a tag of
// another type, TONIX_ERR_NO_TAG for one whose class does not match its type.
int Classify(CPxlTag& found, const TagTarget& target, bool tablesOnly, Lut& lut) {
  if (!KindOf(found.GetType(), lut.kind) || (tablesOnly && lut.kind == kLutXtoY)) return target.wrongType;
  CPxlMBB* tag = TonixAsLutTag(&found);
  if (tag == nullptr) return TONIX_ERR_NO_TAG;
  if (lut.kind == kLutXtoY) {
    lut.tag = dynamic_cast<CPxlTagLutAtoB*>(tag);
  } else {
    lut.tag = dynamic_cast<CPxlTagLutTable*>(tag);
  }
  return lut.tag != nullptr ? TONIX_OK : TONIX_ERR_NO_TAG;
}

// The tag under the target's signature, found once, as Classify takes it; TONIX_ERR_NO_TAG
// when there is none.
int FindLut(CPxlProfile& profile, const TagTarget& target, bool tablesOnly, Lut& lut) {
  CPxlTag* found = profile.FindTag(target.sig);
  if (found == nullptr) return TONIX_ERR_NO_TAG;
  return Classify(*found, target, tablesOnly, lut);
}

// Runs `body(profile, table)` on the lut8Type or lut16Type tag of the target, under the
// profile's lock.
template <class Body>
int WithLutTable(int h, const TagTarget& target, Body&& body) {
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    Lut lut;
    if (int rc = FindLut(profile, target, true, lut)) return rc;
    return body(profile, *static_cast<CPxlTagLutTable*>(lut.tag));
  });
}

// ---- Tag parts, on a tag that is not attached or already the signature's own ---------------

// The tables of a side: slot B holds the input tables, slot A the output tables.
CPxlCurveSet* TablesOf(const CPxlTagLutTable& tag, LutXtoYCurve side) {
  return side == kLutCurveB ? tag.GetCurvesB() : tag.GetCurvesA();
}

// The channels of a side.
int SideChannels(const CPxlTagLutTable& tag, LutXtoYCurve side) {
  return side == kLutCurveB ? tag.InputChannels() : tag.OutputChannels();
}

// The tables a side has room for: one per channel of that side, and no more than its curve
// set holds once there is one.
int TableCount(const CPxlTagLutTable& tag, LutXtoYCurve side) {
  int channels = SideChannels(tag, side);
  const CPxlCurveSet* set = TablesOf(tag, side);
  if (set != nullptr && static_cast<int>(set->size()) < channels) channels = static_cast<int>(set->size());
  return channels;
}

// The samples of a table of `count` entries read as they are stored, in single precision.
std::unique_ptr<CPxlTagCurve> NewTable(int count, const double* values) {
  std::unique_ptr<CPxlTagCurve> table(new CPxlTagCurve(count));
  for (int i = 0; i < count; ++i) table->GetData()[i] = icNarrowToFloat(values[i]);
  return table;
}

// The identity ramp of `count` entries: entry i = i / (count - 1).
std::unique_ptr<CPxlTagCurve> NewRamp(int count) {
  std::unique_ptr<CPxlTagCurve> table(new CPxlTagCurve(count));
  for (int i = 0; i < count; ++i) table->GetData()[i] = icNarrowToFloat(static_cast<double>(i) / (count - 1));
  return table;
}

// True for a table of samples that is an identity ramp, to what 16 bits resolve.
bool IsRamp(const CPxlCurve* curve) {
  const auto* table = dynamic_cast<const CPxlTagCurve*>(curve);
  if (table == nullptr || table->GetType() != icSigCurveType || table->GetSize() < 2) return false;
  const icUInt32Number n = table->GetSize();
  for (icUInt32Number i = 0; i < n; ++i) {
    const double want = static_cast<double>(i) / (n - 1);
    if (std::fabs(static_cast<double>(table->GetData()[i]) - want) > 0.5 / 65535.0) return false;
  }
  return true;
}

// The entry count of the side's tables other than `channel` (0 when there are none).
icUInt32Number SideLength(const CPxlCurveSet* set, int channel) {
  if (set == nullptr) return 0;
  for (size_t i = 0; i < set->size(); ++i) {
    const auto* table = dynamic_cast<const CPxlTagCurve*>((*set)[i].get());
    if (static_cast<int>(i) != channel && table != nullptr) return table->GetSize();
  }
  return 0;
}

// The length of the identity ramp a channel gets in place of an identity curve: the length of
// the side's other tables, else of the channel's own, else the shortest the type takes.
int IdentityLength(const CPxlTagLutTable& tag, const CPxlCurveSet* set, int channel) {
  if (tag.GetType() == icSigLut8Type) return static_cast<int>(CPxlTagLutTable::kLut8Entries);
  icUInt32Number length = SideLength(set, channel);
  if (length == 0 && set != nullptr) {
    const auto* own = dynamic_cast<const CPxlTagCurve*>((*set)[static_cast<size_t>(channel)].get());
    if (own != nullptr) length = own->GetSize();
  }
  return length >= 2 ? static_cast<int>(length) : 2;
}

// ---- Creation ------------------------------------------------------------------------------

const double kIdentity3x3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// A complete lut8Type or lut16Type: identity matrix, identity input and output tables (256
// entries for lut8Type, the two entries {0, 1} for lut16Type) and a CLUT of zeros with
// `gridPoints` points on every input. Built aside, so that a refused call changes nothing.
int NewLutTable(LutKind kind, int inputs, const int* gridPoints, int outputs, std::unique_ptr<CPxlMBB>& made) {
  if (gridPoints == nullptr) return TONIX_ERR_FAILED;
  if (!IsInputCount(inputs) || !IsGridSize(gridPoints[0]) || !IsOutputCount(outputs)) return TONIX_ERR_VALUE;
  std::unique_ptr<CPxlTagLutTable> tag;
  if (kind == kLut8) {
    tag.reset(new CPxlTagLut8);
  } else {
    tag.reset(new CPxlTagLut16);
  }
  tag->Init(static_cast<icUInt8Number>(inputs), static_cast<icUInt8Number>(outputs));
  const CPxlCLUT* clut =
      tag->NewCLUT(static_cast<icUInt8Number>(gridPoints[0]), static_cast<icUInt8Number>(kind == kLut8 ? 1 : 2));
  if (clut->NumPoints() == 0) return TONIX_ERR_VALUE;  // more samples than a table may hold
  TonixPutLutTableMatrix(*tag, kIdentity3x3);

  const int entries = kind == kLut8 ? static_cast<int>(CPxlTagLutTable::kLut8Entries) : 2;
  CPxlCurveSet* in = tag->NewCurvesB();
  CPxlCurveSet* out = tag->NewCurvesA();
  for (int i = 0; i < inputs; ++i) (*in)[static_cast<size_t>(i)] = NewRamp(entries);
  for (int i = 0; i < outputs; ++i) (*out)[static_cast<size_t>(i)] = NewRamp(entries);
  made = std::move(tag);
  return TONIX_OK;
}

// lutAtoBType for the device-to-PCS tags and lutBtoAType for the PCS-to-device tags; any other
// signature (the gamut tag) gets the class that `type` names. With `gridPoints` it has a CLUT
// of zeros with gridPoints[i] points on input i and samples of `precision` bytes when written;
// it has no curves and no matrix.
int NewLutXtoY(icTagSignature sig, icTagTypeSignature type, int inputs, const int* gridPoints, int outputs,
               int precision, std::unique_ptr<CPxlMBB>& made) {
  if (precision != 1 && precision != 2) return TONIX_ERR_VALUE;
  if (!IsInputCount(inputs)) return TONIX_ERR_VALUE;
  icUInt8Number grid[CPxlCLUT::kMaxInputs] = {};
  if (gridPoints != nullptr) {
    for (int i = 0; i < inputs; ++i) {
      if (!IsGridSize(gridPoints[i])) return TONIX_ERR_VALUE;
      grid[i] = static_cast<icUInt8Number>(gridPoints[i]);
    }
  }
  if (!IsOutputCount(outputs)) return TONIX_ERR_VALUE;

  bool bToA = type == icSigLutBtoAType;
  if (sig == icSigAToB0Tag || sig == icSigAToB1Tag || sig == icSigAToB2Tag) bToA = false;
  if (sig == icSigBToA0Tag || sig == icSigBToA1Tag || sig == icSigBToA2Tag) bToA = true;
  std::unique_ptr<CPxlTagLutAtoB> tag(bToA ? new CPxlTagLutBtoA : new CPxlTagLutAtoB);
  tag->Init(static_cast<icUInt8Number>(inputs), static_cast<icUInt8Number>(outputs));
  if (gridPoints != nullptr && tag->NewCLUT(grid, static_cast<icUInt8Number>(precision))->NumPoints() == 0) {
    return TONIX_ERR_VALUE;  // more samples than a table may hold
  }
  made = std::move(tag);
  return TONIX_OK;
}

// ---- CLUT entries -----------------------------------------------------------------------------
//
// Entries in 'Lab ' and 'XYZ ' are colour values, the others the samples as stored. An entry
// of three outputs is one colour (L, a, b or X, Y, Z), encoded as the tag type stores PCS
// values: Lab as L/100 and (a + 128)/255, scaled by 65280/65535 in lut16Type (its legacy
// 16-bit encoding); XYZ as X x 32768/65535 in lut16Type, lutAtoBType and lutBtoAType, and
// unchanged in lut8Type. An entry of another output count is no single colour: XYZ values are
// still encoded one by one (every component has the same encoding), while Lab values, whose
// components differ, pass unchanged. Either way an entry touches its own samples only, and
// what is written reads back as it was given (to single precision).

void EncodeEntry(LutKind kind, icColorSpaceSignature space, icFloatNumber* entry, int outputs) {
  if (space == icSigLabData && outputs == 3) {
    icLabToPcs(entry);
    if (kind == kLut16) {
      for (int c = 0; c < 3; ++c) entry[c] = static_cast<icFloatNumber>(static_cast<double>(entry[c]) * icLabV2Scale);
    }
  } else if (space == icSigXYZData && kind != kLut8) {
    for (int c = 0; c < outputs; ++c) {
      icFloatNumber xyz[3] = {entry[c], 0.0f, 0.0f};
      icXyzToPcs(xyz);
      entry[c] = xyz[0];
    }
  }
}

void DecodeEntry(LutKind kind, icColorSpaceSignature space, const icFloatNumber* samples, double* values,
                 int outputs) {
  for (int c = 0; c < outputs; ++c) values[c] = static_cast<double>(samples[c]);
  if (space == icSigLabData && outputs == 3) {
    icDecodePcs(kind == kLut16 ? icPcsLabV2 : icPcsLabV4, values, values);
  } else if (space == icSigXYZData && kind != kLut8) {
    for (int c = 0; c < outputs; ++c) values[c] *= icXyzPcsMax;
  }
}

// A sample as stored is a fraction in [0, 1]. An encoded value a rounding step outside (a colour
// read back and written again) is taken as the bound; anything further out, or not a number,
// is no value the table holds.
constexpr double kSampleSlack = 1e-6;

bool FitSample(icFloatNumber& sample) {
  if (!(sample >= -kSampleSlack && sample <= 1.0 + kSampleSlack)) return false;  // NaN too
  sample = std::min(std::max(sample, 0.0f), 1.0f);
  return true;
}

// The samples of one entry from its values, encoded for `space`; false when a value is no
// sample the table holds.
bool EncodeValues(LutKind kind, icColorSpaceSignature space, const double* from, icFloatNumber* to, int outputs) {
  for (int c = 0; c < outputs; ++c) {
    if (!std::isfinite(from[c])) return false;
    to[c] = icNarrowToFloat(from[c]);
  }
  EncodeEntry(kind, space, to, outputs);
  for (int c = 0; c < outputs; ++c) {
    if (!FitSample(to[c])) return false;
  }
  return true;
}

// Writes entry *entry, or every entry when `entry` is null, from `values` (output count
// values per entry, in sample order). Every value is checked before the first is written.
int SetClutSamples(int h, const TagTarget& target, icColorSpaceSignature space, const int* entry,
                   const double* values) {
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    Lut lut;
    if (int rc = FindLut(profile, target, false, lut)) return rc;
    if (values == nullptr) return TONIX_ERR_FAILED;
    if (lut.tag->GetCLUT() == nullptr) return TONIX_ERR_NO_TAG;
    const icUInt32Number points = lut.tag->GetCLUT()->NumPoints();
    if (entry != nullptr && (*entry < 0 || static_cast<icUInt32Number>(*entry) >= points)) return TONIX_ERR_INDEX;
    const int outputs = lut.tag->GetCLUT()->GetOutputChannels();
    const icUInt32Number first = entry != nullptr ? static_cast<icUInt32Number>(*entry) : 0;
    const icUInt32Number last = entry != nullptr ? first + 1 : points;
    const auto from = [&](icUInt32Number k) { return values + size_t{k - first} * static_cast<size_t>(outputs); };
    icFloatNumber converted[kMaxChannels];
    for (icUInt32Number k = first; k < last; ++k) {
      if (!EncodeValues(lut.kind, space, from(k), converted, outputs)) return TONIX_ERR_VALUE;
    }

    icFloatNumber* samples = TonixEditLutTag(profile, target.sig)->GetCLUT()->GetData();
    for (icUInt32Number k = first; k < last; ++k) {
      EncodeValues(lut.kind, space, from(k), converted, outputs);
      std::copy(converted, converted + outputs, samples + size_t{k} * static_cast<size_t>(outputs));
    }
    return TONIX_OK;
  });
}

// Reads entry *entry, or every entry when `entry` is null, into `values`, decoded for the
// colour space `from` names, which goes to *space once the tag is found, whatever its type.
int GetClutSamples(int h, const TagTarget& target, TonixLutSpace from, const int* entry,
                   icColorSpaceSignature* space, double* values) {
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlTag* found = profile.FindTag(target.sig);
    if (found == nullptr) return TONIX_ERR_NO_TAG;
    if (space == nullptr) return TONIX_ERR_FAILED;
    *space = from == kTonixLutSpacePcs ? profile.m_Header.pcs : profile.m_Header.colorSpace;
    Lut lut;
    if (int rc = Classify(*found, target, false, lut)) return rc;
    if (values == nullptr) return TONIX_ERR_FAILED;
    if (entry != nullptr && *entry < 0) return TONIX_ERR_INDEX;
    if (lut.tag->GetCLUT() == nullptr) return TONIX_ERR_NO_TAG;
    const CPxlCLUT& clut = *lut.tag->GetCLUT();
    const icUInt32Number points = clut.NumPoints();
    if (entry != nullptr && static_cast<icUInt32Number>(*entry) >= points) return TONIX_ERR_INDEX;
    const int outputs = clut.GetOutputChannels();
    const icUInt32Number first = entry != nullptr ? static_cast<icUInt32Number>(*entry) : 0;
    const icUInt32Number last = entry != nullptr ? first + 1 : points;
    for (icUInt32Number k = first; k < last; ++k) {
      DecodeEntry(lut.kind, *space, clut.GetData() + size_t{k} * static_cast<size_t>(outputs),
                  values + size_t{k - first} * static_cast<size_t>(outputs), outputs);
    }
    return TONIX_OK;
  });
}

// ---- Channel tables of lut8Type and lut16Type ----------------------------------------------

// The table in slot `channel` of a side into `table`: TONIX_ERR_INDEX for a channel the side
// does not have, TONIX_ERR_NO_TAG when the slot holds no curveType table.
int FindChannelTable(const CPxlTagLutTable& tag, LutXtoYCurve side, int channel, const CPxlTagCurve*& table) {
  if (channel < 0 || channel >= SideChannels(tag, side)) return TONIX_ERR_INDEX;
  const CPxlCurveSet* set = TablesOf(tag, side);
  if (set == nullptr || static_cast<size_t>(channel) >= set->size()) return TONIX_ERR_NO_TAG;
  table = dynamic_cast<const CPxlTagCurve*>((*set)[static_cast<size_t>(channel)].get());
  return table != nullptr ? TONIX_OK : TONIX_ERR_NO_TAG;
}

// Runs `body(table)` on the table of a channel after the checks every table getter makes in
// order: the tag, the output pointer `out` (TONIX_ERR_FAILED when null) and FindChannelTable.
template <class Out, class Body>
int WithChannelTable(int h, const TagTarget& target, LutXtoYCurve side, int channel, Out* out, Body&& body) {
  return WithLutTable(h, target, [&](CPxlProfile&, CPxlTagLutTable& tag) -> int {
    if (out == nullptr) return TONIX_ERR_FAILED;
    const CPxlTagCurve* table = nullptr;
    if (int rc = FindChannelTable(tag, side, channel, table)) return rc;
    return body(*table);
  });
}

}  // namespace

// ---- Channel tables and matrix of lut8Type and lut16Type, for every route that sets them ----

int TonixCheckLutTable(const CPxlTagLutTable& tag, LutXtoYCurve slot, int channel, int count, const double* values) {
  const CPxlCurveSet* set = slot == kLutCurveB ? tag.GetCurvesB() : tag.GetCurvesA();
  const icUInt32Number length = SideLength(set, channel);
  if (count == 0) return TONIX_OK;  // a ramp of the side's length
  const bool lut8 = tag.GetType() == icSigLut8Type;
  if (lut8 ? count != static_cast<int>(CPxlTagLutTable::kLut8Entries)
           : count < kMinLut16Entries || count > kMaxLut16Entries) {
    return TONIX_ERR_VALUE;
  }
  for (int i = 0; i < count; ++i) {
    if (!(values[i] >= 0.0 && values[i] <= 1.0)) return TONIX_ERR_VALUE;  // NaN too
  }
  if (length == 0 || length == static_cast<icUInt32Number>(count)) return TONIX_OK;
  for (size_t i = 0; set != nullptr && i < set->size(); ++i) {
    if (static_cast<int>(i) != channel && !IsRamp((*set)[i].get())) return TONIX_ERR_VALUE;
  }
  return TONIX_OK;
}

void TonixPutLutTable(CPxlTagLutTable& tag, LutXtoYCurve slot, int channel, int count, const double* values) {
  CPxlCurveSet* set = slot == kLutCurveB ? tag.NewCurvesB() : tag.NewCurvesA();
  const icUInt32Number length = SideLength(set, channel);
  std::unique_ptr<CPxlTagCurve> table =
      count == 0 ? NewRamp(IdentityLength(tag, set, channel)) : NewTable(count, values);
  const icUInt32Number made = table->GetSize();
  // The side's other tables are ramps when the length changes (TonixCheckLutTable), and a
  // slot that held nothing gets one.
  for (size_t i = 0; i < set->size(); ++i) {
    const auto* other = dynamic_cast<const CPxlTagCurve*>((*set)[i].get());
    if (static_cast<int>(i) != channel && (other == nullptr || length != made)) {
      (*set)[i] = NewRamp(static_cast<int>(made));
    }
  }
  (*set)[static_cast<size_t>(channel)] = std::move(table);
}

void TonixPutLutTableMatrix(CPxlTagLutTable& tag, const double* matrix) {
  CPxlMatrix* object = tag.NewMatrix();
  for (int i = 0; i < 9; ++i) {
    object->m_e[i] = icNarrowToFloat(matrix[i]);
    tag.m_XYZMatrix[i] = icDtoF(object->m_e[i]);
  }
  for (int i = 9; i < 12; ++i) object->m_e[i] = 0.0f;
}

int TonixCheckLutMatrix(const double* matrix, int count) {
  for (int i = 0; i < count; ++i) {
    if (!icIsS15Fixed16(matrix[i])) return TONIX_ERR_VALUE;  // NaN too
  }
  return TONIX_OK;
}

// ---- Accessors -------------------------------------------------------------------------------

// The type decides the family, not the tag that is there; that tag stays until the new one,
// complete, takes its place.
int TonixSetLutTagBasic(int h, TagTarget target, int inputs, const int* gridPoints, int outputs,
                        icTagTypeSignature type, int precision) {
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    std::unique_ptr<CPxlMBB> made;
    LutKind kind;
    if (!KindOf(type, kind)) return TONIX_ERR_FAILED;
    int rc = kind == kLutXtoY ? NewLutXtoY(target.sig, type, inputs, gridPoints, outputs, precision, made)
                              : NewLutTable(kind, inputs, gridPoints, outputs, made);
    if (rc != TONIX_OK) return rc;
    return TonixReplaceTag(profile, target.sig, std::move(made));
  });
}

// The tag's type goes to *type once the tag is found, whatever follows. `gridPoints` receives
// one grid size per input, at most 16 (a lutAtoBType or lutBtoAType without a CLUT may
// announce more inputs); a tag without a CLUT reports grid sizes and a total of 0.
int TonixGetLutTagInfo(int h, TagTarget target, int* inputs, int* gridPoints, int* totalGridPoints, int* outputs,
                       icTagTypeSignature* type) {
  if (type == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlTag* found = profile.FindTag(target.sig);
    if (found == nullptr) return TONIX_ERR_NO_TAG;
    *type = found->GetType();
    Lut lut;
    if (int rc = Classify(*found, target, false, lut)) return rc;
    const CPxlMBB* tag = lut.tag;
    const CPxlCLUT* clut = tag->GetCLUT();
    if (inputs != nullptr) *inputs = tag->InputChannels();
    if (gridPoints != nullptr) {
      for (int i = 0; i < tag->InputChannels() && i < CPxlCLUT::kMaxInputs; ++i) {
        // lut8Type and lut16Type have one grid size for every input.
        gridPoints[i] = clut == nullptr ? 0 : clut->GridPoint(lut.kind == kLutXtoY ? i : 0);
      }
    }
    if (totalGridPoints != nullptr) *totalGridPoints = clut == nullptr ? 0 : static_cast<int>(clut->NumPoints());
    if (outputs != nullptr) *outputs = tag->OutputChannels();
    return TONIX_OK;
  });
}

int TonixSetLutTagCLUTEntries(int h, TagTarget target, icColorSpaceSignature space, double* values) {
  return SetClutSamples(h, target, space, nullptr, values);
}

int TonixSetLutTagCLUTEntry(int h, TagTarget target, icColorSpaceSignature space, int entry, double* values) {
  return SetClutSamples(h, target, space, &entry, values);
}

int TonixGetLutTagCLUTEntries(int h, TagTarget target, TonixLutSpace from, icColorSpaceSignature* space,
                              double* values) {
  return GetClutSamples(h, target, from, nullptr, space, values);
}

int TonixGetLutTagCLUTEntry(int h, TagTarget target, TonixLutSpace from, int entry, icColorSpaceSignature* space,
                            double* values) {
  return GetClutSamples(h, target, from, &entry, space, values);
}

// A table of `count` entries into slot `channel` of a side: 256 entries for lut8Type, 2 to
// 65535 for lut16Type (what its 16-bit entry count announces and its reader takes), as the
// side's other tables allow (TonixCheckLutTable).
int TonixSetLutTagChannel(int h, TagTarget target, LutXtoYCurve side, int channel, int count, double* values) {
  return WithLutTable(h, target, [&](CPxlProfile& profile, CPxlTagLutTable& tag) -> int {
    if (values == nullptr) return TONIX_ERR_FAILED;
    const bool counted = tag.GetType() == icSigLut8Type ? count == static_cast<int>(CPxlTagLutTable::kLut8Entries)
                                                        : count >= kMinLut16Entries && count <= kMaxLut16Entries;
    if (!counted) return TONIX_ERR_VALUE;
    if (channel < 0 || channel >= TableCount(tag, side)) return TONIX_ERR_INDEX;
    if (int rc = TonixCheckLutTable(tag, side, channel, count, values)) return rc;
    TonixPutLutTable(*static_cast<CPxlTagLutTable*>(TonixEditLutTag(profile, target.sig)), side, channel, count,
                     values);
    return TONIX_OK;
  });
}

int TonixGetLutTagChannelSize(int h, TagTarget target, LutXtoYCurve side, int channel, int* count) {
  return WithChannelTable(h, target, side, channel, count, [&](const CPxlTagCurve& table) -> int {
    *count = static_cast<int>(table.GetSize());
    return TONIX_OK;
  });
}

// `values` holds as many doubles as the table has entries.
int TonixGetLutTagChannel(int h, TagTarget target, LutXtoYCurve side, int channel, double* values) {
  return WithChannelTable(h, target, side, channel, values, [&](const CPxlTagCurve& table) -> int {
    for (icUInt32Number i = 0; i < table.GetSize(); ++i) values[i] = static_cast<double>(table.GetData()[i]);
    return TONIX_OK;
  });
}

int TonixGetLutTagChannelEntry(int h, TagTarget target, LutXtoYCurve side, int channel, int entry, double* value) {
  return WithChannelTable(h, target, side, channel, value, [&](const CPxlTagCurve& table) -> int {
    if (entry < 0 || static_cast<icUInt32Number>(entry) >= table.GetSize()) return TONIX_ERR_INDEX;
    *value = static_cast<double>(table.GetData()[entry]);
    return TONIX_OK;
  });
}

int TonixSetLutTagMatrix(int h, TagTarget target, const double* matrix) {
  return WithLutTable(h, target, [&](CPxlProfile& profile, CPxlTagLutTable&) -> int {
    if (matrix == nullptr) return TONIX_ERR_FAILED;
    if (int rc = TonixCheckLutMatrix(matrix, 9)) return rc;
    TonixPutLutTableMatrix(*static_cast<CPxlTagLutTable*>(TonixEditLutTag(profile, target.sig)), matrix);
    return TONIX_OK;
  });
}

// The stored matrix: after a profile is read, what the file holds.
int TonixGetLutTagMatrix(int h, TagTarget target, double* matrix) {
  return WithLutTable(h, target, [&](CPxlProfile&, const CPxlTagLutTable& tag) -> int {
    if (matrix == nullptr) return TONIX_ERR_FAILED;
    for (int i = 0; i < 9; ++i) matrix[i] = static_cast<double>(icFtoD(tag.m_XYZMatrix[i]));
    return TONIX_OK;
  });
}

}  // namespace tonix_api
