// Creation, information, CLUT entries, channel tables and matrix of the lookup-table tags.
//
// Every dispatcher below asks for the tag's type first (TONIX_ERR_HANDLE, TONIX_ERR_NO_TAG)
// and then hands the call to the functions of that type family: lut8Type, lut16Type, or
// lutAtoBType and lutBtoAType together. Those look the tag up again by class, check every
// argument, and only then change anything: an edit in place goes through TonixEditLutTag so
// that signatures sharing the tag object keep reading what they read, and a new tag is built
// and filled completely before it replaces the old one.
#include <algorithm>
#include <cmath>
#include <memory>

#include "api/lut_internal.h"
#include "core/convert.h"
#include "tags/tag_curve.h"
#include "tags/tag_lut_ab.h"
#include "tags/tag_lut_table.h"

namespace {

// The type families the accessors tell apart.
enum LutKind { kLut8, kLut16, kLutXtoY };

// The channel tables of lut8Type and lut16Type: the input tables are the B curves, the
// output tables the A curves.
enum LutSide { kInputTables, kOutputTables };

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

// ---- Type look-up ---------------------------------------------------------------------------

// The type of the tag under `sig` through the exported look-up: TONIX_ERR_HANDLE, or
// TONIX_ERR_NO_TAG when there is no such tag. `type` may be null (TONIX_ERR_FAILED).
int TagType(int h, icTagSignature sig, icTagTypeSignature* type) {
  int found = 0;
  int rc = TonixGetTagTypeByTagSig(h, static_cast<int>(sig), type != nullptr ? &found : nullptr);
  if (rc == TONIX_OK) *type = static_cast<icTagTypeSignature>(found);
  return rc;
}

// The family of the tag under `sig`; `otherType` for a tag that is no lookup table.
int TagKind(int h, icTagSignature sig, LutKind& kind, int otherType) {
  icTagTypeSignature type = 0;
  if (int rc = TagType(h, sig, &type)) return rc;
  return KindOf(type, kind) ? TONIX_OK : otherType;
}

// The same for the operations of lut8Type and lut16Type alone: `otherType` also for
// lutAtoBType and lutBtoAType.
int LutTableKind(int h, icTagSignature sig, LutKind& kind, int otherType) {
  if (int rc = TagKind(h, sig, kind, otherType)) return rc;
  return kind == kLutXtoY ? otherType : TONIX_OK;
}

// The tag under `sig` if it belongs to `kind`, else null.
CPxlMBB* FindLut(CPxlProfile& profile, icTagSignature sig, LutKind kind) {
  CPxlMBB* tag = TonixFindLutTag(profile, sig);
  LutKind found;
  if (tag == nullptr || !KindOf(tag->GetType(), found) || found != kind) return nullptr;
  if (kind == kLutXtoY) return dynamic_cast<CPxlTagLutAtoB*>(tag);
  return dynamic_cast<CPxlTagLutTable*>(tag);
}

CPxlTagLutTable* FindLutTable(CPxlProfile& profile, icTagSignature sig, LutKind kind) {
  return kind == kLutXtoY ? nullptr : static_cast<CPxlTagLutTable*>(FindLut(profile, sig, kind));
}

// ---- Tag parts, on a tag that is not attached or already the signature's own ---------------

CPxlCurveSet* TablesOf(const CPxlTagLutTable& tag, LutSide side) {
  return side == kInputTables ? tag.GetCurvesB() : tag.GetCurvesA();
}

LutXtoYCurve SlotOf(LutSide side) { return side == kInputTables ? kLutCurveB : kLutCurveA; }

// The tables a side has room for: one per channel of that side, and no more than its curve
// set holds once there is one.
int TableCount(const CPxlTagLutTable& tag, LutSide side) {
  int channels = side == kInputTables ? tag.InputChannels() : tag.OutputChannels();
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

constexpr double kLegacyLab = 65280.0 / 65535.0;
constexpr double kXyzScale = 65535.0 / 32768.0;

void EncodeEntry(LutKind kind, icColorSpaceSignature space, icFloatNumber* entry, int outputs) {
  if (space == icSigLabData && outputs == 3) {
    icLabToPcs(entry);
    if (kind == kLut16) {
      for (int c = 0; c < 3; ++c) entry[c] = static_cast<icFloatNumber>(static_cast<double>(entry[c]) * kLegacyLab);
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
    const double scale = kind == kLut16 ? 65535.0 / 65280.0 : 1.0;
    values[0] = values[0] * scale * 100.0;
    values[1] = values[1] * scale * 255.0 - 128.0;
    values[2] = values[2] * scale * 255.0 - 128.0;
  } else if (space == icSigXYZData && kind != kLut8) {
    for (int c = 0; c < outputs; ++c) values[c] *= kXyzScale;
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
int SetClutSamples(int h, icTagSignature sig, LutKind kind, icColorSpaceSignature space, const int* entry,
                   const double* values) {
  if (values == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlMBB* found = FindLut(profile, sig, kind);
    if (found == nullptr || found->GetCLUT() == nullptr) return TONIX_ERR_NO_TAG;
    const icUInt32Number points = found->GetCLUT()->NumPoints();
    if (entry != nullptr && (*entry < 0 || static_cast<icUInt32Number>(*entry) >= points)) return TONIX_ERR_INDEX;
    const int outputs = found->GetCLUT()->GetOutputChannels();
    const icUInt32Number first = entry != nullptr ? static_cast<icUInt32Number>(*entry) : 0;
    const icUInt32Number last = entry != nullptr ? first + 1 : points;
    const auto from = [&](icUInt32Number k) { return values + size_t{k - first} * static_cast<size_t>(outputs); };
    icFloatNumber converted[kMaxChannels];
    for (icUInt32Number k = first; k < last; ++k) {
      if (!EncodeValues(kind, space, from(k), converted, outputs)) return TONIX_ERR_VALUE;
    }

    icFloatNumber* samples = TonixEditLutTag(profile, sig)->GetCLUT()->GetData();
    for (icUInt32Number k = first; k < last; ++k) {
      EncodeValues(kind, space, from(k), converted, outputs);
      std::copy(converted, converted + outputs, samples + size_t{k} * static_cast<size_t>(outputs));
    }
    return TONIX_OK;
  });
}

// Reads entry *entry, or every entry when `entry` is null, into `values`.
int GetClutSamples(int h, icTagSignature sig, LutKind kind, icColorSpaceSignature space, const int* entry,
                   double* values) {
  if (values == nullptr) return TONIX_ERR_FAILED;
  if (entry != nullptr && *entry < 0) return TONIX_ERR_INDEX;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlMBB* tag = FindLut(profile, sig, kind);
    if (tag == nullptr || tag->GetCLUT() == nullptr) return TONIX_ERR_NO_TAG;
    const CPxlCLUT& clut = *tag->GetCLUT();
    const icUInt32Number points = clut.NumPoints();
    if (entry != nullptr && static_cast<icUInt32Number>(*entry) >= points) return TONIX_ERR_INDEX;
    const int outputs = clut.GetOutputChannels();
    const icUInt32Number first = entry != nullptr ? static_cast<icUInt32Number>(*entry) : 0;
    const icUInt32Number last = entry != nullptr ? first + 1 : points;
    for (icUInt32Number k = first; k < last; ++k) {
      DecodeEntry(kind, space, clut.GetData() + size_t{k} * static_cast<size_t>(outputs),
                  values + size_t{k - first} * static_cast<size_t>(outputs), outputs);
    }
    return TONIX_OK;
  });
}

// The colour space the CLUT-entry getters report and decode with, fetched into `space`.
int FetchSpace(int h, TonixLutSpace from, icColorSpaceSignature* space) {
  int found = 0;
  int* out = space != nullptr ? &found : nullptr;
  int rc = from == kTonixLutSpacePcs ? TonixGetPCS(h, out) : TonixGetColorSpace(h, out);
  if (rc == TONIX_OK) *space = static_cast<icColorSpaceSignature>(found);
  return rc;
}

// ---- Channel tables of lut8Type and lut16Type ----------------------------------------------

// A table of `count` entries into slot `channel` of a side: 256 entries for lut8Type, 2 to
// 65535 for lut16Type (what its 16-bit entry count announces and its reader takes), as the
// side's other tables allow (TonixCheckLutTable).
int SetChannelTable(int h, icTagSignature sig, LutKind kind, LutSide side, int channel, int count,
                    const double* values) {
  if (values == nullptr) return TONIX_ERR_FAILED;
  const bool counted = kind == kLut8 ? count == static_cast<int>(CPxlTagLutTable::kLut8Entries)
                                     : count >= kMinLut16Entries && count <= kMaxLut16Entries;
  if (!counted) return TONIX_ERR_VALUE;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    CPxlTagLutTable* found = FindLutTable(profile, sig, kind);
    if (found == nullptr) return TONIX_ERR_NO_TAG;
    if (channel < 0 || channel >= TableCount(*found, side)) return TONIX_ERR_INDEX;
    if (int rc = TonixCheckLutTable(*found, SlotOf(side), channel, count, values)) return rc;
    TonixPutLutTable(*static_cast<CPxlTagLutTable*>(TonixEditLutTag(profile, sig)), SlotOf(side), channel, count,
                     values);
    return TONIX_OK;
  });
}

