#include "transform/fast_program.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "core/colour.h"
#include "core/convert.h"
#include "transform/basic_stages.h"
#include "transform/clut_stage.h"
#include "transform/curves.h"

namespace {

// ---- The program in double precision --------------------------------------------------------

// One piece of a pipeline taken apart.
struct Piece {
  enum Kind { kAffine, kCurves, kClut, kStage };
  Kind kind = kStage;
  int inputs = 0;
  int outputs = 0;
  std::vector<double> m;        // affine: outputs x inputs, by rows
  std::vector<double> offsets;  // affine: outputs
  std::vector<icCurvePtr> curves;  // curves: one per channel, null for the identity
  icStagePtr stage;                // a colour lookup table, or a stage evaluated as it is
};

Piece Affine(int inputs, int outputs, std::vector<double> m, std::vector<double> offsets) {
  Piece p;
  p.kind = Piece::kAffine;
  p.inputs = inputs;
  p.outputs = outputs;
  p.m = std::move(m);
  p.offsets = offsets.empty() ? std::vector<double>(static_cast<size_t>(outputs), 0.0) : std::move(offsets);
  return p;
}

Piece Diagonal(const double d[3]) { return Affine(3, 3, {d[0], 0, 0, 0, d[1], 0, 0, 0, d[2]}, {}); }

Piece Curves(std::vector<icCurvePtr> curves) {
  Piece p;
  p.kind = Piece::kCurves;
  p.inputs = p.outputs = static_cast<int>(curves.size());
  p.curves = std::move(curves);
  return p;
}

Piece Whole(const icStagePtr& stage, Piece::Kind kind) {
  Piece p;
  p.kind = kind;
  p.inputs = stage->Inputs();
  p.outputs = stage->Outputs();
  p.stage = stage;
  return p;
}

// The affine map a stage known to be affine computes, read off its values at 0 and at each
// unit vector.
Piece AffineOf(const CPxlStage& stage) {
  const int in = stage.Inputs(), out = stage.Outputs();
  double zero[icMaxStageChannels] = {}, unit[icMaxStageChannels] = {};
  std::vector<double> offsets(static_cast<size_t>(out)), m(static_cast<size_t>(in * out));
  const double origin[icMaxStageChannels] = {};
  stage.Eval(origin, zero);
  for (int c = 0; c < in; ++c) {
    double e[icMaxStageChannels] = {};
    e[c] = 1.0;
    stage.Eval(e, unit);
    for (int r = 0; r < out; ++r) m[static_cast<size_t>(r * in + c)] = unit[r] - zero[r];
  }
  for (int r = 0; r < out; ++r) offsets[static_cast<size_t>(r)] = zero[r];
  return Affine(in, out, std::move(m), std::move(offsets));
}

// The CIELAB function or its inverse as a curve.
class CPxlLabFunction : public CPxlCurveFn {
 public:
  explicit CPxlLabFunction(bool inverse) : m_inverse(inverse) {}
  double Eval(double x) const override { return m_inverse ? icLabFInverse(x) : icLabF(x); }

