// The colour lookup tables of the tags evaluated as stages: the interpolation of every input
// count against a reference worked out here from the grid coordinates, and what a table
// compiled from a tag takes along from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"
#include "tags/clut.h"
#include "transform/clut_stage.h"

namespace tonix_test {
namespace {

// A table of random samples with its interpolation worked out from first principles: the
// cell of each input and the fraction within it, then linear along the first input between
// the tables of the remaining inputs, down to the last three, which are tetrahedral unless
// `trilinear` (and the last two or one, which are bilinear or linear).
struct Reference {
  std::vector<int> grid;
  int outputs;
  bool trilinear;
  std::vector<double> samples;

  Reference(std::vector<int> g, int o, bool tri, uint32_t seed) : grid(std::move(g)), outputs(o), trilinear(tri) {
    size_t count = static_cast<size_t>(outputs);
    for (int n : grid) count *= static_cast<size_t>(n);
    Values values(seed);
    for (size_t i = 0; i < count; ++i) samples.push_back(values.Next() * 1.5 - 0.25);
  }

  // The sample of output c at grid indexes `at`; the first input varies slowest.
  double Sample(const std::vector<int>& at, int c) const {
    size_t index = 0;
    for (size_t i = 0; i < grid.size(); ++i) index = index * static_cast<size_t>(grid[i]) + static_cast<size_t>(at[i]);
    return samples[index * static_cast<size_t>(outputs) + static_cast<size_t>(c)];
  }

  double Value(const std::vector<double>& x, int c) const {
    std::vector<int> cell(grid.size());
    std::vector<double> frac(grid.size());
    for (size_t i = 0; i < grid.size(); ++i) {
      const int last = grid[i] - 1;
      const double pos = std::min(1.0, std::max(0.0, x[i])) * last;
      cell[i] = last == 0 ? 0 : std::min(static_cast<int>(std::floor(pos)), last - 1);
      frac[i] = last == 0 ? 0.0 : pos - cell[i];
    }
    std::vector<int> at(cell);
    return Interpolate(cell, frac, at, 0, c);
  }

