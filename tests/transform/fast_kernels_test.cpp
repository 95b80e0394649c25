// The kernel sets of every instruction-set level this machine runs give the plain set's bytes
// on the same inputs, edge values, batch sizes, strides and tables included; and the plain set
// itself reads its tables as a double-precision reading does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"
#include "transform/fast_kernels.h"

namespace tonix_test {
namespace {

float FromBits(uint32_t bits) {
  float x = 0;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The NaN the processor makes itself (0 x inf, inf - inf). The others below only ever meet
// finite operands, so their results keep their payloads whatever the order of the operands.
const float kMadeNaN = FromBits(0xFFC00000u);

// Values that break careless kernels: the ends of [0, 1] and just past them, signed zeros,
// denormals, huge values, infinities and NaNs.
std::vector<float> EdgeValues() {
  const float inf = std::numeric_limits<float>::infinity();
  const float denormal = std::numeric_limits<float>::denorm_min();
  return {0.0f,
          -0.0f,
          1.0f,
          std::nextafter(1.0f, 0.0f),
          std::nextafter(1.0f, 2.0f),
          denormal,
          -denormal,
          std::numeric_limits<float>::min(),
          -0.5f,
          -1e30f,
          1e30f,
          2.0f,
          inf,
          -inf,
          kMadeNaN,
          std::numeric_limits<float>::quiet_NaN(),
          FromBits(0x7FA00001u),  // signalling, with a payload
          0.5f,
          1.0f / 3.0f};
}

// `count` values: mostly spread over [-0.25, 1.25], with edge values and `extra` (table points,
// rounding ties) mixed in at pseudo-random places.
std::vector<float> Inputs(size_t count, uint32_t seed, const std::vector<float>& extra = {}) {
  const std::vector<float> edges = EdgeValues();
  Values values(seed);
  std::vector<float> out(count);
  for (float& x : out) {
    const double pick = values.Next();
    const double r = values.Next();
    if (pick < 0.15) {
      x = edges[static_cast<size_t>(r * static_cast<double>(edges.size()))];
    } else if (pick < 0.35 && !extra.empty()) {
      x = extra[static_cast<size_t>(r * static_cast<double>(extra.size()))];
    } else {
      x = static_cast<float>(r * 1.5 - 0.25);
    }
  }
  return out;
}

// The batch sizes tried: every tail of every vector width up to 16 lanes, and whole batches.
std::vector<size_t> BatchSizes() {
  std::vector<size_t> sizes;
  for (size_t n = 1; n <= 40; ++n) sizes.push_back(n);
  for (size_t n : {63, 64, 65, 127, 129, 200, 255, 256}) sizes.push_back(n);
  return sizes;
}

// Fails with the first differing element unless the two arrays hold the same bytes.
template <class T>
void ExpectSameBytes(const std::vector<T>& want, const std::vector<T>& got, const std::string& what) {
  ASSERT_EQ(want.size(), got.size()) << what;
  if (std::memcmp(want.data(), got.data(), want.size() * sizeof(T)) == 0) return;
  for (size_t i = 0; i < want.size(); ++i) {
    if (std::memcmp(&want[i], &got[i], sizeof(T)) != 0) {
      ADD_FAILURE() << what << ": element " << i << " is " << +got[i] << ", the plain set gives " << +want[i];
      return;
    }
  }
}

// Runs check(set) for every set but the plain one, with its name in the failures.
template <class Check>
void ForEachLevel(Check check) {
  for (int s = 1; s < icKernelSetCount(); ++s) {
    SCOPED_TRACE(icKernelSet(s).name);
    check(icKernelSet(s));
  }
}

const icFastKernels& Plain() { return icKernelSet(0); }

TEST(FastKernelsTest, ListsThePlainSetThenEachLevelUpToTheBest) {
  ASSERT_GE(icKernelSetCount(), 2);
  EXPECT_EQ(&icKernelSet(0), &icPlainKernels());
  EXPECT_EQ(&icBestKernels(), &icKernelSet(icKernelSetCount() - 1));
  std::set<std::string> names;
  for (int s = 0; s < icKernelSetCount(); ++s) names.insert(icKernelSet(s).name);
  EXPECT_EQ(names.size(), static_cast<size_t>(icKernelSetCount()));
}

TEST(FastKernelsTest, UnpackingGivesThePlainBytes) {
  struct Case {
    int sampleBytes;
    size_t pixelBytes;
    size_t at;
  };
  // Interleaved pixels, pixels with extra channels, and odd strides that misalign the samples.
  const Case cases[] = {{1, 1, 0}, {1, 3, 2}, {1, 5, 1}, {2, 2, 0}, {2, 8, 6}, {2, 7, 3},
                        {4, 4, 0}, {4, 16, 12}, {4, 13, 5}};
  Values random(7);
  std::vector<float> table(256);
  for (float& t : table) t = static_cast<float>(random.Next() * 2.0 - 0.5);
  std::vector<uint8_t> pixels(icFastBatch * 16 + 16);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(random.Next() * 256.0);
  // Floats: the edge values and ordinary ones, written over the random bytes.
  const std::vector<float> floats = Inputs(pixels.size() / 4, 11);
  std::vector<uint8_t> floatPixels(pixels.size());
  std::memcpy(floatPixels.data(), floats.data(), floats.size() * sizeof(float));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sampleBytes << "-byte samples, " << c.pixelBytes << " bytes a pixel");
    const uint8_t* source = c.sampleBytes == 4 ? floatPixels.data() : pixels.data();
    const float scale = c.sampleBytes == 2 ? 1.0f / 65535.0f : 0.75f;
    const float bias = c.sampleBytes == 2 ? 0.0f : -0.125f;
    const auto run = [&](const icFastKernels& k, size_t n) {
      std::vector<float> out(n);
      if (c.sampleBytes == 1) k.unpack8(source, c.pixelBytes, c.at, table.data(), out.data(), n);
      if (c.sampleBytes == 2) k.unpack16(source, c.pixelBytes, c.at, scale, bias, out.data(), n);
      if (c.sampleBytes == 4) k.unpackFloat(source, c.pixelBytes, c.at, scale, bias, out.data(), n);
      return out;
    };
    ForEachLevel([&](const icFastKernels& k) {
      for (size_t n : BatchSizes()) ExpectSameBytes(run(Plain(), n), run(k, n), "n = " + std::to_string(n));
    });
  }
}

TEST(FastKernelsTest, PackingGivesThePlainBytes) {
  struct Case {
    int sampleBytes;
    size_t pixelBytes;
    size_t at;
    float scale;
    float bias;
  };
  const Case cases[] = {{1, 1, 0, 255.0f, 0.0f},   {1, 4, 3, 255.0f, 0.0f},  {1, 3, 1, 1.0f, 0.0f},
                        {2, 2, 0, 65535.0f, 0.0f}, {2, 8, 2, 1.0f, 0.0f},    {2, 7, 1, 65535.0f, 0.25f},
                        {4, 4, 0, 1.0f, 0.0f},     {4, 20, 8, 100.0f, -1.0f}, {4, 13, 1, 0.5f, 0.5f}};
  // Exact ties of rounding half up, and the codes next to them, once scaled by 1.
  std::vector<float> ties;
  for (float code : {0.0f, 1.0f, 127.0f, 254.0f, 255.0f, 256.0f, 65534.0f, 65535.0f, 65536.0f}) {
    for (float d : {-0.5f, 0.5f, 0.49999997f, 0.50000006f}) ties.push_back(code + d);
    ties.push_back(code / 255.0f);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sampleBytes << "-byte samples, " << c.pixelBytes << " bytes a pixel");
    const std::vector<float> in = Inputs(icFastBatch, 3, ties);
    const auto run = [&](const icFastKernels& k, size_t n) {
      // Bytes between the samples must stay as they were.
      std::vector<uint8_t> pixels(n * c.pixelBytes + 8, 0xA5);
      const auto pack = c.sampleBytes == 1 ? k.pack8 : c.sampleBytes == 2 ? k.pack16 : k.packFloat;
      pack(in.data(), c.scale, c.bias, pixels.data(), c.pixelBytes, c.at, n);
      return pixels;
    };
    ForEachLevel([&](const icFastKernels& k) {
      for (size_t n : BatchSizes()) ExpectSameBytes(run(Plain(), n), run(k, n), "n = " + std::to_string(n));
    });
  }
}

