// The stages: curves and their inverses, CLUT interpolation, and the PCS arithmetic stages.
// Real tone curves are checked against Little CMS's evaluation and reversal of the same tags.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/io.h"
#include "core/profile.h"
#include "support/test_support.h"
#include "tags/curve.h"
#include "transform/basic_stages.h"
#include "transform/clut_stage.h"
#include "transform/curves.h"

namespace tonix_test {
namespace {

// ---- Parametric curves --------------------------------------------------------------------

struct ParametricCase {
  const char* what;
  int type;
  std::vector<double> params;
  double x, y;  // a point of the curve, worked out by hand
};

// The sRGB coefficients g, a, b, c, d of function type 3: y = (a x + b)^g from x = d up, and c x
// below it, which with these values is ((x + 0.055) / 1.055)^2.4 and x / 12.92.
const double kSrgb[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};

// Worked cases: type 1 {g 2, a 2, b -0.5} is (2x - 0.5)^2 from its break point x = -b/a = 0.25, so
// 0.5 gives 0.25 and 0.1 gives 0. Type 2 adds c to that and is c below the break point, so -1
// gives 0.1. Type 4 {g, a, b, c, d, e, f} is (a x + b)^g + e from d = 0.05 and c x + f below.
// Gamma and type 3 take negative inputs to the negated value of the positive ones.
const ParametricCase kParametric[] = {
    {"gamma", 0, {2.2}, 0.5, std::pow(0.5, 2.2)},
    {"gamma mirrored below 0", 0, {2.2}, -0.5, -std::pow(0.5, 2.2)},
    {"gamma above 1", 0, {2.2}, 2.0, std::pow(2.0, 2.2)},
    {"type 1 above its break point", 1, {2.0, 2.0, -0.5}, 0.5, 0.25},
    {"type 1 flat below its break point", 1, {2.0, 2.0, -0.5}, 0.1, 0.0},
    {"type 2 flat at c", 2, {2.0, 2.0, -0.5, 0.1}, -1.0, 0.1},
    {"sRGB power part", 3, {kSrgb, kSrgb + 5}, 0.5, std::pow((0.5 + 0.055) / 1.055, 2.4)},
    {"sRGB linear part, negative", 3, {kSrgb, kSrgb + 5}, -0.02, -0.02 / 12.92},
    {"sRGB above 1", 3, {kSrgb, kSrgb + 5}, 2.0, std::pow((2.0 + 0.055) / 1.055, 2.4)},
    {"type 4 linear part with offset", 4, {2.2, 0.95, 0.05, 0.08, 0.05, 0.002, 0.001}, 0.02, 0.08 * 0.02 + 0.001},
    {"type 4 power part with offset", 4, {2.2, 0.95, 0.05, 0.08, 0.05, 0.002, 0.001}, 0.6,
     std::pow(0.95 * 0.6 + 0.05, 2.2) + 0.002},
};

// Each case must match its hand-worked value to 1e-14, which leaves room only for rounding.
TEST(ParametricCurve, FollowsItsFormulaOnTheWholeLine) {
  for (const ParametricCase& c : kParametric) {
    icCurvePtr curve = icParametricCurve(c.type, c.params.data());
    ASSERT_TRUE(curve) << c.what;
    EXPECT_NEAR(curve->Eval(c.x), c.y, 1e-14) << c.what;
  }
  // Function type 5 is not one of the types built here, so no curve comes back and the pointer
  // tests false.
  EXPECT_FALSE(icParametricCurve(5, kSrgb));
}

TEST(ParametricCurve, InverseUndoesTheCurveBeyondZeroToOne) {
  for (const ParametricCase& c : kParametric) {
    icCurvePtr curve = icParametricCurve(c.type, c.params.data());
    icCurvePtr inverse = curve->Inverse();
    // Steps of 1/64 are exact in binary, so x reaches 2.0 exactly and the range covers both sides
    // of [0, 1].
    for (double x = -1.0; x <= 2.0; x += 1.0 / 64) {
      const double y = curve->Eval(x);
      // Flat parts invert to a point of them, which the curve takes back to the same value.
      EXPECT_NEAR(curve->Eval(inverse->Eval(y)), y, 1e-12) << c.what << " at " << x;
      // Only where the curve still changes just to the right of x does it have a single preimage,
      // so only there must the inverse give back x itself.
      if (curve->Eval(x + 1e-6) != y) {
        EXPECT_NEAR(inverse->Eval(y), x, 1e-9) << c.what << " at " << x;
      }
    }
  }
}

TEST(ParametricCurve, ValuesACurveSkipsInvertToItsBreakPoint) {
  // Type 1 never goes below 0; type 3 with c = 0 jumps from 0 to 0.3^2 at d = 0.3.
  const double type1[] = {2.0, 2.0, -0.5};
  // g 2, a 1, b 0, c 0, d 0.3: x^2 from 0.3 up and 0 below it, so the values between 0 and 0.09
  // are never reached.
  const double jump[] = {2.0, 1.0, 0.0, 0.0, 0.3};
  // -0.5 lies below every value the curve takes, and it inverts to the break point -b/a = 2 / 2...
  // (b = -0.5, a = 2) = 0.25.
  EXPECT_DOUBLE_EQ(icParametricCurve(1, type1)->Inverse()->Eval(-0.5), 0.25);
  // 0.05 falls inside the skipped gap between 0 and 0.09, and it inverts to d.
  EXPECT_DOUBLE_EQ(icParametricCurve(3, jump)->Inverse()->Eval(0.05), 0.3);
  // 0, the value of the whole stretch below d, also inverts to d and not to a point inside that
  // stretch.
  EXPECT_DOUBLE_EQ(icParametricCurve(3, jump)->Inverse()->Eval(0.0), 0.3);
}

TEST(ParametricCurve, WithoutAnIncreasingFormulaInvertsAsATable) {
  // A decreasing power (a < 0) and a zero gamma (the constant 1) have no closed inverse.
  const double falling[] = {1.0, -1.0, 1.0, 0.0, 0.0};
  icCurvePtr curve = icParametricCurve(3, falling);
  icCurvePtr inverse = curve->Inverse();
  // The 1e-9 tolerance allows for inversion through sampling, looser than the closed-form inverses
  // above.
  for (double y = 0.0; y <= 1.0; y += 0.125) EXPECT_NEAR(inverse->Eval(y), 1.0 - y, 1e-9) << y;
  const double zero[] = {0.0};
  // Gamma 0 is the constant 1, so 0.5 is never reached, and the only requirement is a result
  // inside [0, 1].
  const double v = icParametricCurve(0, zero)->Inverse()->Eval(0.5);
  EXPECT_TRUE(v >= 0.0 && v <= 1.0);
}

// ---- Tables and their inverses --------------------------------------------------------------

TEST(TableCurve, InterpolatesLinearlyAndClampsItsInput) {
  // Three entries sit at 0, 0.5 and 1: 0.25 lies halfway between 0 and 0.2, giving 0.1, and 0.75
  // lies halfway between 0.2 and 1, giving 0.6.
  icCurvePtr curve = icTableCurve({0.0, 0.2, 1.0});
  EXPECT_DOUBLE_EQ(curve->Eval(0.25), 0.1);
  EXPECT_DOUBLE_EQ(curve->Eval(0.75), 0.6);
  EXPECT_DOUBLE_EQ(curve->Eval(-3.0), 0.0);
  EXPECT_DOUBLE_EQ(curve->Eval(7.0), 1.0);
  // NaN input is treated like an input below 0 and gives the first entry.
  EXPECT_DOUBLE_EQ(curve->Eval(std::nan("")), 0.0);
}

struct InverseCase {
  const char* what;
  std::vector<double> table;
  // y is fed to the inverse and x is the result it must give.
  double y, x;
};

// For {0, 0.6, 0.4, 1} the running maximum is {0, 0.6, 0.6, 1} at 0, 1/3, 2/3 and 1. So 0.5 is
// 0.5/0.6 of the first third, 0.6 is the flat stretch [1/3, 2/3] with middle 0.5, and 0.8 is
// halfway up the last third, 2/3 + 1/6 = 2.5/3. A constant table counts as a flat start and
// inverts to 0.
const InverseCase kInverses[] = {
    {"increasing", {0.0, 0.25, 1.0}, 0.625, 0.75},
    {"a flat start inverts to 0", {0.0, 0.0, 0.0, 0.5, 1.0}, 0.0, 0.0},
    {"just above a flat start", {0.0, 0.0, 0.0, 0.5, 1.0}, 0.25, 0.625},
    {"a flat end inverts to 1", {0.0, 0.5, 1.0, 1.0}, 1.0, 1.0},
    {"a flat middle inverts to its middle", {0.0, 0.5, 0.5, 1.0}, 0.5, 0.5},
    {"decreasing", {1.0, 0.5, 0.0}, 0.25, 0.75},
    {"decreasing with a flat end", {1.0, 0.5, 0.0, 0.0}, 0.0, 1.0},
    {"a dip reads as a flat stretch", {0.0, 0.6, 0.4, 1.0}, 0.5, 0.5 / 0.6 / 3.0},
    {"the dip's level", {0.0, 0.6, 0.4, 1.0}, 0.6, 0.5},
    {"past the dip", {0.0, 0.6, 0.4, 1.0}, 0.8, 2.5 / 3.0},
    {"below every entry", {0.1, 0.5, 0.9}, 0.0, 0.0},
    {"above every entry", {0.1, 0.5, 0.9}, 1.5, 1.0},
    {"NaN counts as the lowest value", {0.0, 0.5, 1.0}, std::nan(""), 0.0},
    {"a constant table", {0.3, 0.3, 0.3}, 0.3, 0.0},
};

TEST(TableCurve, InverseFollowsTheRunningMaximum) {
  for (const InverseCase& c : kInverses) {
    // 1e-15 holds these results to rounding error of the interpolation.
    EXPECT_NEAR(icInvertTable(c.table)->Eval(c.y), c.x, 1e-15) << c.what;
  }
}

TEST(TableCurve, InverseOfAnyTableIsMonotoneAndInRange) {
  Values values(7);
  for (int t = 0; t < 50; ++t) {
    // Table sizes run from 2 to 21 entries.
    std::vector<double> table(2 + t % 20);
    // Each value is stretched by 1.2 and lowered by 0.1, so entries may lie outside the range the
    // inverse must stay in.
    for (double& v : table) v = values.Next() * 1.2 - 0.1;
    // Every fifth table gets a NaN at one entry, so NaN handling is covered in every position over
    // the run.
    if (t % 5 == 0) table[t % table.size()] = std::nan("");
    icCurvePtr inverse = icInvertTable(table);
    // The direction is judged from the two ends alone. `previous` starts at the extreme that
    // direction allows, so the first comparison always passes.
    const bool falling = table.back() < table.front();
    double previous = falling ? 1.0 : 0.0;
    // y runs 0.2 beyond each end of [0, 1], so clamping below and above is exercised too.
    for (double y = -0.2; y <= 1.2; y += 1.0 / 512) {
      const double x = inverse->Eval(y);
      ASSERT_TRUE(x >= 0.0 && x <= 1.0) << "table " << t << " at " << y;
      ASSERT_TRUE(falling ? x <= previous : x >= previous) << "table " << t << " at " << y;
      previous = x;
    }
  }
}

// ---- Real tone curves against Little CMS ----------------------------------------------------

// The TRC tags of every installed profile, each as our curve and Little CMS's.
TEST(ToneCurvePeer, RealCurvesAndTheirInversesAgreeWithLittleCms) {
  // The red, green, blue and gray tone reproduction curve tags.
  const icTagSignature kTrcs[] = {Sig("rTRC"), Sig("gTRC"), Sig("bTRC"), Sig("kTRC")};
  int compared = 0;
  double worstForward = 0, worstInverse = 0;
  for (const std::string& path : InstalledProfiles("/usr/share/color")) {
    std::vector<unsigned char> image = ReadFile(path);
    CPxlMemIO io;
    io.Attach(image.data(), static_cast<unsigned>(image.size()), false);
    CPxlProfile profile;
    cmsHPROFILE peer = cmsOpenProfileFromMem(image.data(), static_cast<cmsUInt32Number>(image.size()));
    // A profile either side cannot read is skipped.
    if (!profile.Read(&io) || peer == nullptr) {
      // Little CMS's handle is closed here too, since the `continue` skips the close at the end of
      // the loop.
      if (peer != nullptr) cmsCloseProfile(peer);
      continue;
    }
    for (icTagSignature sig : kTrcs) {
      const CPxlTag* tag = profile.FindTag(sig);
      // The curve cmsReadTag returns belongs to the open profile, so it is not freed here, while
      // the reversed curve made below is.
      auto* theirs = static_cast<cmsToneCurve*>(cmsReadTag(peer, static_cast<cmsTagSignature>(sig)));
      if (tag == nullptr || theirs == nullptr) continue;
      icCurvePtr ours;
      std::string why;
      ASSERT_TRUE(icCompileCurve(static_cast<const CPxlCurve&>(*tag), ours, why)) << path << " " << why;
      // cmsReverseToneCurve makes a new curve that the caller frees, which happens once the
      // comparisons for this tag are done.
      cmsToneCurve* reversed = cmsReverseToneCurve(theirs);
      ASSERT_NE(reversed, nullptr) << path;
      icCurvePtr inverse = ours->Inverse();
      // Little CMS evaluates a table through its 16-bit form, rounding the input and the
      // value to 16 bits: the values agree to half a 16-bit step plus the slope times one.
      // It reverses a curve into 4096 samples of its own, and within one of those of a flat
      // end it interpolates towards the far end of the flat stretch; elsewhere the inverses
      // agree to the error of that resampling.
      const double low = ours->Eval(0.0), high = ours->Eval(1.0);
      for (int i = 0; i <= 1000; ++i) {
        const double x = i / 1000.0;
        const double step = 1.0 / 65535;
        // Half the change over one 16-bit step to either side, clamped to [0, 1]. It scales the
        // allowance for Little CMS rounding its input to 16 bits.
        const double slope = std::fabs(ours->Eval(std::min(1.0, x + step)) - ours->Eval(std::max(0.0, x - step))) / 2;
        const double forward = std::fabs(ours->Eval(x) - cmsEvalToneCurveFloat(theirs, static_cast<float>(x)));
        // For a flat stretch the slope is 0 and only one 16-bit step, 1/65535, is allowed.
        EXPECT_LE(forward, step + 2 * slope) << path << " " << icSigText(sig) << " at " << x;
        worstForward = std::max(worstForward, forward);
        const double y = ours->Eval(x);
        // The curve must rise by more than 1e-6 over 1e-3 on both sides. This leaves out flat and
        // falling stretches, where the inverse is not unique.
        const bool rising = ours->Eval(x + 1e-3) > y + 1e-6 && ours->Eval(x - 1e-3) < y - 1e-6;
        // Values within two of Little CMS's 4096 sample steps of either end value are left out,
        // where its inverse leans toward the far end of a flat stretch.
        if (rising && std::fabs(y - low) > 2.0 / 4095 && std::fabs(y - high) > 2.0 / 4095) {
          const double d = std::fabs(inverse->Eval(y) - cmsEvalToneCurveFloat(reversed, static_cast<float>(y)));
          EXPECT_LE(d, 1e-3) << path << " " << icSigText(sig) << " at " << x;
          worstInverse = std::max(worstInverse, d);
        }
      }
      cmsFreeToneCurve(reversed);
      ++compared;
    }
    cmsCloseProfile(peer);
  }
  std::printf("%d tone curves: largest difference %.3g forward, %.3g inverse\n", compared, worstForward,
              worstInverse);
  // More than 20 curves must have been compared, so the installed profiles must supply at least 21
  // TRC tags.
  EXPECT_GT(compared, 20);
}

// ---- CLUT interpolation -------------------------------------------------------------------

// A table of an affine function of its inputs, which every interpolation reproduces exactly;
// an input of one grid point holds the function's value at 0 there.
struct AffineTable {
  // `samples` holds `outputs` values per grid point, with points ordered so that the last input
  // varies fastest, as the constructor's odometer produces them.
  std::vector<int> grid;
  int outputs;
  std::vector<double> samples;

