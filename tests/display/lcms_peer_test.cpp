// A display profile of the example program, read by Little CMS as an independent reader.
#include <lcms2.h>

#include "display/display_test_util.h"
#include "example_display.h"

namespace tonix_test {
namespace {

// Each version is saved, then read by Little CMS through an RGB to XYZ transform. Driving one
// channel fully must give its colorant plus the other channels' black-level output times their
// colorants. Driving all three must give D50.
TEST(DisplayProfileInLittleCms, RGBToXYZMapsThePrimariesToTheColorants) {
  for (int version : {TONIX_EXT_VERSION_4_2, TONIX_EXT_VERSION_2_2}) {
    TempDir dir;
    const std::string path = dir.Path("display.icc");
    int h = TonixExtCreateDisplayProfile(version, "Example monitor", nullptr, TONIX_EXT_BLACK_LEVEL_ON,
                                         TONIX_EXT_BLACK_LEVEL_ON, ExampleDisplayData());
    ASSERT_GT(h, 0);
    ASSERT_EQ(TonixSave(h, path.c_str()), TONIX_OK);
    // What the profile says: colorants, and each curve's output at input 0 (the black level).
    double colorant[3][3], t0[3];
    ASSERT_EQ(TonixGetRedXYZtag(h, &colorant[0][0], &colorant[0][1], &colorant[0][2]), TONIX_OK);
    ASSERT_EQ(TonixGetGreenXYZtag(h, &colorant[1][0], &colorant[1][1], &colorant[1][2]), TONIX_OK);
    ASSERT_EQ(TonixGetBlueXYZtag(h, &colorant[2][0], &colorant[2][1], &colorant[2][2]), TONIX_OK);
    ASSERT_EQ(TonixGetRedTRCtagEntry(h, 0, &t0[0]), TONIX_OK);
    ASSERT_EQ(TonixGetGreenTRCtagEntry(h, 0, &t0[1]), TONIX_OK);
    ASSERT_EQ(TonixGetBlueTRCtagEntry(h, 0, &t0[2]), TONIX_OK);
    // The file is already saved, so the handle can be closed once the tags are read.
    TonixClose(h);
    // A positive black level in the curves gives the added terms below something to check.
    EXPECT_GT(t0[0], 0.0);

    cmsHPROFILE display = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(cmsGetDeviceClass(display), cmsSigDisplayClass);
    // As a matrix-shaper, the profile is evaluated through its curves and colorant matrix.
    EXPECT_TRUE(cmsIsMatrixShaper(display));
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(display, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    ASSERT_NE(transform, nullptr);
    for (int j = 0; j < 3; ++j) {
      double rgb[3] = {0, 0, 0};
      rgb[j] = 1.0;
      cmsCIEXYZ out{};
      cmsDoTransform(transform, rgb, &out, 1);
      // Full drive of one channel; the other two still emit their black level.
      double expected[3];
      for (int i = 0; i < 3; ++i) {
        expected[i] = colorant[j][i];
        for (int o = 0; o < 3; ++o) {
          if (o != j) expected[i] += t0[o] * colorant[o][i];
        }
      }
      EXPECT_NEAR(out.X, expected[0], 2e-3) << version << " " << j;
      EXPECT_NEAR(out.Y, expected[1], 2e-3) << version << " " << j;
      EXPECT_NEAR(out.Z, expected[2], 2e-3) << version << " " << j;
    }
    double white[3] = {1, 1, 1};
    cmsCIEXYZ out{};
    cmsDoTransform(transform, white, &out, 1);
    // Full drive of all three channels reaches the D50 white of the PCS.
    EXPECT_NEAR(out.X, 0.9642, 3e-3);
    EXPECT_NEAR(out.Y, 1.0, 3e-3);
    EXPECT_NEAR(out.Z, 0.8249, 3e-3);
    cmsDeleteTransform(transform);
    cmsCloseProfile(xyz);
    cmsCloseProfile(display);
  }
}

}  // namespace
}  // namespace tonix_test
