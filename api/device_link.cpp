// Device links made from transforms: the transform's exact chain sampled on a regular grid
// and stored as one lookup table between curves of its own, so that the work of a chain can be
// saved and run by any engine that reads profiles.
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

// ---- Where the table's grid and values come from ----------------------------------------
//
// The table need not hold the chain's own inputs and outputs. Stages that act on each channel
// alone (curves, PCS encodings) at either end of the chain can become the link's own curves:
//  - the input curves can be the chain's leading per-channel stages (a display's tone curves, a
//    lookup table's input curves), normalised to 0..1, so that the grid is evenly spaced in
//    what those stages give: the table then holds the rest of the chain there, which for a
//    matrix/TRC source is linear in its inputs, and for a lookup-table source puts the grid
//    points on that table's own;
//  - the output curve of a device output can be the chain's trailing per-channel stages (a
//    display's inverse tone curves, a lookup table's output curves), so that the table holds
//    what goes into them: linear light before a gamma encoding interpolates far better than
//    the encoded values that rise steeply from black.
// Where a stage is not monotone, or a probe finds the plain grid better, the link keeps
// identity input curves, and output curves that undo a power shaping (below).

// The stages that map each channel on its own.
bool PerChannel(const CPxlStage& stage) {
  const std::string kind = stage.Kind();
  return kind == "curves" || kind == "pcs-encode" || kind == "pcs-decode";
}

// Entries of the curves that shape: the most every reader of lut16Type takes.
constexpr int kCurveEntries = 4096;

// The value at `t` of the curve of evenly spaced `entries`, linear between them, as readers
// of the link evaluate it.
double InterpolateCurve(const std::vector<double>& entries, double t) {
  const double at = Clip(t) * static_cast<double>(entries.size() - 1);
  const size_t low = std::min(static_cast<size_t>(at), entries.size() - 2);
  return entries[low] + (at - static_cast<double>(low)) * (entries[low + 1] - entries[low]);
}

// True when `values` never turn back: all non-decreasing or all non-increasing, every one finite.
bool Monotone(const std::vector<double>& values) {
  bool up = true, down = true;
  for (size_t i = 0; i < values.size(); ++i) {
    if (!std::isfinite(values[i])) return false;
    if (i == 0) continue;
    up = up && values[i] >= values[i - 1];
    down = down && values[i] <= values[i - 1];
  }
  return up || down;
}

// The chain of a transform in three parts: the head (the leading per-channel stages, after the
// input's table decoding), the middle, and the tail (the trailing per-channel stages of a
// device output; none for PCS output, which ends in its table encoding).
class LinkChain {
 public:
  LinkChain(const CPxlColourTransform& transform, const EndCoding& in, const EndCoding& out)
      : stages_(transform.Pipeline().Stages()),
        inputs_(transform.InputChannels()),
        outputs_(transform.OutputChannels()),
        in_(in),
        out_(out) {
    while (headEnd_ < stages_.size() && PerChannel(*stages_[headEnd_])) ++headEnd_;
    tailBegin_ = stages_.size();
    while (!out_.pcs && tailBegin_ > headEnd_ && PerChannel(*stages_[tailBegin_ - 1])) --tailBegin_;
  }

  int Inputs() const { return inputs_; }
  int Outputs() const { return outputs_; }
  bool HasHead() const { return headEnd_ > 0; }
  bool HasTail() const { return tailBegin_ < stages_.size(); }

  // Each part in place on `values` (icMaxStageChannels of room).
  void Head(double* values) const {
    if (in_.pcs) icDecodePcs(in_.encoding, values, values);
    Run(0, headEnd_, values);
  }
  void Middle(double* values) const { Run(headEnd_, tailBegin_, values); }
  void Tail(double* values) const {
    Run(tailBegin_, stages_.size(), values);
    if (out_.pcs) icEncodePcs(out_.encoding, values, values);
  }

  // The values of the head or tail for output (or input) `channel` at `count` evenly spaced
  // points from `first` to `last`.
  std::vector<double> HeadCurve(int channel, int count) const { return PartCurve(true, channel, count, 0.0, 1.0); }
  std::vector<double> TailCurve(int channel, int count, double first, double last) const {
    return PartCurve(false, channel, count, first, last);
  }

