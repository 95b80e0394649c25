// The built-in profiles: each saves, reopens and validates clean, and Little CMS, reading the
// saved image, converts colours through it as it does through its own profile of that space.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "api/api_test_util.h"

namespace tonix_test {
namespace {

using Image = std::vector<unsigned char>;

// The saved image of a new built-in profile.
Image BuiltinImage(const char* name) {
  Handle h = Handle::Adopt();
  EXPECT_EQ(TonixCreateBuiltinProfile(h.Out(), name), TONIX_OK) << name;
  return SerialisedImage(h);
}

// A Little CMS profile closed at the end of the scope.
struct LcmsProfile {
  explicit LcmsProfile(cmsHPROFILE p) : profile(p) {}
  explicit LcmsProfile(const Image& image)
      : profile(cmsOpenProfileFromMem(image.data(), static_cast<cmsUInt32Number>(image.size()))) {}
  ~LcmsProfile() {
    if (profile != nullptr) cmsCloseProfile(profile);
  }
  LcmsProfile(const LcmsProfile&) = delete;
  LcmsProfile& operator=(const LcmsProfile&) = delete;
  cmsHPROFILE profile;
};

struct Spread {
  double median = 0.0;
  double max = 0.0;
};
Spread SpreadOf(std::vector<double> values) {
  Spread spread;
  if (values.empty()) return spread;
  std::sort(values.begin(), values.end());
  spread.median = values[values.size() / 2];
  spread.max = values.back();
  return spread;
}

// ΔE2000 between the Lab results of two Little CMS transforms of `inputs` (triples in the
// input format `inFormat`), each in double precision without optimisation; the results are
// Lab, or XYZ converted to Lab.
Spread CompareTransforms(cmsHPROFILE oursIn, cmsHPROFILE oursOut, cmsHPROFILE theirsIn, cmsHPROFILE theirsOut,
                         cmsUInt32Number inFormat, cmsUInt32Number outFormat, const std::vector<double>& inputs) {
  const cmsUInt32Number flags = cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE;
  cmsHTRANSFORM ours = cmsCreateTransform(oursIn, inFormat, oursOut, outFormat, INTENT_RELATIVE_COLORIMETRIC, flags);
  cmsHTRANSFORM theirs =
      cmsCreateTransform(theirsIn, inFormat, theirsOut, outFormat, INTENT_RELATIVE_COLORIMETRIC, flags);
  EXPECT_NE(ours, nullptr);
  EXPECT_NE(theirs, nullptr);
  if (ours == nullptr || theirs == nullptr) return Spread{1e9, 1e9};
  const size_t count = inputs.size() / 3;
  std::vector<double> a(inputs.size()), b(inputs.size());
  cmsDoTransform(ours, inputs.data(), a.data(), static_cast<cmsUInt32Number>(count));
  cmsDoTransform(theirs, inputs.data(), b.data(), static_cast<cmsUInt32Number>(count));
  cmsDeleteTransform(ours);
  cmsDeleteTransform(theirs);
  std::vector<double> deltas;
  for (size_t i = 0; i < count; ++i) {
    cmsCIELab labA, labB;
    if (outFormat == TYPE_XYZ_DBL) {
      cmsXYZ2Lab(cmsD50_XYZ(), &labA, reinterpret_cast<const cmsCIEXYZ*>(&a[3 * i]));
      cmsXYZ2Lab(cmsD50_XYZ(), &labB, reinterpret_cast<const cmsCIEXYZ*>(&b[3 * i]));
    } else {
      labA = {a[3 * i], a[3 * i + 1], a[3 * i + 2]};
      labB = {b[3 * i], b[3 * i + 1], b[3 * i + 2]};
    }
    deltas.push_back(cmsCIE2000DeltaE(&labA, &labB, 1.0, 1.0, 1.0));
  }
  return SpreadOf(deltas);
}

// Every triple of one value from each list.
std::vector<double> Grid(const std::vector<double>& l0, const std::vector<double>& l1, const std::vector<double>& l2) {
  std::vector<double> grid;
  for (double x : l0) {
    for (double y : l1) {
      for (double z : l2) grid.insert(grid.end(), {x, y, z});
    }
  }
  return grid;
}
std::vector<double> Steps(double from, double to, int count) {
  std::vector<double> steps;
  for (int i = 0; i < count; ++i) steps.push_back(from + (to - from) * i / (count - 1));
  return steps;
}

struct Expected {
  const char* name;
  cmsUInt32Number version;  // the encoded version's major and minor byte
  cmsProfileClassSignature profileClass;
  cmsColorSpaceSignature space;
  cmsColorSpaceSignature pcs;
};
const Expected kBuiltins[] = {
    {"srgb", 0x0430, cmsSigDisplayClass, cmsSigRgbData, cmsSigXYZData},
    {"display-p3", 0x0430, cmsSigDisplayClass, cmsSigRgbData, cmsSigXYZData},
    {"rec2020", 0x0430, cmsSigDisplayClass, cmsSigRgbData, cmsSigXYZData},
    {"srgb-linear", 0x0430, cmsSigDisplayClass, cmsSigRgbData, cmsSigXYZData},
    {"lab", 0x0430, cmsSigAbstractClass, cmsSigLabData, cmsSigLabData},
    {"lab-v2", 0x0210, cmsSigAbstractClass, cmsSigLabData, cmsSigLabData},
    {"xyz", 0x0430, cmsSigAbstractClass, cmsSigXYZData, cmsSigXYZData},
};

// Each built-in, saved and reopened, validates clean and is what its name says; both readers
// agree on its header.
TEST(BuiltinProfiles, SaveReopenAndValidateClean) {
  for (const Expected& expected : kBuiltins) {
    SCOPED_TRACE(expected.name);
    Image image = BuiltinImage(expected.name);
    ASSERT_FALSE(image.empty());
    Handle reopened(image);
    ASSERT_EQ(reopened.rc(), TONIX_OK);
    int bytes = 0, worst = -1;
    ASSERT_EQ(TonixGetValidateSize(reopened, &bytes), TONIX_OK);
    std::string report(static_cast<size_t>(bytes), '\0');
    ASSERT_EQ(TonixValidate(reopened, &report[0], bytes, &worst), TONIX_OK);
    EXPECT_EQ(worst, TONIX_SEVERITY_NONE) << report;
    EXPECT_EQ(SerialisedImage(reopened), image);
    EXPECT_EQ(BuiltinImage(expected.name), image) << "the same image every time";

    LcmsProfile peer(image);
    ASSERT_NE(peer.profile, nullptr);
    EXPECT_EQ(cmsGetEncodedICCversion(peer.profile) >> 16, expected.version);
    EXPECT_EQ(cmsGetDeviceClass(peer.profile), expected.profileClass);
    EXPECT_EQ(cmsGetColorSpace(peer.profile), expected.space);
    EXPECT_EQ(cmsGetPCS(peer.profile), expected.pcs);
    EXPECT_TRUE(cmsIsTag(peer.profile, cmsSigProfileDescriptionTag));
    EXPECT_TRUE(cmsIsTag(peer.profile, cmsSigCopyrightTag));
  }
}

TEST(BuiltinProfiles, OtherNamesAndNullPointersAreRefused) {
  int h = 77;
  for (const char* name : {"", "sRGB", "srgb ", "lab-v4", "adobe-rgb"}) {
    EXPECT_EQ(TonixCreateBuiltinProfile(&h, name), TONIX_ERR_VALUE) << name;
  }
  EXPECT_EQ(TonixCreateBuiltinProfile(&h, nullptr), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixCreateBuiltinProfile(nullptr, "srgb"), TONIX_ERR_FAILED);
  EXPECT_EQ(h, 77);
}

// The colorants, white and adaptation of the built-in sRGB are Little CMS's own to the
// rounding of the stored numbers.
TEST(BuiltinProfiles, SrgbTagsMatchLittleCmsSrgb) {
  LcmsProfile ours(BuiltinImage("srgb"));
  LcmsProfile theirs(cmsCreate_sRGBProfile());
  ASSERT_NE(ours.profile, nullptr);
  constexpr double kStep = 1.0 / 65536.0;
  for (cmsTagSignature sig :
       {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag, cmsSigMediaWhitePointTag}) {
    const auto* a = static_cast<const cmsCIEXYZ*>(cmsReadTag(ours.profile, sig));
    const auto* b = static_cast<const cmsCIEXYZ*>(cmsReadTag(theirs.profile, sig));
    ASSERT_TRUE(a != nullptr && b != nullptr) << std::hex << sig;
    EXPECT_NEAR(a->X, b->X, 1.5 * kStep) << std::hex << sig;
    EXPECT_NEAR(a->Y, b->Y, 1.5 * kStep) << std::hex << sig;
    EXPECT_NEAR(a->Z, b->Z, 1.5 * kStep) << std::hex << sig;
  }
  const auto* a = static_cast<const double*>(cmsReadTag(ours.profile, cmsSigChromaticAdaptationTag));
  const auto* b = static_cast<const double*>(cmsReadTag(theirs.profile, cmsSigChromaticAdaptationTag));
  ASSERT_TRUE(a != nullptr && b != nullptr);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], b[i], 1.5 * kStep) << i;
}

