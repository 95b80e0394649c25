/*
 * Scalar kernels for a float fast path that works on planes of one channel each. Unpack kernels
 * read one channel from interleaved pixels into a float plane, and pack kernels write it back with
 * scale, bias and, for integers, clipping and rounding. Between them, the matrix, curve and grid
 * kernels transform whole planes. Curves use either an evenly spaced table or a table spaced by a
 * float's exponent and top mantissa bits; values that table cannot handle are handed back by
 * index. The kernels are gathered, in the field order of icFastKernels, into the "plain" set that
 * icPlainKernels returns.
 */
#include "transform/fast_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Each octave holds 2^bits entries, so bits = 4 gives 66 x 16 + 1 = 1057 entries.
size_t icLogTableSize(int bits) {
  // Octaves from 2^-64 up to kLogHigh = 2^2, and the entry at kLogHigh itself.
  return (size_t{66} << bits) + 1;
}

// Entry i is the float whose bit pattern lies i steps of 2^(23 - bits) above the pattern of the
// table's low end, so every entry sits on a point of the log-spaced grid.
float icLogTablePoint(int bits, size_t i) {
  const uint32_t pattern = icLogLowBits() + static_cast<uint32_t>(i << (23 - bits));
  float x = 0;
  std::memcpy(&x, &pattern, sizeof x);
  return x;
}