TEST(FastKernelsTest, MatricesGiveThePlainBytes) {
  for (const auto& shape : std::vector<std::pair<int, int>>{{3, 3}, {1, 3}, {3, 1}, {4, 3}, {3, 4}}) {
    const int rows = shape.first, cols = shape.second;
    SCOPED_TRACE(testing::Message() << rows << " x " << cols);
    Values random(static_cast<uint32_t>(rows * 10 + cols));
    std::vector<float> m(static_cast<size_t>(rows * cols)), offsets(static_cast<size_t>(rows));
    for (float& x : m) x = static_cast<float>(random.Next() * 4.0 - 2.0);
    for (float& x : offsets) x = static_cast<float>(random.Next() - 0.5);
    m[0] = -0.0f;
    std::vector<std::vector<float>> in;
    for (int c = 0; c < cols; ++c) {
      in.push_back(Inputs(icFastBatch, static_cast<uint32_t>(100 + c)));
      // NaNs meeting in one sum keep the payload of whichever operand the compiler puts first.
      for (float& x : in.back()) x = std::isnan(x) ? kMadeNaN : x;
    }
    std::vector<const float*> inputs;
    for (const auto& v : in) inputs.push_back(v.data());
    const auto run = [&](const icFastKernels& k, size_t n) {
      std::vector<float> out(static_cast<size_t>(rows) * n);
      std::vector<float*> outputs;
      for (int r = 0; r < rows; ++r) outputs.push_back(out.data() + static_cast<size_t>(r) * n);
      k.matrix(m.data(), offsets.data(), rows, cols, inputs.data(), outputs.data(), n);
      return out;
    };
    ForEachLevel([&](const icFastKernels& k) {
      for (size_t n : BatchSizes()) ExpectSameBytes(run(Plain(), n), run(k, n), "n = " + std::to_string(n));
    });
  }
}