 private:
  bool m_inverse;
};

void TakeApart(const icStagePtr& stage, std::vector<Piece>& pieces) {
  const std::string kind = stage->Kind();
  if (kind == "curves") {
    const auto& curves = static_cast<const CPxlCurvesStage&>(*stage).Curves();
    pieces.push_back(Curves(curves));
  } else if (kind == "matrix") {
    const auto& matrix = static_cast<const CPxlMatrixStage&>(*stage);
    pieces.push_back(Affine(stage->Inputs(), stage->Outputs(), matrix.Elements(), matrix.Offsets()));
  } else if (kind == "clut") {
    pieces.push_back(Whole(stage, Piece::kClut));
  } else if (kind == "pcs-decode" || kind == "pcs-encode") {
    pieces.push_back(AffineOf(*stage));
  } else if (kind == "lab-to-xyz") {
    // (fx, fy, fz) from (L, a, b), the inverse function on each, then the white.
    constexpr double k = 1.0 / 116.0, o = 16.0 / 116.0;
    pieces.push_back(Affine(3, 3, {k, 1.0 / 500.0, 0, k, 0, 0, k, 0, -1.0 / 200.0}, {o, o, o}));
    const icCurvePtr f = std::make_shared<CPxlLabFunction>(true);
    pieces.push_back(Curves({f, f, f}));
    pieces.push_back(Diagonal(icD50));
  } else if (kind == "xyz-to-lab") {
    const double inverse[3] = {1.0 / icD50[0], 1.0 / icD50[1], 1.0 / icD50[2]};
    pieces.push_back(Diagonal(inverse));
    const icCurvePtr f = std::make_shared<CPxlLabFunction>(false);
    pieces.push_back(Curves({f, f, f}));
    pieces.push_back(Affine(3, 3, {0, 116.0, 0, 500.0, -500.0, 0, 0, 200.0, -200.0}, {-16.0, 0, 0}));
  } else {
    pieces.push_back(Whole(stage, Piece::kStage));
  }
}

// b after a.
Piece Join(const Piece& a, const Piece& b) {
  std::vector<double> m(static_cast<size_t>(b.outputs * a.inputs), 0.0), offsets(b.offsets);
  for (int r = 0; r < b.outputs; ++r) {
    for (int k = 0; k < a.outputs; ++k) {
      const double w = b.m[static_cast<size_t>(r * b.inputs + k)];
      for (int c = 0; c < a.inputs; ++c) m[static_cast<size_t>(r * a.inputs + c)] += w * a.m[static_cast<size_t>(k * a.inputs + c)];
      offsets[static_cast<size_t>(r)] += w * a.offsets[static_cast<size_t>(k)];
    }
  }
  return Affine(a.inputs, b.outputs, std::move(m), std::move(offsets));
}

bool IsIdentity(const Piece& p) {
  if (p.kind == Piece::kCurves) {
    return std::all_of(p.curves.begin(), p.curves.end(), [](const icCurvePtr& c) { return !c; });
  }
  if (p.kind != Piece::kAffine || p.inputs != p.outputs) return false;
  for (int r = 0; r < p.outputs; ++r) {
    if (p.offsets[static_cast<size_t>(r)] != 0.0) return false;
    for (int c = 0; c < p.inputs; ++c) {
      if (p.m[static_cast<size_t>(r * p.inputs + c)] != (r == c ? 1.0 : 0.0)) return false;
    }
  }
  return true;
}

std::vector<Piece> Simplify(const CPxlPipeline& pipeline) {
  std::vector<Piece> pieces;
  for (const icStagePtr& stage : pipeline.Stages()) TakeApart(stage, pieces);
  for (Piece& p : pieces) {
    if (p.kind != Piece::kCurves) continue;
    for (icCurvePtr& c : p.curves) {
      if (c && c->IsIdentity()) c = nullptr;
    }
  }
  std::vector<Piece> joined;
  for (Piece& p : pieces) {
    if (p.kind == Piece::kAffine && !joined.empty() && joined.back().kind == Piece::kAffine) {
      joined.back() = Join(joined.back(), p);
    } else {
      joined.push_back(std::move(p));
    }
    if (IsIdentity(joined.back())) joined.pop_back();
  }
  return joined;
}

// ---- Curves as tables -----------------------------------------------------------------------

constexpr double kCurveTolerance = 2e-6;

bool Close(double got, double want, double tolerance) {
  return std::fabs(got - want) <= tolerance * std::max(1.0, std::fabs(want));
}

// The entries of a log table of `curve` at `bits` bits, on the positive inputs or on their
// negatives (`sign` -1); false when a value is not finite.
bool SampleLog(const CPxlCurveFn& curve, int bits, double sign, std::vector<float>& entries, float& zero) {
  const size_t size = icLogTableSize(bits);
  entries.resize(size);
  for (size_t i = 0; i < size; ++i) {
    const double y = curve.Eval(sign * static_cast<double>(icLogTablePoint(bits, i)));
    if (!std::isfinite(y) || std::fabs(y) > 3e38) return false;
    entries[i] = static_cast<float>(y);
  }
  const double y0 = curve.Eval(0.0);
  if (!std::isfinite(y0) || std::fabs(y0) > 3e38) return false;
  zero = static_cast<float>(y0);
  return true;
}

// The largest error of the table against `curve` (relative to the larger of the value and 1)
// halfway between every `every`-th two points and at points of [0, icLogLow); infinite where
// the table does not answer.
double LogError(const CPxlCurveFn& curve, const std::vector<float>& entries, float zero, int bits, double sign,
                const icFastKernels& kernels, size_t every) {
  const icLogTable table{entries.data(), zero, bits};
  const size_t size = icLogTableSize(bits);
  std::vector<float> probes;
  probes.reserve(size / every + 5);
  for (size_t i = 0; i + 1 < size; i += every) {
    const float a = icLogTablePoint(bits, i), b = icLogTablePoint(bits, i + 1);
    probes.push_back(a + (b - a) * 0.5f);
  }
  for (float f : {0.0f, 0.25f, 0.5f, 0.75f}) probes.push_back(icLogLow * f);
  std::vector<float> values(icFastBatch);
  uint16_t outside[icFastBatch];
  double worst = 0;
  for (size_t start = 0; start < probes.size(); start += icFastBatch) {
    const size_t n = std::min(icFastBatch, probes.size() - start);
    std::copy(probes.begin() + static_cast<std::ptrdiff_t>(start),
              probes.begin() + static_cast<std::ptrdiff_t>(start + n), values.begin());
    if (kernels.logCurve(table, values.data(), n, outside) != 0) return INFINITY;
    for (size_t i = 0; i < n; ++i) {
      const double want = curve.Eval(sign * static_cast<double>(probes[start + i]));
      const double error = std::fabs(values[i] - want) / std::max(1.0, std::fabs(want));
      if (!(error <= worst)) worst = std::isnan(error) ? INFINITY : error;
    }
  }
  return worst;
}

}  // namespace

// ---- The program in single precision --------------------------------------------------------

struct CPxlFastProgram::Op {
  enum Kind { kMatrix, kUniform, kLog, kExactCurve, kClut, kStage };
  Kind kind = kStage;
  int inputs = 0;
  int outputs = 0;
  int channel = 0;  // the channel a curve works on
  std::vector<float> m;
  std::vector<float> offsets;
  std::shared_ptr<const std::vector<float>> table;     // uniform and positive log entries
  std::shared_ptr<const std::vector<float>> negative;  // log entries of the negative inputs, if any
  float zero = 0;
  int bits = 0;
  icCurvePtr curve;
  icFloatClut clut{};
  std::vector<float> samples;
  icStagePtr stage;

  const char* Word() const {
    static const char* const kWords[] = {"matrix", "table", "log", "exact-curve", "clut", "stage"};
    return kWords[kind];
  }
};

