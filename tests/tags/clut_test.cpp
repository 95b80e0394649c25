// Colour lookup table: grid layout, stored forms, interpolation and hostile structures.
#include "tags/clut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/io.h"

namespace {

using Bytes = std::vector<unsigned char>;

float NoClip(float v) { return v; }

// Deterministic values in [0, 1).
class Values {
 public:
  explicit Values(uint32_t seed) : state_(seed) {}
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / 16777216.0f;
  }

 private:
  uint32_t state_;
};

std::unique_ptr<CPxlCLUT> MakeClut(int outputs, const std::vector<unsigned char>& grid) {
  auto clut = std::make_unique<CPxlCLUT>(static_cast<unsigned char>(grid.size()), static_cast<unsigned char>(outputs));
  unsigned char sizes[16] = {};
  std::copy(grid.begin(), grid.end(), sizes);
  EXPECT_TRUE(clut->Init(sizes));
  return clut;
}

// The 2x2x2 table with one output whose corner k (input 0 the most significant digit) holds k x scale.
std::unique_ptr<CPxlCLUT> Cube(float scale) {
  auto clut = MakeClut(1, {2, 2, 2});
  for (int k = 0; k < 8; ++k) clut->GetData()[k] = static_cast<float>(k) * scale;
  EXPECT_TRUE(clut->Begin());
  return clut;
}

// Interpolates with the operation meant for the table's input count.
void Interpolate(CPxlCLUT& clut, float* out, const float* in) {
  switch (clut.GetInputChannels()) {
    case 3: clut.Interp3d(out, in); break;
    case 4: clut.Interp4d(out, in); break;
    case 5: clut.Interp5d(out, in); break;
    case 6: clut.Interp6d(out, in); break;
    default: clut.InterpND(out, in); break;
  }
}

// Cell index and fraction by the table's rule, in double precision.
void CellOf(double x, int gridPoints, int* cell, double* frac) {
  int last = gridPoints - 1;
  double pos = x * last;
  *cell = std::min(static_cast<int>(std::floor(pos)), last - 1);
  *frac = pos - *cell;
}

// Multilinear value of channel c by repeated linear interpolation, one input at a time,
// with strides derived here from the grid.
double Multilinear(const CPxlCLUT& clut, const std::vector<unsigned char>& grid, int outputs, const float* in,
                   int c, size_t input = 0, size_t offset = 0) {
  if (input == grid.size()) return clut.GetData()[offset + c];
  size_t stride = outputs;
  for (size_t i = input + 1; i < grid.size(); ++i) stride *= grid[i];
  int cell;
  double f;
  CellOf(in[input], grid[input], &cell, &f);
  double low = Multilinear(clut, grid, outputs, in, c, input + 1, offset + cell * stride);
  double high = Multilinear(clut, grid, outputs, in, c, input + 1, offset + (cell + 1) * stride);
  return low + (high - low) * f;
}

bool ReadStructure(CPxlCLUT& clut, Bytes bytes, unsigned size) {
  CPxlMemIO io;
  io.Attach(bytes.data(), static_cast<unsigned>(bytes.size()), false);
  return clut.Read(size, &io);
}

Bytes Written(CPxlCLUT& clut) {
  CPxlGrowIO io;
  EXPECT_TRUE(clut.Write(&io));
  return io.Bytes();
}

Bytes WrittenData(CPxlCLUT& clut, unsigned char precision) {
  CPxlGrowIO io;
  EXPECT_TRUE(clut.WriteData(&io, precision));
  return io.Bytes();
}

// The 20-byte structure header.
Bytes Header(const std::vector<unsigned char>& grid, unsigned char precision, Bytes reserved = {0, 0, 0}) {
  Bytes bytes(16, 0);
  std::copy(grid.begin(), grid.end(), bytes.begin());
  bytes.push_back(precision);
  bytes.insert(bytes.end(), reserved.begin(), reserved.end());
  return bytes;
}

TEST(ClutUnitClip, ClampsToTheUnitRange) {
  struct Case {
    float v, clipped;
  } cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {1.5f, 1.0f}};
  for (const Case& c : cases) EXPECT_EQ(ClutUnitClip(c.v), c.clipped) << c.v;
}