// Little CMS converts RGB to Lab through each built-in display profile as through the profile
// it makes itself from the same primaries, D65 white and tone curve (its own sRGB for "srgb").
TEST(BuiltinProfiles, DisplaysConvertAsLittleCmsProfilesOfTheirPrimaries) {
  struct Case {
    const char* name;
    cmsCIExyYTRIPLE primaries;
    cmsFloat64Number curve[5];  // g, a, b, c, d of the piecewise curve
  };
  const double alpha = 1.09929682680944, beta = 0.018053968510807;
  const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  const Case cases[] = {
      {"display-p3", {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}, {}},
      {"rec2020",
       {{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}},
       {1 / 0.45, 1 / alpha, (alpha - 1) / alpha, 1 / 4.5, 4.5 * beta}},
      {"srgb-linear", {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}}, {1, 1, 0, 1, 0}},
  };
  const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
  LcmsProfile lab(cmsCreateLab4Profile(nullptr));
  const std::vector<double> rgb = Grid(Steps(0, 1, 9), Steps(0, 1, 9), Steps(0, 1, 9));

  LcmsProfile ours(BuiltinImage("srgb")), theirs(cmsCreate_sRGBProfile());
  Spread spread =
      CompareTransforms(ours.profile, lab.profile, theirs.profile, lab.profile, TYPE_RGB_DBL, TYPE_Lab_DBL, rgb);
  EXPECT_LE(spread.median, 0.01) << "srgb";
  EXPECT_LE(spread.max, 0.1) << "srgb";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cmsFloat64Number* params = c.curve[0] != 0 ? c.curve : srgb;
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, params);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    LcmsProfile peer(cmsCreateRGBProfile(&d65, &c.primaries, curves));
    cmsFreeToneCurve(curve);
    LcmsProfile built(BuiltinImage(c.name));
    spread = CompareTransforms(built.profile, lab.profile, peer.profile, lab.profile, TYPE_RGB_DBL, TYPE_Lab_DBL, rgb);
    EXPECT_LE(spread.median, 0.01);
    EXPECT_LE(spread.max, 0.1);
  }
}