TEST(FastKernelsTest, UniformTablesGiveThePlainBytes) {
  for (int size : {2, 3, 256, 4096}) {
    SCOPED_TRACE(testing::Message() << size << " entries");
    Values random(static_cast<uint32_t>(size));
    std::vector<float> entries(static_cast<size_t>(size));
    for (float& e : entries) e = static_cast<float>(random.Next() * 1.2 - 0.1);
    std::vector<float> points;
    for (int i = 0; i < size; i += std::max(1, size / 64)) points.push_back(static_cast<float>(i) / (size - 1));
    const icUniformTable table{entries.data(), size};
    const std::vector<float> in = Inputs(icFastBatch, 5, points);
    const auto run = [&](const icFastKernels& k, size_t n) {
      std::vector<float> values(in.begin(), in.begin() + static_cast<ptrdiff_t>(n));
      k.uniform(table, values.data(), n);
      return values;
    };
    ForEachLevel([&](const icFastKernels& k) {
      for (size_t n : BatchSizes()) ExpectSameBytes(run(Plain(), n), run(k, n), "n = " + std::to_string(n));
    });
  }
}

// A log table of x^(1/2.4), or of x itself.
struct LogTable {
  std::vector<float> entries;
  icLogTable table;
  LogTable(int bits, bool identity) {
    for (size_t i = 0; i < icLogTableSize(bits); ++i) {
      const double x = icLogTablePoint(bits, i);
      entries.push_back(static_cast<float>(identity ? x : std::pow(x, 1.0 / 2.4)));
    }
    table = {entries.data(), 0.0f, bits};
  }
};

TEST(FastKernelsTest, LogTablesGiveThePlainBytesAndOutsiders) {
  for (int bits : {0, 3, 8}) {
    SCOPED_TRACE(testing::Message() << bits << " bits");
    const LogTable log(bits, false);
    // The table's points and its ends, just inside and outside, and inputs over every octave.
    std::vector<float> extra = {icLogLow, std::nextafter(icLogLow, 0.0f), std::nextafter(icLogLow, 1.0f),
                                icLogHigh, std::nextafter(icLogHigh, 0.0f), 8.0f, -icLogLow, 0x1p-80f};
    for (size_t i = 0; i < icLogTableSize(bits); i += 7) extra.push_back(icLogTablePoint(bits, i));
    Values random(9);
    for (int i = 0; i < 64; ++i) extra.push_back(static_cast<float>(std::exp2(random.Next() * 68.0 - 66.0)));
    const std::vector<float> in = Inputs(icFastBatch, 13, extra);
    struct Result {
      std::vector<float> values;
      std::vector<uint16_t> outside;
    };
    const auto run = [&](const icFastKernels& k, size_t n) {
      Result r{std::vector<float>(in.begin(), in.begin() + static_cast<ptrdiff_t>(n)), std::vector<uint16_t>(n)};
      r.outside.resize(k.logCurve(log.table, r.values.data(), n, r.outside.data()));
      return r;
    };
    ForEachLevel([&](const icFastKernels& k) {
      for (size_t n : BatchSizes()) {
        const Result want = run(Plain(), n), got = run(k, n);
        ExpectSameBytes(want.values, got.values, "values, n = " + std::to_string(n));
        ExpectSameBytes(want.outside, got.outside, "outside, n = " + std::to_string(n));
      }
    });
  }
}