// The table in slot `channel` of a side into `table`: TONIX_ERR_INDEX for a channel the side
// does not have, TONIX_ERR_NO_TAG when the slot holds no curveType table.
int FindChannelTable(CPxlProfile& profile, icTagSignature sig, LutKind kind, LutSide side, int channel,
                     const CPxlTagCurve*& table) {
  const CPxlTagLutTable* tag = FindLutTable(profile, sig, kind);
  if (tag == nullptr) return TONIX_ERR_NO_TAG;
  if (channel < 0 || channel >= (side == kInputTables ? tag->InputChannels() : tag->OutputChannels())) {
    return TONIX_ERR_INDEX;
  }
  const CPxlCurveSet* set = TablesOf(*tag, side);
  if (set == nullptr || static_cast<size_t>(channel) >= set->size()) return TONIX_ERR_NO_TAG;
  table = dynamic_cast<const CPxlTagCurve*>((*set)[static_cast<size_t>(channel)].get());
  return table != nullptr ? TONIX_OK : TONIX_ERR_NO_TAG;
}

int GetChannelTableSize(int h, icTagSignature sig, LutKind kind, LutSide side, int channel, int* count) {
  if (count == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    const CPxlTagCurve* table = nullptr;
    if (int rc = FindChannelTable(profile, sig, kind, side, channel, table)) return rc;
    *count = static_cast<int>(table->GetSize());
    return TONIX_OK;
  });
}