TEST(ClutInterp3d, CornerCubeTrilinearAndTetrahedral) {
  auto clut = Cube(1.0f / 7.0f);
  struct Case {
    float x, y, z, expected;
  } cases[] = {{0.5f, 0.5f, 0.5f, 0.5f}, {1, 0, 0, 4 / 7.0f}, {0, 1, 0, 2 / 7.0f}, {0, 0, 1, 1 / 7.0f},
               {0, 0, 0, 0.0f},          {1, 1, 1, 1.0f},     {1, 0, 1, 5 / 7.0f}};
  for (const Case& c : cases) {
    float in[3] = {c.x, c.y, c.z}, tri, tetra;
    clut->Interp3d(&tri, in);
    clut->Interp3dTetra(&tetra, in);
    EXPECT_NEAR(tri, c.expected, 1e-6) << c.x << " " << c.y << " " << c.z;
    EXPECT_NEAR(tetra, c.expected, 1e-6) << c.x << " " << c.y << " " << c.z;
  }

  // Samples 0 to 7: the centre is 3.5, which the unit clip makes 1 unless the clip is replaced.
  auto wide = Cube(1.0f);
  float centre[3] = {0.5f, 0.5f, 0.5f}, tri, tetra;
  wide->Interp3d(&tri, centre);
  wide->Interp3dTetra(&tetra, centre);
  EXPECT_EQ(tri, 1.0f);
  EXPECT_EQ(tetra, 1.0f);
  wide->SetClipFunc(NoClip);
  wide->Interp3d(&tri, centre);
  wide->Interp3dTetra(&tetra, centre);
  EXPECT_FLOAT_EQ(tri, 3.5f);
  EXPECT_FLOAT_EQ(tetra, 3.5f);
}

TEST(ClutInterp3d, TetrahedronFollowsTheOrderOfTheFractions) {
  // Only corners 101 (0.5) and 011 (1) are set, so the two paths through them differ.
  auto cube = Cube(0.0f);
  cube->GetData()[5] = 0.5f;
  cube->GetData()[3] = 1.0f;
  float out;
  float zxy[3] = {0.2f, 0.1f, 0.6f};  // path 000, 001, 101, 111
  cube->Interp3dTetra(&out, zxy);
  EXPECT_NEAR(out, 0.5 * 0.2 - 0.5 * 0.1, 1e-6);
  float zyx[3] = {0.1f, 0.2f, 0.6f};  // path 000, 001, 011, 111
  cube->Interp3dTetra(&out, zyx);
  EXPECT_NEAR(out, 1.0 * 0.2 - 1.0 * 0.1, 1e-6);

  // Every ordering, in cells away from the origin: the tetrahedron containing the point is the
  // one whose path steps along the inputs in decreasing order of their fractions.
  const std::vector<unsigned char> grid = {3, 4, 5};
  auto clut = MakeClut(2, grid);
  clut->SetClipFunc(NoClip);
  Values values(7);
  for (uint32_t i = 0; i < clut->NumSamples(); ++i) clut->GetData()[i] = values.Next();
  ASSERT_TRUE(clut->Begin());
  const float points[][3] = {{0.7f, 0.4f, 0.1f},  {0.7f, 0.1f, 0.4f}, {0.4f, 0.7f, 0.1f}, {0.1f, 0.7f, 0.4f},
                             {0.4f, 0.1f, 0.7f},  {0.1f, 0.4f, 0.7f}, {0.6f, 0.6f, 0.2f}, {0.95f, 0.3f, 0.8f},
                             {1.0f, 0.55f, 0.9f}, {0.3f, 1.0f, 1.0f}};
  for (const auto& p : points) {
    int cell[3];
    double f[3];
    for (int i = 0; i < 3; ++i) CellOf(p[i], grid[i], &cell[i], &f[i]);
    int order[3] = {0, 1, 2};
    std::stable_sort(order, order + 3, [&](int a, int b) { return f[a] > f[b]; });
    const size_t strides[3] = {4 * 5 * 2, 5 * 2, 2};
    float out2[2];
    clut->Interp3dTetra(out2, p);
    for (int c = 0; c < 2; ++c) {
      size_t at = cell[0] * strides[0] + cell[1] * strides[1] + cell[2] * strides[2] + c;
      double previous = clut->GetData()[at], expected = previous;
      for (int step : order) {
        at += strides[step];
        expected += (clut->GetData()[at] - previous) * f[step];
        previous = clut->GetData()[at];
      }
      EXPECT_NEAR(out2[c], expected, 1e-6) << p[0] << " " << p[1] << " " << p[2] << " channel " << c;
    }
  }
}

