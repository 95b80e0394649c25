// White point, adaptation matrix and primaries: written from measurements, read back as
// absolute colours.
#include <limits>

#include "display/display_test_util.h"

namespace tonix_test {
namespace {

// This is the D50 white in XYZ with Y = 1, which adapted whites are compared with.
constexpr double kD50[3] = {0.9642, 1.0, 0.8249};

// The ASSERT in this void helper leaves only the helper on failure, so the calling test goes on.
void ExpectXYZ(int h, int (*get)(int, double*, double*, double*), const double expected[3], double tolerance) {
  double v[3];
  ASSERT_EQ(get(h, &v[0], &v[1], &v[2]), TONIX_OK);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], expected[i], tolerance) << i;
}

// Starting at -1 makes a failed call show as a count that no profile can have.
int NumTags(int h) {
  int count = -1;
  EXPECT_EQ(TonixGetNumTag(h, &count), TONIX_OK);
  return count;
}

TEST(ExtSetWhite, WritesAdaptationD50WhiteAndLuminance) {
  Handle h;
  // The measured white is D50 scaled by 100, so the adaptation is the identity, the stored white
  // is D50 with Y = 1, and the luminance goes into 'lumi' as (0, 120, 0).
  ASSERT_EQ(TonixExtSetWhite(h, 120.0, Colour(96.42, 100.0, 82.49)), TONIX_OK);
  double chad[9];
  ASSERT_EQ(TonixGetCHADtag(h, chad), TONIX_OK);
  // In a row-major 3x3 matrix, indexes 0, 4 and 8, where i % 4 == 0, are the diagonal.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(chad[i], i % 4 == 0 ? 1.0 : 0.0, 1e-4) << i;
  ExpectXYZ(h, TonixGetWTPTtag, kD50, 1e-4);
  const double lumi[3] = {0, 120, 0};
  ExpectXYZ(h, TonixGetLUMItag, lumi, 1e-4);
}

TEST(ExtWhite, ReadsBackTheWhiteScaledByTheLuminance) {
  struct Case {
    double luminance;
    double scale;  // of the white / Y that comes back
  } cases[] = {{120.0, 120.0}, {80.0, 80.0}};
  for (const Case& c : cases) {
    Handle h;
    colour white = White();
    ASSERT_EQ(TonixExtSetWhite(h, c.luminance, white), TONIX_OK);
    colour back{};
    // The white written back should leave this caller field as it was.
    back.spare[0] = 7.0;
    double luminance = 0;
    ASSERT_EQ(TonixExtGetWhite(h, &back, &luminance), TONIX_OK);
    EXPECT_NEAR(luminance, c.luminance, 1e-4);
    EXPECT_NEAR(back.X, white.X / white.Y * c.scale, 2e-3 * c.scale);
    EXPECT_NEAR(back.Y, c.scale, 2e-3 * c.scale);
    EXPECT_NEAR(back.Z, white.Z / white.Y * c.scale, 2e-3 * c.scale);
    // Chromaticity is each component over X + Y + Z, which does not depend on the scaling.
    double sum = white.X + white.Y + white.Z;
    EXPECT_NEAR(back.x, white.X / sum, 1e-4);
    EXPECT_NEAR(back.y, white.Y / sum, 1e-4);
    EXPECT_EQ(back.spare[0], 7.0);  // the caller's fields are left alone
  }
}

TEST(ExtWhite, NoLuminanceLeavesTheOldOneOrReportsZero) {
  Handle h;
  // A luminance of 0 writes no usable 'lumi', so the read reports 0 and gives the white with Y =
  // 1.
  ASSERT_EQ(TonixExtSetWhite(h, 0.0, White()), TONIX_OK);
  colour back{};
  double luminance = -1;
  ASSERT_EQ(TonixExtGetWhite(h, &back, &luminance), TONIX_OK);
  EXPECT_EQ(luminance, 0.0);
  EXPECT_NEAR(back.Y, 1.0, 1e-3);  // not scaled
  ASSERT_EQ(TonixSetLUMItag(h, 0, 90, 0), TONIX_OK);
  // A negative luminance leaves the 'lumi' of 90 set just before it in place.
  ASSERT_EQ(TonixExtSetWhite(h, -5.0, White()), TONIX_OK);
  ASSERT_EQ(TonixExtGetWhite(h, &back, &luminance), TONIX_OK);
  EXPECT_NEAR(luminance, 90.0, 1e-4);
}

