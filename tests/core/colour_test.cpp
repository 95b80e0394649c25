/*
 * Checks the colour helpers against reference results: Lab and XYZ conversion against Little CMS,
 * the PCS encodings at their end points, 3x3 matrix inversion and Bradford white-point adaptation.
 * Each test converts one way, converts back and compares both directions within a tolerance.
 */
#include "core/colour.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>

namespace {

// After division by the white, x values such as 0.001 and 0.008 and y values such as 0.005 fall
// below the CIE threshold of about 0.008856, so the grid covers both the cube-root branch and the
// linear branch of Lab.
TEST(Colour, LabAndXyzAgreeWithTheReferenceEngineBothWays) {
  // Little CMS is given icD50 as its white, so both sides normalise by the same reference.
  cmsCIEXYZ d50{icD50[0], icD50[1], icD50[2]};
  for (double x : {0.0, 0.001, 0.008, 0.2, 0.9642, 1.3})
    for (double y : {0.0, 0.005, 0.3, 1.0})
      for (double z : {0.0, 0.01, 0.8249, 1.1}) {
        const double xyz[3] = {x, y, z};
        double lab[3], back[3];
        icXyzToLab(xyz, lab);
        cmsCIEXYZ in{x, y, z};
        cmsCIELab peer;
        cmsXYZ2Lab(&d50, &peer, &in);
        EXPECT_NEAR(lab[0], peer.L, 1e-9);
        EXPECT_NEAR(lab[1], peer.a, 1e-9);
        EXPECT_NEAR(lab[2], peer.b, 1e-9);
        // Going back must recover the input to 1e-12, which is tighter than the 1e-9 agreement
        // with Little CMS.
        icLabToXyz(lab, back);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[c], xyz[c], 1e-12);
      }
  // The white itself must give L exactly 100 with a and b at zero.
  const double white[3] = {icD50[0], icD50[1], icD50[2]};
  double lab[3];
  icXyzToLab(white, lab);
  EXPECT_DOUBLE_EQ(lab[0], 100.0);
  EXPECT_NEAR(lab[1], 0.0, 1e-12);
  EXPECT_NEAR(lab[2], 0.0, 1e-12);
}

TEST(Colour, PcsEncodingsMapTheirEndPointsAndRoundTrip) {
  struct Case {
    icPcsEncoding encoding;
    double value[3];
    double encoded[3];
  };
  // L maps as L/100 and a, b as (v+128)/255 in the v4 Lab encoding, so 127 gives 1.0 and 0 gives
  // 128/255; the v2 encoding puts L 100 at 65280/65535; XYZ is scaled by 32768/65535, so 1 +
  // 32767/32768 is the top code 1.0.
  const Case cases[] = {
      {icPcsLabV4, {100.0, 127.0, -128.0}, {1.0, 1.0, 0.0}},
      {icPcsLabV4, {0.0, 0.0, 0.0}, {0.0, 128.0 / 255.0, 128.0 / 255.0}},
      {icPcsLabV2, {100.0, 0.0, 0.0}, {65280.0 / 65535.0, 32768.0 / 65535.0, 32768.0 / 65535.0}},
      {icPcsXyz, {1.0 + 32767.0 / 32768.0, 1.0, 0.0}, {1.0, 32768.0 / 65535.0, 0.0}},
  };
  for (const Case& c : cases) {
    double encoded[3], back[3];
    icEncodePcs(c.encoding, c.value, encoded);
    icDecodePcs(c.encoding, encoded, back);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(encoded[i], c.encoded[i], 1e-12) << c.encoding << " " << i;
      EXPECT_NEAR(back[i], c.value[i], 1e-12) << c.encoding << " " << i;
    }
  }
}

TEST(Colour, MatrixInverseAndItsRefusals) {
  const icMatrix3 m{{0.4361, 0.3851, 0.1431, 0.2225, 0.7169, 0.0606, 0.0139, 0.0971, 0.7141}};
  icMatrix3 inverse = icMatrix3::Identity();
  ASSERT_TRUE(m.Invert(inverse));
  icMatrix3 product = m * inverse;
  // i % 4 == 0 selects indices 0, 4 and 8, the diagonal of the row-major 3x3, which must be 1
  // while every other element is 0.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(product.m[i], i % 4 == 0 ? 1.0 : 0.0, 1e-12);
  // A pivot is found below a zero diagonal element.
  const icMatrix3 swapped{{0, 1, 0, 1, 0, 0, 0, 0, 2}};
  ASSERT_TRUE(swapped.Invert(inverse));
  EXPECT_DOUBLE_EQ(inverse.m[8], 0.5);
  // A refused inversion must leave the output untouched; the cases are a matrix whose second row
  // is twice its first and the default-built matrix.
  const icMatrix3 kept = inverse;
  for (const icMatrix3& singular : {icMatrix3{{1, 2, 3, 2, 4, 6, 0, 0, 1}}, icMatrix3{}}) {
    EXPECT_FALSE(singular.Invert(inverse));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(inverse.m[i], kept.m[i]);
  }
}

TEST(Colour, BradfordAdaptsD65ToD50AsPublished) {
  // The widely published Bradford matrix from D65 to D50, for whites of five digits.
  const double d65[3] = {0.95047, 1.0, 1.08883};
  const double d50[3] = {0.96422, 1.0, 0.82521};
  const double published[9] = {1.0478112, 0.0228866, -0.0501270, 0.0295424, 0.9904844,
                               -0.0170491, -0.0092345, 0.0150436, 0.7521316};
  icMatrix3 m = icBradfordAdaptation(d65, d50);
  // The tolerance is 1e-7 because the published figures carry seven decimals.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m.m[i], published[i], 1e-7) << i;
  double adapted[3];
  // Adapting the source white must land exactly on the destination white, and identical whites
  // must give the identity matrix.
  icBradfordAdaptation(d65, icD50).Apply(d65, adapted);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(adapted[c], icD50[c], 1e-12);
  icMatrix3 same = icBradfordAdaptation(icD50, icD50);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(same.m[i], i % 4 == 0 ? 1.0 : 0.0, 1e-15);
}

}  // namespace
