// Chains of profiles: what Build refuses and why, long chains, a device profile in the middle,
// named colours, the media white of the absolute intent, and transforms that outlive their
// profiles and serve several threads at once.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/colour.h"
#include "core/convert.h"
#include "core/profile.h"
#include "support/test_support.h"
#include "tags/named_color2.h"
#include "tags/num_array.h"
#include "tags/tag_curve.h"
#include "tags/tag_lut_ab.h"
#include "tags/xyz.h"
#include "transform/peer_support.h"
#include "transform/transform.h"

namespace tonix_test {
namespace {

constexpr uint32_t kV2 = 0x02100000, kV4 = 0x04300000;
const double kD65[3] = {0.95047, 1.0, 1.08883};

// ---- Profiles made here -------------------------------------------------------------------

std::unique_ptr<CPxlProfile> NewProfile(const char (&cls)[5], const char (&space)[5], const char (&pcs)[5],
                                        uint32_t version) {
  auto profile = std::make_unique<CPxlProfile>();
  profile->InitHeader();
  profile->m_Header.deviceClass = Sig(cls);
  profile->m_Header.colorSpace = Sig(space);
  profile->m_Header.pcs = Sig(pcs);
  profile->m_Header.version = version;
  return profile;
}

void Attach(CPxlProfile& profile, const char (&sig)[5], CPxlTag* tag) {
  profile.TellColorSpaces(Sig(sig), *tag);
  ASSERT_TRUE(profile.AttachTag(Sig(sig), tag)) << sig;
}

CPxlTag* XyzTag(const double xyz[3]) {
  auto* tag = new CPxlTagXYZ;
  (*tag)[0] = icXYZNumber{icDtoF(xyz[0]), icDtoF(xyz[1]), icDtoF(xyz[2])};
  return tag;
}

CPxlTagCurve* Linear() {
  auto* curve = new CPxlTagCurve(1);
  curve->SetGamma(1.0f);
  return curve;
}

// An RGB profile of linear curves whose colorants sum to D50, with the media white `wtpt`
// and, when given, the adaptation 'chad' from `adaptedFrom` to D50.
std::unique_ptr<CPxlProfile> MatrixProfile(const char (&cls)[5], uint32_t version, const double wtpt[3],
                                           const double* adaptedFrom = nullptr) {
  static const double kColorants[3][3] = {
      {0.4361, 0.2225, 0.0139}, {0.3851, 0.7169, 0.0971}, {0.1431, 0.0606, 0.7139}};
  auto profile = NewProfile(cls, "RGB ", "XYZ ", version);
  Attach(*profile, "rXYZ", XyzTag(kColorants[0]));
  Attach(*profile, "gXYZ", XyzTag(kColorants[1]));
  Attach(*profile, "bXYZ", XyzTag(kColorants[2]));
  Attach(*profile, "rTRC", Linear());
  Attach(*profile, "gTRC", Linear());
  Attach(*profile, "bTRC", Linear());
  Attach(*profile, "wtpt", XyzTag(wtpt));
  if (adaptedFrom != nullptr) {
    const icMatrix3 chad = icBradfordAdaptation(adaptedFrom, icD50);
    auto* numbers = new CPxlTagS15Fixed16(9);
    for (int i = 0; i < 9; ++i) (*numbers)[i] = icDtoF(chad.m[i]);
    Attach(*profile, "chad", numbers);
  }
  return profile;
}

// A lookup-table tag of three channels that passes values through.
CPxlTag* PassThrough(bool atob) {
  CPxlTagLutAtoB* lut = atob ? new CPxlTagLutAtoB : new CPxlTagLutBtoA;
  lut->Init(3, 3);
  for (auto& slot : *lut->NewCurvesB()) slot.reset(Linear());
  return lut;
}

// A profile of class `cls` from `space` to `pcs` whose only table is `sig`, passing values.
std::unique_ptr<CPxlProfile> TableProfile(const char (&cls)[5], const char (&space)[5], const char (&pcs)[5],
                                          const char (&sig)[5]) {
  auto profile = NewProfile(cls, space, pcs, kV4);
  Attach(*profile, sig, PassThrough(sig[0] == 'A'));
  return profile;
}

// A named-colour profile of RGB colours with Lab PCS coordinates (stored as code / 65535).
// The colours' PCS codes are kCodes[i], their RGB values kDevice[i].
const double kCodes[3][3] = {{32768, 36864, 24576}, {65280, 32768, 32768}, {0, 65535, 1000}};
const double kDevice[3][3] = {{0.25, 0.5, 0.75}, {1.0, 1.0, 1.0}, {0.0, 0.125, 1.0}};

std::unique_ptr<CPxlProfile> NamedProfile(uint32_t version, bool withDevice = true) {
  auto profile = NewProfile("nmcl", "RGB ", "Lab ", version);
  auto* colours = new CPxlTagNamedColor2;
  colours->SetSize(3, withDevice ? 3 : 0);
  for (icUInt32Number i = 0; i < 3; ++i) {
    for (int c = 0; c < 3; ++c) {
      colours->GetPcsCoords(i)[c] = static_cast<float>(kCodes[i][c] / 65535.0);
      if (withDevice) colours->GetDeviceCoords(i)[c] = static_cast<float>(kDevice[i][c]);
    }
  }
  Attach(*profile, "ncl2", colours);
  return profile;
}

std::shared_ptr<const CPxlColourTransform> Build(const std::vector<const CPxlProfile*>& chain, int intent,
                                                 unsigned flags = 0) {
  icBuildFailure failure;
  auto transform = CPxlColourTransform::Build(chain, intent, flags, failure);
  EXPECT_TRUE(transform != nullptr) << icFaultText(failure.finding);
  return transform;
}

// Inputs over [0, 1]^n, `steps` a channel.
std::vector<std::vector<double>> UnitGrid(int channels, int steps) {
  std::vector<std::vector<double>> grid;
  std::vector<int> at(static_cast<size_t>(channels), 0);
  for (;;) {
    std::vector<double> point;
    for (int v : at) point.push_back(v / double(steps - 1));
    grid.push_back(point);
    size_t c = 0;
    while (c < at.size() && ++at[c] == steps) at[c++] = 0;
    if (c == at.size()) break;
  }
  return grid;
}

// ---- Refusals ------------------------------------------------------------------------------

TEST(Chain, RefusesChainsThatCannotServe) {
  const auto display = MatrixProfile("mntr", kV4, icD50);
  const auto link = TableProfile("link", "RGB ", "CMY ", "A2B0");
  const auto cmykToLab = TableProfile("prtr", "CMYK", "Lab ", "A2B0");  // no B2Ax: no output side
  const auto named = NamedProfile(kV2);
  auto wrongColorant = MatrixProfile("mntr", kV4, icD50);
  wrongColorant->DeleteTag(Sig("gXYZ"));
  Attach(*wrongColorant, "gXYZ", Linear());

  struct Refusal {
    const char* what;
    std::vector<const CPxlProfile*> chain;
    int intent;
    unsigned flags;
    icBuildFailure::Kind kind;
    const char* reason;  // a part of the failure's text
  };
  const Refusal refusals[] = {
      {"no profile", {}, 1, 0, icBuildFailure::kValue, "at least one profile"},
      {"intent 4", {display.get()}, 4, 0, icBuildFailure::kValue, "rendering intent 4"},
      {"a negative intent", {display.get()}, -1, 0, icBuildFailure::kValue, "rendering intent -1"},
      {"unknown flags", {display.get()}, 1, 4u, icBuildFailure::kValue, "unknown transform flags"},
      {"a missing profile", {display.get(), nullptr}, 1, 0, icBuildFailure::kValue, "profile 2 is missing"},
      {"a named-colour profile after the first", {display.get(), named.get()}, 1, 0, icBuildFailure::kValue,
       "profile 2 is a named-colour profile after the first"},
      {"a device link after the PCS", {display.get(), link.get()}, 1, 0, icBuildFailure::kValue,
       "profile 2 takes 'RGB ' where the chain gives 'XYZ '"},
      {"a device link whose output the next does not take", {link.get(), display.get()}, 1, 0,
       icBuildFailure::kValue, "profile 2 takes 'RGB ' where the chain gives 'CMY '"},
      {"a link after a link of other spaces", {link.get(), link.get()}, 0, 0, icBuildFailure::kValue,
       "profile 2 takes 'RGB ' where the chain gives 'CMY '"},
      {"a destination without its output tables", {display.get(), cmykToLab.get()}, 1, 0, icBuildFailure::kNoTag,
       "profile 2: the profile has no 'B2D1', 'B2A1', 'B2A0'"},
      {"a source whose colorant is no XYZ", {wrongColorant.get(), display.get()}, 0, 0, icBuildFailure::kTagType,
       "'gXYZ' ('curv'): profile 1: a tag of type 'curv' where an XYZ value belongs"},
  };
  for (const Refusal& r : refusals) {
    icBuildFailure failure;
    auto transform = CPxlColourTransform::Build(r.chain, r.intent, r.flags, failure);
    EXPECT_EQ(transform, nullptr) << r.what;
    EXPECT_EQ(failure.kind, r.kind) << r.what;
    const std::string text = icFaultText(failure.finding);
    EXPECT_NE(text.find(r.reason), std::string::npos) << r.what << ": " << text;
  }
}

// ---- Long chains and device profiles in the middle ------------------------------------------

TEST(Chain, ManyAbstractProfilesChangeNothing) {
  const TwinProfile srgb = LcmsSrgb(), lab = LcmsLab4();
  ASSERT_TRUE(srgb.ours && lab.ours);
  std::vector<const CPxlProfile*> chain(300, lab.ours.get());
  chain.front() = srgb.ours.get();
  chain.back() = srgb.ours.get();
  for (int intent : {0, 1, 3}) {
    auto longChain = Build(chain, intent);
    auto shortChain = Build({srgb.ours.get(), srgb.ours.get()}, intent);
    ASSERT_TRUE(longChain && shortChain);
    for (const std::vector<double>& rgb : UnitGrid(3, 5)) {
      double a[3], b[3];
      longChain->Eval(rgb.data(), a);
      shortChain->Eval(rgb.data(), b);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 1e-7) << "intent " << intent;
    }
  }
}

// A device profile B in the middle of [A, B, C] is the destination of A and the source of C:
// the same as Little CMS's [A, B, B, C], where B appears once in each role (Little CMS itself
// refuses [A, B, C] when C does not take B's device space).
TEST(Chain, DeviceProfileInTheMiddleIsOutputThenInput) {
  TwinProfile cmyk;
  const std::string path = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
  if (!OpenTwin(path, ReadFile(path), cmyk)) GTEST_SKIP() << "no " << path;
  const TwinProfile srgb = LcmsSrgb(), lab = LcmsLab4();
  for (int intent : {0, 1}) {
    for (bool bpc : {false, true}) {
      auto ours = Build({srgb.ours.get(), cmyk.ours.get(), lab.ours.get()}, intent, bpc ? icTransformBpc : 0u);
      cmsHPROFILE list[] = {srgb.theirs.handle, cmyk.theirs.handle, cmyk.theirs.handle, lab.theirs.handle};
      cmsHTRANSFORM theirs = cmsCreateMultiprofileTransform(
          list, 4, TYPE_RGB_DBL, TYPE_Lab_DBL, intent,
          cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE | (bpc ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0));
      ASSERT_TRUE(ours && theirs);
      double worst = 0;
      for (const std::vector<double>& rgb : UnitGrid(3, 6)) {
        double a[3];
        cmsCIELab b{};
        ours->Eval(rgb.data(), a);
        cmsDoTransform(theirs, rgb.data(), &b, 1);
        const cmsCIELab mine{a[0], a[1], a[2]};
        worst = std::max(worst, cmsCIE2000DeltaE(&mine, &b, 1, 1, 1));
      }
      cmsDeleteTransform(theirs);
      EXPECT_LE(worst, 0.01) << "intent " << intent << (bpc ? " with BPC" : "");
    }
  }
}

// ---- Named colours -------------------------------------------------------------------------

// The Lab of a colour's PCS codes: version 2 in the legacy encoding (L 100 at 65280, a and b
// code / 256 - 128), version 4 in its own (L 100 at 65535, a and b code / 257 - 128).
void ExpectedLab(uint32_t version, const double codes[3], double lab[3]) {
  const bool v4 = version >= kV4;
  lab[0] = codes[0] * 100.0 / (v4 ? 65535.0 : 65280.0);
  for (int c = 1; c < 3; ++c) lab[c] = codes[c] / (v4 ? 257.0 : 256.0) - 128.0;
}

TEST(Chain, NamedColoursByIndex) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Index {
    double value;
    int colour;  // -1: outside the list
  };
  // Rounded to the nearest number; outside the list every coordinate is the value of code 0,
  // which is also what Little CMS gives there.
  const Index indexes[] = {{0, 0}, {0.49, 0}, {-0.49, 0}, {0.5, 1}, {1.4, 1}, {2.49, 2},
                           {2.5, -1}, {3, -1}, {-0.6, -1}, {1e12, -1}, {-1e12, -1}, {nan, -1}};
  const TwinProfile lab = LcmsLab4();
  for (uint32_t version : {kV2, kV4}) {
    const auto named = NamedProfile(version);
    const auto pcsOnly = NamedProfile(version, false);
    auto alone = Build({named.get()}, 1);
    auto toPcs = Build({pcsOnly.get()}, 1);
    auto toLab = Build({named.get(), lab.ours.get()}, 1);
    ASSERT_TRUE(alone && toPcs && toLab);
    EXPECT_TRUE(alone->InputIsIndex() && toPcs->InputIsIndex() && toLab->InputIsIndex());
    EXPECT_EQ(alone->InputChannels(), 1);
    EXPECT_EQ(alone->OutputSpace(), Sig("RGB "));
    EXPECT_EQ(toPcs->OutputSpace(), icSigLabData);
    for (const Index& index : indexes) {
      const std::string what = "version " + std::to_string(version >> 24) + " index " + std::to_string(index.value);
      const double zero[3] = {0, 0, 0};
      double expected[3], device[3], pcs[3], chained[3];
      ExpectedLab(version, index.colour < 0 ? zero : kCodes[index.colour], expected);
      alone->Eval(&index.value, device);
      toPcs->Eval(&index.value, pcs);
      toLab->Eval(&index.value, chained);
      // The tag holds the codes in single precision.
      for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(device[c], index.colour < 0 ? 0.0 : kDevice[index.colour][c]) << what;
        EXPECT_NEAR(pcs[c], expected[c], 2e-5) << what;
        EXPECT_NEAR(chained[c], expected[c], 2e-5) << what;
      }
    }
  }
}

