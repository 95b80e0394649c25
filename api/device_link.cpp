// Device links made from transforms: the transform's exact chain sampled on a regular grid
// and stored as one lookup table, so that the work of a chain can be saved and run by any
// engine that reads profiles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/builtin_profiles.h"
#include "api/registry.h"
#include "api/transform_entry.h"
#include "core/colour.h"
#include "core/profile.h"
#include "tags/multi_localized_unicode.h"
#include "tags/profile_seq_desc.h"
#include "tags/tag_curve.h"
#include "tags/tag_lut_ab.h"
#include "tags/tag_lut_table.h"
#include "tags/text_description.h"
#include "transform/clut_stage.h"

using namespace tonix_api;

namespace {

constexpr icUInt32Number kLinkVersion4 = 0x04300000;
constexpr icUInt32Number kLinkVersion2 = 0x02400000;
// Inputs a link takes: the most a pixel format carries.
constexpr int kMaxLinkInputs = 15;
// The most samples (grid points x outputs) a link's table may have: 256 MiB as the floats the
// table is built in, 128 MiB as stored.
constexpr uint64_t kMaxLinkSamples = uint64_t{1} << 26;

// The grid size a link gets when the caller leaves the choice to the library, by input count:
// dense where few inputs make dense grids cheap, down to 3 points for the widest tables (made
// smaller still where the table would exceed kMaxLinkSamples).
int DefaultGrid(int inputs) {
  static constexpr int kGrid[] = {0, 255, 129, 33, 17, 11, 9, 7, 6, 5, 4, 4, 3, 3, 3, 3};
  return kGrid[inputs];
}

// True when grid points x outputs stays within kMaxLinkSamples.
bool TableFits(int grid, int inputs, int outputs) {
  uint64_t count = static_cast<uint64_t>(outputs);
  for (int i = 0; i < inputs; ++i) {
    count *= static_cast<uint64_t>(grid);
    if (count > kMaxLinkSamples) return false;
  }
  return true;
}

// How one end of the link stores its values in the table: device values as they are, PCS
// values in the encoding of the tag type.
struct EndCoding {
  bool pcs = false;
  icPcsEncoding encoding = icPcsLabV4;

  EndCoding(icColorSpaceSignature space, bool legacyLab) {
    if (space == icSigLabData) {
      pcs = true;
      encoding = legacyLab ? icPcsLabV2 : icPcsLabV4;
    } else if (space == icSigXYZData) {
      pcs = true;
      encoding = icPcsXyz;
    }
  }
};

double Clip(double value) {
  if (!(value > 0.0)) return 0.0;  // NaN too
  return value < 1.0 ? value : 1.0;
}

// A device output is stored in the table shaped and over an extended range, and the output
// curve undoes both and clips to 0..1.
//
// The range: table values 0..1 stand for shaped values from -kMargin to 1 + kMargin. A chain
// that clips its device values (a colour out of the output's gamut) is smooth before the clip,
// so the table interpolates that smooth function and the curve clips afterwards; a table of
// clipped values would bend the colours of every cell that straddles the gamut's edge. The
// curves have a point at both clip edges (table values 1/4 and 3/4), so the clip is exact.
//
// The shape: the table holds S(v) = ((v + toe)^g - toe^g) / D with D = (1 + toe)^g - toe^g,
// continued below 0 by its slope there, for an exponent g chosen per output channel. An output
// that is a power of something nearly linear in the inputs (gamma-encoded RGB from Lab, say)
// is nearly linear once shaped, so the grid interpolates it far better; the toe keeps the
// curve's slope finite at black, so that its own table interpolates well too. g = 1 is no
// shaping at all.
constexpr double kMargin = 0.5;
constexpr double kToe = 0.05;
// Entries of the output curves: a multiple of 4 plus 1 puts points at both clip edges; at most
// 4096, as every reader of lut16Type takes. Curves that only clip need five.
constexpr int kShapedCurveEntries = 4093;
constexpr int kClipCurveEntries = 5;
// The exponents tried, in order of preference: a later one is taken only when it is better.
constexpr double kExponents[] = {1.0, 2.4, 1.8, 3.0, 1.0 / 2.4};

class Shaper {
 public:
  explicit Shaper(double exponent = 1.0)
      : g_(exponent),
        base_(std::pow(kToe, exponent)),
        span_(std::pow(1.0 + kToe, exponent) - base_),
        slope_(exponent * std::pow(kToe, exponent - 1.0) / span_) {}

