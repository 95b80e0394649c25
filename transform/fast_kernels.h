// The inner loops of the precomputed paths: each works on a batch of values held channel by
// channel (one array of floats per channel) or on the interleaved samples of a batch of pixels.
// Every kernel computes each value with the same operations in the same order, so that every
// implementation gives the same bits; multiplications and additions are never fused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Values are converted in batches of this many pixels.
constexpr size_t icFastBatch = 256;

// A curve tabulated on a uniform grid over [0, 1]: the input is clamped to [0, 1] (NaN counts
// as 0) and interpolated linearly between `size` (2 or more) entries.
struct icUniformTable {
  const float* entries;
  int size;
};

// A curve tabulated on points spaced evenly in the logarithm of the input: the points of the
// table are the floats whose bit patterns step by 2^(23 - kLogBits) from that of kLogLow, so
// that each octave of inputs in [kLogLow, kLogHigh) has 2^kLogBits segments, interpolated
// linearly; inputs in [0, kLogLow) are linear between the value at 0 (`zero`) and the first
// entry. Inputs outside [0, kLogHigh) and NaN are left to the caller: the kernel counts them
// and writes their positions to `outside`.
struct icLogTable {
  const float* entries;  // icLogTableSize(bits) of them
  float zero;
  int bits;  // segments per octave: 2^bits
};
constexpr float icLogLow = 0x1p-64f;
constexpr float icLogHigh = 4.0f;
size_t icLogTableSize(int bits);
// The bit pattern of icLogLow, and how far that of `x` lies beyond it: shifted right by
// 23 - bits, the segment (or bin) of a table of `bits` bits that holds x in [icLogLow, icLogHigh).
inline uint32_t icLogLowBits() {
  uint32_t bits = 0;
  std::memcpy(&bits, &icLogLow, sizeof bits);
  return bits;
}
inline uint32_t icLogOffset(float x) {
  uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits - icLogLowBits();
}
// The input at entry `i` of a table of `bits` bits.
float icLogTablePoint(int bits, size_t i);

// A colour lookup table in single precision: `inputs` (1 to 16) inputs of `grid[i]` points,
// `outputs` outputs; samples ordered as the exact stage orders them (first input slowest, the
// outputs of a point adjacent). Inputs clamped to [0, 1] (NaN counts as 0).
struct icFloatClut {
  const float* samples;
  int inputs;
  int outputs;
  int grid[16];
  uint32_t strides[16];  // samples between neighbouring points of each input
  bool trilinear;        // three inputs interpolated trilinearly instead of tetrahedrally
};

// The 8-bit codes of values by steps: over [icLogLow, icLogHigh) the floats are cut into bins
// as a log table of `bits` bits cuts them; each bin holds the code at its start and at most one
// threshold inside it (infinity for none), and code = start + (x >= threshold ? 1 : 0). `near`
// is 1 where |x - threshold| <= band, else 0. Values off the bins (below icLogLow, from
// icLogHigh up, NaN) get code 0 and near 2: the caller settles them.
struct icStepTable {
  const int32_t* start;
  const float* threshold;
  int bits;
  float band;
};

// The kernels of one instruction set.
struct icFastKernels {
  const char* name;
  // out[i] = table[sample i] for the 8-bit sample at `at` of each of `n` pixels `pixelBytes`
  // apart.
  void (*unpack8)(const uint8_t* pixels, size_t pixelBytes, size_t at, const float* table, float* out, size_t n);
  // out[i] = sample x scale + bias, for 16-bit and float samples.
  void (*unpack16)(const uint8_t* pixels, size_t pixelBytes, size_t at, float scale, float bias, float* out,
                   size_t n);
  void (*unpackFloat)(const uint8_t* pixels, size_t pixelBytes, size_t at, float scale, float bias, float* out,
                      size_t n);
  // The sample of value v is v x scale + bias: integers rounded half up from the value clipped
  // to the type's range (NaN gives 0), floats as they are.
  void (*pack8)(const float* in, float scale, float bias, uint8_t* pixels, size_t pixelBytes, size_t at, size_t n);
  void (*pack16)(const float* in, float scale, float bias, uint8_t* pixels, size_t pixelBytes, size_t at, size_t n);
  void (*packFloat)(const float* in, float scale, float bias, uint8_t* pixels, size_t pixelBytes, size_t at,
                    size_t n);
  // out[r][i] = offsets[r] + sum over c of m[r x cols + c] x in[c][i], summed from c = 0 up;
  // `out` does not alias `in`.
  void (*matrix)(const float* m, const float* offsets, int rows, int cols, const float* const* in, float* const* out,
                 size_t n);
  void (*uniform)(const icUniformTable& table, float* values, size_t n);
  // Returns the count of values outside the table, their positions in `outside`.
  size_t (*logCurve)(const icLogTable& table, float* values, size_t n, uint16_t* outside);
  // out[o][i] for every output o; `out` does not alias `in`.
  void (*clut)(const icFloatClut& clut, const float* const* in, float* const* out, size_t n);
  void (*steps8)(const icStepTable& table, const float* values, uint8_t* codes, uint8_t* near, size_t n);
};

// The plain C++ kernels: the reference every other set gives the same bits as.
const icFastKernels& icPlainKernels();
// The kernels for the best instruction set this machine has.
const icFastKernels& icBestKernels();
// Every set of kernels this machine can run, the plainest first; for tests.
int icKernelSetCount();
const icFastKernels& icKernelSet(int index);