// `values` holds as many doubles as the table has entries.
int GetChannelTable(int h, icTagSignature sig, LutKind kind, LutSide side, int channel, double* values) {
  if (values == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    const CPxlTagCurve* table = nullptr;
    if (int rc = FindChannelTable(profile, sig, kind, side, channel, table)) return rc;
    for (icUInt32Number i = 0; i < table->GetSize(); ++i) values[i] = static_cast<double>(table->GetData()[i]);
    return TONIX_OK;
  });
}

int GetChannelTableEntry(int h, icTagSignature sig, LutKind kind, LutSide side, int channel, int entry,
                         double* value) {
  if (value == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    const CPxlTagCurve* table = nullptr;
    if (int rc = FindChannelTable(profile, sig, kind, side, channel, table)) return rc;
    if (entry < 0 || static_cast<icUInt32Number>(entry) >= table->GetSize()) return TONIX_ERR_INDEX;
    *value = static_cast<double>(table->GetData()[entry]);
    return TONIX_OK;
  });
}

// ---- Matrix of lut8Type and lut16Type ---------------------------------------------------------

int SetTableMatrix(int h, icTagSignature sig, LutKind kind, const double* matrix) {
  if (matrix == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    if (FindLutTable(profile, sig, kind) == nullptr) return TONIX_ERR_NO_TAG;
    if (int rc = TonixCheckLutMatrix(matrix, 9)) return rc;
    TonixPutLutTableMatrix(*static_cast<CPxlTagLutTable*>(TonixEditLutTag(profile, sig)), matrix);
    return TONIX_OK;
  });
}