 private:
  void Run(size_t first, size_t last, double* values) const {
    double scratch[icMaxStageChannels] = {};
    for (size_t s = first; s < last; ++s) {
      stages_[s]->Eval(values, scratch);
      std::copy(scratch, scratch + stages_[s]->Outputs(), values);
    }
  }
  std::vector<double> PartCurve(bool head, int channel, int count, double first, double last) const {
    std::vector<double> curve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      double values[icMaxStageChannels] = {};
      std::fill(values, values + icMaxStageChannels, first + (last - first) * i / (count - 1));
      if (head) {
        Head(values);
      } else {
        Tail(values);
      }
      curve[static_cast<size_t>(i)] = values[channel];
    }
    return curve;
  }

  const std::vector<icStagePtr>& stages_;
  int inputs_, outputs_;
  const EndCoding& in_;
  const EndCoding& out_;
  size_t headEnd_ = 0, tailBegin_ = 0;
};

// The input curves that spread the grid as the chain's head does: for each input whose head
// is monotone and not flat, the head scaled to 0..1 (the grid point at t then stands for the
// head's value origin + t x span); the others stay as they are.
class InputShapers {
 public:
  explicit InputShapers(const LinkChain& chain) : shaped_(static_cast<size_t>(chain.Inputs()), false) {
    origin_.resize(shaped_.size());
    span_.resize(shaped_.size());
    curves_.resize(shaped_.size());
    if (!chain.HasHead()) return;
    for (int i = 0; i < chain.Inputs(); ++i) {
      std::vector<double> curve = chain.HeadCurve(i, kCurveEntries);
      const double origin = curve.front(), span = curve.back() - curve.front();
      if (!Monotone(curve) || !(std::fabs(span) > 1e-6)) continue;
      for (double& v : curve) v = Clip((v - origin) / span);
      shaped_[i] = true;
      origin_[i] = origin;
      span_[i] = span;
      curves_[i] = std::move(curve);
      any_ = true;
    }
  }

  bool Any() const { return any_; }
  bool Shaped(int input) const { return shaped_[input]; }
  // The head's value at grid coordinate `t` of a shaped input.
  double At(int input, double t) const { return origin_[input] + t * span_[input]; }
  // The input curve's entries (kCurveEntries of them) of a shaped input.
  const std::vector<double>& Curve(int input) const { return curves_[input]; }

 private:
  std::vector<bool> shaped_;
  std::vector<double> origin_, span_;
  std::vector<std::vector<double>> curves_;
  bool any_ = false;
};

// The values of the chain at points of the table's grid, given the link's input curves (null:
// identity): what goes into the tail, and the chain's output (table encoding, unshaped).
class GridSampler {
 public:
  GridSampler(const LinkChain& chain, const InputShapers* inputs) : chain_(chain), inputs_(inputs) {}

  void At(const double* grid, double* pre, double* output) const {
    const int n = chain_.Inputs();
    double values[icMaxStageChannels] = {};
    std::copy(grid, grid + n, values);
    chain_.Head(values);
    for (int i = 0; inputs_ != nullptr && i < n; ++i) {
      if (inputs_->Shaped(i)) values[i] = inputs_->At(i, grid[i]);
    }
    chain_.Middle(values);
    std::copy(values, values + chain_.Outputs(), pre);
    chain_.Tail(values);
    std::copy(values, values + chain_.Outputs(), output);
  }

  // Calls `visit(pre, output)` at every point of a grid of `grid` points per input, in sample
  // order (the last input varies fastest), or at the centres of its cells with `centres`.
  template <class Visit>
  void Each(int grid, bool centres, Visit&& visit) const {
    const int inputs = chain_.Inputs();
    const int steps = centres ? grid - 1 : grid;
    const double offset = centres ? 0.5 : 0.0, step = 1.0 / (grid - 1);
    int index[icMaxStageChannels] = {};
    double at[icMaxStageChannels] = {}, pre[icMaxStageChannels] = {}, output[icMaxStageChannels] = {};
    for (;;) {
      for (int i = 0; i < inputs; ++i) at[i] = (index[i] + offset) * step;
      At(at, pre, output);
      visit(static_cast<const double*>(pre), static_cast<const double*>(output));
      int i = inputs - 1;
      while (i >= 0 && ++index[i] == steps) index[i--] = 0;
      if (i < 0) return;
    }
  }

 private:
  const LinkChain& chain_;
  const InputShapers* inputs_;
};