TEST(ClutInterp3d, TrilinearAndTetrahedralAgreeOnLinearSamplesAndAtGridPoints) {
  const std::vector<unsigned char> grid = {3, 4, 5};
  auto linear = MakeClut(2, grid);
  float* s = linear->GetData();
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 4; ++b)
      for (int c = 0; c < 5; ++c, s += 2) {
        s[0] = 0.1f + 0.3f * a / 2 + 0.2f * b / 3 + 0.35f * c / 4;
        s[1] = 0.9f - 0.25f * a / 2 + 0.05f * b / 3 - 0.3f * c / 4;
      }
  ASSERT_TRUE(linear->Begin());
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j)
      for (int k = 0; k <= 8; ++k) {
        float in[3] = {i / 8.0f, j / 8.0f, k / 8.0f}, tri[2], tetra[2];
        linear->Interp3d(tri, in);
        linear->Interp3dTetra(tetra, in);
        double expected[2] = {0.1 + 0.3 * in[0] + 0.2 * in[1] + 0.35 * in[2],
                              0.9 - 0.25 * in[0] + 0.05 * in[1] - 0.3 * in[2]};
        for (int c = 0; c < 2; ++c) {
          EXPECT_NEAR(tri[c], expected[c], 2e-6) << in[0] << " " << in[1] << " " << in[2];
          EXPECT_NEAR(tetra[c], expected[c], 2e-6) << in[0] << " " << in[1] << " " << in[2];
        }
      }

  auto random = MakeClut(1, grid);
  Values values(3);
  for (uint32_t i = 0; i < random->NumSamples(); ++i) random->GetData()[i] = values.Next();
  ASSERT_TRUE(random->Begin());
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 4; ++b)
      for (int c = 0; c < 5; ++c) {
        float in[3] = {a / 2.0f, b / 3.0f, c / 4.0f}, tri, tetra;
        random->Interp3d(&tri, in);
        random->Interp3dTetra(&tetra, in);
        float sample = random->GetData()[a * 20 + b * 5 + c];
        EXPECT_FLOAT_EQ(tri, sample);
        EXPECT_FLOAT_EQ(tetra, sample);
      }
}

TEST(ClutInterp, InputOneOnA17PointAxisGivesTheLastGridSample) {
  auto axis = MakeClut(1, {17});
  for (int i = 0; i < 17; ++i) axis->GetData()[i] = static_cast<float>(i * i) / 256.0f;
  ASSERT_TRUE(axis->Begin());
  float one = 1.0f, below = 15.0f / 16.0f, out;
  axis->InterpND(&out, &one);
  EXPECT_EQ(out, 1.0f);
  axis->InterpND(&out, &below);
  EXPECT_FLOAT_EQ(out, 225.0f / 256.0f);

  auto cube = MakeClut(3, {17, 17, 17});
  Values values(11);
  for (uint32_t i = 0; i < cube->NumSamples(); ++i) cube->GetData()[i] = values.Next();
  ASSERT_TRUE(cube->Begin());
  const float* last = cube->GetData() + cube->NumSamples() - 3;
  float ones[3] = {1, 1, 1}, tri[3], tetra[3];
  cube->Interp3d(tri, ones);
  cube->Interp3dTetra(tetra, ones);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(tri[c], last[c]);
    EXPECT_FLOAT_EQ(tetra[c], last[c]);
  }
}