namespace {

using Op = CPxlFastProgram::Op;

// The log tables of one curve.
struct LogTables {
  std::shared_ptr<const std::vector<float>> positive;
  std::shared_ptr<const std::vector<float>> negative;
  float zero = 0;
  int bits = 0;
};

constexpr int kFewestBits = 7, kMostBits = 10;

// The tables of the fewest bits, kFewestBits to kMostBits, that follow `curve`; false when
// none does. The error of linear interpolation falls by 4 with each bit, so the bits are
// foreseen from the error of the fewest at a few points, then checked at every point. The
// negative inputs get a table of the same bits when `negative` asks for one and it follows.
bool MakeLog(const CPxlCurveFn& curve, bool negative, const icFastKernels& kernels, LogTables& out) {
  std::vector<float> entries;
  float zero = 0;
  if (!SampleLog(curve, kFewestBits, 1.0, entries, zero)) return false;
  const double rough = LogError(curve, entries, zero, kFewestBits, 1.0, kernels, 61);
  int bits = kFewestBits;
  while (bits <= kMostBits && rough > kCurveTolerance * std::pow(4.0, bits - kFewestBits)) ++bits;
  for (; bits <= kMostBits; ++bits) {
    if (bits != kFewestBits && !SampleLog(curve, bits, 1.0, entries, zero)) return false;
    if (LogError(curve, entries, zero, bits, 1.0, kernels, 1) > kCurveTolerance) continue;
    out.positive = std::make_shared<const std::vector<float>>(std::move(entries));
    out.zero = zero;
    out.bits = bits;
    std::vector<float> mirrored;
    float mirroredZero = 0;
    if (negative && SampleLog(curve, bits, -1.0, mirrored, mirroredZero) &&
        LogError(curve, mirrored, mirroredZero, bits, -1.0, kernels, 1) <= kCurveTolerance) {
      out.negative = std::make_shared<const std::vector<float>>(std::move(mirrored));
    }
    return true;
  }
  return false;
}

// What tells curves apart: their values at a few points, negative ones among them. Curves
// made apart from one definition (the three output curves of sRGB) share their tables.
std::vector<double> Fingerprint(const CPxlCurveFn& curve) {
  std::vector<double> values;
  for (int i = -8; i <= 32; ++i) values.push_back(curve.Eval(i / 8.0 + 0.0123));
  for (int i = 1; i <= 8; ++i) values.push_back(curve.Eval(std::ldexp(1.0, -4 * i)));
  // NaN would not order the keys.
  for (double& v : values) {
    if (std::isnan(v)) v = -HUGE_VAL;
  }
  return values;
}

// Tables made recently, by the fingerprint of their curve (and whatever else they depend on),
// shared by the programs of every transform: the curves of the built-in profiles and of the PCS
// come back in almost every chain. At most kRecentTables of each kind are kept, the one used
// longest ago going first. Safe from any thread.
constexpr size_t kRecentTables = 64;

template <class Value>
class RecentTables {
 public:
  std::shared_ptr<const Value> Find(const std::vector<double>& key) {
    std::lock_guard<std::mutex> held(m_lock);
    auto found = m_entries.find(key);
    if (found == m_entries.end()) return nullptr;
    found->second.first = ++m_clock;
    return found->second.second;
  }

  void Remember(std::vector<double> key, std::shared_ptr<const Value> value) {
    std::shared_ptr<const Value> dropped;  // released after the lock
    std::lock_guard<std::mutex> held(m_lock);
    if (m_entries.size() >= kRecentTables && m_entries.find(key) == m_entries.end()) {
      auto oldest = m_entries.begin();
      for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->second.first < oldest->second.first) oldest = it;
      }
      dropped = std::move(oldest->second.second);
      m_entries.erase(oldest);
    }
    m_entries[std::move(key)] = {++m_clock, std::move(value)};
  }

 private:
  std::mutex m_lock;
  std::map<std::vector<double>, std::pair<uint64_t, std::shared_ptr<const Value>>> m_entries;
  uint64_t m_clock = 0;
};

RecentTables<LogTables>& RecentLogTables() {
  static RecentTables<LogTables> tables;
  return tables;
}

class Lowering {
 public:
  explicit Lowering(const icFastKernels& kernels) : m_kernels(kernels) {}

  // `first`: the piece takes the pixels' values as they are (integer samples are never
  // negative).
  bool Add(const Piece& p, bool first, std::vector<Op>& ops) {
    switch (p.kind) {
      case Piece::kAffine: {
        Op op;
        op.kind = Op::kMatrix;
        op.inputs = p.inputs;
        op.outputs = p.outputs;
        for (double v : p.m) op.m.push_back(static_cast<float>(v));
        for (double v : p.offsets) op.offsets.push_back(static_cast<float>(v));
        ops.push_back(std::move(op));
        return true;
      }
      case Piece::kCurves:
        for (size_t c = 0; c < p.curves.size(); ++c) {
          if (p.curves[c]) ops.push_back(CurveOp(p.curves[c], static_cast<int>(c), p.inputs, !first));
        }
        return true;
      case Piece::kClut:
        return AddClut(p, ops);
      case Piece::kStage: {
        Op op;
        op.kind = Op::kStage;
        op.inputs = p.inputs;
        op.outputs = p.outputs;
        op.stage = p.stage;
        ops.push_back(std::move(op));
        return true;
      }
    }
    return false;
  }

 private:
  Op CurveOp(const icCurvePtr& curve, int channel, int channels, bool negative) {
    Op op;
    op.inputs = op.outputs = channels;
    op.channel = channel;
    op.curve = curve;
    if (const std::vector<double>* entries = curve->TableEntries()) {
      op.kind = Op::kUniform;
      op.table = std::make_shared<const std::vector<float>>(entries->begin(), entries->end());
      return op;
    }
    std::vector<double> key = Fingerprint(*curve);
    key.push_back(negative ? 1.0 : 0.0);
    std::shared_ptr<const LogTables> found = RecentLogTables().Find(key);
    // Tables made for another curve of the same fingerprint serve where they follow this one.
    if (found && found->positive &&
        LogError(*curve, *found->positive, found->zero, found->bits, 1.0, m_kernels, 61) > kCurveTolerance) {
      found = nullptr;
    }
    if (!found) {
      auto made = std::make_shared<LogTables>();
      if (!MakeLog(*curve, negative, m_kernels, *made)) *made = LogTables();
      found = made;
      RecentLogTables().Remember(std::move(key), found);
    }
    const LogTables& tables = *found;
    if (!tables.positive) {
      op.kind = Op::kExactCurve;
      return op;
    }
    op.kind = Op::kLog;
    op.table = tables.positive;
    op.negative = tables.negative;
    op.zero = tables.zero;
    op.bits = tables.bits;
    return op;
  }