 private:
  double Interpolate(const std::vector<int>& cell, const std::vector<double>& frac, std::vector<int>& at, size_t input,
                     int c) const {
    const size_t left = grid.size() - input;
    if (left == 0) return Sample(at, c);
    if (left == 3 && !trilinear) {
      // The tetrahedron whose path from the cell's lower corner to its upper one steps along
      // the inputs in decreasing order of their fractions.
      size_t order[3] = {input, input + 1, input + 2};
      std::stable_sort(order, order + 3, [&](size_t a, size_t b) { return frac[a] > frac[b]; });
      for (size_t k = 0; k < 3; ++k) at[input + k] = cell[input + k];
      double previous = Sample(at, c), value = previous;
      for (size_t k : order) {
        if (grid[k] > 1) ++at[k];
        const double next = Sample(at, c);
        value += frac[k] * (next - previous);
        previous = next;
      }
      return value;
    }
    at[input] = cell[input];
    const double low = Interpolate(cell, frac, at, input + 1, c);
    if (grid[input] == 1) return low;
    at[input] = cell[input] + 1;
    const double high = Interpolate(cell, frac, at, input + 1, c);
    return low + frac[input] * (high - low);
  }
};

// Every input count, tables with an input of one grid point, and the two ways of three
// inputs, at the corners of the input range, at random points, at every grid node of the
// small tables, and in three-input cells away from the origin with the fractions in every
// order (each picks another tetrahedron).
TEST(ClutStage, InterpolatesAsTheReferenceOnRandomSamples) {
  struct Case {
    std::vector<int> grid;
    int outputs;
    bool trilinear;
  } cases[] = {
      {{17}, 2, false},
      {{3, 4}, 3, false},
      {{1, 3}, 1, false},
      {{3, 4, 5}, 2, false},
      {{3, 4, 5}, 2, true},
      {{2, 1, 2}, 1, false},
      {{2, 1, 2}, 1, true},
      {{3, 2, 4, 2}, 2, false},
      {{2, 3, 2, 2, 3}, 1, false},
      {{2, 2, 3, 2, 2, 2}, 2, false},
      {{2, 3, 2, 2, 2, 2, 2}, 1, false},
      {std::vector<int>(16, 2), 1, false},
  };
  const std::vector<std::vector<double>> orderings = {
      {0.7, 0.4, 0.1}, {0.7, 0.1, 0.4}, {0.4, 0.7, 0.1},  {0.1, 0.7, 0.4},  {0.4, 0.1, 0.7},
      {0.1, 0.4, 0.7}, {0.6, 0.6, 0.2}, {0.95, 0.3, 0.8}, {1.0, 0.55, 0.9}, {0.3, 1.0, 1.0}};
  uint32_t seed = 1;
  for (const Case& t : cases) {
    const Reference table(t.grid, t.outputs, t.trilinear, seed++);
    const size_t n = t.grid.size();
    SCOPED_TRACE(std::to_string(n) + " inputs" + (t.trilinear ? ", trilinear" : ""));
    icStagePtr stage = icMakeClutStage(t.grid, t.outputs, table.samples,
                                       t.trilinear ? icClutInterpolation::kTrilinear : icClutInterpolation::kTetrahedral);
    ASSERT_TRUE(stage);

    std::vector<std::vector<double>> points = {std::vector<double>(n, 0.0), std::vector<double>(n, 1.0)};
    Values values(seed);
    for (int p = 0; p < 8; ++p) {
      std::vector<double> point(n);
      for (size_t i = 0; i < n; ++i) point[i] = (p == 7 && i % 2 == 0) ? 1.0 : values.Next();
      points.push_back(point);
    }
    if (n <= 3) {
      std::vector<int> at(n, 0);
      for (;;) {
        std::vector<double> node(n);
        for (size_t i = 0; i < n; ++i) node[i] = t.grid[i] > 1 ? static_cast<double>(at[i]) / (t.grid[i] - 1) : 0.5;
        points.push_back(node);
        size_t i = n;
        while (i > 0 && ++at[i - 1] == t.grid[i - 1]) at[--i] = 0;
        if (i == 0) break;
      }
    }
    if (n == 3) points.insert(points.end(), orderings.begin(), orderings.end());

    for (const std::vector<double>& x : points) {
      double out[16];
      stage->Eval(x.data(), out);
      for (int c = 0; c < t.outputs; ++c) {
        ASSERT_NEAR(out[c], table.Value(x, c), 1e-12) << "at (" << x[0] << ", ...) output " << c;
      }
    }
  }
}

// The grid of the table, its sample order and its samples: stored ones exactly, edited ones
// of a lookup table as the 16-bit numbers they will be written as, those of a multi-process
// element as they are.
TEST(ClutCompile, TakesTheTablesSamplesInItsOrder) {
  CPxlCLUT clut(2, 3);
  const unsigned char grid[16] = {3, 5};
  ASSERT_TRUE(clut.Init(grid));
  // Grid point (1, 1) starts at sample 1 x 15 + 1 x 3.
  const float at11[] = {0.25f, 1.5f, -0.2f};
  std::copy(at11, at11 + 3, clut.GetData() + 18);
  const double in[] = {0.5, 0.25};
  struct Case {
    bool stored16;
    double expected[3];
  } cases[] = {{false, {0.25, 1.5, -0.2f}}, {true, {16384 / 65535.0, 1.0, 0.0}}};
  for (const Case& c : cases) {
    icStagePtr stage;
    std::string why;
    ASSERT_TRUE(icCompileClut(clut, c.stored16, icClutInterpolation::kTetrahedral, stage, why)) << why;
    EXPECT_EQ(stage->Inputs(), 2);
    EXPECT_EQ(stage->Outputs(), 3);
    double out[3];
    stage->Eval(in, out);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(out[k], c.expected[k]) << "output " << k << (c.stored16 ? ", 16-bit" : "");
  }

  // No grid points on an input: no samples to interpolate.
  const unsigned char empty[16] = {2, 0};
  ASSERT_TRUE(clut.Init(empty));
  icStagePtr stage;
  std::string why;
  EXPECT_FALSE(icCompileClut(clut, true, icClutInterpolation::kTetrahedral, stage, why));
  EXPECT_FALSE(stage);
  EXPECT_NE(why.find("without samples"), std::string::npos) << why;
}

}  // namespace
}  // namespace tonix_test