  bool IsIdentity() const { return g_ == 1.0; }
  // The table value of the device value `v`.
  double Store(double v) const {
    const double shaped = IsIdentity() ? v : v <= 0.0 ? v * slope_ : (std::pow(v + kToe, g_) - base_) / span_;
    return Clip((shaped + kMargin) / (1.0 + 2.0 * kMargin));
  }
  // The device value of the table value `t`, clipped: the output curve.
  double Curve(double t) const {
    const double shaped = t * (1.0 + 2.0 * kMargin) - kMargin;
    if (IsIdentity()) return Clip(shaped);
    if (shaped <= 0.0) return Clip(shaped / slope_);
    return Clip(std::pow(shaped * span_ + base_, 1.0 / g_) - kToe);
  }

 private:
  double g_, base_, span_, slope_;
};

// The values of a transform at the points of a grid, in their table encodings but unshaped.
class GridSampler {
 public:
  GridSampler(const CPxlColourTransform& transform, const EndCoding& in, const EndCoding& out)
      : transform_(transform), in_(in), out_(out) {}

  // The outputs at input `values` (table encoding; overwritten).
  void At(double* values) const {
    if (in_.pcs) icDecodePcs(in_.encoding, values, values);
    transform_.Eval(values, values);
    if (out_.pcs) icEncodePcs(out_.encoding, values, values);
  }

  // Calls `visit(outputs)` at every point of a grid of `grid` points per input, in sample
  // order (the last input varies fastest), or at the centres of its cells with `centres`.
  template <class Visit>
  void Each(int grid, bool centres, Visit&& visit) const {
    const int inputs = transform_.InputChannels();
    const int steps = centres ? grid - 1 : grid;
    const double offset = centres ? 0.5 : 0.0, step = 1.0 / (grid - 1);
    int index[icMaxStageChannels] = {};
    double values[icMaxStageChannels] = {};
    for (;;) {
      for (int i = 0; i < inputs; ++i) values[i] = (index[i] + offset) * step;
      At(values);
      visit(static_cast<const double*>(values));
      int i = inputs - 1;
      while (i >= 0 && ++index[i] == steps) index[i--] = 0;
      if (i < 0) return;
    }
  }