// The stored matrix: after a profile is read, what the file holds.
int GetTableMatrix(int h, icTagSignature sig, LutKind kind, double* matrix) {
  if (matrix == nullptr) return TONIX_ERR_FAILED;
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    const CPxlTagLutTable* tag = FindLutTable(profile, sig, kind);
    if (tag == nullptr) return TONIX_ERR_NO_TAG;
    for (int i = 0; i < 9; ++i) matrix[i] = static_cast<double>(icFtoD(tag->m_XYZMatrix[i]));
    return TONIX_OK;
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

// ---- Dispatchers ----------------------------------------------------------------------------

// The type decides the family, not the tag that is there; that tag stays until the new one,
// complete, takes its place.
int TonixSetLutTagBasic(int h, icTagSignature sig, int inputs, const int* gridPoints, int outputs,
                        icTagTypeSignature type, int precision) {
  return WithProfile(h, [&](CPxlProfile& profile) -> int {
    std::unique_ptr<CPxlMBB> made;
    LutKind kind;
    if (!KindOf(type, kind)) return TONIX_ERR_FAILED;
    int rc = kind == kLutXtoY ? NewLutXtoY(sig, type, inputs, gridPoints, outputs, precision, made)
                              : NewLutTable(kind, inputs, gridPoints, outputs, made);
    if (rc != TONIX_OK) return rc;
    return TonixReplaceTag(profile, sig, std::move(made));
  });
}

// The tag's type goes to *type whatever follows. `gridPoints` receives one grid size per
// input, at most 16 (a lutAtoBType or lutBtoAType without a CLUT may announce more inputs);
// a tag without a CLUT reports grid sizes and a total of 0.
int TonixGetLutTagInfo(int h, icTagSignature sig, int* inputs, int* gridPoints, int* totalGridPoints, int* outputs,
                       icTagTypeSignature* type) {
  return TonixGuard([&]() -> int {
    if (int rc = TagType(h, sig, type)) return rc;
    LutKind kind;
    if (!KindOf(*type, kind)) return TONIX_ERR_FAILED;
    return WithProfile(h, [&](CPxlProfile& profile) -> int {
      const CPxlMBB* tag = FindLut(profile, sig, kind);
      if (tag == nullptr) return TONIX_ERR_NO_TAG;
      const CPxlCLUT* clut = tag->GetCLUT();
      if (inputs != nullptr) *inputs = tag->InputChannels();
      if (gridPoints != nullptr) {
        for (int i = 0; i < tag->InputChannels() && i < CPxlCLUT::kMaxInputs; ++i) {
          // lut8Type and lut16Type have one grid size for every input.
          gridPoints[i] = clut == nullptr ? 0 : clut->GridPoint(kind == kLutXtoY ? i : 0);
        }
      }
      if (totalGridPoints != nullptr) *totalGridPoints = clut == nullptr ? 0 : static_cast<int>(clut->NumPoints());
      if (outputs != nullptr) *outputs = tag->OutputChannels();
      return TONIX_OK;
    });
  });
}

int TonixSetLutTagCLUTEntriesInLutType(int h, icTagSignature sig, icColorSpaceSignature space, double* values) {
  return TonixGuard([&]() -> int {
    LutKind kind;
    if (int rc = TagKind(h, sig, kind, TONIX_ERR_FAILED)) return rc;
    return SetClutSamples(h, sig, kind, space, nullptr, values);
  });
}

int TonixSetLutTagCLUTEntryInLutType(int h, icTagSignature sig, icColorSpaceSignature space, int entry,
                                     double* values) {
  return TonixGuard([&]() -> int {
    LutKind kind;
    if (int rc = TagKind(h, sig, kind, TONIX_ERR_FAILED)) return rc;
    return SetClutSamples(h, sig, kind, space, &entry, values);
  });
}

int TonixGetLutTagCLUTEntriesInLutType(int h, icTagSignature sig, TonixLutSpace from, icColorSpaceSignature* space,
                                       double* values) {
  return TonixGuard([&]() -> int {
    icTagTypeSignature type = 0;
    if (int rc = TagType(h, sig, &type)) return rc;
    if (int rc = FetchSpace(h, from, space)) return rc;
    LutKind kind;
    if (!KindOf(type, kind)) return TONIX_ERR_NO_TAG;
    return GetClutSamples(h, sig, kind, *space, nullptr, values);
  });
}

int TonixGetLutTagCLUTEntryInLutType(int h, icTagSignature sig, TonixLutSpace from, int entry,
                                     icColorSpaceSignature* space, double* values) {
  return TonixGuard([&]() -> int {
    icTagTypeSignature type = 0;
    if (int rc = TagType(h, sig, &type)) return rc;
    if (int rc = FetchSpace(h, from, space)) return rc;
    LutKind kind;
    if (!KindOf(type, kind)) return TONIX_ERR_NO_TAG;
    return GetClutSamples(h, sig, kind, *space, &entry, values);
  });
}

int TonixSetLutTagInputChannelInLutType(int h, icTagSignature sig, int channel, int count, double* values) {
  return TonixGuard([&]() -> int {
    LutKind kind;
    if (int rc = LutTableKind(h, sig, kind, TONIX_ERR_FAILED)) return rc;
    return SetChannelTable(h, sig, kind, kInputTables, channel, count, values);
  });
}

int TonixSetLutTagOutputChannelInLutType(int h, icTagSignature sig, int channel, int count, double* values) {
  return TonixGuard([&]() -> int {
    LutKind kind;
    if (int rc = LutTableKind(h, sig, kind, TONIX_ERR_FAILED)) return rc;
    return SetChannelTable(h, sig, kind, kOutputTables, channel, count, values);
  });
}

int TonixGetLutTagNumInputChannelEntriesInLutType(int h, icTagSignature sig, int channel, int* count) {
  return TonixGuard([&]() -> int {
    LutKind kind;
    if (int rc = LutTableKind(h, sig, kind, TONIX_ERR_NO_TAG)) return rc;
    return GetChannelTableSize(h, sig, kind, kInputTables, channel, count);
  });
}

int TonixGetLutTagNumOutputChannelEntriesInLutType(int h, icTagSignature sig, int channel, int* count) {
  return TonixGuard([&]() -> int {
    LutKind kind;
    if (int rc = LutTableKind(h, sig, kind, TONIX_ERR_NO_TAG)) return rc;
    return GetChannelTableSize(h, sig, kind, kOutputTables, channel, count);
  });
}

int TonixGetLutTagInputChannelEntriesInLutType(int h, icTagSignature sig, int channel, double* values) {
  return TonixGuard([&]() -> int {
    LutKind kind;
    if (int rc = LutTableKind(h, sig, kind, TONIX_ERR_FAILED)) return rc;
    return GetChannelTable(h, sig, kind, kInputTables, channel, values);
  });
}

int TonixGetLutTagOutputChannelEntriesInLutType(int h, icTagSignature sig, int channel, double* values) {
  return TonixGuard([&]() -> int {
    LutKind kind;
    if (int rc = LutTableKind(h, sig, kind, TONIX_ERR_FAILED)) return rc;
    return GetChannelTable(h, sig, kind, kOutputTables, channel, values);
  });
}

int TonixGetLutTagInputChannelEntryInLutType(int h, icTagSignature sig, int channel, int entry, double* value) {
  return TonixGuard([&]() -> int {
    LutKind kind;
    if (int rc = LutTableKind(h, sig, kind, TONIX_ERR_NO_TAG)) return rc;
    return GetChannelTableEntry(h, sig, kind, kInputTables, channel, entry, value);
  });
}

int TonixGetLutTagOutputChannelEntryInLutType(int h, icTagSignature sig, int channel, int entry, double* value) {
  return TonixGuard([&]() -> int {
    LutKind kind;
    if (int rc = LutTableKind(h, sig, kind, TONIX_ERR_FAILED)) return rc;
    return GetChannelTableEntry(h, sig, kind, kOutputTables, channel, entry, value);
  });
}

int TonixSetLutTagMatrixInLutType(int h, icTagSignature sig, const double* matrix) {
  return TonixGuard([&]() -> int {
    LutKind kind;
    if (int rc = LutTableKind(h, sig, kind, TONIX_ERR_FAILED)) return rc;
    return SetTableMatrix(h, sig, kind, matrix);
  });
}

int TonixGetLutTagMatrixInLutType(int h, icTagSignature sig, double* matrix) {
  return TonixGuard([&]() -> int {
    LutKind kind;
    if (int rc = LutTableKind(h, sig, kind, TONIX_ERR_NO_TAG)) return rc;
    return GetTableMatrix(h, sig, kind, matrix);
  });
}