TEST(ClutInterp, MultilinearMatchesAnIndependentReference) {
  struct Case {
    int outputs;
    std::vector<unsigned char> grid;
    double tolerance;
  } cases[] = {
      {2, {5}, 1e-6},
      {3, {3, 4}, 1e-6},
      {2, {3, 2, 4, 2}, 2e-6},
      {1, {2, 3, 2, 2, 3}, 2e-6},
      {2, {2, 2, 3, 2, 2, 2}, 2e-6},
      {1, {2, 3, 2, 2, 2, 2, 2}, 2e-6},
      {1, std::vector<unsigned char>(16, 2), 1e-4},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.grid.size());
    auto clut = MakeClut(t.outputs, t.grid);
    Values values(static_cast<uint32_t>(t.grid.size()));
    for (uint32_t i = 0; i < clut->NumSamples(); ++i) clut->GetData()[i] = values.Next();
    ASSERT_TRUE(clut->Begin());
    const size_t n = t.grid.size();
    std::vector<std::vector<float>> points = {std::vector<float>(n, 0.0f), std::vector<float>(n, 1.0f)};
    for (int p = 0; p < 6; ++p) {
      std::vector<float> point(n);
      for (size_t i = 0; i < n; ++i) point[i] = (p == 5 && i % 2 == 0) ? 1.0f : values.Next();
      points.push_back(point);
    }
    for (const auto& point : points) {
      float out[3];
      Interpolate(*clut, out, point.data());
      for (int c = 0; c < t.outputs; ++c)
        EXPECT_NEAR(out[c], Multilinear(*clut, t.grid, t.outputs, point.data(), c), t.tolerance);
    }
  }
}

TEST(ClutInterp, AnAxisOfOneGridPointStaysOnIt) {
  auto flat = MakeClut(1, {1, 3});
  const float samples[] = {0.2f, 0.6f, 1.0f};
  std::copy(samples, samples + 3, flat->GetData());
  ASSERT_TRUE(flat->Begin());
  struct Case {
    float a, b, expected;
  } cases[] = {{0.7f, 0.5f, 0.6f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.25f, 0.4f}};
  for (const Case& c : cases) {
    float in[2] = {c.a, c.b}, out;
    flat->InterpND(&out, in);
    EXPECT_NEAR(out, c.expected, 1e-6);
  }

  auto slab = MakeClut(1, {2, 1, 2});
  const float corners[] = {0.0f, 0.2f, 0.4f, 0.6f};
  std::copy(corners, corners + 4, slab->GetData());
  ASSERT_TRUE(slab->Begin());
  float in[3] = {1.0f, 1.0f, 1.0f}, tri, tetra;
  slab->Interp3d(&tri, in);
  slab->Interp3dTetra(&tetra, in);
  EXPECT_FLOAT_EQ(tri, 0.6f);
  EXPECT_FLOAT_EQ(tetra, 0.6f);
}

TEST(ClutInterp, NoSampleIsReadBeforeBeginOrForAnotherInputCount) {
  auto clut = MakeClut(2, {2, 2, 2});
  std::fill(clut->GetData(), clut->GetData() + clut->NumSamples(), 0.5f);
  float in[16] = {0.5f, 0.5f, 0.5f}, out[2] = {9, 9};
  clut->Interp3d(out, in);  // before Begin
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);
  ASSERT_TRUE(clut->Begin());
  clut->Interp3d(out, in);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  out[0] = out[1] = 9;
  clut->Interp6d(out, in);
  EXPECT_EQ(out[0], 0.0f);
  out[0] = out[1] = 9;
  clut->InterpND(out, in);
  EXPECT_EQ(out[0], 0.0f);

  unsigned char empty[16] = {2, 0, 2};  // no grid points on input 1: nothing to interpolate
  ASSERT_TRUE(clut->Init(empty));
  EXPECT_EQ(clut->NumSamples(), 0u);
  EXPECT_FALSE(clut->Begin());
}