// The built-in Lab and XYZ profiles are identities: Little CMS maps colours from each to its
// own profile of that space (and back) unchanged.
TEST(BuiltinProfiles, IdentitiesMatchLittleCmsProfilesOfTheirSpace) {
  struct Case {
    const char* name;
    std::function<cmsHPROFILE()> peer;
    cmsUInt32Number format;
    std::vector<double> inputs;
  };
  const std::vector<double> lab = Grid(Steps(0, 100, 11), Steps(-120, 120, 13), Steps(-120, 120, 13));
  const std::vector<double> xyz = Grid(Steps(0, 0.96, 7), Steps(0, 1, 7), Steps(0, 0.82, 7));
  const Case cases[] = {
      {"lab", [] { return cmsCreateLab4Profile(nullptr); }, TYPE_Lab_DBL, lab},
      {"lab-v2", [] { return cmsCreateLab2Profile(nullptr); }, TYPE_Lab_DBL, lab},
      {"xyz", [] { return cmsCreateXYZProfile(); }, TYPE_XYZ_DBL, xyz},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LcmsProfile ours(BuiltinImage(c.name)), theirs(c.peer());
    ASSERT_NE(ours.profile, nullptr);
    for (bool forward : {true, false}) {
      cmsHPROFILE from = forward ? ours.profile : theirs.profile, to = forward ? theirs.profile : ours.profile;
      const Spread spread = CompareTransforms(from, to, theirs.profile, theirs.profile, c.format, c.format, c.inputs);
      EXPECT_LE(spread.median, 0.01) << (forward ? "ours to theirs" : "theirs to ours");
      EXPECT_LE(spread.max, 0.1) << (forward ? "ours to theirs" : "theirs to ours");
    }
  }
}