TEST(ExtSetWhite, RefusesMeasurementsThatGiveNoFiniteMatrix) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double luminance;
    colour white;
  } cases[] = {{120, Colour(95, 0, 108)},
               {120, Colour(nan, 100, 108)},
               {120, Colour(95, inf, 108)},
               {inf, White()},
               {nan, White()},
               {120, Colour(0, 1e-300, 0)}};
  for (const Case& c : cases) {
    Handle h;
    EXPECT_EQ(TonixExtSetWhite(h, c.luminance, c.white), TONIX_ERR_VALUE);
    EXPECT_EQ(NumTags(h), 0);
  }
  EXPECT_EQ(TonixExtSetWhite(kNoProfile, 120, White()), TONIX_ERR_HANDLE);
}

TEST(ExtGetWhite, Failures) {
  Handle h;
  colour white{};
  double luminance = 0;
  // With nothing written there is no white point, so the read reports a missing tag before it
  // looks at anything else.
  EXPECT_EQ(TonixExtGetWhite(h, &white, &luminance), TONIX_ERR_NO_TAG);  // no 'wtpt'
  EXPECT_EQ(TonixExtGetWhite(h, nullptr, &luminance), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixExtGetWhite(h, &white, nullptr), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixExtGetWhite(kNoProfile, &white, &luminance), TONIX_ERR_HANDLE);
  // A singular 'chad' cannot be undone.
  const double zero[9] = {};
  // The white point is present here, so the refusal comes from the all-zero 'chad' that cannot be
  // inverted.
  ASSERT_EQ(TonixSetWTPTtagD50(h), TONIX_OK);
  ASSERT_EQ(TonixSetCHADtag(h, zero), TONIX_OK);
  EXPECT_EQ(TonixExtGetWhite(h, &white, &luminance), TONIX_ERR_VALUE);
}

// The colorant tags expected for primaries that need not add up to the white: each scaled so
// that the three do, divided by the white's Y, adapted to D50 and clamped at 0.
void ExpectedColorants(const colour p[3], const colour& white, double out[3][3]) {
  // The primaries form the columns of m, so inverse * white solves for per-primary scales whose
  // weighted sum equals the white. Each scaled primary is then adapted to D50 with the measured
  // white, and negatives are set to 0.
  double m[9], inverse[9], scale[3];
  for (int j = 0; j < 3; ++j) {
    m[j] = p[j].X;
    m[3 + j] = p[j].Y;
    m[6 + j] = p[j].Z;
  }
  Invert3(m, inverse);
  const double w[3] = {white.X, white.Y, white.Z};
  Apply3(inverse, w, scale);
  for (int j = 0; j < 3; ++j) {
    TonixMeasuredXYZToAdaptedXYZByBradford(&out[j][0], &out[j][1], &out[j][2], p[j].X * scale[j], p[j].Y * scale[j],
                                           p[j].Z * scale[j], 0, 0, 0, white.X, white.Y, white.Z);
    for (double& v : out[j]) v = v < 0 ? 0 : v;
  }
}

// The indexes 0, 1 and 2 stand for red, green and blue, in the same order as the arrays the tests
// loop over.
int (*const kGetColorant[3])(int, double*, double*, double*) = {TonixGetRedXYZtag, TonixGetGreenXYZtag,
                                                                TonixGetBlueXYZtag};

TEST(ExtSetRGB, ScalesThePrimariesToAddUpToTheWhite) {
  // Measured primaries that do not add up to the white; one has a slightly negative Z.
  const colour primaries[3] = {Colour(60.0, 30.0, -0.5), Colour(40.0, 90.0, 15.0), Colour(18.0, 8.0, 100.0)};
  const colour white = White();
  Handle h;
  // With flag 0 the black level argument (1, 1, 1) plays no part.
  ASSERT_EQ(TonixExtSetRGB(h, 0, primaries[0], primaries[1], primaries[2], white, Colour(1, 1, 1)), TONIX_OK);
  double expected[3][3];
  ExpectedColorants(primaries, white, expected);
  double sum[3] = {};
  for (int j = 0; j < 3; ++j) {
    double v[3];
    ASSERT_EQ(kGetColorant[j](h, &v[0], &v[1], &v[2]), TONIX_OK);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(v[i], expected[j][i], 3e-5) << j << " " << i;
      EXPECT_GE(v[i], 0.0);
      sum[i] += v[i];
    }
  }
  EXPECT_EQ(expected[0][2], 0.0);  // clamped
  // Only X and Y are summed against D50. Clamping red's negative Z to 0 raises the Z total, so Z
  // is not checked.
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(sum[i], kD50[i], 2e-3);
}

