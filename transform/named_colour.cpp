/*
 * Turns a named-colour profile's 'ncl2' list into a stage with one input, the colour's index. The
 * tag and header are checked first. Each colour's PCS or device coordinates are then decoded once
 * into a flat table in natural units, and the stage looks the rounded index up in that table. A
 * row for indexes outside the list is built the same way from stored values of zero. Every failure
 * goes through Fail, which files it as an error against the 'ncl2' tag.
 */
#include "transform/named_colour.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "core/colour.h"
#include "core/profile.h"
#include "core/signatures.h"
#include "tags/named_color2.h"
#include "tags/tag_report.h"
#include "transform/connection.h"

namespace {

// A table of colours, each `width` values in natural units.
class CPxlNamedColourStage : public CPxlStage {
 public:
  CPxlNamedColourStage(int width, std::vector<double> table, std::vector<double> outside)
      : CPxlStage(1, width), m_table(std::move(table)), m_outside(std::move(outside)) {}

  // The width comes from the outside row and the count from the table's size divided by it, so
  // both vectors must hold whole rows. std::round takes halves away from zero, and a NaN fails
  // both comparisons. With three colours, 1.6 gives row 2, while 2.5 gives 3, which is past the
  // list, so the outside row is used.
  void Eval(const double* in, double* out) const override {
    const size_t width = m_outside.size();
    const size_t count = m_table.size() / width;
    const double index = std::round(in[0]);
    const double* colour = m_outside.data();
    if (index >= 0.0 && index < static_cast<double>(count)) colour = &m_table[static_cast<size_t>(index) * width];
    for (size_t c = 0; c < width; ++c) out[c] = colour[c];
  }
  const char* Kind() const override { return "named-colour"; }

 private:
  std::vector<double> m_table;
  std::vector<double> m_outside;
};

// Returns false so that a caller can return its result directly. The finding is reset first so
// that nothing of an earlier failure stays.
bool Fail(icBuildFailure& failure, icBuildFailure::Kind kind, std::string reason) {
  failure.kind = kind;
  failure.finding = icFinding{};
  failure.finding.severity = icSeverity::kError;
  failure.finding.place = icPlace::kTag;
  failure.finding.sig = icSigNamedColor2Tag;
  failure.finding.reason = std::move(reason);
  return false;
}

// The encoding of 16-bit values in `space` of a profile of `majorVersion`; false when the
// space is neither Lab nor XYZ.
bool PcsEncoding(icColorSpaceSignature space, int majorVersion, icPcsEncoding& encoding) {
  if (space == icSigXYZData) {
    encoding = icPcsXyz;
    return true;
  }
  if (space == icSigLabData) {
    encoding = majorVersion >= 4 ? icPcsLabV4 : icPcsLabV2;
    return true;
  }
  return false;
}

// Appends `count` coordinates of `stored` (values 0 to 1) to `table`, decoded when
// `isPcs`.
void AppendDecoded(const float* stored, bool isPcs, icPcsEncoding encoding, size_t count, std::vector<double>& table) {
  // For a PCS only the first three stored values are decoded, whatever `count` is; other
  // coordinates are copied unchanged.
  if (isPcs) {
    const double encoded[3] = {stored[0], stored[1], stored[2]};
    double value[3];
    icDecodePcs(encoding, encoded, value);
    table.insert(table.end(), value, value + 3);
    return;
  }
  for (size_t c = 0; c < count; ++c) table.push_back(stored[c]);
}

}  // namespace

bool icCompileNamedColourStep(const CPxlProfile& profile, bool toDevice, icNamedColourStep& step,
                              icBuildFailure& failure) {
  const CPxlTag* tag = icFindTag(profile, icSigNamedColor2Tag);
  if (tag == nullptr) return Fail(failure, icBuildFailure::kNoTag, "a named-colour profile needs an 'ncl2' tag");
  if (tag->GetType() != icSigNamedColor2Type) {
    return Fail(failure, icBuildFailure::kTagType, "the 'ncl2' tag is not of namedColor2Type");
  }
  const auto& colours = static_cast<const CPxlTagNamedColor2&>(*tag);
  const icProfileHeader& header = profile.m_Header;
  // The major version is the top byte of the header's version field; it picks the legacy or the
  // version 4 Lab encoding.
  const int major = static_cast<int>(header.version >> 24);

  icPcsEncoding pcsEncoding = icPcsLabV4;
  if (!PcsEncoding(header.pcs, major, pcsEncoding)) {
    return Fail(failure, icBuildFailure::kValue, "the PCS of a named-colour profile is neither Lab nor XYZ");
  }
  const icUInt32Number deviceCoords = colours.GetDeviceCoordCount();
  // Asking for device coordinates from a list that has none falls back to PCS values.
  const bool device = toDevice && deviceCoords > 0;
  icPcsEncoding deviceEncoding = icPcsLabV4;
  const bool deviceIsPcs = PcsEncoding(header.colorSpace, major, deviceEncoding);
  if (device) {
    const int channels = icColorSpaceChannels(header.colorSpace);
    if (channels != static_cast<int>(deviceCoords) || channels > icMaxStageChannels) {
      return Fail(failure, icBuildFailure::kValue,
                  "the colours have " + std::to_string(deviceCoords) + " device coordinates, the data colour space " +
                      icSigText(header.colorSpace) + " has " + std::to_string(channels) + " channels");
    }
  }

  const size_t width = device ? deviceCoords : 3;
  const icPcsEncoding encoding = device ? deviceEncoding : pcsEncoding;
  // Values are decoded when they are PCS values, or device values in a Lab or XYZ space;
  // deviceEncoding is read only in that second case.
  const bool decode = !device || deviceIsPcs;
  std::vector<double> table;
  table.reserve(size_t{colours.GetSize()} * width);
  for (icUInt32Number i = 0; i < colours.GetSize(); ++i) {
    const float* stored = device ? colours.GetDeviceCoords(i) : colours.GetPcsCoords(i);
    AppendDecoded(stored, decode, encoding, width, table);
  }
  // The outside row is what a stored 0 decodes to in every coordinate, built by the same path as
  // the table rows.
  const float zeros[icMaxStageChannels] = {};
  std::vector<double> outside;
  AppendDecoded(zeros, decode, encoding, width, outside);

  step.stage = std::make_shared<CPxlNamedColourStage>(static_cast<int>(width), std::move(table), std::move(outside));
  step.space = device ? header.colorSpace : header.pcs;
  return true;
}