// The engine's own conversion from the built-in sRGB to the built-in Lab agrees with Little
// CMS's from its own sRGB to its own Lab, both in double precision. The absolute intent is left
// out: this engine takes a display's media white from 'wtpt' with 'chad' undone (D65 here),
// Little CMS keeps D50, a difference of choice the chain's own comparison names.
TEST(BuiltinProfiles, SrgbToLabAgreesWithLittleCmsOwnProfiles) {
  Handle srgb = Handle::Adopt(), lab = Handle::Adopt();
  ASSERT_EQ(TonixCreateBuiltinProfile(srgb.Out(), "srgb"), TONIX_OK);
  ASSERT_EQ(TonixCreateBuiltinProfile(lab.Out(), "lab"), TONIX_OK);
  LcmsProfile peerSrgb(cmsCreate_sRGBProfile()), peerLab(cmsCreateLab4Profile(nullptr));
  const std::vector<double> rgb = Grid(Steps(0, 1, 9), Steps(0, 1, 9), Steps(0, 1, 9));
  const size_t count = rgb.size() / 3;
  const int chain[] = {srgb, lab};
  for (int intent : {TONIX_INTENT_PERCEPTUAL, TONIX_INTENT_RELATIVE, TONIX_INTENT_SATURATION}) {
    SCOPED_TRACE(intent);
    int transform = 0;
    ASSERT_EQ(
        TonixTransformCreate(&transform, chain, 2, intent, 0,
                             TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, 0, TONIX_SAMPLE_DOUBLE, 0), TONIX_PIXEL_LAB_DOUBLE),
        TONIX_OK);
    std::vector<double> ours(rgb.size()), theirs(rgb.size());
    EXPECT_EQ(TonixTransformApply(transform, rgb.data(), ours.data(), count), TONIX_OK);
    EXPECT_EQ(TonixTransformClose(transform), TONIX_OK);
    cmsHTRANSFORM peer = cmsCreateTransform(peerSrgb.profile, TYPE_RGB_DBL, peerLab.profile, TYPE_Lab_DBL,
                                            static_cast<cmsUInt32Number>(intent), cmsFLAGS_NOOPTIMIZE);
    ASSERT_NE(peer, nullptr);
    cmsDoTransform(peer, rgb.data(), theirs.data(), static_cast<cmsUInt32Number>(count));
    cmsDeleteTransform(peer);
    std::vector<double> deltas;
    for (size_t i = 0; i < count; ++i) {
      const cmsCIELab a = {ours[3 * i], ours[3 * i + 1], ours[3 * i + 2]};
      const cmsCIELab b = {theirs[3 * i], theirs[3 * i + 1], theirs[3 * i + 2]};
      deltas.push_back(cmsCIE2000DeltaE(&a, &b, 1.0, 1.0, 1.0));
    }
    const Spread spread = SpreadOf(deltas);
    EXPECT_LE(spread.median, 0.01);
    EXPECT_LE(spread.max, 0.1);
  }
}

}  // namespace
}  // namespace tonix_test