// How a device output is stored in the table and turned back by its output curve.
//
// The range: with a margin, table values 0..1 stand for shaped values from -kMargin to
// 1 + kMargin. A chain that clips its device values (a colour out of the output's gamut) is
// smooth before the clip, so the table interpolates that smooth function and the curve clips
// afterwards; a table of clipped values would bend the colours of every cell that straddles the
// gamut's edge. The curves have a point at both clip edges (table values 1/4 and 3/4), so the
// clip is exact. Without a margin, table values 0..1 are shaped values 0..1.
//
// The shaping is one of:
//  - a power: the table holds S(v) = ((v + toe)^g - toe^g) / D with D = (1 + toe)^g - toe^g,
//    continued below 0 by its slope there, of the output v, for an exponent g chosen per
//    output channel. An output that is a power of something nearly linear in the inputs is
//    nearly linear once shaped; the toe keeps the curve's slope finite at black, so that its
//    own table interpolates well too. g = 1 is no shaping at all;
//  - the tail: the table holds what goes into the chain's tail, and the curve is the tail.
constexpr double kMargin = 0.5;
constexpr double kToe = 0.05;
// Entries of the output curves with a margin: a multiple of 4 plus 1 puts points at both clip
// edges. Curves that only clip need five.
constexpr int kShapedCurveEntries = 4093;
constexpr int kClipCurveEntries = 5;
// The exponents tried, in order of preference: a later one is taken only when it is better.
constexpr double kExponents[] = {1.0, 2.4, 1.8, 3.0, 1.0 / 2.4};

class OutputShaper {
 public:
  // The power `exponent`, with the margin or none.
  explicit OutputShaper(double exponent = 1.0, bool margin = true)
      : g_(exponent),
        margin_(margin ? kMargin : 0.0),
        base_(std::pow(kToe, exponent)),
        span_(std::pow(1.0 + kToe, exponent) - base_),
        slope_(exponent * std::pow(kToe, exponent - 1.0) / span_) {}
  // The tail of `chain` for output `channel`, with the margin or none.
  OutputShaper(const LinkChain& chain, int channel, bool margin) : OutputShaper(1.0, margin) {
    tail_ = &chain;
    channel_ = channel;
  }

  // True for a curve that only clips (or, without a margin, does nothing to values in range).
  bool IsLinear() const { return tail_ == nullptr && g_ == 1.0; }
  bool HasMargin() const { return margin_ != 0.0; }
  // The table value of output `channel` from what goes into the tail and the chain's output.
  double Store(const double* pre, const double* output, int channel) const {
    const double v = output[channel];
    const double shaped = tail_ != nullptr ? pre[channel]
                          : g_ == 1.0      ? v
                          : v <= 0.0       ? v * slope_
                                           : (std::pow(v + kToe, g_) - base_) / span_;
    return Clip((shaped + margin_) / (1.0 + 2.0 * margin_));
  }
  // The device values of table values 0, 1/(count-1), ... 1, clipped: the output curve.
  std::vector<double> Curve(int count) const {
    const double first = -margin_, last = 1.0 + margin_;
    std::vector<double> curve(static_cast<size_t>(count));
    if (tail_ != nullptr) curve = tail_->TailCurve(channel_, count, first, last);
    for (int i = 0; i < count; ++i) {
      const double shaped = first + (last - first) * i / (count - 1);
      double& v = curve[static_cast<size_t>(i)];
      if (tail_ == nullptr) {
        v = g_ == 1.0 ? shaped : shaped <= 0.0 ? shaped / slope_ : std::pow(shaped * span_ + base_, 1.0 / g_) - kToe;
      }
      v = Clip(v);
    }
    return curve;
  }

 private:
  double g_, margin_, base_, span_, slope_;
  const LinkChain* tail_ = nullptr;
  int channel_ = 0;
};

// What the link's curves do: its input curves (null: identity) and one output shaper per
// output.
struct Shaping {
  const InputShapers* inputs = nullptr;
  std::vector<OutputShaper> outputs;
};

// How far beyond 0..1 what goes into the tail may reach and still be stored in 0..1, clipped:
// the rounding of a chain that maps 0..1 onto itself (a display's linear light, where a
// primary of the source lies on the destination's gamut), which costs less than halving the
// resolution of the table and the output curves to make room.
constexpr double kTailSlack = 1e-4;

// The grid of the probe: no finer than the link's, with at most 4096 cells (17 points for
// three inputs, 9 for four).
int ProbeGrid(int grid, int inputs) {
  int probe = std::min(grid, 17);
  while (probe > 2 && std::pow(probe - 1.0, inputs) > 4096.0) --probe;
  return probe;
}