TEST(ExtSetRGB, BlackLevelRemovesEachChannelsShareOfTheOthers) {
  const colour white = White();
  const double k = 0.01;
  // This black adds a fraction k of the white's Y to each channel and lies along Y only.
  const colour black = Colour(0, k * white.Y, 0);
  Handle off, on;
  ASSERT_EQ(TonixExtSetRGB(off, 0, Red(), Green(), Blue(), white, black), TONIX_OK);
  // The same measurements are written twice, with flag 0 and flag 2, so the colorants with and
  // without the correction can be compared.
  ASSERT_EQ(TonixExtSetRGB(on, 2, Red(), Green(), Blue(), white, black), TONIX_OK);
  double a[3][3], b[3][3];
  for (int j = 0; j < 3; ++j) {
    ASSERT_EQ(kGetColorant[j](off, &a[j][0], &a[j][1], &a[j][2]), TONIX_OK);
    ASSERT_EQ(kGetColorant[j](on, &b[j][0], &b[j][1], &b[j][2]), TONIX_OK);
  }
  for (int i = 0; i < 3; ++i) {
    double sum = 0;
    for (int j = 0; j < 3; ++j) {
      // Each primary plus k times the other two gives back (1 + 2k) times the plain one.
      double crossed = b[j][i] + k * (b[(j + 1) % 3][i] + b[(j + 2) % 3][i]);
      EXPECT_NEAR(crossed, (1 + 2 * k) * a[j][i], 5e-5) << j << " " << i;
      sum += b[j][i];
    }
    // The corrected colorants still add up to D50.
    EXPECT_NEAR(sum, kD50[i], 2e-3);
  }
  EXPECT_GT(std::fabs(b[0][0] - a[0][0]), 1e-3);  // the correction changed something
}

TEST(ExtSetRGB, RefusesSingularOrNonFiniteMeasurements) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const colour white = White();
  struct Case {
    unsigned char flag;
    colour red, green, black, white;
  } cases[] = {
      {0, Red(), Red(), Colour(0, 0, 0), white},                 // two identical primaries
      {0, Red(), Colour(0, 0, 0), Colour(0, 0, 0), white},       // a black primary
      {0, Red(), Green(), Colour(0, 0, 0), Colour(95, 0, 108)},  // white Y = 0
      {0, Colour(nan, 1, 1), Green(), Colour(0, 0, 0), white},   //
      {1, Red(), Green(), Colour(0, nan, 0), white},             // black used
      {1, Red(), Green(), white, white},                         // black as bright as the white
  };
  for (const Case& c : cases) {
    Handle h;
    // Blue is always a valid primary, so each failure comes from the varied fields.
    EXPECT_EQ(TonixExtSetRGB(h, c.flag, c.red, c.green, Blue(), c.white, c.black), TONIX_ERR_VALUE);
    EXPECT_EQ(NumTags(h), 0);
  }
  // With the flag off the black is not looked at.
  Handle h;
  // A black made entirely of NaN passes because flag 0 never reads it.
  EXPECT_EQ(TonixExtSetRGB(h, 0, Red(), Green(), Blue(), white, Colour(nan, nan, nan)), TONIX_OK);
  EXPECT_EQ(TonixExtSetRGB(kNoProfile, 0, Red(), Green(), Blue(), white, white), TONIX_ERR_HANDLE);
}

TEST(ExtGetRGB, ReadsBackAbsolutePrimariesWithTheBlackLeakagePutBack) {
  Handle h;
  ASSERT_EQ(TonixExtSetWhite(h, 120.0, White()), TONIX_OK);
  ASSERT_EQ(TonixExtSetRGB(h, 0, Red(), Green(), Blue(), White(), Colour(0, 0, 0)), TONIX_OK);
  colour p[3];
  // With zero leakage the measured primaries come back in absolute units within 0.02, after the
  // luminance of 120 is applied again.
  ASSERT_EQ(TonixExtGetRGB(h, 0, 0, 0, &p[0], &p[1], &p[2]), TONIX_OK);
  const colour measured[3] = {Red(), Green(), Blue()};
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(p[j].X, measured[j].X, 0.02) << j;
    EXPECT_NEAR(p[j].Y, measured[j].Y, 0.02) << j;
    EXPECT_NEAR(p[j].Z, measured[j].Z, 0.02) << j;
    double sum = p[j].X + p[j].Y + p[j].Z;
    EXPECT_DOUBLE_EQ(p[j].x, p[j].X / sum);
    EXPECT_DOUBLE_EQ(p[j].y, p[j].Y / sum);
  }
  colour q[3];
  for (colour& c : q) c.spare[3] = 9.0;
  // These are the leakage fractions of red, green and blue, one for each primary.
  const double t[3] = {0.01, 0.02, 0.03};
  ASSERT_EQ(TonixExtGetRGB(h, t[0], t[1], t[2], &q[0], &q[1], &q[2]), TONIX_OK);
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(q[j].spare[3], 0.0);  // the whole colour is written
    const double* pj = &p[j].X;
    const double* qj = &q[j].X;
    for (int i = 0; i < 3; ++i) {
      double others = 0;
      for (int o = 0; o < 3; ++o) {
        // Each returned primary gains the other two scaled by their own fractions. Red's X becomes
        // p[0].X + 0.02 * p[1].X + 0.03 * p[2].X.
        if (o != j) others += t[o] * (&p[o].X)[i];
      }
      EXPECT_NEAR(qj[i], pj[i] + others, 1e-9) << j << " " << i;
    }
  }
}