// ---- Media white of the absolute intent ----------------------------------------------------

// Device white through a profile alone with the absolute intent gives its media white (the
// colorants sum to D50 and the curves are linear).
TEST(Chain, AbsoluteIntentScalesByTheMediaWhite) {
  struct Case {
    const char* what;
    std::unique_ptr<CPxlProfile> profile;
    const double* white;
  };
  Case cases[] = {
      {"version 2 display: D50 whatever 'wtpt' says", MatrixProfile("mntr", kV2, kD65), icD50},
      {"version 2 input profile: 'wtpt'", MatrixProfile("scnr", kV2, kD65), kD65},
      {"version 4 display without 'chad': 'wtpt'", MatrixProfile("mntr", kV4, kD65), kD65},
      {"version 4 display with 'chad': 'chad' undone", MatrixProfile("mntr", kV4, icD50, kD65), kD65},
      {"version 4 output profile with 'chad'", MatrixProfile("prtr", kV4, icD50, kD65), kD65},
  };
  const double white[3] = {1, 1, 1};
  for (const Case& c : cases) {
    auto absolute = Build({c.profile.get()}, icIntentAbsolute);
    auto relative = Build({c.profile.get()}, icIntentRelative);
    ASSERT_TRUE(absolute && relative) << c.what;
    double xyz[3], rel[3];
    absolute->Eval(white, xyz);
    relative->Eval(white, rel);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(xyz[k], c.white[k], 2e-4) << c.what;
      EXPECT_NEAR(rel[k], icD50[k], 2e-4) << c.what;
    }
  }
}