TEST(ClutLayout, StridesSamplesAndStoredSizes) {
  auto clut = MakeClut(3, {3, 5});
  EXPECT_EQ(clut->GetStride(0), 15u);
  EXPECT_EQ(clut->GetStride(1), 3u);
  EXPECT_EQ(clut->GetStride(2), 0u);
  EXPECT_EQ(clut->NumPoints(), 15u);
  EXPECT_EQ(clut->NumSamples(), 45u);
  EXPECT_EQ(clut->GridPoint(1), 5);
  EXPECT_EQ(clut->GridPoint(2), 0);

  // The samples of grid point (1, 1) start at element 15 + 3.
  for (int c = 0; c < 3; ++c) clut->GetData()[18 + c] = 0.25f * (c + 1);
  ASSERT_TRUE(clut->Begin());
  float in[2] = {0.5f, 0.25f}, out[3];
  clut->InterpND(out, in);
  for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(out[c], 0.25f * (c + 1));

  EXPECT_EQ(WrittenData(*clut, 1).size(), 45u);
  EXPECT_EQ(WrittenData(*clut, 2).size(), 90u);
  clut->SetPrecision(1);
  Bytes bytes = Written(*clut);
  ASSERT_EQ(bytes.size(), 20u + 45u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 20), Header({3, 5}, 1));
  clut->SetPrecision(2);
  EXPECT_EQ(Written(*clut).size(), 20u + 90u);
}

TEST(ClutStored, ReadThenWriteIsByteExact) {
  for (unsigned char precision : {1, 2}) {
    SCOPED_TRACE(static_cast<int>(precision));
    Bytes bytes = Header({2, 3}, precision, {1, 2, 3});
    const size_t samples = 2 * 3 * 2;
    for (size_t i = 0; i < samples * precision; ++i) bytes.push_back(static_cast<unsigned char>(37 * i + 11));
    CPxlCLUT clut(2, 2, precision == 1 ? 2 : 1);
    ASSERT_TRUE(ReadStructure(clut, bytes, static_cast<unsigned>(bytes.size())));
    EXPECT_EQ(clut.GetPrecision(), precision);
    EXPECT_EQ(clut.NumSamples(), samples);
    float first = precision == 1 ? 11 / 255.0f : (11 * 256 + 48) / 65535.0f;
    EXPECT_EQ(clut.GetData()[0], first);
    EXPECT_EQ(Written(clut), bytes);
  }
}

TEST(ClutStored, CopiesStoredSamplesExactlyAndEditedOnesAsTheyAre) {
  for (unsigned char precision : {1, 2}) {
    Bytes bytes = Header({4}, precision);
    for (int i = 0; i < 4 * precision; ++i) bytes.push_back(static_cast<unsigned char>(0xA7 + i));
    CPxlCLUT clut(1, 1);
    ASSERT_TRUE(ReadStructure(clut, bytes, static_cast<unsigned>(bytes.size())));
    double samples[4];
    clut.CopySamples(samples);
    EXPECT_EQ(samples[1], precision == 1 ? 0xA8 / 255.0 : 0xA9AA / 65535.0);
    clut.GetData()[1] = 0.25f;
    clut.CopySamples(samples);
    EXPECT_EQ(samples[1], 0.25);
  }
}

TEST(ClutStored, WrittenSamplesAreClampedAndRounded) {
  auto clut = MakeClut(3, {1});
  const float samples[] = {1.2f, -0.2f, 0.5f};
  std::copy(samples, samples + 3, clut->GetData());
  EXPECT_EQ(WrittenData(*clut, 1), (Bytes{255, 0, 128}));
  EXPECT_EQ(WrittenData(*clut, 2), (Bytes{0xFF, 0xFF, 0, 0, 0x80, 0x00}));
  CPxlGrowIO io;
  EXPECT_FALSE(clut->WriteData(&io, 3));
  clut->SetPrecision(4);  // a precision the structure cannot carry
  EXPECT_FALSE(clut->Write(&io));
}