TEST(ExtGetRGB, AdaptationFallsBackToTheWhitePointOrIdentity) {
  Handle h;
  ASSERT_EQ(TonixSetRedXYZtag(h, 0.4, 0.2, 0.02), TONIX_OK);
  ASSERT_EQ(TonixSetGreenXYZtag(h, 0.35, 0.7, 0.1), TONIX_OK);
  ASSERT_EQ(TonixSetBlueXYZtag(h, 0.15, 0.06, 0.7), TONIX_OK);
  colour r, g, b;
  // With no adaptation tag, white point or luminance, the stored colorants come back as they are.
  ASSERT_EQ(TonixExtGetRGB(h, 0, 0, 0, &r, &g, &b), TONIX_OK);  // no 'chad', no 'wtpt', no 'lumi'
  EXPECT_NEAR(r.X, 0.4, 1e-4);
  EXPECT_NEAR(g.Y, 0.7, 1e-4);
  EXPECT_NEAR(b.Z, 0.7, 1e-4);
  // A D65 'wtpt' alone: the Bradford matrix from it is undone.
  const double d65[3] = {0.9505, 1.0, 1.089};
  ASSERT_EQ(TonixSetWTPTtag(h, d65[0], d65[1], d65[2]), TONIX_OK);
  ASSERT_EQ(TonixExtGetRGB(h, 0, 0, 0, &r, &g, &b), TONIX_OK);
  double stored[3];
  ASSERT_EQ(TonixGetRedXYZtag(h, &stored[0], &stored[1], &stored[2]), TONIX_OK);
  double cat[9], undo[9], expected[3];
  // The expected value inverts the Bradford matrix built from the D65 white and applies it to the
  // stored red.
  ASSERT_EQ(TonixGetChromaticAdaptationTransformsByBradford(cat, d65[0], d65[1], d65[2]), TONIX_OK);
  Invert3(cat, undo);
  Apply3(undo, stored, expected);
  EXPECT_NEAR(r.X, expected[0], 2e-4);
  EXPECT_NEAR(r.Y, expected[1], 2e-4);
  EXPECT_NEAR(r.Z, expected[2], 2e-4);
}

TEST(ExtGetRGB, Failures) {
  Handle h;
  colour r, g, b;
  r.X = 5.0;
  ASSERT_EQ(TonixSetRedXYZtag(h, 0.4, 0.2, 0.02), TONIX_OK);
  ASSERT_EQ(TonixSetGreenXYZtag(h, 0.35, 0.7, 0.1), TONIX_OK);
  // The blue colorant is missing, so the call fails and red keeps the 5.0 placed in it.
  EXPECT_EQ(TonixExtGetRGB(h, 0, 0, 0, &r, &g, &b), TONIX_ERR_NO_TAG);
  EXPECT_EQ(r.X, 5.0);
  ASSERT_EQ(TonixSetBlueXYZtag(h, 0.15, 0.06, 0.7), TONIX_OK);
  EXPECT_EQ(TonixExtGetRGB(h, 0, 0, 0, &r, nullptr, &b), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixExtGetRGB(kNoProfile, 0, 0, 0, &r, &g, &b), TONIX_ERR_HANDLE);
  // The second row is twice the first, so this matrix cannot be inverted.
  const double singular[9] = {1, 2, 3, 2, 4, 6, 0, 0, 1};
  ASSERT_EQ(TonixSetCHADtag(h, singular), TONIX_OK);
  EXPECT_EQ(TonixExtGetRGB(h, 0, 0, 0, &r, &g, &b), TONIX_ERR_VALUE);
  // A refused adaptation leaves the caller's colours unwritten.
  EXPECT_EQ(r.X, 5.0);
}

}  // namespace
}  // namespace tonix_test