  static bool AddClut(const Piece& p, std::vector<Op>& ops) {
    const auto& stage = static_cast<const CPxlClutStage&>(*p.stage);
    if (stage.Samples().size() >= (size_t{1} << 31)) return false;
    Op op;
    op.kind = Op::kClut;
    op.inputs = p.inputs;
    op.outputs = p.outputs;
    op.samples.assign(stage.Samples().begin(), stage.Samples().end());
    op.clut.inputs = p.inputs;
    op.clut.outputs = p.outputs;
    op.clut.trilinear = stage.Trilinear();
    uint32_t stride = static_cast<uint32_t>(p.outputs);
    for (int i = p.inputs - 1; i >= 0; --i) {
      op.clut.grid[i] = stage.Grid()[static_cast<size_t>(i)];
      op.clut.strides[i] = stride;
      stride *= static_cast<uint32_t>(op.clut.grid[i]);
    }
    ops.push_back(std::move(op));
    return true;
  }

  const icFastKernels& m_kernels;
};

// A pseudo-random sequence (splitmix64) for the inputs the program is checked on.
uint64_t NextRandom(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr size_t kCheckPixels = 2048;

template <class T>
T LoadAt(const uint8_t* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// The sample of channel `c` of `pixel` as a number.
double SampleOf(const icFastLayout& layout, const uint8_t* pixel, int c) {
  const uint8_t* at = pixel + layout.at[c];
  switch (layout.sample) {
    case icFastLayout::k8:
      return *at;
    case icFastLayout::k16:
      return LoadAt<uint16_t>(at);
    default:
      return LoadAt<float>(at);
  }
}

// Writes the sample of channel `c` of `pixel` for the value at `unit` (0 to 1) of its range.
void PutSample(const icFastLayout& layout, uint8_t* pixel, int c, double unit) {
  uint8_t* at = pixel + layout.at[c];
  if (layout.sample == icFastLayout::k8) {
    *at = static_cast<uint8_t>(std::lround(unit * 255.0));
  } else if (layout.sample == icFastLayout::k16) {
    const auto v = static_cast<uint16_t>(std::lround(unit * 65535.0));
    std::memcpy(at, &v, sizeof v);
  } else {
    const double value = layout.low[c] + unit * (layout.high[c] - layout.low[c]);
    const auto v = static_cast<float>((value - layout.bias[c]) / layout.scale[c]);
    std::memcpy(at, &v, sizeof v);
  }
}

}  // namespace

// Two sets of planes, each up to icMaxStageChannels arrays of icFastBatch values: operations
// that change the channel count write the back set and swap.
struct CPxlFastProgram::Planes {
  alignas(64) float a[icMaxStageChannels][icFastBatch];
  alignas(64) float b[icMaxStageChannels][icFastBatch];
  float* front[icMaxStageChannels];
  float* back[icMaxStageChannels];
  uint16_t outside[icFastBatch];
  double extras[icMaxStageChannels][icFastBatch];  // the raw extra values of a batch
  uint16_t ties[icFastBatch];                        // pixels near a tie, and their exact codes
  uint8_t tieCodes[icFastBatch][icMaxStageChannels];
  uint8_t codes[icMaxStageChannels][icFastBatch];  // 8-bit codes through the quantisers
  Planes() {
    for (int c = 0; c < icMaxStageChannels; ++c) {
      front[c] = a[c];
      back[c] = b[c];
    }
  }
  void Swap() {
    for (int c = 0; c < icMaxStageChannels; ++c) std::swap(front[c], back[c]);
  }
};

// The 8-bit codes of one output channel as a step function of the value x before its last
// curve f: code(x) = the number of thresholds at or below x, the k-th threshold being the least
// float where f(x) x scale + bias reaches k + 0.5 (the exact path stores a code as that value
// plus 0.5, truncated and clipped). Over [icLogLow, icLogHigh) the floats are cut into bins as a
// log table's segments are, each holding at most one threshold: the code at its start and that
// threshold (or infinity) answer with one comparison; other values search the thresholds.
struct CPxlFastProgram::Quantiser {
  int bits = 0;
  std::vector<int32_t> start;    // the code at the start of each bin
  std::vector<float> threshold;  // the threshold inside each bin, or infinity
  std::vector<float> steps;      // every threshold, ascending (infinity past the last code)
  uint8_t nan = 0;               // the code of NaN

  uint8_t Search(float x) const {
    return static_cast<uint8_t>(std::upper_bound(steps.begin(), steps.end(), x) - steps.begin());
  }
};

namespace {

// The floats in order as unsigned keys, and back.
uint32_t FloatKey(float x) {
  uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}
float KeyFloat(uint32_t key) {
  const uint32_t bits = (key & 0x80000000u) != 0 ? key & 0x7FFFFFFFu : ~key;
  float x = 0;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The code the exact path stores for the value y (before scale and bias).
int StoredCode(double y, double scale, double bias) {
  const double x = (y - bias) / scale;
  return !(x > 0.0) ? 0 : x >= 255.0 ? 255 : static_cast<int>(x + 0.5);
}

// The quantiser of `curve` (null: none) into the codes of `scale` and `bias`; false where the
// codes do not rise with the value or the bins cannot part the thresholds.
bool MakeQuantiser(const CPxlCurveFn* curve, double scale, double bias, CPxlFastProgram::Quantiser& q) {
  auto code = [&](float x) {
    const double y = curve != nullptr ? curve->Eval(static_cast<double>(x)) : static_cast<double>(x);
    return StoredCode(y, scale, bias);
  };
  // The codes must not fall as the value rises: checked at points of every octave, both signs.
  const float inf = INFINITY;
  const uint32_t lowest = FloatKey(-inf), highest = FloatKey(inf);
  int before = code(-inf);
  for (uint32_t key = lowest; key < highest - (1u << 18); key += 1u << 18) {
    const int now = code(KeyFloat(key));
    if (now < before) return false;
    before = now;
  }
  if (code(inf) < before) return false;
  // Each threshold by bisection over the floats in order.
  q.steps.clear();
  for (int k = 1; k <= 255; ++k) {
    uint32_t low = lowest, high = highest;  // code(low) < k <= code(high), or none
    if (code(KeyFloat(high)) < k) {
      q.steps.push_back(inf);
      continue;
    }
    if (code(KeyFloat(low)) >= k) {
      q.steps.push_back(-inf);
      continue;
    }
    while (high - low > 1) {
      const uint32_t mid = low + (high - low) / 2;
      if (code(KeyFloat(mid)) >= k) {
        high = mid;
      } else {
        low = mid;
      }
    }
    q.steps.push_back(KeyFloat(high));
  }
  q.nan = static_cast<uint8_t>(code(NAN));
  for (int bits = 7; bits <= 12; ++bits) {
    const size_t size = icLogTableSize(bits);
    q.start.assign(size, 0);
    q.threshold.assign(size, inf);
    bool parted = true;
    // The bins and the thresholds walked together: `k` counts the thresholds at or below the
    // start of bin i, `j` those below its end.
    size_t k = 0, j = 0;
    const size_t steps = q.steps.size();
    for (size_t i = 0; i + 1 < size && parted; ++i) {
      const float a = icLogTablePoint(bits, i), b = icLogTablePoint(bits, i + 1);
      while (k < steps && q.steps[k] <= a) ++k;
      j = std::max(j, k);
      while (j < steps && q.steps[j] < b) ++j;
      q.start[i] = static_cast<int32_t>(k);
      if (j - k > 1) parted = false;
      if (j - k == 1) q.threshold[i] = q.steps[k];
    }
    if (parted) {
      q.bits = bits;
      return true;
    }
  }
  return false;
}

RecentTables<CPxlFastProgram::Quantiser>& RecentQuantisers() {
  static RecentTables<CPxlFastProgram::Quantiser> quantisers;
  return quantisers;
}

// Whether a quantiser made for another curve of the same fingerprint steps where `curve`'s
// codes step: checked at every 16th threshold and the float below it.
bool QuantiserFits(const CPxlCurveFn* curve, double scale, double bias, const CPxlFastProgram::Quantiser& q) {
  if (q.bits == 0) return true;  // none could be made: the same will hold
  for (size_t k = 0; k < q.steps.size(); k += 16) {
    const float t = q.steps[k];
    if (!std::isfinite(t)) continue;
    const auto code = [&](float x) {
      return StoredCode(curve != nullptr ? curve->Eval(static_cast<double>(x)) : static_cast<double>(x), scale, bias);
    };
    if (code(t) < static_cast<int>(k) + 1 || code(std::nextafter(t, -INFINITY)) >= static_cast<int>(k) + 1) return false;
  }
  return true;
}

// Runs `pieces` on `v` in double precision.
void EvalPieces(const std::vector<Piece>& pieces, size_t count, double* v) {
  double out[icMaxStageChannels] = {};
  for (size_t k = 0; k < count; ++k) {
    const Piece& p = pieces[k];
    switch (p.kind) {
      case Piece::kAffine:
        for (int r = 0; r < p.outputs; ++r) {
          double sum = p.offsets[static_cast<size_t>(r)];
          for (int c = 0; c < p.inputs; ++c) sum += p.m[static_cast<size_t>(r * p.inputs + c)] * v[c];
          out[r] = sum;
        }
        std::copy(out, out + p.outputs, v);
        break;
      case Piece::kCurves:
        for (int c = 0; c < p.inputs; ++c) {
          if (p.curves[static_cast<size_t>(c)]) v[c] = p.curves[static_cast<size_t>(c)]->Eval(v[c]);
        }
        break;
      default:
        p.stage->Eval(v, out);
        std::copy(out, out + p.outputs, v);
    }
  }
}

}  // namespace

CPxlFastProgram::CPxlFastProgram() = default;
CPxlFastProgram::~CPxlFastProgram() = default;

std::string CPxlFastProgram::Describe() const {
  std::string words = m_inputTables.empty() ? "" : "table8";
  for (const Op& op : m_ops) words += (words.empty() ? "" : " ") + std::string(op.Word());
  if (!m_quantisers.empty()) words += (words.empty() ? "" : " ") + std::string("steps8");
  return words;
}

std::shared_ptr<const CPxlFastProgram> CPxlFastProgram::Build(const CPxlPipeline& pipeline, const icFastLayout& in,
                                                              const icFastLayout& out) {
  if (in.channels != pipeline.Inputs() || out.channels != pipeline.Outputs()) return nullptr;
  std::shared_ptr<CPxlFastProgram> program(new CPxlFastProgram());
  program->m_in = in;
  program->m_out = out;
  program->m_kernels = &icBestKernels();
  program->m_exact = pipeline;
  std::vector<Piece> pieces = Simplify(pipeline);
  size_t first = 0;
  if (in.sample == icFastLayout::k8) {
    // The curves that come first, folded into the 8-bit input's tables.
    program->m_inputTables.assign(static_cast<size_t>(in.channels), std::vector<float>(256));
    for (int c = 0; c < in.channels; ++c) {
      for (int code = 0; code < 256; ++code) {
        double v = code * in.scale[c] + in.bias[c];
        for (size_t k = 0; k < pieces.size() && pieces[k].kind == Piece::kCurves; ++k) {
          if (pieces[k].curves[static_cast<size_t>(c)]) v = pieces[k].curves[static_cast<size_t>(c)]->Eval(v);
        }
        program->m_inputTables[static_cast<size_t>(c)][static_cast<size_t>(code)] = static_cast<float>(v);
      }
    }
    while (first < pieces.size() && pieces[first].kind == Piece::kCurves) ++first;
  }
  // 8-bit output: the last curves (if they come after what the input tables took) become
  // quantisers where they can.
  size_t end = pieces.size();
  if (out.sample == icFastLayout::k8) {
    const bool lastCurves = end > first && pieces.back().kind == Piece::kCurves;
    std::vector<Quantiser> quantisers(static_cast<size_t>(out.channels));
    bool all = true;
    for (int c = 0; c < out.channels && all; ++c) {
      const CPxlCurveFn* curve = lastCurves ? pieces.back().curves[static_cast<size_t>(c)].get() : nullptr;
      std::vector<double> key = curve != nullptr ? Fingerprint(*curve) : std::vector<double>();
      key.push_back(out.scale[c]);
      key.push_back(out.bias[c]);
      // Curves of one definition share a quantiser, made once in a while.
      std::shared_ptr<const Quantiser> found = RecentQuantisers().Find(key);
      if (found && !QuantiserFits(curve, out.scale[c], out.bias[c], *found)) found = nullptr;
      if (!found) {
        auto made = std::make_shared<Quantiser>();
        if (!MakeQuantiser(curve, out.scale[c], out.bias[c], *made)) made->bits = 0;
        found = made;
        RecentQuantisers().Remember(std::move(key), found);
      }
      all = found->bits != 0;
      if (all) quantisers[static_cast<size_t>(c)] = *found;
    }
    if (all) {
      program->m_quantisers = std::move(quantisers);
      if (lastCurves) --end;
    }
  }
  Lowering lowering(*program->m_kernels);
  for (size_t k = first; k < end; ++k) {
    const bool integer = in.sample != icFastLayout::kFloat;
    if (!lowering.Add(pieces[k], k == 0 && integer, program->m_ops)) return nullptr;
  }
  for (Op& op : program->m_ops) {
    if (op.kind == Op::kClut) op.clut.samples = op.samples.data();
  }

  // The program beside the exact pipeline: first the corners of the input range, then
  // pseudo-random inputs.
  std::vector<uint8_t> pixels(kCheckPixels * in.pixelBytes, 0);
  uint64_t state = 0x746f6e6978ull;
  const size_t corners = size_t{1} << std::min(in.channels, 10);
  for (size_t i = 0; i < kCheckPixels; ++i) {
    for (int c = 0; c < in.channels; ++c) {
      const double unit = i < corners ? static_cast<double>((i >> c) & 1u)
                                      : static_cast<double>(NextRandom(state) >> 11) * 0x1p-53;
      PutSample(in, pixels.data() + i * in.pixelBytes, c, unit);
    }
  }
  auto planes = std::make_unique<Planes>();
  double worst = 0;  // in output codes, or in the quantisers' values
  for (size_t start = 0; start < kCheckPixels; start += icFastBatch) {
    const size_t n = std::min(icFastBatch, kCheckPixels - start);
    float* const* result = program->Evaluate(pixels.data() + start * in.pixelBytes, n, *planes);
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* pixel = pixels.data() + (start + i) * in.pixelBytes;
      double values[icMaxStageChannels] = {};
      for (int c = 0; c < in.channels; ++c) values[c] = SampleOf(in, pixel, c) * in.scale[c] + in.bias[c];
      if (program->m_quantisers.empty()) {
        pipeline.Eval(values, values);
      } else {
        EvalPieces(pieces, end, values);
      }
      for (int c = 0; c < out.channels; ++c) {
        if (!std::isfinite(values[c]) || !Close(result[c][i], values[c], icFastTolerance)) return nullptr;
        const double error = std::fabs(result[c][i] - values[c]);
        worst = std::max(worst, program->m_quantisers.empty() ? error / out.scale[c] : error);
      }
    }
  }
  program->m_quantiseBand = std::max(8.0 * worst, 1e-9);
  if (!program->m_quantisers.empty()) {
    // The codes through the quantisers, ties settled, against the exact path's.
    for (size_t start = 0; start < kCheckPixels; start += icFastBatch) {
      const size_t n = std::min(icFastBatch, kCheckPixels - start);
      const uint8_t* batch = pixels.data() + start * in.pixelBytes;
      const size_t ties = program->Quantise(batch, program->Evaluate(batch, n, *planes), n, *planes);
      for (size_t t = 0; t < ties; ++t) {
        for (int c = 0; c < out.channels; ++c) planes->codes[c][planes->ties[t]] = planes->tieCodes[t][c];
      }
      for (size_t i = 0; i < n; ++i) {
        double values[icMaxStageChannels] = {};
        for (int c = 0; c < in.channels; ++c) values[c] = SampleOf(in, batch + i * in.pixelBytes, c) * in.scale[c] + in.bias[c];
        pipeline.Eval(values, values);
        for (int c = 0; c < out.channels; ++c) {
          if (planes->codes[c][i] != StoredCode(values[c], out.scale[c], out.bias[c])) return nullptr;
        }
      }
    }
  }
  program->m_tieBand = static_cast<float>(
      std::min<double>(icFastTieBandMost, std::max<double>(icFastTieBandLeast, 8.0 * worst)));
  return program;
}

size_t CPxlFastProgram::FindTies(const uint8_t* in, float* const* values, size_t n, Planes& planes) const {
  // u = code + 0.5 is near a whole number where the code is near a tie; codes beyond the range
  // clip whatever their fraction.
  uint8_t near[icFastBatch] = {};
  const float band = m_tieBand;
  for (int c = 0; c < m_out.channels; ++c) {
    const float scale = static_cast<float>(1.0 / m_out.scale[c]);
    const float bias = static_cast<float>(-m_out.bias[c] / m_out.scale[c]) + 0.5f;
    const float* v = values[c];
    for (size_t i = 0; i < n; ++i) {
      const float u = v[i] * scale + bias;
      const bool inside = u > 0.0f && u < 256.0f;
      const float f = inside ? u - static_cast<float>(static_cast<int32_t>(u)) : 0.5f;
      near[i] = static_cast<uint8_t>(near[i] | (f < band) | (f > 1.0f - band));
    }
  }
  size_t count = 0;
  for (size_t i = 0; i < n; ++i) {
    if (near[i] != 0) planes.ties[count++] = static_cast<uint16_t>(i);
  }
  SettleTies(in, count, planes);
  return count;
}

void CPxlFastProgram::SettleTies(const uint8_t* in, size_t count, Planes& planes) const {
  for (size_t t = 0; t < count; ++t) {
    const uint8_t* pixel = in + planes.ties[t] * m_in.pixelBytes;
    double v[icMaxStageChannels] = {};
    for (int c = 0; c < m_in.channels; ++c) v[c] = SampleOf(m_in, pixel, c) * m_in.scale[c] + m_in.bias[c];
    m_exact.Eval(v, v);
    for (int c = 0; c < m_out.channels; ++c) {
      // As the exact path stores an 8-bit sample.
      const double x = (v[c] - m_out.bias[c]) / m_out.scale[c];
      planes.tieCodes[t][c] = static_cast<uint8_t>(!(x > 0.0) ? 0.0 : x >= 255.0 ? 255.0 : x + 0.5);
    }
  }
}

size_t CPxlFastProgram::Quantise(const uint8_t* in, float* const* values, size_t n, Planes& planes) const {
  uint8_t near[icFastBatch] = {};
  uint8_t flags[icFastBatch];
  const auto band = static_cast<float>(m_quantiseBand);
  for (int c = 0; c < m_out.channels; ++c) {
    const Quantiser& q = m_quantisers[static_cast<size_t>(c)];
    const float* v = values[c];
    uint8_t* codes = planes.codes[c];
    m_kernels->steps8(icStepTable{q.start.data(), q.threshold.data(), q.bits, band}, v, codes, flags, n);
    for (size_t i = 0; i < n; ++i) {
      if (flags[i] != 2) {
        near[i] = static_cast<uint8_t>(near[i] | flags[i]);
        continue;
      }
      // Off the bins: the thresholds searched.
      const float x = v[i];
      if (std::isnan(x)) {
        codes[i] = q.nan;
        continue;
      }
      const uint8_t k = q.Search(x);
      codes[i] = k;
      const bool below = k > 0 && std::fabs(x - q.steps[k - 1u]) <= band;
      const bool above = k < q.steps.size() && std::fabs(q.steps[k] - x) <= band;
      near[i] = static_cast<uint8_t>(near[i] | below | above);
    }
  }
  size_t count = 0;
  for (size_t i = 0; i < n; ++i) {
    if (near[i] != 0) planes.ties[count++] = static_cast<uint16_t>(i);
  }
  SettleTies(in, count, planes);
  return count;
}

void CPxlFastProgram::WriteTies(uint8_t* out, size_t count, const Planes& planes) const {
  for (size_t t = 0; t < count; ++t) {
    uint8_t* pixel = out + planes.ties[t] * m_out.pixelBytes;
    for (int c = 0; c < m_out.channels; ++c) pixel[m_out.at[c]] = planes.tieCodes[t][c];
  }
}

void CPxlFastProgram::CopyExtras(const uint8_t* in, uint8_t* out, size_t n, double factor, Planes& planes) const {
  const int count = std::min(m_in.extras, m_out.extras);
  if (count == 0) return;
  // Every extra sample of the batch is read before any of it is written: in place, a sample
  // written may be where another is read.
  if (m_in.sample == m_out.sample && factor == 1.0) {
    // The same type: the samples' bytes as they are.
    const size_t bytes = m_in.sample == icFastLayout::k8 ? 1 : m_in.sample == icFastLayout::k16 ? 2 : 4;
    auto* saved = reinterpret_cast<uint8_t*>(planes.extras);
    for (int e = 0; e < count; ++e) {
      for (size_t i = 0; i < n; ++i) std::memcpy(saved + (i * count + e) * bytes, in + i * m_in.pixelBytes + m_in.extraAt[e], bytes);
    }
    for (int e = 0; e < count; ++e) {
      for (size_t i = 0; i < n; ++i) std::memcpy(out + i * m_out.pixelBytes + m_out.extraAt[e], saved + (i * count + e) * bytes, bytes);
    }
    return;
  }
  for (int e = 0; e < count; ++e) {
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* pixel = in + i * m_in.pixelBytes;
      const uint8_t* at = pixel + m_in.extraAt[e];
      planes.extras[e][i] = m_in.sample == icFastLayout::k8    ? *at
                            : m_in.sample == icFastLayout::k16 ? LoadAt<uint16_t>(at)
                                                               : LoadAt<float>(at);
    }
  }
  for (int e = 0; e < count; ++e) {
    for (size_t i = 0; i < n; ++i) {
      uint8_t* at = out + i * m_out.pixelBytes + m_out.extraAt[e];
      const double x = planes.extras[e][i] * factor;
      if (m_out.sample == icFastLayout::kFloat) {
        const float v = icNarrowToFloat(x);
        std::memcpy(at, &v, sizeof v);
      } else {
        const double top = m_out.sample == icFastLayout::k8 ? 255.0 : 65535.0;
        const auto code = static_cast<uint16_t>(!(x > 0.0) ? 0.0 : x >= top ? top : x + 0.5);
        if (m_out.sample == icFastLayout::k8) {
          *at = static_cast<uint8_t>(code);
        } else {
          std::memcpy(at, &code, sizeof code);
        }
      }
    }
  }
}