TEST(FastKernelsTest, StepTablesGiveThePlainBytes) {
  for (int bits : {3, 8}) {
    SCOPED_TRACE(testing::Message() << bits << " bits");
    // Bins with a threshold at their middle, some without, codes rising from bin to bin.
    const size_t size = icLogTableSize(bits);
    std::vector<int32_t> start(size);
    std::vector<float> threshold(size);
    for (size_t i = 0; i < size; ++i) {
      start[i] = static_cast<int32_t>(i * 255 / size);
      const float a = icLogTablePoint(bits, i), b = i + 1 < size ? icLogTablePoint(bits, i + 1) : a;
      threshold[i] = i % 3 == 0 ? INFINITY : a + (b - a) * 0.5f;
    }
    const icStepTable table{start.data(), threshold.data(), bits, 1e-7f};
    std::vector<float> extra = {icLogLow, std::nextafter(icLogLow, 0.0f), icLogHigh, std::nextafter(icLogHigh, 0.0f)};
    for (size_t i = 1; i < size; i += 5) {
      extra.push_back(threshold[i]);
      extra.push_back(std::nextafter(threshold[i], 0.0f));
      extra.push_back(icLogTablePoint(bits, i));
    }
    const std::vector<float> in = Inputs(icFastBatch, 17, extra);
    const auto run = [&](const icFastKernels& k, size_t n) {
      std::vector<uint8_t> codes(n), near(n);
      k.steps8(table, in.data(), codes.data(), near.data(), n);
      codes.insert(codes.end(), near.begin(), near.end());
      return codes;
    };
    ForEachLevel([&](const icFastKernels& k) {
      for (size_t n : BatchSizes()) ExpectSameBytes(run(Plain(), n), run(k, n), "n = " + std::to_string(n));
    });
  }
}

// A colour lookup table of random samples laid out as the kernels read them.
struct Clut {
  std::vector<float> samples;
  icFloatClut clut{};
  Clut(const std::vector<int>& grid, int outputs, bool trilinear, uint32_t seed) {
    clut.inputs = static_cast<int>(grid.size());
    clut.outputs = outputs;
    clut.trilinear = trilinear;
    uint32_t stride = static_cast<uint32_t>(outputs);
    for (int k = clut.inputs - 1; k >= 0; --k) {
      clut.grid[k] = grid[static_cast<size_t>(k)];
      clut.strides[k] = stride;
      stride *= static_cast<uint32_t>(grid[static_cast<size_t>(k)]);
    }
    Values random(seed);
    samples.resize(stride);
    for (float& s : samples) s = random.Next() < 0.02 ? -0.0f : static_cast<float>(random.Next() * 1.5 - 0.25);
    clut.samples = samples.data();
  }
};