TEST(ClutStored, RefusesBadOrHostileStructuresBeforeAllocating) {
  auto withSamples = [](Bytes header, size_t bytes) {
    header.resize(header.size() + bytes, 0x5A);
    return header;
  };
  const std::vector<unsigned char> huge16(16, 255);
  struct Case {
    const char* name;
    unsigned char inputs;
    Bytes bytes;
    unsigned size;
  } cases[] = {
      {"precision 3", 3, withSamples(Header({2, 2, 2}, 3), 72), 92},
      {"precision 0", 3, withSamples(Header({2, 2, 2}, 0), 72), 92},
      {"short header", 3, Bytes(10, 2), 20},
      {"size below the header", 3, withSamples(Header({2, 2, 2}, 1), 24), 19},
      {"no grid points on a used input", 3, withSamples(Header({2, 0, 2}, 2), 48), 68},
      {"samples beyond the size", 3, withSamples(Header({2, 2, 2}, 2), 48), 67},
      {"samples beyond the stream", 3, withSamples(Header({2, 2, 2}, 2), 40), 68},
      {"large grid, short stream", 3, withSamples(Header({255, 255, 255}, 2), 100), 0xFFFFFFFFu},
      {"16 inputs of 255 points", 16, withSamples(Header(huge16, 2), 100), 0xFFFFFFFFu},
      {"17 inputs", 17, withSamples(Header(huge16, 1), 100), 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    CPxlCLUT clut(c.inputs, 3);
    EXPECT_FALSE(ReadStructure(clut, c.bytes, c.size)) << c.name;
    EXPECT_EQ(clut.GetData(), nullptr) << c.name;
    EXPECT_EQ(clut.NumPoints(), 0u) << c.name;
  }
}

TEST(ClutStored, ReadDataChecksSizeAndStreamBeforeReading) {
  auto clut = MakeClut(3, {17, 17, 17});  // 14739 samples
  Bytes bytes(100, 0x40);
  struct Case {
    const char* name;
    unsigned size;
    unsigned char precision;
  } cases[] = {
      {"size too small", 14739 * 2 - 1, 2},
      {"stream too short", 14739 * 2, 2},
      {"precision 3", 0xFFFFFFFFu, 3},
  };
  for (const Case& c : cases) {
    CPxlMemIO io;
    io.Attach(bytes.data(), static_cast<unsigned>(bytes.size()), false);
    EXPECT_FALSE(clut->ReadData(c.size, &io, c.precision)) << c.name;
    EXPECT_EQ(io.Tell(), 0) << c.name;
  }
}

// A table read from a stream over a shared buffer keeps a view of its stored samples when they
// are most of the buffer, and a copy otherwise; either way it writes them back byte for byte
// once the stream and the reader's hold on the buffer are gone, a copy of it outlives it, and
// an edit of one copy leaves the others as they were.
TEST(ClutStored, ViewsASharedBufferOnlyForMostOfItAndCopiesKeepTheirSamples) {
  const Bytes header = Header({33, 33, 33}, 2);
  const size_t samples = 33 * 33 * 33 * 3 * 2;
  struct Case {
    const char* name;
    bool shared;
    size_t padding;  // bytes after the structure
    bool view;
  } cases[] = {
      {"the whole buffer", true, 0, true},
      {"a little less than half", true, samples + 4000, true},
      {"a quarter", true, 3 * samples, false},
      {"a buffer without an owner", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto buffer = std::make_shared<Bytes>(header);
    for (size_t i = 0; i < samples; ++i) buffer->push_back(static_cast<unsigned char>(i * 7 + i / 251));
    const Bytes structure = *buffer;
    buffer->resize(buffer->size() + c.padding, 0xEE);

    auto original = std::make_unique<CPxlCLUT>(3, 3);
    {
      CPxlMemIO io;
      if (c.shared) {
        io.AttachShared(buffer, buffer->data(), static_cast<unsigned>(buffer->size()));
      } else {
        io.Attach(buffer->data(), static_cast<unsigned>(buffer->size()), false);
      }
      ASSERT_TRUE(original->Read(static_cast<unsigned>(structure.size()), &io));
      EXPECT_EQ(io.Tell(), static_cast<int>(structure.size()));
    }
    EXPECT_EQ(buffer.use_count(), c.view ? 2 : 1);
    // The reader lets go of the buffer; one it did not share is overwritten as well.
    if (!c.shared) std::fill(buffer->begin(), buffer->end(), 0x11);
    buffer.reset();

    CPxlCLUT copy(*original);
    CPxlCLUT assigned(1, 1);
    assigned = copy;
    original.reset();
    EXPECT_EQ(Written(copy), structure);

    const float first = copy.GetData()[0];
    copy.GetData()[0] = first == 0.0f ? 1.0f : 0.0f;
    Bytes edited = Written(copy);
    EXPECT_NE(edited, structure);
    EXPECT_EQ(Bytes(edited.begin() + 22, edited.end()), Bytes(structure.begin() + 22, structure.end()));
    EXPECT_EQ(Written(assigned), structure);
    EXPECT_EQ(assigned.GetData()[0], first);
  }
}

TEST(ClutSampleCount, IsExactOrFailsWithoutWrapping) {
  const std::vector<unsigned char> all255(16, 255);
  struct Case {
    unsigned char inputs, outputs;
    std::vector<unsigned char> grid;
    uint64_t limit;
    bool ok;
    uint64_t count;
  } cases[] = {
      {2, 3, {3, 5}, 45, true, 45},
      {2, 3, {3, 5}, 44, false, 0},
      {2, 3, {3, 0}, 10, true, 0},
      {8, 1, all255, UINT64_MAX, true, 17878103347812890625ull},  // 255^8
      {8, 255, all255, UINT64_MAX, false, 0},                     // 255^9 wraps in 64 bits
      {16, 255, all255, UINT64_MAX, false, 0},
      {3, 1, all255, 100, false, 0},          // the samples exceed the limit
      {3, 0, all255, 100, true, 0},           // no outputs: no samples, whatever the bytes left
      {16, 0, all255, UINT64_MAX, false, 0},  // but the grid must stay countable
      {0, 3, all255, UINT64_MAX, false, 0},
      {17, 3, std::vector<unsigned char>(17, 2), UINT64_MAX, false, 0},
  };
  for (const Case& c : cases) {
    uint64_t count = 12345;
    EXPECT_EQ(CPxlCLUT::SampleCount(c.inputs, c.outputs, c.grid.data(), c.limit, &count), c.ok)
        << int(c.inputs) << " x " << int(c.outputs) << " limit " << c.limit;
    if (c.ok) {
      EXPECT_EQ(count, c.count);
    }
  }
}

TEST(ClutInit, RefusesImpossibleTablesAndLeavesThemEmpty) {
  CPxlCLUT clut(16, 3);
  ASSERT_TRUE(clut.Init(2));
  EXPECT_EQ(clut.NumSamples(), 3u * 65536u);
  EXPECT_FALSE(clut.Init(255));
  EXPECT_EQ(clut.GetData(), nullptr);
  EXPECT_EQ(clut.NumPoints(), 0u);
  EXPECT_EQ(clut.GridPoint(0), 0);
  EXPECT_FALSE(clut.Begin());

  CPxlCLUT none(0, 3);
  EXPECT_FALSE(none.Init(2));
}

TEST(ClutCopy, CopiesTheTableAndClipButNotReservedBytesOrState) {
  Bytes bytes = Header({2, 2, 2}, 1, {7, 8, 9});
  for (int k = 0; k < 8; ++k) bytes.push_back(static_cast<unsigned char>(k * 10));
  CPxlCLUT original(3, 1);
  ASSERT_TRUE(ReadStructure(original, bytes, static_cast<unsigned>(bytes.size())));
  for (int k = 0; k < 8; ++k) original.GetData()[k] = static_cast<float>(k);
  original.SetClipFunc(NoClip);
  ASSERT_TRUE(original.Begin());

  CPxlCLUT copy(original);
  CPxlCLUT assigned(2, 4);
  ASSERT_TRUE(assigned.Init(3));
  assigned = original;
  for (CPxlCLUT* c : {&copy, &assigned}) {
    float centre[3] = {0.5f, 0.5f, 0.5f}, out = 9;
    c->Interp3d(&out, centre);
    EXPECT_EQ(out, 0.0f);  // no interpolation state until its own Begin
    ASSERT_TRUE(c->Begin());
    c->Interp3d(&out, centre);
    EXPECT_FLOAT_EQ(out, 3.5f);  // samples and the clip came along
    c->GetData()[0] = 0.25f;     // a copy of its own
    EXPECT_EQ(c->GetPrecision(), 1);
    Bytes written = Written(*c);
    ASSERT_EQ(written.size(), bytes.size());
    EXPECT_EQ(written[17], 0);
    EXPECT_EQ(written[19], 0);
  }
  EXPECT_EQ(original.GetData()[0], 0.0f);
  EXPECT_EQ(Written(original)[17], 7);
}

}  // namespace