float* const* CPxlFastProgram::Evaluate(const uint8_t* in, size_t n, Planes& planes) const {
  const icFastKernels& k = *m_kernels;
  for (int c = 0; c < m_in.channels; ++c) {
    float* plane = planes.front[c];
    switch (m_in.sample) {
      case icFastLayout::k8:
        k.unpack8(in, m_in.pixelBytes, m_in.at[c], m_inputTables[static_cast<size_t>(c)].data(), plane, n);
        break;
      case icFastLayout::k16:
        k.unpack16(in, m_in.pixelBytes, m_in.at[c], static_cast<float>(m_in.scale[c]), static_cast<float>(m_in.bias[c]),
                   plane, n);
        break;
      default:
        k.unpackFloat(in, m_in.pixelBytes, m_in.at[c], static_cast<float>(m_in.scale[c]),
                      static_cast<float>(m_in.bias[c]), plane, n);
    }
  }
  for (const Op& op : m_ops) {
    switch (op.kind) {
      case Op::kMatrix:
        k.matrix(op.m.data(), op.offsets.data(), op.outputs, op.inputs, planes.front, planes.back, n);
        planes.Swap();
        break;
      case Op::kUniform:
        k.uniform(icUniformTable{op.table->data(), static_cast<int>(op.table->size())}, planes.front[op.channel], n);
        break;
      case Op::kLog: {
        float* plane = planes.front[op.channel];
        const size_t count = k.logCurve(icLogTable{op.table->data(), op.zero, op.bits}, plane, n, planes.outside);
        for (size_t j = 0; j < count; ++j) {
          float& v = plane[planes.outside[j]];
          if (op.negative && v < 0.0f && v > -icLogHigh) {
            float mirrored = -v;
            uint16_t none[1];
            k.logCurve(icLogTable{op.negative->data(), op.zero, op.bits}, &mirrored, 1, none);
            v = mirrored;
          } else {
            v = static_cast<float>(op.curve->Eval(v));
          }
        }
        break;
      }
      case Op::kExactCurve: {
        float* plane = planes.front[op.channel];
        for (size_t i = 0; i < n; ++i) plane[i] = static_cast<float>(op.curve->Eval(plane[i]));
        break;
      }
      case Op::kClut:
        k.clut(op.clut, planes.front, planes.back, n);
        planes.Swap();
        break;
      case Op::kStage:
        for (size_t i = 0; i < n; ++i) {
          double values[icMaxStageChannels] = {}, result[icMaxStageChannels] = {};
          for (int c = 0; c < op.inputs; ++c) values[c] = planes.front[c][i];
          op.stage->Eval(values, result);
          for (int c = 0; c < op.outputs; ++c) planes.back[c][i] = static_cast<float>(result[c]);
        }
        planes.Swap();
        break;
    }
  }
  return planes.front;
}