// The shaping that interpolates best on the grid. Each candidate is tried on a probe grid,
// measuring the largest error of each output at the cells' centres, where interpolation errs
// most. With given input curves, the error of one output depends on its own shaping only, so
// each output takes the best of its candidates; the input curves of the chain's head are taken
// when the worst output is better with them than without.
Shaping ChooseShaping(const LinkChain& chain, const InputShapers& heads, int grid, bool pcsOutput,
                      icClutInterpolation interpolation) {
  const int inputs = chain.Inputs(), outputs = chain.Outputs();
  const int probe = ProbeGrid(grid, inputs);
  const std::vector<int> probeGrid(static_cast<size_t>(inputs), probe);
  // The tail is a candidate for the outputs where it is monotone over the range it would cover.
  std::vector<bool> tailFits(static_cast<size_t>(outputs), false);
  for (int c = 0; c < outputs && chain.HasTail() && !pcsOutput; ++c) {
    tailFits[c] = Monotone(chain.TailCurve(c, kShapedCurveEntries, -kMargin, 1.0 + kMargin));
  }

  Shaping best;
  double bestWorst = HUGE_VAL;
  std::vector<const InputShapers*> modes = {nullptr};
  if (heads.Any()) modes.push_back(&heads);
  for (const InputShapers* mode : modes) {
    const GridSampler sampler(chain, mode);
    std::vector<double> pre, out, exact;
    double low = 0.0, high = 0.0;
    const auto keep = [&](std::vector<double>& into, const double* p, const double* o) {
      pre.insert(pre.end(), p, p + outputs);
      into.insert(into.end(), o, o + outputs);
      low = std::min(low, *std::min_element(p, p + outputs));
      high = std::max(high, *std::max_element(p, p + outputs));
    };
    sampler.Each(probe, false, [&](const double* p, const double* o) { keep(out, p, o); });
    const size_t nodes = out.size();
    sampler.Each(probe, true, [&](const double* p, const double* o) { keep(exact, p, o); });
    // The tail takes no margin when what goes into it stays in 0..1 at every point probed, give
    // or take kTailSlack.
    const bool tailMargin = low < -kTailSlack || high > 1.0 + kTailSlack;

    // Each candidate: a shaper per output, and the outputs that may take it.
    std::vector<std::pair<std::vector<OutputShaper>, std::vector<bool>>> candidates;
    const std::vector<bool> all(static_cast<size_t>(outputs), true);
    if (pcsOutput) {
      candidates.emplace_back(std::vector<OutputShaper>(static_cast<size_t>(outputs), OutputShaper(1.0, false)), all);
    } else {
      for (double exponent : kExponents) {
        candidates.emplace_back(std::vector<OutputShaper>(static_cast<size_t>(outputs), OutputShaper(exponent)), all);
      }
      std::vector<OutputShaper> tails;
      for (int c = 0; c < outputs; ++c) tails.emplace_back(chain, c, tailMargin);
      candidates.emplace_back(std::move(tails), tailFits);
    }

    Shaping shaping;
    shaping.inputs = mode;
    shaping.outputs = candidates.front().first;
    std::vector<double> chosen(static_cast<size_t>(outputs), HUGE_VAL);
    for (const auto& candidate : candidates) {
      const std::vector<OutputShaper>& shapers = candidate.first;
      if (std::find(candidate.second.begin(), candidate.second.end(), true) == candidate.second.end()) continue;
      std::vector<double> table(nodes);
      for (size_t at = 0; at < nodes; at += static_cast<size_t>(outputs)) {
        for (int c = 0; c < outputs; ++c) table[at + c] = shapers[c].Store(&pre[at], &out[at], c);
      }
      icStagePtr stage = icMakeClutStage(probeGrid, outputs, std::move(table), interpolation);
      if (!stage) throw std::logic_error("a link's probe table was refused");
      std::vector<std::vector<double>> curves;
      for (int c = 0; c < outputs; ++c) curves.push_back(shapers[c].Curve(kShapedCurveEntries));
      std::vector<double> worst(static_cast<size_t>(outputs), 0.0);
      double in[icMaxStageChannels] = {}, value[icMaxStageChannels] = {};
      int index[icMaxStageChannels] = {};
      for (size_t at = 0; at < exact.size(); at += static_cast<size_t>(outputs)) {
        for (int i = 0; i < inputs; ++i) in[i] = (index[i] + 0.5) / (probe - 1);
        stage->Eval(in, value);
        for (int c = 0; c < outputs; ++c) {
          const double curve = InterpolateCurve(curves[c], value[c]);
          worst[c] = std::max(worst[c], std::fabs(curve - Clip(exact[at + c])));
        }
        int i = inputs - 1;
        while (i >= 0 && ++index[i] == probe - 1) index[i--] = 0;
      }
      for (int c = 0; c < outputs; ++c) {
        if (candidate.second[c] && worst[c] < chosen[c]) {
          chosen[c] = worst[c];
          shaping.outputs[c] = shapers[c];
        }
      }
    }
    const double modeWorst = *std::max_element(chosen.begin(), chosen.end());
    if (best.outputs.empty() || modeWorst < bestWorst) {
      bestWorst = modeWorst;
      best = std::move(shaping);
    }
  }
  return best;
}