namespace {

template <class T>
T LoadAt(const uint8_t* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// `at` is the channel's byte offset within a pixel and `pixelBytes` the stride between pixels;
// each byte is looked up in a 256-entry table.
void Unpack8(const uint8_t* pixels, size_t pixelBytes, size_t at, const float* table, float* out, size_t n) {
  const uint8_t* p = pixels + at;
  for (size_t i = 0; i < n; ++i, p += pixelBytes) out[i] = table[*p];
}

void Unpack16(const uint8_t* pixels, size_t pixelBytes, size_t at, float scale, float bias, float* out, size_t n) {
  const uint8_t* p = pixels + at;
  for (size_t i = 0; i < n; ++i, p += pixelBytes) out[i] = static_cast<float>(LoadAt<uint16_t>(p)) * scale + bias;
}

void UnpackFloat(const uint8_t* pixels, size_t pixelBytes, size_t at, float scale, float bias, float* out,
                 size_t n) {
  const uint8_t* p = pixels + at;
  for (size_t i = 0; i < n; ++i, p += pixelBytes) out[i] = LoadAt<float>(p) * scale + bias;
}

template <class T>
void PackInteger(const float* in, float scale, float bias, uint8_t* pixels, size_t pixelBytes, size_t at, size_t n) {
  constexpr float kMax = static_cast<float>(static_cast<T>(~T{0}));
  uint8_t* p = pixels + at;
  for (size_t i = 0; i < n; ++i, p += pixelBytes) {
    const float x = in[i] * scale + bias;
    // NaN fails both comparisons and becomes 0.
    const float clipped = x > 0.0f ? (x < kMax ? x : kMax) : 0.0f;
    // Adding 0.5 before truncating rounds to nearest: 254.6 becomes 255.1 and then 255.
    const T v = static_cast<T>(static_cast<int32_t>(clipped + 0.5f));
    std::memcpy(p, &v, sizeof v);
  }
}

void PackFloat(const float* in, float scale, float bias, uint8_t* pixels, size_t pixelBytes, size_t at, size_t n) {
  uint8_t* p = pixels + at;
  for (size_t i = 0; i < n; ++i, p += pixelBytes) {
    const float v = in[i] * scale + bias;
    std::memcpy(p, &v, sizeof v);
  }
}

// The inputs and outputs are planes, one per column and one per row: out[r][i] = offsets[r] + sum
// over c of m[r][c] x in[c][i].
void Matrix(const float* m, const float* offsets, int rows, int cols, const float* const* in, float* const* out,
            size_t n) {
  for (int r = 0; r < rows; ++r) {
    const float* row = m + r * cols;
    float* o = out[r];
    for (size_t i = 0; i < n; ++i) {
      float sum = offsets[r];
      for (int c = 0; c < cols; ++c) sum = sum + row[c] * in[c][i];
      o[i] = sum;
    }
  }
}

// x clamped to [0, 1], NaN to 0.
inline float Unit(float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }

void Uniform(const icUniformTable& table, float* values, size_t n) {
  const int last = table.size - 1;
  const float span = static_cast<float>(last);
  for (size_t i = 0; i < n; ++i) {
    const float pos = Unit(values[i]) * span;
    // Capping k at last - 1 keeps k + 1 in the table: with 5 entries, x = 1 gives pos 4, k 3 and f
    // 1, which is exactly entries[4].
    const int k = std::min(static_cast<int>(pos), last - 1);
    const float f = pos - static_cast<float>(k);
    const float a = table.entries[k], b = table.entries[k + 1];
    values[i] = a + f * (b - a);
  }
}

// The table needs at least two entries.
size_t LogCurve(const icLogTable& table, float* values, size_t n, uint16_t* outside) {
  const int shift = 23 - table.bits;
  const uint32_t mask = (1u << shift) - 1u;
  const float fraction = 1.0f / static_cast<float>(1u << shift);
  const float first = table.entries[0];
  size_t count = 0;
  for (size_t i = 0; i < n; ++i) {
    const float x = values[i];
    // The offset's high bits pick the grid interval and its low bits, scaled to [0, 1), the
    // position within it.
    if (x >= icLogLow && x < icLogHigh) {
      const uint32_t offset = icLogOffset(x);
      const uint32_t k = offset >> shift;
      const float f = static_cast<float>(offset & mask) * fraction;
      const float a = table.entries[k], b = table.entries[k + 1];
      values[i] = a + f * (b - a);
    } else if (x >= 0.0f && x < icLogLow) {
      // Between 0 and icLogLow the curve runs linearly from table.zero to the first entry;
      // multiplying by 2^64 gives the fraction of that stretch.
      values[i] = table.zero + (x * 0x1p64f) * (first - table.zero);
    } else {
      // NaN, negatives and values at or above icLogHigh are left untouched and listed. The indices
      // are kept as 16 bits, so they are exact only for n up to 65536.
      outside[count++] = static_cast<uint16_t>(i);
    }
  }
  return count;
}

// The lower grid point (times its stride), the stride to the upper one (0 on the last point)
// and the fraction between them of input value x on an input of `points` points.
struct Axis {
  uint32_t index;
  uint32_t step;
  float frac;
};
// On the last grid point the step is 0, so reading the "upper" neighbour reads the same point and
// no memory past the grid.
inline Axis Locate(float x, int points, uint32_t stride) {
  const int last = points - 1;
  const float pos = Unit(x) * static_cast<float>(last);
  const int low = static_cast<int>(pos);
  if (low >= last) return {static_cast<uint32_t>(last) * stride, 0, 0.0f};
  return {static_cast<uint32_t>(low) * stride, stride, pos - static_cast<float>(low)};
}

// The outputs at `base` interpolated over inputs `input` onwards; as the exact stage does it.
void Interpolate(const icFloatClut& c, const Axis* axes, int input, uint32_t base, float* out) {
  const int left = c.inputs - input;
  const int outputs = c.outputs;
  const float* s = c.samples;
  const Axis& a = axes[input];
  // Tetrahedral interpolation sorts the three fractions in descending order and walks from the
  // base corner along the largest axis, then the next. For example, rx 0.5, ry 0.2 and rz 0.1 give
  // first = sx and second = sx + sy.
  if (left == 3 && !c.trilinear) {
    const Axis& ay = axes[input + 1];
    const Axis& az = axes[input + 2];
    const float* p = s + base + a.index + ay.index + az.index;
    const uint32_t sx = a.step, sy = ay.step, sz = az.step;
    const float rx = a.frac, ry = ay.frac, rz = az.frac;
    uint32_t first = 0, second = 0;
    float r1 = 0, r2 = 0, r3 = 0;
    if (rx >= ry && ry >= rz) {
      first = sx, second = sx + sy, r1 = rx, r2 = ry, r3 = rz;
    } else if (rx >= rz && rz >= ry) {
      first = sx, second = sx + sz, r1 = rx, r2 = rz, r3 = ry;
    } else if (rz >= rx && rx >= ry) {
      first = sz, second = sz + sx, r1 = rz, r2 = rx, r3 = ry;
    } else if (ry >= rx && rx >= rz) {
      first = sy, second = sy + sx, r1 = ry, r2 = rx, r3 = rz;
    } else if (ry >= rz && rz >= rx) {
      first = sy, second = sy + sz, r1 = ry, r2 = rz, r3 = rx;
    } else {
      first = sz, second = sz + sy, r1 = rz, r2 = ry, r3 = rx;
    }
    const uint32_t last = sx + sy + sz;
    for (int o = 0; o < outputs; ++o) {
      const float c0 = p[o], c1 = p[first + o], c2 = p[second + o], c3 = p[last + o];
      out[o] = c0 + r1 * (c1 - c0) + r2 * (c2 - c1) + r3 * (c3 - c2);
    }
    return;
  }
  const uint32_t at = base + a.index;
  if (left == 1) {
    const float* p0 = s + at;
    const float* p1 = p0 + a.step;
    for (int o = 0; o < outputs; ++o) out[o] = p0[o] + a.frac * (p1[o] - p0[o]);
    return;
  }
  if (left == 2) {
    const Axis& b = axes[input + 1];
    const float* p00 = s + at + b.index;
    const float* p01 = p00 + b.step;
    const float* p10 = p00 + a.step;
    const float* p11 = p10 + b.step;
    for (int o = 0; o < outputs; ++o) {
      const float lowValue = p00[o] + b.frac * (p01[o] - p00[o]);
      const float highValue = p10[o] + b.frac * (p11[o] - p10[o]);
      out[o] = lowValue + a.frac * (highValue - lowValue);
    }
    return;
  }
  // With more than three inputs left, this interpolates along the first input between two
  // recursive results, and skips the upper one when its fraction is 0.
  Interpolate(c, axes, input + 1, at, out);
  if (a.frac == 0.0f) return;
  // Outputs, inputs and recursion buffers are sized for at most 16 channels.
  float high[16];
  Interpolate(c, axes, input + 1, at + a.step, high);
  for (int o = 0; o < outputs; ++o) out[o] = out[o] + a.frac * (high[o] - out[o]);
}

void Clut(const icFloatClut& c, const float* const* in, float* const* out, size_t n) {
  Axis axes[16];
  float values[16];
  for (size_t i = 0; i < n; ++i) {
    for (int k = 0; k < c.inputs; ++k) axes[k] = Locate(in[k][i], c.grid[k], c.strides[k]);
    Interpolate(c, axes, 0, 0, values);
    for (int o = 0; o < c.outputs; ++o) out[o][i] = values[o];
  }
}

void Steps8(const icStepTable& table, const float* values, uint8_t* codes, uint8_t* near, size_t n) {
  const int shift = 23 - table.bits;
  for (size_t i = 0; i < n; ++i) {
    const float x = values[i];
    if (x >= icLogLow && x < icLogHigh) {
      const uint32_t bin = icLogOffset(x) >> shift;
      const float threshold = table.threshold[bin];
      // Each bin holds one threshold: values at or above it get the bin's start code plus 1.
      codes[i] = static_cast<uint8_t>(table.start[bin] + (x >= threshold ? 1 : 0));
      // near is 1 for values within `band` of the threshold, and 2 for values outside [icLogLow,
      // icLogHigh), NaN included, which get code 0 with no threshold test.
      near[i] = std::fabs(x - threshold) <= table.band ? 1 : 0;
    } else {
      codes[i] = 0;
      near[i] = 2;
    }
  }
}

const icFastKernels kPlain = {"plain", Unpack8,           Unpack16,          UnpackFloat, PackInteger<uint8_t>,
                               PackInteger<uint16_t>, PackFloat, Matrix, Uniform, LogCurve, Clut, Steps8};

}  // namespace

const icFastKernels& icPlainKernels() { return kPlain; }
