// The kernels on Highway's vectors, compiled once for every instruction set Highway can reach
// on this architecture and chosen when the program runs. A lane computes what the plain
// kernels compute for one value: the same operations in the same order, multiplications never
// fused with additions (this file is built with -ffp-contract=off and calls Mul and Add, never
// MulAdd), the same clamping, the same NaN rules. Every level therefore gives the plain set's
// bits, which the tests check level by level.
//
// All attainable targets are compiled, the portable one-lane baseline included, rather than
// only those above the compiler's baseline: the baseline is a level of its own that the tests
// run, and a machine without SSSE3 still gets a set from this file.
#ifndef HWY_COMPILE_ALL_ATTAINABLE
#define HWY_COMPILE_ALL_ATTAINABLE
#endif

#include <algorithm>
#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "transform/fast_kernels_simd.cpp"
#include <hwy/foreach_target.h>  // before highway.h, so that this file is compiled per target

#include <hwy/highway.h>

#include "transform/fast_kernels.h"

#ifndef TONIX_FAST_KERNELS_LEVEL
#define TONIX_FAST_KERNELS_LEVEL
namespace {
// The set of one target and the target it is for.
struct icKernelLevel {
  int64_t target;
  const icFastKernels* kernels;
};
}  // namespace
#endif

HWY_BEFORE_NAMESPACE();
namespace {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using DF = hn::ScalableTag<float>;
using DI = hn::RebindToSigned<DF>;
using VF = hn::Vec<DF>;
using VI = hn::Vec<DI>;
// Room for the lanes of a vector of any width this target has.
constexpr size_t kMaxLanes = HWY_MAX_BYTES / sizeof(float);

// The `count` values from p in the first lanes, 0 in the others.
HWY_INLINE VF LoadPart(DF d, const float* p, size_t count) {
  if (count == hn::Lanes(d)) return hn::LoadU(d, p);
  HWY_ALIGN float lanes[kMaxLanes] = {};
  std::memcpy(lanes, p, count * sizeof(float));
  return hn::Load(d, lanes);
}

// The first `count` lanes of v to p.
HWY_INLINE void StorePart(VF v, DF d, float* p, size_t count) {
  if (count == hn::Lanes(d)) {
    hn::StoreU(v, d, p);
    return;
  }
  HWY_ALIGN float lanes[kMaxLanes];
  hn::Store(v, d, lanes);
  std::memcpy(p, lanes, count * sizeof(float));
}

// Calls f(first, count) for the vectors covering n values, the last one maybe partial.
template <class F>
HWY_INLINE void ForVectors(DF d, size_t n, F&& f) {
  const size_t lanes = hn::Lanes(d);
  for (size_t i = 0; i < n; i += lanes) f(i, std::min(lanes, n - i));
}

// Packed samples `pixelBytes` apart are written one by one from a buffer of the whole batch
// after the vectors stored it there.
template <class T>
void Pack(const float* in, float scale, float bias, uint8_t* pixels, size_t pixelBytes, size_t at, size_t n) {
  const DF d;
  const DI di;
  const VF vScale = hn::Set(d, scale), vBias = hn::Set(d, bias);
  const VF zero = hn::Zero(d), half = hn::Set(d, 0.5f);
  const VF top = hn::Set(d, static_cast<float>(static_cast<T>(~T{0})));
  HWY_ALIGN int32_t samples[icFastBatch + kMaxLanes];
  for (size_t first = 0; first < n; first += icFastBatch) {
    const size_t m = std::min(icFastBatch, n - first);
    ForVectors(d, m, [&](size_t i, size_t count) HWY_ATTR {
      const VF x = hn::Add(hn::Mul(LoadPart(d, in + first + i, count), vScale), vBias);
      // NaN fails both comparisons and becomes 0.
      const VF clipped = hn::IfThenElse(hn::Gt(x, zero), hn::IfThenElse(hn::Lt(x, top), x, top), zero);
      hn::Store(hn::ConvertTo(di, hn::Add(clipped, half)), di, samples + i);
    });
    uint8_t* p = pixels + at + first * pixelBytes;
    for (size_t j = 0; j < m; ++j, p += pixelBytes) {
      const T sample = static_cast<T>(samples[j]);
      std::memcpy(p, &sample, sizeof sample);
    }
  }
}

void Matrix(const float* m, const float* offsets, int rows, int cols, const float* const* in, float* const* out,
            size_t n) {
  const DF d;
  ForVectors(d, n, [&](size_t i, size_t count) HWY_ATTR {
    for (int r = 0; r < rows; ++r) {
      const float* row = m + r * cols;
      VF sum = hn::Set(d, offsets[r]);
      for (int c = 0; c < cols; ++c) sum = hn::Add(sum, hn::Mul(hn::Set(d, row[c]), LoadPart(d, in[c] + i, count)));
      StorePart(sum, d, out[r] + i, count);
    }
  });
}

// x clamped to [0, 1], NaN to 0.
HWY_INLINE VF Unit(DF d, VF x) {
  const VF zero = hn::Zero(d), one = hn::Set(d, 1.0f);
  return hn::IfThenElse(hn::Gt(x, zero), hn::IfThenElse(hn::Lt(x, one), x, one), zero);
}

// a + f x (b - a).
HWY_INLINE VF Lerp(VF a, VF b, VF f) { return hn::Add(a, hn::Mul(f, hn::Sub(b, a))); }

void Uniform(const icUniformTable& table, float* values, size_t n) {
  const DF d;
  const DI di;
  const int last = table.size - 1;
  const VF span = hn::Set(d, static_cast<float>(last));
  const VI lastSegment = hn::Set(di, last - 1);
  ForVectors(d, n, [&](size_t i, size_t count) HWY_ATTR {
    const VF pos = hn::Mul(Unit(d, LoadPart(d, values + i, count)), span);
    const VI k = hn::Min(hn::ConvertTo(di, pos), lastSegment);
    const VF f = hn::Sub(pos, hn::ConvertTo(d, k));
    const VF a = hn::GatherIndex(d, table.entries, k), b = hn::GatherIndex(d, table.entries + 1, k);
    StorePart(Lerp(a, b, f), d, values + i, count);
  });
}

// icLogOffset of each lane on the table, 0 in the others (which then read entry 0).
template <class M>
HWY_INLINE VI LogOffset(DI di, VF x, M onTable) {
  const VI low = hn::Set(di, static_cast<int32_t>(icLogLowBits()));
  return hn::IfThenElseZero(onTable, hn::Sub(hn::BitCast(di, x), low));
}

size_t LogCurve(const icLogTable& table, float* values, size_t n, uint16_t* outside) {
  const DF d;
  const DI di;
  const int shift = 23 - table.bits;
  const VI mask = hn::Set(di, static_cast<int32_t>((1u << shift) - 1u));
  const VF fraction = hn::Set(d, 1.0f / static_cast<float>(1u << shift));
  const VF logLow = hn::Set(d, icLogLow), logHigh = hn::Set(d, icLogHigh), zero = hn::Zero(d);
  const VF zeroValue = hn::Set(d, table.zero);
  const VF rise = hn::Set(d, table.entries[0] - table.zero);
  const VF octaves = hn::Set(d, 0x1p64f);
  size_t found = 0;
  ForVectors(d, n, [&](size_t i, size_t count) HWY_ATTR {
    const VF x = LoadPart(d, values + i, count);
    const auto onTable = hn::And(hn::Ge(x, logLow), hn::Lt(x, logHigh));
    const auto belowTable = hn::And(hn::Ge(x, zero), hn::Lt(x, logLow));
    // Lanes off the table look up entry 0 and are not written.
    const VI offset = LogOffset(di, x, hn::RebindMask(di, onTable));
    const VI k = hn::ShiftRightSame(offset, shift);
    const VF f = hn::Mul(hn::ConvertTo(d, hn::And(offset, mask)), fraction);
    const VF a = hn::GatherIndex(d, table.entries, k), b = hn::GatherIndex(d, table.entries + 1, k);
    const VF below = hn::Add(zeroValue, hn::Mul(hn::Mul(x, octaves), rise));
    StorePart(hn::IfThenElse(onTable, Lerp(a, b, f), hn::IfThenElse(belowTable, below, x)), d, values + i, count);
    const auto left = hn::AndNot(hn::Or(onTable, belowTable), hn::FirstN(d, count));
    if (hn::AllFalse(d, left)) return;
    HWY_ALIGN int32_t flags[kMaxLanes];
    hn::Store(hn::VecFromMask(di, hn::RebindMask(di, left)), di, flags);
    for (size_t j = 0; j < count; ++j) {
      if (flags[j] != 0) outside[found++] = static_cast<uint16_t>(i + j);
    }
  });
  return found;
}

// Where each lane of a vector of pixels falls on each input of a table: the lower grid point
// times its stride, the stride to the upper point (0 on the last point) and the fraction.
struct Cells {
  HWY_ALIGN int32_t index[16][kMaxLanes];
  HWY_ALIGN int32_t step[16][kMaxLanes];
  HWY_ALIGN float frac[16][kMaxLanes];
};

HWY_INLINE void Locate(DF d, VF x, int points, uint32_t stride, int32_t* index, int32_t* step, float* frac) {
  const DI di;
  const int last = points - 1;
  const VF pos = hn::Mul(Unit(d, x), hn::Set(d, static_cast<float>(last)));
  const VI low = hn::ConvertTo(di, pos);
  const auto atEnd = hn::Gt(low, hn::Set(di, last - 1));  // low >= last
  const VI vStride = hn::Set(di, static_cast<int32_t>(stride));
  hn::Store(hn::IfThenElse(atEnd, hn::Set(di, last * static_cast<int32_t>(stride)), hn::Mul(low, vStride)), di,
            index);
  hn::Store(hn::IfThenZeroElse(atEnd, vStride), di, step);
  hn::Store(hn::IfThenZeroElse(hn::RebindMask(d, atEnd), hn::Sub(pos, hn::ConvertTo(d, low))), d, frac);
}

// The sample of output `o` at each lane's index.
HWY_INLINE VF Sample(DF d, const icFloatClut& c, VI index, int o) { return hn::GatherIndex(d, c.samples + o, index); }

// Receives the interpolated outputs in lanes laid out output by output.
struct ToLanes {
  float* lanes;
  void operator()(DF d, int o, VF v) const { hn::Store(v, d, lanes + o * kMaxLanes); }
};

void InterpolateToLanes(DF d, const icFloatClut& c, const Cells& cells, int input, VI base, float* lanes);

// Hands emit(d, o, value) the value of every output o interpolated over inputs `input` onwards
// from `base`; cell by cell as the plain kernel does.
template <class Emit>
HWY_INLINE void Interpolate(DF d, const icFloatClut& c, const Cells& cells, int input, VI base, const Emit& emit) {
  const DI di;
  const int left = c.inputs - input;
  const VI index = hn::Load(di, cells.index[input]);
  const VI step = hn::Load(di, cells.step[input]);
  const VF frac = hn::Load(d, cells.frac[input]);
  if (left == 3 && !c.trilinear) {
    const VI sx = step, sy = hn::Load(di, cells.step[input + 1]), sz = hn::Load(di, cells.step[input + 2]);
    const VF rx = frac, ry = hn::Load(d, cells.frac[input + 1]), rz = hn::Load(d, cells.frac[input + 2]);
    const VI p = hn::Add(hn::Add(hn::Add(base, index), hn::Load(di, cells.index[input + 1])),
                         hn::Load(di, cells.index[input + 2]));
    // The tetrahedron of each lane: the first of the plain kernel's tests that holds wins, so
    // the selects run from its last case to its first.
    VI first = sz, second = hn::Add(sz, sy);
    VF r1 = rz, r2 = ry, r3 = rx;
    const auto choose = [&](auto when, VI f, VI s, VF a, VF b, VF e) HWY_ATTR {
      const auto whenI = hn::RebindMask(di, when);
      first = hn::IfThenElse(whenI, f, first);
      second = hn::IfThenElse(whenI, s, second);
      r1 = hn::IfThenElse(when, a, r1);
      r2 = hn::IfThenElse(when, b, r2);
      r3 = hn::IfThenElse(when, e, r3);
    };
    choose(hn::And(hn::Ge(ry, rz), hn::Ge(rz, rx)), sy, hn::Add(sy, sz), ry, rz, rx);
    choose(hn::And(hn::Ge(ry, rx), hn::Ge(rx, rz)), sy, hn::Add(sy, sx), ry, rx, rz);
    choose(hn::And(hn::Ge(rz, rx), hn::Ge(rx, ry)), sz, hn::Add(sz, sx), rz, rx, ry);
    choose(hn::And(hn::Ge(rx, rz), hn::Ge(rz, ry)), sx, hn::Add(sx, sz), rx, rz, ry);
    choose(hn::And(hn::Ge(rx, ry), hn::Ge(ry, rz)), sx, hn::Add(sx, sy), rx, ry, rz);
    const VI pFirst = hn::Add(p, first), pSecond = hn::Add(p, second);
    const VI pLast = hn::Add(p, hn::Add(hn::Add(sx, sy), sz));
    for (int o = 0; o < c.outputs; ++o) {
      const VF c0 = Sample(d, c, p, o), c1 = Sample(d, c, pFirst, o);
      const VF c2 = Sample(d, c, pSecond, o), c3 = Sample(d, c, pLast, o);
      const VF v = hn::Add(hn::Add(hn::Add(c0, hn::Mul(r1, hn::Sub(c1, c0))), hn::Mul(r2, hn::Sub(c2, c1))),
                           hn::Mul(r3, hn::Sub(c3, c2)));
      emit(d, o, v);
    }
    return;
  }
  const VI at = hn::Add(base, index);
  if (left == 1) {
    const VI p1 = hn::Add(at, step);
    for (int o = 0; o < c.outputs; ++o) emit(d, o, Lerp(Sample(d, c, at, o), Sample(d, c, p1, o), frac));
    return;
  }
  if (left == 2) {
    const VI bStep = hn::Load(di, cells.step[input + 1]);
    const VF bFrac = hn::Load(d, cells.frac[input + 1]);
    const VI p00 = hn::Add(at, hn::Load(di, cells.index[input + 1]));
    const VI p01 = hn::Add(p00, bStep), p10 = hn::Add(p00, step);
    const VI p11 = hn::Add(p10, bStep);
    for (int o = 0; o < c.outputs; ++o) {
      const VF lowValue = Lerp(Sample(d, c, p00, o), Sample(d, c, p01, o), bFrac);
      const VF highValue = Lerp(Sample(d, c, p10, o), Sample(d, c, p11, o), bFrac);
      emit(d, o, Lerp(lowValue, highValue, frac));
    }
    return;
  }
  HWY_ALIGN float low[16 * kMaxLanes];
  InterpolateToLanes(d, c, cells, input + 1, at, low);
  // Where the fraction is 0 the plain kernel takes the lower value as it is (which keeps -0).
  const auto flat = hn::Eq(frac, hn::Zero(d));
  if (hn::AllTrue(d, flat)) {
    for (int o = 0; o < c.outputs; ++o) emit(d, o, hn::Load(d, low + o * kMaxLanes));
    return;
  }
  HWY_ALIGN float high[16 * kMaxLanes];
  InterpolateToLanes(d, c, cells, input + 1, hn::Add(at, step), high);
  for (int o = 0; o < c.outputs; ++o) {
    const VF lowValue = hn::Load(d, low + o * kMaxLanes);
    const VF highValue = hn::Load(d, high + o * kMaxLanes);
    emit(d, o, hn::IfThenElse(flat, lowValue, Lerp(lowValue, highValue, frac)));
  }
}

void InterpolateToLanes(DF d, const icFloatClut& c, const Cells& cells, int input, VI base, float* lanes) {
  Interpolate(d, c, cells, input, base, ToLanes{lanes});
}

void Clut(const icFloatClut& c, const float* const* in, float* const* out, size_t n) {
  const DF d;
  Cells cells;
  ForVectors(d, n, [&](size_t i, size_t count) HWY_ATTR {
    for (int k = 0; k < c.inputs; ++k) {
      Locate(d, LoadPart(d, in[k] + i, count), c.grid[k], c.strides[k], cells.index[k], cells.step[k],
             cells.frac[k]);
    }
    Interpolate(d, c, cells, 0, hn::Zero(DI()),
                [&](DF, int o, VF v) HWY_ATTR { StorePart(v, d, out[o] + i, count); });
  });
}

void Steps8(const icStepTable& table, const float* values, uint8_t* codes, uint8_t* near, size_t n) {
  const DF d;
  const DI di;
  const int shift = 23 - table.bits;
  const VF logLow = hn::Set(d, icLogLow), logHigh = hn::Set(d, icLogHigh), band = hn::Set(d, table.band);
  const VI one = hn::Set(di, 1), two = hn::Set(di, 2);
  ForVectors(d, n, [&](size_t i, size_t count) HWY_ATTR {
    const VF x = LoadPart(d, values + i, count);
    const auto onTable = hn::And(hn::Ge(x, logLow), hn::Lt(x, logHigh));
    const auto onTableI = hn::RebindMask(di, onTable);
    // Lanes off the bins look up bin 0, and their answers are replaced.
    const VI bin = hn::ShiftRightSame(LogOffset(di, x, onTableI), shift);
    const VF threshold = hn::GatherIndex(d, table.threshold, bin);
    const VI start = hn::GatherIndex(di, table.start, bin);
    const VI code = hn::Add(start, hn::IfThenElseZero(hn::RebindMask(di, hn::Ge(x, threshold)), one));
    const auto close = hn::RebindMask(di, hn::Le(hn::Abs(hn::Sub(x, threshold)), band));
    HWY_ALIGN int32_t codeLanes[kMaxLanes];
    HWY_ALIGN int32_t nearLanes[kMaxLanes];
    hn::Store(hn::IfThenElseZero(onTableI, code), di, codeLanes);
    hn::Store(hn::IfThenElse(onTableI, hn::IfThenElseZero(close, one), two), di, nearLanes);
    for (size_t j = 0; j < count; ++j) {
      codes[i + j] = static_cast<uint8_t>(codeLanes[j]);
      near[i + j] = static_cast<uint8_t>(nearLanes[j]);
    }
  });
}

icKernelLevel TargetKernels() {
  // Reading one channel of interleaved pixels, and writing floats, cost a load and a store a
  // value whichever way they are done; through vectors they measured slower than the plain
  // loops, which every set therefore shares.
  const icFastKernels& plain = icPlainKernels();
  static const icFastKernels kernels = {hwy::TargetName(HWY_TARGET),
                                        plain.unpack8,
                                        plain.unpack16,
                                        plain.unpackFloat,
                                        Pack<uint8_t>,
                                        Pack<uint16_t>,
                                        plain.packFloat,
                                        Matrix,
                                        Uniform,
                                        LogCurve,
                                        Clut,
                                        Steps8};
  return {HWY_TARGET, &kernels};
}

}  // namespace HWY_NAMESPACE
}  // namespace
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace {

HWY_EXPORT(TargetKernels);

// The plain set, then Highway's levels this machine runs from the portable one up.
struct KernelSets {
  const icFastKernels* sets[66];
  int count;
};

KernelSets Collect() {
  KernelSets all{{&icPlainKernels()}, 1};
  // A target's entry in the table HWY_EXPORT makes, found as Highway finds the chosen one.
  const auto add = [&all](int64_t target) {
    const int64_t chosen = (HWY_CHOSEN_TARGET_SHIFT(target) | HWY_CHOSEN_TARGET_MASK_SCALAR) &
                           HWY_CHOSEN_TARGET_MASK_TARGETS;
    const auto entry = HWY_DISPATCH_TABLE(TargetKernels)[hwy::Num0BitsBelowLS1Bit_Nonzero64(chosen)];
    if (entry == nullptr) return;
    const auto level = entry();
    if (level.target == target) all.sets[all.count++] = level.kernels;
  };
  add((HWY_TARGETS & HWY_EMU128) != 0 ? HWY_EMU128 : HWY_SCALAR);
  // Lower bits are the better targets.
  const uint64_t levels = static_cast<uint64_t>(hwy::SupportedTargets() & HWY_TARGETS & ~(HWY_EMU128 | HWY_SCALAR));
  for (int bit = 62; bit >= 0; --bit) {
    if ((levels >> bit) & 1u) add(int64_t{1} << bit);
  }
  return all;
}

const KernelSets& AllSets() {
  static const KernelSets all = Collect();
  return all;
}

}  // namespace

const icFastKernels& icBestKernels() { return *AllSets().sets[AllSets().count - 1]; }
int icKernelSetCount() { return AllSets().count; }
const icFastKernels& icKernelSet(int index) { return *AllSets().sets[index]; }

#endif  // HWY_ONCE
