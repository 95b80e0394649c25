// Black points against Little CMS's detection (cmsDetectBlackPoint and
// cmsDetectDestinationBlackPoint) over every corpus profile and intent, and over small
// profiles that take each path of the detection.
#include "transform/black_point.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/colour.h"
#include "support/lcms_image.h"
#include "transform/peer_support.h"
#include "transform/transform.h"

namespace tonix_test {
namespace {

// Black points agree when their Lab values do to this much.
constexpr double kTolerance = 0.01;

// Where the tables themselves are evaluated differently, the black found from them differs
// by up to this much: ghostscript/ps_cmyk.icc with the relative intent, whose XYZ-input
// tables Little CMS evaluates through 16-bit values, a step of 0.028 L near black (the
// comparison of transforms names that class).
constexpr double kTablesTolerance = 0.05;
bool TablesDiffer(const std::string& what) { return what.find("ps_cmyk.icc intent 1") != std::string::npos; }

void ExpectSameBlack(const double ours[3], const cmsCIEXYZ& theirs, const std::string& what) {
  const double tolerance = TablesDiffer(what) ? kTablesTolerance : kTolerance;
  double lab[3], peer[3];
  const double xyz[3] = {theirs.X, theirs.Y, theirs.Z};
  icXyzToLab(ours, lab);
  icXyzToLab(xyz, peer);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(lab[c], peer[c], tolerance) << what << " Lab channel " << c;
}

// Both detections of `twin` for every intent.
void CompareDetections(const TwinProfile& twin) {
  for (int intent = 0; intent < 4; ++intent) {
    const std::string what = twin.name + " intent " + std::to_string(intent);
    double ours[3];
    cmsCIEXYZ theirs{};
    bool found = icSourceBlackPoint(*twin.ours, intent, ours);
    bool peerFound = cmsDetectBlackPoint(&theirs, twin.theirs.handle, intent, 0);
    EXPECT_EQ(found, peerFound) << what << " as a source";
    ExpectSameBlack(ours, theirs, what + " as a source");

    found = icDestinationBlackPoint(*twin.ours, intent, ours);
    peerFound = cmsDetectDestinationBlackPoint(&theirs, twin.theirs.handle, intent, 0);
    EXPECT_EQ(found, peerFound) << what << " as a destination";
    ExpectSameBlack(ours, theirs, what + " as a destination");
  }
}

TEST(BlackPoint, AgreesWithLittleCmsOnEveryCorpusProfile) {
  std::vector<TwinProfile> corpus = TwinCorpus();
  if (corpus.empty()) GTEST_SKIP() << "no profiles installed";
  for (const TwinProfile& twin : corpus) CompareDetections(twin);
}

// ---- Small profiles for the paths the corpus may not take --------------------------------

struct Made {
  const char* what;
  cmsHPROFILE (*make)();
};

cmsStage* Curves(int channels, double gamma) {
  std::vector<cmsToneCurve*> curves(channels, cmsBuildGamma(nullptr, gamma));
  cmsStage* stage = cmsStageAllocToneCurves(nullptr, channels, curves.data());
  cmsFreeToneCurve(curves[0]);
  return stage;
}

// A printer that reaches L 12 at full ink and darkens slowly near it, so that the
// round trip bends at the dark end; its perceptual tables print Lab 0 lighter than full
// ink.
int PrinterToLab(const cmsFloat32Number in[], cmsFloat32Number out[], void*) {
  double ink = 1.0 - (1.0 - in[0]) * (1.0 - in[1]) * (1.0 - in[2]) * (1.0 - 0.9 * in[3]);
  double L = 100.0 - 88.0 * std::pow(ink, 0.7);
  out[0] = static_cast<cmsFloat32Number>(L / 100.0);
  out[1] = static_cast<cmsFloat32Number>((128.0 + 20.0 * (in[1] - in[0])) / 255.0);
  out[2] = static_cast<cmsFloat32Number>((128.0 + 20.0 * (in[2] - in[1])) / 255.0);
  return 1;
}

// Lab to ink, gray-component style: darkness to black ink first; `limit` caps the inks.
int LabToPrinter(const cmsFloat32Number in[], cmsFloat32Number out[], void* cargo) {
  const double limit = *static_cast<const double*>(cargo);
  double L = in[0] * 100.0;
  double ink = std::pow(std::max(0.0, std::min(1.0, (100.0 - L) / 88.0)), 1.0 / 0.7);
  for (int c = 0; c < 3; ++c) out[c] = static_cast<cmsFloat32Number>(std::min(limit, 0.6 * ink));
  out[3] = static_cast<cmsFloat32Number>(std::min(limit, ink));
  return 1;
}

cmsStage* Clut(int inputs, int outputs, cmsSAMPLERFLOAT sampler, void* cargo) {
  cmsStage* stage = cmsStageAllocCLutFloat(nullptr, inputs == 4 ? 9 : 17, inputs, outputs, nullptr);
  cmsStageSampleCLutFloat(stage, sampler, cargo, 0);
  return stage;
}

cmsPipeline* Pipeline(int inputs, int outputs, cmsSAMPLERFLOAT sampler, void* cargo) {
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, inputs, outputs);
  cmsPipelineInsertStage(lut, cmsAT_END, Curves(inputs, 1.0));
  cmsPipelineInsertStage(lut, cmsAT_END, Clut(inputs, outputs, sampler, cargo));
  cmsPipelineInsertStage(lut, cmsAT_END, Curves(outputs, 1.0));
  return lut;
}

// A version 2 CMYK printer with lut16 tables; the perceptual tables hold the inks to
// `perceptualLimit`.
cmsHPROFILE Printer(double perceptualLimit) {
  cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(p, 2.4);
  cmsSetDeviceClass(p, cmsSigOutputClass);
  cmsSetColorSpace(p, cmsSigCmykData);
  cmsSetPCS(p, cmsSigLabData);
  cmsWriteTag(p, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  double full = 1.0;
  for (cmsTagSignature sig : {cmsSigAToB0Tag, cmsSigAToB1Tag}) {
    cmsPipeline* lut = Pipeline(4, 3, PrinterToLab, nullptr);
    cmsWriteTag(p, sig, lut);
    cmsPipelineFree(lut);
  }
  cmsPipeline* perceptual = Pipeline(3, 4, LabToPrinter, &perceptualLimit);
  cmsWriteTag(p, cmsSigBToA0Tag, perceptual);
  cmsPipelineFree(perceptual);
  cmsPipeline* colorimetric = Pipeline(3, 4, LabToPrinter, &full);
  cmsWriteTag(p, cmsSigBToA1Tag, colorimetric);
  cmsPipelineFree(colorimetric);
  return p;
}

// A gray display whose black is far too light to be one: its lightness is limited.
cmsHPROFILE PaleGray() {
  const cmsFloat64Number params[] = {1.0, 0.6, 0.4};  // (0.6 x + 0.4)^1
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 2, params);
  cmsHPROFILE p = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  cmsFreeToneCurve(curve);
  cmsSetProfileVersion(p, 2.1);
  return p;
}

const Made kMade[] = {
    {"v2 printer whose perceptual tables limit the inks", [] { return Printer(0.8); }},
    {"v2 printer with full perceptual inks", [] { return Printer(1.0); }},
    {"v2 gray display with a black lighter than L 50", PaleGray},
};

TEST(BlackPoint, AgreesWithLittleCmsOnEachPathOfTheDetection) {
  for (const Made& made : kMade) {
    cmsHPROFILE handle = made.make();
    TwinProfile twin;
    ASSERT_TRUE(OpenTwin(made.what, LittleCmsImage(handle), twin)) << made.what;
    cmsCloseProfile(handle);
    CompareDetections(twin);
  }
}

TEST(BlackPoint, PaleBlackIsLimitedAndAbsoluteIntentHasNone) {
  cmsHPROFILE handle = PaleGray();
  TwinProfile pale;
  ASSERT_TRUE(OpenTwin("pale", LittleCmsImage(handle), pale));
  cmsCloseProfile(handle);
  double black[3], lab[3];
  ASSERT_TRUE(icSourceBlackPoint(*pale.ours, icIntentRelative, black));
  icXyzToLab(black, lab);
  EXPECT_NEAR(lab[0], 50.0, 1e-9);
  EXPECT_NEAR(lab[1], 0.0, 1e-9);
  EXPECT_FALSE(icSourceBlackPoint(*pale.ours, icIntentAbsolute, black));
  EXPECT_EQ(black[1], 0.0);
}

}  // namespace
}  // namespace tonix_test