  // Output c is 0.1 c plus each input times 0.3 + 0.17 i - 0.05 c. With grid {5}, output 0 and x =
  // 0.5, that is 0.15. Inputs of a single grid point add nothing, so the table stays exact for
  // them.
  double Value(const std::vector<double>& x, int c) const {
    double v = 0.1 * c;
    for (size_t i = 0; i < grid.size(); ++i) v += (grid[i] > 1 ? x[i] : 0.0) * (0.3 + 0.17 * i - 0.05 * c);
    return v;
  }

  AffineTable(std::vector<int> g, int o) : grid(std::move(g)), outputs(o) {
    std::vector<int> at(grid.size(), 0);
    for (;;) {
      std::vector<double> x(grid.size());
      // A grid index becomes its coordinate at / (g - 1). An axis of one point always sits at 0.
      for (size_t i = 0; i < grid.size(); ++i) x[i] = grid[i] > 1 ? static_cast<double>(at[i]) / (grid[i] - 1) : 0;
      for (int c = 0; c < outputs; ++c) samples.push_back(Value(x, c));
      size_t i = grid.size();
      while (i > 0 && ++at[i - 1] == grid[i - 1]) at[--i] = 0;
      if (i == 0) break;
    }
  }
};

TEST(ClutStage, EveryInputCountReproducesAnAffineTable) {
  // One to eight inputs, including axes of a single grid point in the middle and inside the longer
  // grids.
  const std::vector<std::vector<int>> grids = {{5}, {3, 4}, {2, 3, 5}, {3, 1, 4}, {2, 3, 2, 4},
                                               {2, 2, 3, 2, 2}, {2, 2, 2, 1, 2, 2, 3}, {2, 2, 2, 2, 2, 2, 2, 2}};
  Values values(11);
  for (const std::vector<int>& grid : grids) {
    AffineTable table(grid, 3);
    // Only {3, 1, 4} takes trilinear, so both three-input methods reproduce the affine function.
    const auto three = grid.size() == 3 && grid[1] == 1 ? icClutInterpolation::kTrilinear
                                                        : icClutInterpolation::kTetrahedral;
    icStagePtr stage = icMakeClutStage(grid, 3, table.samples, three);
    ASSERT_TRUE(stage) << grid.size();
    for (int n = 0; n < 200; ++n) {
      std::vector<double> x(grid.size());
      // The first point is the all-ones corner, where interpolation reaches the last grid cell's
      // far edge. The rest are pseudo-random.
      for (double& v : x) v = n == 0 ? 1.0 : values.Next();
      double out[3];
      stage->Eval(x.data(), out);
      // An affine function is reproduced by any of these interpolations up to rounding, hence the
      // tolerance of 1e-12.
      for (int c = 0; c < 3; ++c) ASSERT_NEAR(out[c], table.Value(x, c), 1e-12) << grid.size() << " inputs";
    }
  }
}

TEST(ClutStage, ThreeInputsAreTetrahedralOrTrilinearAndMoreLinearAboveThem) {
  // One corner at 1: tetrahedral interpolation gives the smallest fraction, trilinear their
  // product, and a fourth input scales the tetrahedral value linearly.
  std::vector<double> cube(8, 0.0), hyper(16, 0.0);
  // With the last input varying fastest, index 7 of a 2x2x2 cube and index 15 of a 2x2x2x2 table
  // are the all-ones corner.
  cube[7] = 1.0;
  hyper[15] = 1.0;
  // The three-input stages read only the first three values.
  const double in[] = {0.5, 0.75, 0.25, 0.5};
  double out = 0;
  icMakeClutStage({2, 2, 2}, 1, cube)->Eval(in, &out);
  // The smallest of 0.5, 0.75 and 0.25 is 0.25.
  EXPECT_DOUBLE_EQ(out, 0.25);
  icMakeClutStage({2, 2, 2, 2}, 1, hyper)->Eval(in, &out);
  EXPECT_DOUBLE_EQ(out, 0.5 * 0.25);
  icMakeClutStage({2, 2, 2}, 1, cube, icClutInterpolation::kTrilinear)->Eval(in, &out);
  // The trilinear weight of the corner is 0.5 x 0.75 x 0.25 = 0.09375.
  EXPECT_DOUBLE_EQ(out, 0.5 * 0.75 * 0.25);
}

TEST(ClutStage, ClampsInputsAndRefusesSamplesThatDoNotFit) {
  // One input with two grid points, 0.2 at 0 and 0.8 at 1.
  icStagePtr stage = icMakeClutStage({2}, 1, {0.2, 0.8});
  const double in[] = {-1.0, 2.0, std::nan("")};
  double out[3];
  for (int i = 0; i < 3; ++i) stage->Eval(&in[i], &out[i]);
  EXPECT_DOUBLE_EQ(out[0], 0.2);
  EXPECT_DOUBLE_EQ(out[1], 0.8);
  // NaN input clamps like an input below 0.
  EXPECT_DOUBLE_EQ(out[2], 0.2);
  // A 2x2 grid of one output needs four samples, so three are refused.
  EXPECT_FALSE(icMakeClutStage({2, 2}, 1, {0.0, 1.0, 2.0}));
  EXPECT_FALSE(icMakeClutStage({0}, 1, {}));
  // Seventeen inputs are refused even though each axis has one point and the single sample fits.
  EXPECT_FALSE(icMakeClutStage(std::vector<int>(17, 1), 1, {0.0}));
}

// ---- PCS arithmetic -------------------------------------------------------------------------

TEST(PcsStages, DecodeTheTableEncodingsAndConvertLab) {
  // In the legacy 16-bit Lab encoding, L 100 is 65280 of 65535.
  const double legacyWhite[] = {65280.0 / 65535, 0.5, 0.5};
  double lab[3];
  icMakePcsDecodeStage(icPcsLabV2)->Eval(legacyWhite, lab);
  EXPECT_NEAR(lab[0], 100.0, 1e-12);
  // In the version 4 encoding, L is 0.5 x 100 = 50, and a is 128 of 255, which maps to 0 on the
  // -128..127 scale.
  const double v4[] = {0.5, 128.0 / 255, 128.0 / 255};
  icMakePcsDecodeStage(icPcsLabV4)->Eval(v4, lab);
  EXPECT_NEAR(lab[0], 50.0, 1e-12);
  EXPECT_NEAR(lab[1], 0.0, 1e-12);
  double encoded[3];
  // Encoding must undo the decode to 1e-15.
  icMakePcsEncodeStage(icPcsLabV4)->Eval(lab, encoded);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(encoded[c], v4[c], 1e-15);
  const double white[] = {100.0, 0.0, 0.0};
  double xyz[3];
  // Lab white, L 100 with a and b 0, must land on the D50 white point.
  icMakeLabToXyzStage()->Eval(white, xyz);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(xyz[c], icD50[c], 1e-12);
  icMakeXyzToLabStage()->Eval(xyz, lab);
  EXPECT_NEAR(lab[0], 100.0, 1e-12);
}

TEST(MatrixStage, AppliesRowsAndOffsetsAndChecksItsCounts) {
  // Rows are read in order as {1, 2, 3} and {4, 5, 6}, with one offset per output.
  icStagePtr m = icMakeMatrixStage(2, 3, {1, 2, 3, 4, 5, 6}, {0.5, -0.5});
  ASSERT_TRUE(m);
  const double in[] = {1, 0.5, 0.25};
  double out[2];
  m->Eval(in, out);
  // 1 x 1 + 2 x 0.5 + 3 x 0.25 + 0.5.
  EXPECT_DOUBLE_EQ(out[0], 1 + 1 + 0.75 + 0.5);
  EXPECT_DOUBLE_EQ(out[1], 4 + 2.5 + 1.5 - 0.5);
  // A 2 x 3 matrix needs six coefficients, so three are refused; offsets may be left out.
  EXPECT_FALSE(icMakeMatrixStage(2, 3, {1, 2, 3}));
  // Two outputs need two offsets, so one is refused.
  EXPECT_FALSE(icMakeMatrixStage(2, 2, {1, 2, 3, 4}, {1}));
}

}  // namespace
}  // namespace tonix_test