// The input curves: identities, or the head scaled to 0..1 where it shapes the grid. Identity
// curves are curveTypes of no entries (lutAtoBType) or two-entry ramps (lut16Type, whose tables
// have at least two, and all the same count).
void InputCurves(CPxlCurveSet& set, const InputShapers* shapers, bool lut16) {
  for (size_t i = 0; i < set.size(); ++i) {
    const int input = static_cast<int>(i);
    const bool shaped = shapers != nullptr && shapers->Shaped(input);
    std::unique_ptr<CPxlTagCurve> curve(new CPxlTagCurve(shaped ? kCurveEntries : 0));
    if (shaped) {
      std::copy(shapers->Curve(input).begin(), shapers->Curve(input).end(), curve->GetData());
    } else if (lut16) {
      curve->SetSize(shapers != nullptr ? kCurveEntries : 2, icInitIdentity);
    }
    set[i] = std::move(curve);
  }
}

// The output curves: each undoes its output's shaping and clips; identities where nothing is
// shaped and nothing needs clipping (PCS output).
void OutputCurves(CPxlCurveSet& set, const std::vector<OutputShaper>& shapers, bool lut16) {
  const auto margin = std::any_of(shapers.begin(), shapers.end(), [](const OutputShaper& s) { return s.HasMargin(); });
  const auto curved = !std::all_of(shapers.begin(), shapers.end(), [](const OutputShaper& s) { return s.IsLinear(); });
  if (!margin && !curved) {
    InputCurves(set, nullptr, lut16);
    return;
  }
  const int entries = !curved ? kClipCurveEntries : margin ? kShapedCurveEntries : kCurveEntries;
  for (size_t c = 0; c < set.size(); ++c) {
    std::unique_ptr<CPxlTagCurve> curve(new CPxlTagCurve(entries));
    const std::vector<double> values = shapers[c].Curve(entries);
    std::transform(values.begin(), values.end(), curve->GetData(),
                   [](double v) { return static_cast<icFloatNumber>(v); });
    set[c] = std::move(curve);
  }
}

// The table of the link: input curves, a CLUT of 16-bit samples, and output curves, as the
// probe chooses them.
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
  const LinkChain chain(transform, in, out);
  const InputShapers heads(chain);
  // Lab grids interpolate trilinearly in this library's own chains.
  const icClutInterpolation interpolation =
      transform.InputSpace() == icSigLabData ? icClutInterpolation::kTrilinear : icClutInterpolation::kTetrahedral;
  const Shaping shaping = ChooseShaping(chain, heads, grid, out.pcs, interpolation);

  // lutAtoBType: A curves on the inputs, B curves on the outputs; lut16Type the other way.
  InputCurves(*(version4 ? lut->NewCurvesA() : lut->NewCurvesB()), shaping.inputs, !version4);
  OutputCurves(*(version4 ? lut->NewCurvesB() : lut->NewCurvesA()), shaping.outputs, !version4);
  CPxlCLUT* clut = lut->NewCLUT(static_cast<icUInt8Number>(grid));
  if (clut == nullptr || clut->NumSamples() == 0) throw std::bad_alloc();
  icFloatNumber* samples = clut->GetData();
  GridSampler(chain, shaping.inputs).Each(grid, false, [&](const double* pre, const double* output) {
    for (int c = 0; c < outputs; ++c) *samples++ = static_cast<icFloatNumber>(shaping.outputs[c].Store(pre, output, c));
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