void CPxlFastProgram::Run(const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride, size_t width,
                          size_t rows, double extraFactor) const {
  // Each thread keeps its scratch from one call to the next: a call of a few pixels then
  // allocates nothing.
  thread_local std::unique_ptr<Planes> scratch;
  if (!scratch) scratch = std::make_unique<Planes>();
  Planes* planes = scratch.get();
  const icFastKernels& k = *m_kernels;
  const auto pack = m_out.sample == icFastLayout::k8    ? k.pack8
                    : m_out.sample == icFastLayout::k16 ? k.pack16
                                                        : k.packFloat;
  float scale[icMaxStageChannels], bias[icMaxStageChannels];
  for (int c = 0; c < m_out.channels; ++c) {
    scale[c] = static_cast<float>(1.0 / m_out.scale[c]);
    bias[c] = static_cast<float>(-m_out.bias[c] / m_out.scale[c]);
  }
  for (size_t y = 0; y < rows; ++y) {
    const uint8_t* from = in + y * inStride;
    uint8_t* to = out + y * outStride;
    for (size_t start = 0; start < width; start += icFastBatch) {
      const size_t n = std::min(icFastBatch, width - start);
      const uint8_t* source = from + start * m_in.pixelBytes;
      uint8_t* target = to + start * m_out.pixelBytes;
      float* const* values = Evaluate(source, n, *planes);
      if (!m_quantisers.empty()) {
        const size_t ties = Quantise(source, values, n, *planes);
        CopyExtras(source, target, n, extraFactor, *planes);
        for (int c = 0; c < m_out.channels; ++c) {
          const uint8_t* codes = planes->codes[c];
          uint8_t* at = target + m_out.at[c];
          for (size_t i = 0; i < n; ++i, at += m_out.pixelBytes) *at = codes[i];
        }
        WriteTies(target, ties, *planes);
        continue;
      }
      const size_t ties = m_out.sample == icFastLayout::k8 ? FindTies(source, values, n, *planes) : 0;
      CopyExtras(source, target, n, extraFactor, *planes);
      for (int c = 0; c < m_out.channels; ++c) pack(values[c], scale[c], bias[c], target, m_out.pixelBytes, m_out.at[c], n);
      WriteTies(target, ties, *planes);
    }
  }
}