 private:
  const CPxlColourTransform& transform_;
  const EndCoding& in_;
  const EndCoding& out_;
};

// The exponent of each device output that interpolates best on the grid: each is tried on a
// coarse grid (no finer than the link's, with at most 65536 cells), measuring the largest
// error at the cells' centres, where interpolation errs most. The error of one output depends
// on its own shaping only, so each output gets its own.
std::vector<Shaper> ChooseShapers(const GridSampler& sampler, int inputs, int outputs, int grid,
                                  icClutInterpolation interpolation) {
  int probe = std::min(grid, 17);
  while (probe > 2 && std::pow(probe - 1.0, inputs) > 65536.0) --probe;
  std::vector<double> raw, exact;
  sampler.Each(probe, false, [&](const double* v) { raw.insert(raw.end(), v, v + outputs); });
  sampler.Each(probe, true, [&](const double* v) { exact.insert(exact.end(), v, v + outputs); });
  const std::vector<int> probeGrid(static_cast<size_t>(inputs), probe);

  std::vector<Shaper> chosen(static_cast<size_t>(outputs));
  std::vector<double> best(static_cast<size_t>(outputs), HUGE_VAL);
  for (double exponent : kExponents) {
    const Shaper shaper(exponent);
    std::vector<double> table(raw.size());
    std::transform(raw.begin(), raw.end(), table.begin(), [&](double v) { return shaper.Store(v); });
    icStagePtr stage = icMakeClutStage(probeGrid, outputs, std::move(table), interpolation);
    if (!stage) throw std::logic_error("a link's probe table was refused");
    std::vector<double> worst(static_cast<size_t>(outputs), 0.0);
    double in[icMaxStageChannels] = {}, out[icMaxStageChannels] = {};
    int index[icMaxStageChannels] = {};
    for (size_t at = 0; at < exact.size(); at += static_cast<size_t>(outputs)) {
      for (int i = 0; i < inputs; ++i) in[i] = (index[i] + 0.5) / (probe - 1);
      stage->Eval(in, out);
      for (int c = 0; c < outputs; ++c) {
        worst[c] = std::max(worst[c], std::fabs(shaper.Curve(out[c]) - Clip(exact[at + c])));
      }
      int i = inputs - 1;
      while (i >= 0 && ++index[i] == probe - 1) index[i--] = 0;
    }
    for (int c = 0; c < outputs; ++c) {
      if (worst[c] < best[c]) {
        best[c] = worst[c];
        chosen[c] = shaper;
      }
    }
  }
  return chosen;
}

// The output curves: each undoes its output's shaping and clips.
void OutputCurves(CPxlCurveSet& set, const std::vector<Shaper>& shapers) {
  const bool shaped = std::any_of(shapers.begin(), shapers.end(), [](const Shaper& s) { return !s.IsIdentity(); });
  const int entries = shaped ? kShapedCurveEntries : kClipCurveEntries;
  for (size_t c = 0; c < set.size(); ++c) {
    std::unique_ptr<CPxlTagCurve> curve(new CPxlTagCurve(entries));
    icFloatNumber* data = curve->GetData();
    for (int i = 0; i < entries; ++i) data[i] = static_cast<icFloatNumber>(shapers[c].Curve(i / (entries - 1.0)));
    set[c] = std::move(curve);
  }
}

// The identity curve of each slot of `set`: a curveType with no entries (lutAtoBType) or a
// two-entry ramp (lut16Type, whose tables have at least two).
void IdentityCurves(CPxlCurveSet& set, bool ramp) {
  for (auto& slot : set) {
    std::unique_ptr<CPxlTagCurve> curve(new CPxlTagCurve(0));
    if (ramp) curve->SetSize(2, icInitIdentity);
    slot = std::move(curve);
  }
}

// The table of the link: identity input curves, a CLUT of 16-bit samples, and output curves
// that are identities for PCS values and undo the shaping of device values.
std::unique_ptr<CPxlTag> LinkTable(const CPxlColourTransform& transform, int grid, bool version4) {
  const int inputs = transform.InputChannels(), outputs = transform.OutputChannels();
  std::unique_ptr<CPxlMBB> lut;
  if (version4) {
    lut.reset(new CPxlTagLutAtoB);
  } else {
    auto* lut16 = new CPxlTagLut16;
    lut.reset(lut16);
    for (int k = 0; k < 9; ++k) lut16->m_XYZMatrix[k] = k % 4 == 0 ? icDtoF(1.0f) : 0;
  }
  lut->Init(static_cast<icUInt8Number>(inputs), static_cast<icUInt8Number>(outputs));
  const EndCoding in(transform.InputSpace(), !version4), out(transform.OutputSpace(), !version4);
  const GridSampler sampler(transform, in, out);
  // Lab grids interpolate trilinearly in this library's own chains.
  const icClutInterpolation interpolation =
      transform.InputSpace() == icSigLabData ? icClutInterpolation::kTrilinear : icClutInterpolation::kTetrahedral;
  std::vector<Shaper> shapers(static_cast<size_t>(outputs));
  if (!out.pcs) shapers = ChooseShapers(sampler, inputs, outputs, grid, interpolation);

  // lutAtoBType: A curves on the inputs, B curves on the outputs; lut16Type the other way.
  CPxlCurveSet* inputCurves = version4 ? lut->NewCurvesA() : lut->NewCurvesB();
  CPxlCurveSet* outputCurves = version4 ? lut->NewCurvesB() : lut->NewCurvesA();
  IdentityCurves(*inputCurves, !version4);
  if (out.pcs) {
    IdentityCurves(*outputCurves, !version4);
  } else {
    OutputCurves(*outputCurves, shapers);
  }
  CPxlCLUT* clut = lut->NewCLUT(static_cast<icUInt8Number>(grid));
  if (clut == nullptr || clut->NumSamples() == 0) throw std::bad_alloc();
  icFloatNumber* samples = clut->GetData();
  sampler.Each(grid, false, [&](const double* values) {
    for (int c = 0; c < outputs; ++c) {
      *samples++ = static_cast<icFloatNumber>(out.pcs ? Clip(values[c]) : shapers[c].Store(values[c]));
    }
  });
  return lut;
}

// `text` into a description slot of a profile sequence, in the text type of the version.
void SetSequenceText(CPxlProfileDescText& slot, const std::string& text, bool version4) {
  std::unique_ptr<CPxlTag> made = TonixTextTag(text.c_str(), version4, true);
  slot.SetType(made->GetType());
  if (version4) {
    *dynamic_cast<CPxlTagMultiLocalizedUnicode*>(slot.GetTag()) = dynamic_cast<CPxlTagMultiLocalizedUnicode&>(*made);
  } else {
    *dynamic_cast<CPxlTagTextDescription*>(slot.GetTag()) = dynamic_cast<CPxlTagTextDescription&>(*made);
  }
}

// The profiles of the chain, first to last: their device fields, no manufacturer text, and
// their descriptions as the model texts.
std::unique_ptr<CPxlTag> SequenceTag(const std::vector<TonixChainMember>& chain, bool version4) {
  std::unique_ptr<CPxlTagProfileSeqDesc> tag(new CPxlTagProfileSeqDesc);
  for (const TonixChainMember& member : chain) {
    CPxlProfileDescStruct description;
    description.m_nDeviceMfg = member.manufacturer;
    description.m_nDeviceModel = member.model;
    description.m_nAttributes = member.attributes;
    description.m_nTechnology = member.technology;
    SetSequenceText(description.m_DeviceMfgDesc, std::string(), version4);
    SetSequenceText(description.m_DeviceModelDesc, member.description, version4);
    tag->m_Descriptions.push_back(std::move(description));
  }
  return tag;
}

// "Device link: sRGB to Display P3", from the first and last profiles' descriptions.
std::string LinkDescription(const std::vector<TonixChainMember>& chain) {
  std::string text = "Device link";
  if (chain.empty() || chain.front().description.empty() || chain.back().description.empty()) return text;
  return text + ": " + chain.front().description + " to " + chain.back().description;
}

int ToDeviceLink(int handle, int version, int gridPoints, int* profile) {
  if (profile == nullptr) return TONIX_ERR_FAILED;
  std::shared_ptr<const TonixTransformEntry> entry = TonixFindTransform(handle);
  if (!entry) return TONIX_ERR_HANDLE;
  if (version != 2 && version != 4) return TONIX_ERR_VALUE;
  if (gridPoints != 0 && (gridPoints < 2 || gridPoints > 255)) return TONIX_ERR_VALUE;
  const CPxlColourTransform& transform = *entry->transform;
  const int inputs = transform.InputChannels(), outputs = transform.OutputChannels();
  if (transform.InputIsIndex() || inputs < 1 || inputs > kMaxLinkInputs || outputs < 1 ||
      outputs > CPxlCLUT::kMaxInputs) {
    return TONIX_ERR_VALUE;
  }
  int grid = gridPoints != 0 ? gridPoints : DefaultGrid(inputs);
  if (gridPoints == 0) {
    while (grid > 2 && !TableFits(grid, inputs, outputs)) --grid;
  }
  if (!TableFits(grid, inputs, outputs)) return TONIX_ERR_VALUE;

  const bool version4 = version == 4;
  std::unique_ptr<CPxlProfile> link(new CPxlProfile);
  link->InitHeader();
  icProfileHeader& header = link->m_Header;
  header.version = version4 ? kLinkVersion4 : kLinkVersion2;
  header.deviceClass = icSigLinkClass;
  header.colorSpace = transform.InputSpace();
  header.pcs = transform.OutputSpace();
  header.renderingIntent = static_cast<icUInt32Number>(entry->intent);
  TonixAttachTag(*link, {icSigProfileDescriptionTag},
                 TonixTextTag(LinkDescription(entry->chain).c_str(), version4, true));
  TonixAttachTag(*link, {icSigCopyrightTag}, TonixTextTag(kTonixFreeCopyright, version4, false));
  TonixAttachTag(*link, {icSigProfileSequenceDescTag}, SequenceTag(entry->chain, version4));
  TonixAttachTag(*link, {icSigAToB0Tag}, LinkTable(transform, grid, version4));
  TonixIdentifyProfile(*link);
  return TonixRegisterProfile(std::move(link), profile) ? TONIX_OK : TONIX_ERR_FAILED;
}

}  // namespace

extern "C" {

TONIX_API int TonixTransformToDeviceLink(int transform, int version, int gridPoints, int* profile) {
  return TonixGuard([&] { return ToDeviceLink(transform, version, gridPoints, profile); });
}

}  // extern "C"