TEST(FastKernelsTest, ColourTablesGiveThePlainBytes) {
  struct Case {
    std::vector<int> grid;
    int outputs;
    bool trilinear;
  };
  const Case cases[] = {{{2}, 1, false},          {{33}, 3, false},           {{17, 5}, 4, false},
                        {{2, 2, 2}, 3, false},    {{33, 33, 33}, 3, false},   {{9, 17, 5}, 1, false},
                        {{17, 17, 17}, 4, true},  {{2, 3, 4}, 3, true},       {{9, 9, 9, 9}, 3, false},
                        {{2, 2, 2, 2}, 4, false}, {{17, 17, 17, 17}, 1, true}, {{5, 4, 3, 2, 9}, 3, false},
                        {{9, 9, 9, 9, 9}, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.grid.size() << " inputs, " << c.grid[0] << " points on the first, "
                                    << c.outputs << " outputs" << (c.trilinear ? ", trilinear" : ""));
    const Clut table(c.grid, c.outputs, c.trilinear, static_cast<uint32_t>(c.grid.size() * 100 + c.grid[0]));
    std::vector<std::vector<float>> in;
    for (size_t k = 0; k < c.grid.size(); ++k) {
      // Grid points, where fractions are 0 and the last point has no upper neighbour.
      std::vector<float> points;
      for (int p = 0; p < c.grid[k]; ++p) points.push_back(static_cast<float>(p) / static_cast<float>(c.grid[k] - 1));
      in.push_back(Inputs(icFastBatch, static_cast<uint32_t>(50 + k), points));
    }
    // Greys and near-greys: equal inputs tie the tests that choose a tetrahedron (on the last
    // three inputs): all three equal, the first two, the last two, the outer two.
    if (in.size() >= 3) {
      std::vector<float>* xyz = &in[in.size() - 3];
      for (size_t i = 0; i < icFastBatch; ++i) {
        const int pattern = static_cast<int>(i % 5);
        if (pattern == 0 || pattern == 1) xyz[1][i] = xyz[0][i];
        if (pattern == 0 || pattern == 3) xyz[2][i] = xyz[0][i];
        if (pattern == 2) xyz[2][i] = xyz[1][i];
      }
    }
    std::vector<const float*> inputs;
    for (const auto& v : in) inputs.push_back(v.data());
    const auto run = [&](const icFastKernels& k, size_t n) {
      std::vector<float> out(static_cast<size_t>(c.outputs) * n);
      std::vector<float*> outputs;
      for (int o = 0; o < c.outputs; ++o) outputs.push_back(out.data() + static_cast<size_t>(o) * n);
      k.clut(table.clut, inputs.data(), outputs.data(), n);
      return out;
    };
    ForEachLevel([&](const icFastKernels& k) {
      for (size_t n : BatchSizes()) ExpectSameBytes(run(Plain(), n), run(k, n), "n = " + std::to_string(n));
    });
  }
}

// Where the fraction along an input is 0 the plain kernel takes the value of the lower cell as it
// is, even -0, which no interpolation towards a greater value gives.
TEST(FastKernelsTest, ColourTablesKeepTheLowerCellOnItsGridPoint) {
  // Two points an input; on the first input's lower point the samples fall away from -0, on its
  // upper one they are 1.
  Clut table({2, 2, 2, 2}, 1, false, 1);
  for (size_t s = 0; s < 8; ++s) table.samples[s] = -static_cast<float>((s & 1) + (s >> 1 & 1) + (s >> 2 & 1));
  for (size_t s = 8; s < 16; ++s) table.samples[s] = 1.0f;
  // The first input on its lower point in every other lane, between the points in the others.
  std::vector<float> first(icFastBatch, 0.0f);
  for (size_t i = 1; i < icFastBatch; i += 2) first[i] = 0.5f;
  const std::vector<float> zeros(icFastBatch, 0.0f);
  const float* inputs[] = {first.data(), zeros.data(), zeros.data(), zeros.data()};
  const auto run = [&](const icFastKernels& k, size_t n) {
    std::vector<float> out(n);
    float* outputs[] = {out.data()};
    k.clut(table.clut, inputs, outputs, n);
    return out;
  };
  EXPECT_TRUE(std::signbit(run(Plain(), 1)[0]));
  ForEachLevel([&](const icFastKernels& k) {
    for (size_t n : BatchSizes()) ExpectSameBytes(run(Plain(), n), run(k, n), "n = " + std::to_string(n));
  });
}