// ---- Lifetime and threads ------------------------------------------------------------------

// The chains these tests evaluate: a named colour through a CMYK printer in the middle to
// sRGB, and sRGB to the printer, with black-point compensation.
struct Chains {
  std::unique_ptr<CPxlProfile> named = NamedProfile(kV4);
  TwinProfile srgb = LcmsSrgb();
  TwinProfile cmyk;
  bool Open() {
    const std::string path = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
    return OpenTwin(path, ReadFile(path), cmyk) && srgb.ours;
  }
};

TEST(Chain, TransformsOutliveTheirProfiles) {
  Chains chains;
  if (!chains.Open()) GTEST_SKIP() << "no CMYK profile installed";
  auto fromNamed = Build({chains.named.get(), chains.cmyk.ours.get(), chains.srgb.ours.get()}, 0, icTransformBpc);
  auto toCmyk = Build({chains.srgb.ours.get(), chains.cmyk.ours.get()}, 1, icTransformBpc);
  ASSERT_TRUE(fromNamed && toCmyk);
  const double index = 1, rgb[3] = {0.2, 0.4, 0.6};
  double before[2][4], after[2][4];
  fromNamed->Eval(&index, before[0]);
  toCmyk->Eval(rgb, before[1]);
  chains.named.reset();
  chains.srgb.ours.reset();
  chains.cmyk.ours.reset();
  fromNamed->Eval(&index, after[0]);
  toCmyk->Eval(rgb, after[1]);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(after[0][c], before[0][c]);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(after[1][c], before[1][c]);
}

TEST(Threads, OneTransformEvaluatedFromSeveralThreads) {
  Chains chains;
  if (!chains.Open()) GTEST_SKIP() << "no CMYK profile installed";
  auto transform = Build({chains.srgb.ours.get(), chains.cmyk.ours.get(), chains.srgb.ours.get()}, 0, icTransformBpc);
  ASSERT_TRUE(transform);
  const std::vector<std::vector<double>> grid = UnitGrid(3, 12);
  auto evaluate = [&](std::vector<double>& out) {
    out.resize(grid.size() * 3);
    for (size_t i = 0; i < grid.size(); ++i) transform->Eval(grid[i].data(), &out[i * 3]);
  };
  std::vector<double> reference;
  evaluate(reference);
  std::vector<std::vector<double>> results(4);
  std::vector<std::thread> threads;
  for (std::vector<double>& result : results) threads.emplace_back(evaluate, std::ref(result));
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<double>& result : results) EXPECT_EQ(result, reference);
}

}  // namespace
}  // namespace tonix_test