// The plain set against a double-precision reading of the same numbers, on tables whose
// interpolation is exact: within the rounding of single precision.
TEST(FastKernelsTest, PlainKernelsReadTheirTablesAsDoublePrecisionDoes) {
  const icFastKernels& plain = Plain();
  const std::vector<float> in = {0.0f, 1e-3f, 0.1f, 0.25f, 1.0f / 3.0f, 0.5f, 0.7f, 0.999f, 1.0f};
  const size_t n = in.size();
  const auto near = [](double want, float got) { return std::abs(want - got) <= 4e-7 * std::max(1.0, std::abs(want)); };

  // A uniform table of a straight line reads as the line; clamped to [0, 1] first.
  const float line[] = {-0.5f, 0.0f, 0.5f, 1.0f, 1.5f};
  std::vector<float> values = {-1.0f, 0.1f, 0.3f, 0.875f, 2.0f};
  plain.uniform({line, 5}, values.data(), values.size());
  const double wantLine[] = {-0.5, -0.3, 0.1, 1.25, 1.5};
  for (size_t i = 0; i < values.size(); ++i) EXPECT_TRUE(near(wantLine[i], values[i])) << i << ": " << values[i];

  // A log table of x itself reads as x, below its first point too.
  const LogTable identity(4, true);
  std::vector<float> logValues = {0x1p-70f, 1e-10f, 0.01f, 0.3f, 1.7f, 3.99f, 4.0f, -1.0f};
  std::vector<uint16_t> outside(logValues.size());
  const std::vector<float> logIn = logValues;
  ASSERT_EQ(plain.logCurve(identity.table, logValues.data(), logValues.size(), outside.data()), 2u);
  EXPECT_EQ(outside[0], 6);
  EXPECT_EQ(outside[1], 7);
  for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(near(logIn[i], logValues[i])) << logIn[i] << " gave " << logValues[i];

  // A matrix with offsets.
  const float m[] = {0.4124f, 0.3576f, 0.1805f, -0.9692f, 1.8760f, 0.0416f};
  const float offsets[] = {0.5f, -0.25f};
  const float* rgb[] = {in.data(), in.data() + 1, in.data() + 2};
  std::vector<float> x(n - 2), y(n - 2);
  float* xy[] = {x.data(), y.data()};
  plain.matrix(m, offsets, 2, 3, rgb, xy, n - 2);
  for (size_t i = 0; i < n - 2; ++i) {
    for (int r = 0; r < 2; ++r) {
      double want = offsets[r];
      for (int c = 0; c < 3; ++c) want += static_cast<double>(m[r * 3 + c]) * rgb[c][i];
      EXPECT_TRUE(near(want, xy[r][i])) << r << ", " << i;
    }
  }

  // A colour table sampled from an affine function reads as that function, whatever the cell,
  // tetrahedron or number of inputs.
  const std::vector<std::pair<std::vector<int>, bool>> affineCases = {
      {{5, 3, 9}, false}, {{5, 3, 9}, true}, {{3, 5, 2, 4}, false}, {{2, 3, 2, 3, 2}, false}};
  for (const auto& [grid, trilinear] : affineCases) {
    const int inputs = static_cast<int>(grid.size());
    const auto affine = [](int o, const std::vector<double>& at) {
      double v = 0.1 * o - 0.2;
      for (size_t k = 0; k < at.size(); ++k) v += (0.3 + 0.1 * static_cast<double>(k) - 0.2 * o) * at[k];
      return v;
    };
    Clut table(grid, 2, trilinear, 1);
    std::vector<int> point(grid.size(), 0);
    for (size_t s = 0; s < table.samples.size(); s += 2) {
      std::vector<double> at;
      for (size_t k = 0; k < grid.size(); ++k) at.push_back(static_cast<double>(point[k]) / (grid[k] - 1));
      for (int o = 0; o < 2; ++o) table.samples[s + static_cast<size_t>(o)] = static_cast<float>(affine(o, at));
      for (int k = inputs - 1; k >= 0 && ++point[static_cast<size_t>(k)] == grid[static_cast<size_t>(k)]; --k) {
        point[static_cast<size_t>(k)] = 0;
      }
    }
    std::vector<const float*> channels;
    for (int k = 0; k < inputs; ++k) channels.push_back(in.data() + k);
    const size_t pixels = n - static_cast<size_t>(inputs) + 1;
    std::vector<float> out0(pixels), out1(pixels);
    float* outs[] = {out0.data(), out1.data()};
    plain.clut(table.clut, channels.data(), outs, pixels);
    for (size_t i = 0; i < pixels; ++i) {
      std::vector<double> at;
      for (int k = 0; k < inputs; ++k) at.push_back(channels[static_cast<size_t>(k)][i]);
      EXPECT_NEAR(affine(0, at), out0[i], 2e-6) << inputs << " inputs, pixel " << i;
      EXPECT_NEAR(affine(1, at), out1[i], 2e-6) << inputs << " inputs, pixel " << i;
    }
  }

  // Unpacking and packing: the scale and bias, clipping, and rounding half up.
  const uint16_t words[] = {0, 1, 32768, 65535};
  float unpacked[4];
  plain.unpack16(reinterpret_cast<const uint8_t*>(words), 2, 0, 1.0f / 65535.0f, 0.0f, unpacked, 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(words[i] / 65535.0, unpacked[i])) << words[i];
  const float codes[] = {-3.0f, 0.49f, 0.5f, 1.5f, 254.5f, 300.0f, kMadeNaN};
  uint8_t packed[7];
  plain.pack8(codes, 1.0f, 0.0f, packed, 1, 0, 7);
  const uint8_t wantPacked[] = {0, 0, 1, 2, 255, 255, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(packed[i], wantPacked[i]) << codes[i];
}

}  // namespace
}  // namespace tonix_test
