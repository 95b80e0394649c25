// One profile's step: which tag serves each direction and intent, what each model computes,
// the refusals; and every installed profile's steps against Little CMS's transforms between
// the profile and its Lab D50 profile.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/corpus.h"
#include "core/colour.h"
#include "core/convert.h"
#include "core/io.h"
#include "core/profile.h"
#include "mpe/curve_set.h"
#include "mpe/tag_mpe.h"
#include "support/test_support.h"
#include "tags/tag_curve.h"
#include "tags/tag_lut_ab.h"
#include "tags/tag_lut_table.h"
#include "tags/xyz.h"
#include "transform/profile_pipeline.h"

namespace tonix_test {
namespace {

// ---- Profiles made here -------------------------------------------------------------------

CPxlTagCurve* Gamma(double gamma) {
  auto* curve = new CPxlTagCurve(1);
  curve->SetGamma(static_cast<float>(gamma));
  return curve;
}

// A lookup table of three channels that passes values through (gamma 1 B curves).
CPxlTag* PassThrough(bool atob) {
  // CPxlTagLutBtoA is held through a CPxlTagLutAtoB pointer, so both directions get the same
  // set-up: three inputs and three outputs, and gamma 1 B curves only, with no matrix, M curves or
  // CLUT.
  CPxlTagLutAtoB* lut = atob ? new CPxlTagLutAtoB : new CPxlTagLutBtoA;
  lut->Init(3, 3);
  for (auto& slot : *lut->NewCurvesB()) slot.reset(Gamma(1.0));
  return lut;
}

// lut16Type of three channels passing values through: identity tables and a 2-point CLUT.
CPxlTag* PassThrough16() {
  auto* lut = new CPxlTagLut16;
  lut->Init(3, 3);
  // Every A and B curve is a two-entry table whose entry 1 is set to 1; entry 0 keeps whatever the
  // constructor gave it.
  for (CPxlCurveSet* set : {lut->NewCurvesB(), lut->NewCurvesA()}) {
    for (auto& slot : *set) {
      auto* table = new CPxlTagCurve(2);
      table->GetData()[1] = 1.0f;
      slot.reset(table);
    }
  }
  // Two grid points per input give 2^3 = 8 corners of three outputs each, hence p < 8 and the
  // index p * 3 + c.
  CPxlCLUT* clut = lut->NewCLUT(2);
  for (icUInt32Number p = 0; p < 8; ++p) {
    // Channel c of corner p is bit 2 - c of p, so each corner holds its own coordinates: p = 6
    // (binary 110) holds (1, 1, 0), and the CLUT passes its inputs through.
    for (int c = 0; c < 3; ++c) clut->GetData()[p * 3 + c] = static_cast<float>((p >> (2 - c)) & 1);
  }
  return lut;
}

// A curve set of three curves. Each curve is one type 0 formula segment over the whole float line
// with parameters (1, 1, 0, 0), read as g, a, b, c in (a x + b)^g + c, which gives x.
CPxlTag* MpePassThrough() {
  auto* tag = new CPxlTagMultiProcessElement(3, 3);
  auto* set = new CPxlMpeCurveSet(3);
  for (icUInt16Number i = 0; i < 3; ++i) {
    auto* curve = new CPxlSegmentedCurve;
    auto* segment = new CPxlFormulaCurveSegment(-icMaxFloat32Number, icMaxFloat32Number);
    const float params[] = {1.0f, 1.0f, 0.0f, 0.0f};
    segment->SetFunction(0, params);
    curve->Insert(segment);
    set->SetCurve(i, curve);
  }
  tag->Attach(set);
  return tag;
}

// Colorants whose sum is D50, of a display with sRGB-like primaries.
const double kColorants[3][3] = {{0.4361, 0.2225, 0.0139}, {0.3851, 0.7169, 0.0971}, {0.1431, 0.0606, 0.7139}};

// Row c of kColorants (0 red, 1 green, 2 blue) becomes the tag's first XYZ value, each component
// passed through float and icDtoF.
CPxlTag* Colorant(int c) {
  auto* xyz = new CPxlTagXYZ;
  (*xyz)[0] = icXYZNumber{icDtoF(static_cast<float>(kColorants[c][0])), icDtoF(static_cast<float>(kColorants[c][1])),
                          icDtoF(static_cast<float>(kColorants[c][2]))};
  return xyz;
}

// The tag of `name`: a signature, then optionally ':' and a type it should have instead.
CPxlTag* MakeTag(const std::string& name) {
  // "rXYZ:curv" gives sig "rXYZ" and type "curv", while a bare four-character name leaves the type
  // empty. An explicit type wins. Otherwise a 'D' first or third (D2Bx, B2Dx) makes a
  // multi-process tag, an 'A' a lutAtoB, a 'B' a lutBtoA, and an 'X' second a colorant picked by
  // the first letter. Everything else, kTRC included, becomes a gamma 2.2 curve.
  const std::string sig = name.substr(0, 4), type = name.size() > 5 ? name.substr(5) : "";
  if (type == "curv") return Gamma(2.2);
  if (type == "mBA ") return PassThrough(false);
  if (type == "mft2") return PassThrough16();
  if (sig[0] == 'D' || sig[2] == 'D') return MpePassThrough();
  if (sig[0] == 'A') return PassThrough(true);
  if (sig[0] == 'B') return PassThrough(false);
  if (sig[1] == 'X') return Colorant(sig[0] == 'r' ? 0 : sig[0] == 'g' ? 1 : 2);
  return Gamma(2.2);  // the TRCs
}

// The six tags of the matrix/TRC model; kEveryTable holds every table signature of the four
// intents, D2B3 and B2D3 included.
const std::vector<std::string> kShaper = {"rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"};
const std::vector<std::string> kEveryTable = {"A2B0", "A2B1", "A2B2", "B2A0", "B2A1", "B2A2", "D2B0", "D2B1",
                                              "D2B2", "D2B3", "B2D0", "B2D1", "B2D2", "B2D3"};

// Takes `a` by value and returns it with `b` appended, so the shared lists are left as they are.
std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Header {
  icProfileClassSignature cls;
  icColorSpaceSignature space, pcs;
};
// An RGB display whose PCS is XYZ, the header most choice cases use.
constexpr Header kDisplay = {Sig("mntr"), Sig("RGB "), icSigXYZData};

// InitHeader runs first, then the class and both spaces are overwritten. Each tag is attached
// under the first four characters of its name; the ':' suffix only picks the type MakeTag builds.
// TellColorSpaces is given each signature and tag before the tag is attached.
std::unique_ptr<CPxlProfile> MakeProfile(const Header& header, const std::vector<std::string>& tags) {
  auto profile = std::make_unique<CPxlProfile>();
  profile->InitHeader();
  profile->m_Header.deviceClass = header.cls;
  profile->m_Header.colorSpace = header.space;
  profile->m_Header.pcs = header.pcs;
  for (const std::string& name : tags) {
    CPxlTag* tag = MakeTag(name);
    const icTagSignature sig = icSig(name[0], name[1], name[2], name[3]);
    profile->TellColorSpaces(sig, *tag);
    EXPECT_TRUE(profile->AttachTag(sig, tag)) << name;
  }
  return profile;
}

// ---- Tag choice ----------------------------------------------------------------------------

struct Choice {
  const char* what;
  Header header;
  std::vector<std::string> tags;
  icDirection direction;
  int intent;
  const char* chosen;  // the tag, or the start of the reason when it fails
  // kNone for a case that should build; otherwise the failure kind expected alongside `chosen`.
  icBuildFailure::Kind kind;
};

constexpr icDirection kIn = icDirection::kInput;
constexpr icDirection kOut = icDirection::kOutput;
constexpr auto kOk = icBuildFailure::kNone;

// The preference these cases pin down is D2Bx of the intent first; for absolute, D2B3, then D2B1,
// then A2B1. After that comes A2Bx of the intent, then A2B0, then matrix/TRC. A D2Bx of another
// intent is passed over, so A2B1 wins over D2B0 for relative. The CMYK printer carries all the
// shaper tags yet finds no tag, and its reason lists only tables.
const Choice kChoices[] = {
    {"perceptual takes D2B0 first", kDisplay, Plus(kEveryTable, kShaper), kIn, 0, "D2B0", kOk},
    {"relative takes D2B1", kDisplay, Plus(kEveryTable, kShaper), kIn, 1, "D2B1", kOk},
    {"saturation takes B2D2", kDisplay, Plus(kEveryTable, kShaper), kOut, 2, "B2D2", kOk},
    {"absolute takes D2B3", kDisplay, Plus(kEveryTable, kShaper), kIn, 3, "D2B3", kOk},
    {"absolute takes D2B1 without D2B3", kDisplay, {"D2B0", "D2B1", "A2B1"}, kIn, 3, "D2B1", kOk},
    {"absolute takes A2B1 without D2B1 or D2B3", kDisplay, {"D2B0", "D2B2", "A2B0", "A2B1"}, kIn, 3, "A2B1", kOk},
    {"a D2Bx of another intent does not serve", kDisplay, {"D2B0", "A2B1"}, kIn, 1, "A2B1", kOk},
    {"A2Bx for the intent", kDisplay, {"A2B0", "A2B1", "A2B2"}, kIn, 2, "A2B2", kOk},
    {"A2B0 when the intent's is missing", kDisplay, Plus({"A2B0"}, kShaper), kIn, 2, "A2B0", kOk},
    {"B2A0 for absolute without B2A1", kDisplay, {"B2A0", "B2A2"}, kOut, 3, "B2A0", kOk},
    {"the matrix/TRC model without tables", kDisplay, Plus({"B2A0"}, kShaper), kIn, 0, "rTRC", kOk},
    {"the inverse matrix/TRC model", kDisplay, kShaper, kOut, 1, "rTRC", kOk},
    {"the gray TRC", {Sig("mntr"), Sig("GRAY"), icSigLabData}, {"kTRC"}, kOut, 0, "kTRC", kOk},
    {"a device link as input", {Sig("link"), Sig("RGB "), Sig("RGB ")}, {"A2B0"}, kIn, 1, "A2B0", kOk},
    {"an abstract profile as input", {Sig("abst"), icSigLabData, icSigLabData}, {"A2B0"}, kIn, 0, "A2B0", kOk},
    // Refusals.
    {"a device link as output", {Sig("link"), Sig("RGB "), Sig("RGB ")}, {"A2B0"}, kOut, 0, "a device link",
     icBuildFailure::kValue},
    {"a named-colour profile", {Sig("nmcl"), Sig("RGB "), icSigLabData}, {}, kIn, 0, "a named-colour",
     icBuildFailure::kValue},
    {"intent 4", kDisplay, kShaper, kIn, 4, "rendering intent 4", icBuildFailure::kValue},
    {"a PCS that is no PCS", {Sig("mntr"), Sig("RGB "), Sig("CMYK")}, kShaper, kIn, 0, "the PCS field",
     icBuildFailure::kValue},
    {"no tags at all", kDisplay, {}, kIn, 1, "the profile has no 'D2B1', 'A2B1', 'A2B0', nor matrix/TRC",
     icBuildFailure::kNoTag},
    {"a missing TRC", kDisplay, {"rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC"}, kIn, 0, "the profile has no tone curve 'bTRC'",
     icBuildFailure::kNoTag},
    {"CMYK without tables", {Sig("prtr"), Sig("CMYK"), icSigLabData}, kShaper, kOut, 0,
     "the profile has no 'B2D0', 'B2A0'", icBuildFailure::kNoTag},
    {"a colorant of the wrong type", kDisplay, {"rXYZ:curv", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"}, kIn, 0,
     "'rXYZ' ('curv'): a tag of type 'curv' where an XYZ value belongs", icBuildFailure::kTagType},
    {"A2B0 of type lutBtoA", kDisplay, {"A2B0:mBA "}, kIn, 0, "'A2B0' ('mBA '): a tag of type 'mBA ' cannot serve",
     icBuildFailure::kTagType},
    {"A2B0 whose channels miss the header's", {Sig("prtr"), Sig("CMYK"), icSigLabData}, {"A2B0"}, kIn, 0,
     "'A2B0' ('mAB '): it maps 3 channels to 3, the header's 'CMYK' to 'Lab ' needs 4 to 3", icBuildFailure::kFailed},
};

TEST(ProfileStep, ChoosesTheTagTheFormatPrescribes) {
  for (const Choice& c : kChoices) {
    std::unique_ptr<CPxlProfile> profile = MakeProfile(c.header, c.tags);
    icProfileStep step;
    // A sentinel: a refused build must leave the step untouched, which the refusal branch checks.
    step.tag = Sig("none");
    icBuildFailure failure;
    const bool ok = icCompileProfileStep(*profile, c.direction, c.intent, step, failure);
    EXPECT_EQ(ok, c.kind == kOk) << c.what << ": " << icFaultText(failure.finding);
    if (ok) {
      EXPECT_EQ(icSigText(step.tag), "'" + std::string(c.chosen) + "'") << c.what;
      // Only a chosen D2B3 is expected to mark the step absolute; D2B1 or A2B1 standing in for
      // intent 3 leaves it unmarked.
      EXPECT_EQ(step.absolute, std::string(c.chosen) == "D2B3") << c.what;
      // A second letter 'T' picks out rTRC and kTRC, the two curve models.
      EXPECT_EQ(step.matrixShaper, c.chosen[1] == 'T') << c.what;
      // An input step takes the device channels: 3 for RGB and 3 - 2 = 1 for GRAY. An output step
      // takes the three PCS values, so the gray TRC case, built for output, expects 3.
      EXPECT_EQ(step.pipeline.Inputs(), c.direction == kIn ? 3 - 2 * (c.header.space == Sig("GRAY")) : 3) << c.what;
    } else {
      EXPECT_EQ(failure.kind, c.kind) << c.what;
      EXPECT_NE(icFaultText(failure.finding).find(c.chosen), std::string::npos)
          << c.what << ": " << icFaultText(failure.finding);
      EXPECT_EQ(step.tag, Sig("none")) << c.what << ": the step changed";
    }
  }
}

// ---- What each model computes --------------------------------------------------------------

TEST(ProfileStep, MatrixShaperMapsWhiteToD50AndItsInverseUndoesIt) {
  std::unique_ptr<CPxlProfile> profile = MakeProfile(kDisplay, kShaper);
  icProfileStep in, out;
  icBuildFailure failure;
  ASSERT_TRUE(icCompileProfileStep(*profile, kIn, 1, in, failure));
  ASSERT_TRUE(icCompileProfileStep(*profile, kOut, 1, out, failure));
  const double white[] = {1, 1, 1};
  double xyz[3], back[3];
  in.pipeline.Eval(white, xyz);
  // White through the gamma curves stays (1, 1, 1), so XYZ is the colorant sum: X = 0.4361 +
  // 0.3851 + 0.1431 = 0.9643, within 1e-4 of D50's X.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(xyz[c], icD50[c], 1e-4);
  // The gamma curves are odd and unbounded: values beyond [0, 1] come back too.
  for (const std::array<double, 3>& rgb : {std::array<double, 3>{0.2, 0.5, 0.9}, {-0.3, 1.4, 0.0}}) {
    in.pipeline.Eval(rgb.data(), xyz);
    out.pipeline.Eval(xyz, back);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[c], rgb[c], 1e-6);
  }
}

TEST(ProfileStep, GrayTrcGivesYTimesD50OrL) {
  for (icColorSpaceSignature pcs : {icSigXYZData, icSigLabData}) {
    std::unique_ptr<CPxlProfile> profile = MakeProfile({Sig("mntr"), Sig("GRAY"), pcs}, {"kTRC"});
    icProfileStep in, out;
    icBuildFailure failure;
    ASSERT_TRUE(icCompileProfileStep(*profile, kIn, 0, in, failure));
    ASSERT_TRUE(icCompileProfileStep(*profile, kOut, 0, out, failure));
    // 2.2 x 256 = 563.2 rounds to 563, so the curve is x^2.19921875 and y = 0.5^2.19921875.
    const double gray = 0.5, y = std::pow(0.5, 563.0 / 256);  // gamma 2.2 as a u8Fixed8Number
    double v[3], back = 0;
    in.pipeline.Eval(&gray, v);
    // With an XYZ PCS the gray value scales D50; with Lab it is expected as L = 100 y, linear in
    // y, with a = b = 0.
    if (pcs == icSigXYZData) {
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(v[c], y * icD50[c], 1e-12);
    } else {
      EXPECT_NEAR(v[0], 100 * y, 1e-12);
      EXPECT_EQ(v[1], 0.0);
      EXPECT_EQ(v[2], 0.0);
    }
    out.pipeline.Eval(v, &back);
    // The output step inverts either encoding back to the gray input.
    EXPECT_NEAR(back, gray, 1e-12);
  }
}

TEST(ProfileStep, DecodesThePcsAsTheTagTypeEncodesIt) {
  // The largest table value is L = 100 in version 4's encoding and 100 x 65535 / 65280 in
  // lut16Type's; a multi-process tag holds L as it is.
  struct Row {
    const char* tag;
    double l;
  };
  // With pass-through tables, the device value 1 reaches the PCS as the top of the tag's range, so
  // L shows each decoding. That is 100 for lutAtoB, 100 x 65535 / 65280 = 100.390625 for
  // lut16Type, and 1 for D2B0, whose values are not rescaled.
  for (const Row& row : {Row{"A2B0", 100.0}, Row{"A2B0:mft2", 100.0 * 65535 / 65280}, Row{"D2B0", 1.0}}) {
    // A scanner holding one tag, so the intent 0 input step can only take that tag; "A2B0:mft2" is
    // a lut16Type under A2B0.
    std::unique_ptr<CPxlProfile> profile = MakeProfile({Sig("scnr"), Sig("RGB "), icSigLabData}, {row.tag});
    icProfileStep step;
    icBuildFailure failure;
    ASSERT_TRUE(icCompileProfileStep(*profile, kIn, 0, step, failure)) << row.tag;
    const double device[] = {1.0, 0.5, 0.5};
    double lab[3];
    step.pipeline.Eval(device, lab);
    EXPECT_NEAR(lab[0], row.l, 1e-9) << row.tag;
  }
}

// ---- Against Little CMS ----------------------------------------------------------------------

bool IsInkSpace(icColorSpaceSignature space) {
  // c is the signature's third character and the cast keeps the fourth, so besides CMYK and CMY
  // any signature ending in "LR", such as "6CLR", counts. Little CMS's double formats hold these
  // spaces as 0 to 100, hence the scale of 100 in the peer test.
  const char c = static_cast<char>(space >> 8);
  return space == Sig("CMYK") || space == Sig("CMY ") || (c == 'L' && static_cast<char>(space) == 'R');
}

struct Differences {
  std::vector<double> deltas;
  // 0 when there are no deltas.
  double Max() const { return deltas.empty() ? 0 : *std::max_element(deltas.begin(), deltas.end()); }
  double Median() {
    if (deltas.empty()) return 0;
    // nth_element reorders deltas, so Median is not const. With an even count it takes the upper
    // middle: 4 deltas give the third smallest.
    std::nth_element(deltas.begin(), deltas.begin() + deltas.size() / 2, deltas.end());
    return deltas[deltas.size() / 2];
  }
};

// Device values over a grid (few points a channel for many channels).
std::vector<std::vector<double>> DeviceGrid(int n) {
  // Each channel gets steps + 1 points: 257 for gray, 11^3 = 1331 for RGB, 7^4 = 2401 for four
  // channels, and 4^5 = 1024 for five.
  const int steps = n == 1 ? 256 : n <= 3 ? 10 : n == 4 ? 6 : 3;
  std::vector<std::vector<double>> points;
  std::vector<int> at(static_cast<size_t>(n), 0);
  for (;;) {
    std::vector<double> x;
    for (int v : at) x.push_back(v / double(steps));
    points.push_back(x);
    size_t i = at.size();
    while (i > 0 && ++at[i - 1] > steps) at[--i] = 0;
    if (i == 0) break;
  }
  return points;
}

// Lab values over the gamut of real surfaces and displays, and a little beyond.
std::vector<std::array<double, 3>> LabGrid() {
  std::vector<std::array<double, 3>> points;
  // 11 values each of L, a and b, giving 1331 points, with a and b reaching ±100.
  for (int l = 0; l <= 100; l += 10) {
    for (int a = -100; a <= 100; a += 20) {
      for (int b = -100; b <= 100; b += 20) points.push_back({double(l), double(a), double(b)});
    }
  }
  return points;
}

double DeltaE(const double* a, const double* b) {
  const cmsCIELab x{a[0], a[1], a[2]}, y{b[0], b[1], b[2]};
  // CIEDE2000 with all three weighting factors at 1.
  return cmsCIE2000DeltaE(&x, &y, 1, 1, 1);
}

// Differences from Little CMS that are choices where the format is open, by profile and
// direction.
struct Known {
  const char* profile;  // the end of the corpus name
  const char* direction;
  const char* why;
};
const Known kKnown[] = {
    {"gray_to_k.icc", "output",
     "Little CMS runs a lookup table through 16-bit numbers: device values 1e-5 apart, which the "
     "profile's steep A2B0 near full black turns into 0.17"},
    {"parametric functions 3 and 4", "output",
     "a type 4 curve whose pieces do not meet at d: values in the jump invert to d here, by the power "
     "piece's formula (beyond its domain) there"},
};

// A match needs the corpus name to end with `profile` and the direction to be equal. The first
// match in kKnown is returned, and null when none matches.
const Known* KnownDifference(const std::string& name, const char* direction) {
  for (const Known& k : kKnown) {
    const std::string end = k.profile;
    if (name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0 &&
        std::string(direction) == k.direction) {
      return &k;
    }
  }
  return nullptr;
}

// Our step and Little CMS's transform between the profile and Lab D50 (a device link alone),
// relative colorimetric, unoptimised, in double precision, over a grid: colours are compared
// as CIEDE2000. The output step's device values are compared as the colours the profile's input
// direction makes of them (Little CMS's, the same for both), and as device values when it has
// none. Every difference beyond a median of 0.01 or a maximum of 0.1 is printed; those not of a
// known class fail.
TEST(ProfileStepPeer, InstalledProfilesAgreeWithLittleCms) {
  // Little CMS's version 4 Lab profile is the PCS side of every non-link transform and is closed
  // once after the loop.
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  int compared = 0;
  for (const CorpusProfile& entry : Corpus()) {
    // Our profile reads from a copy while Little CMS opens entry.image. A profile either engine
    // does not read is skipped and not counted.
    std::vector<unsigned char> image = entry.image;
    CPxlMemIO io;
    io.Attach(image.data(), static_cast<unsigned>(image.size()), false);
    CPxlProfile profile;
    if (!profile.Read(&io)) continue;
    cmsHPROFILE peer = cmsOpenProfileFromMem(entry.image.data(), static_cast<cmsUInt32Number>(entry.image.size()));
    if (peer == nullptr) continue;
    const icProfileHeader& h = profile.m_Header;
    const bool link = h.deviceClass == Sig("link");
    // n counts device channels. A device link's output channels come from its PCS field; other
    // profiles give three Lab values.
    const int n = static_cast<int>(cmsChannelsOf(cmsGetColorSpace(peer)));
    const int m = link ? static_cast<int>(cmsChannelsOf(cmsGetPCS(peer))) : 3;
    // Ink spaces run from 0 to 100 in Little CMS's double formats and from 0 to 1 in our
    // pipelines. scaleIn is for the device side, scaleOut for a link's output side.
    const double scaleIn = IsInkSpace(h.colorSpace) ? 100.0 : 1.0, scaleOut = IsInkSpace(h.pcs) ? 100.0 : 1.0;
    // A double formatter (0 bytes, float) for the profile's own colour space.
    const cmsUInt32Number format = cmsFormatterForColorspaceOfProfile(peer, 0, TRUE);
    // Set by the input pass and read by the output pass, so the input direction must come first in
    // the loop.
    cmsHTRANSFORM forward = nullptr;
    for (const char* direction : {"input", "output"}) {
      const bool input = direction[0] == 'i';
      icProfileStep step;
      icBuildFailure failure;
      const bool ours = icCompileProfileStep(profile, input ? kIn : kOut, 1, step, failure);
      // A link gets a device-to-device transform only for input. For output it gets null, and our
      // compile refuses a link as output too, so that pass is skipped without a message.
      cmsHTRANSFORM theirs =
          link ? (input ? cmsCreateTransform(peer, format, nullptr, cmsFormatterForPCSOfProfile(peer, 0, TRUE),
                                             INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE)
                        : nullptr)
          : input ? cmsCreateTransform(peer, format, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE)
                  : cmsCreateTransform(lab, TYPE_Lab_DBL, peer, format, INTENT_RELATIVE_COLORIMETRIC,
                                       cmsFLAGS_NOOPTIMIZE);
      const std::string where = entry.name + " " + direction;
      // If either side refuses, the comparison is skipped, and a message is printed only when
      // exactly one side built. forward stays null when the input pass was skipped, so the output
      // pass then compares device values.
      if (!ours || theirs == nullptr) {
        if (ours != (theirs != nullptr)) {
          std::printf("%s: %s here, %s by Little CMS (%s)\n", where.c_str(), ours ? "built" : "refused",
                      theirs ? "built" : "refused", icFaultText(failure.finding).c_str());
        }
        if (theirs != nullptr) cmsDeleteTransform(theirs);
        continue;
      }
      Differences diff;
      // Our step outputs in its PCS; an XYZ result is converted to Lab to meet Little CMS's Lab
      // output.
      const bool xyz = step.pcs == icSigXYZData;
      if (input) {
        for (const std::vector<double>& x : DeviceGrid(n)) {
          // Buffers of 16 hold up to 16 channels.
          double v[16], ourLab[3], theirs16[16], in[16];
          step.pipeline.Eval(x.data(), v);
          // Only Little CMS's input is scaled; our step takes x in [0, 1].
          for (int i = 0; i < n; ++i) in[i] = x[static_cast<size_t>(i)] * scaleIn;
          cmsDoTransform(theirs, in, theirs16, 1);
          if (link) {
            double worst = 0;
            // For a link, the largest channel difference, with Little CMS's value brought back to
            // [0, 1] by scaleOut.
            for (int i = 0; i < m; ++i) worst = std::max(worst, std::fabs(v[i] - theirs16[i] / scaleOut));
            diff.deltas.push_back(worst);
            continue;
          }
          if (xyz) {
            icXyzToLab(v, ourLab);
          } else {
            std::copy(v, v + 3, ourLab);
          }
          diff.deltas.push_back(DeltaE(ourLab, theirs16));
        }
        // A non-link input transform is kept for the output pass and deleted after the directions
        // loop; a link's is deleted now.
        forward = link ? nullptr : theirs;
        if (link) cmsDeleteTransform(theirs);
      } else {
        for (const std::array<double, 3>& l : LabGrid()) {
          double pcs[3], ours16[16], theirs16[16];
          if (xyz) {
            // The grid is Lab, so an XYZ-PCS step is fed the same colour as XYZ.
            icLabToXyz(l.data(), pcs);
          } else {
            std::copy(l.begin(), l.end(), pcs);
          }
          step.pipeline.Eval(pcs, ours16);
          cmsDoTransform(theirs, l.data(), theirs16, 1);
          // Our device values are scaled to Little CMS's range so that both results can go through
          // forward.
          for (int i = 0; i < n; ++i) ours16[i] *= scaleIn;
          if (forward != nullptr) {
            double a[3], b[3];
            // Both device results go through the same Little CMS input transform. The comparison
            // is therefore of colours, and device values that make the same colour count as
            // agreeing.
            cmsDoTransform(forward, ours16, a, 1);
            cmsDoTransform(forward, theirs16, b, 1);
            diff.deltas.push_back(DeltaE(a, b));
          } else {
            double worst = 0;
            // Without a forward transform, the largest device difference, divided back to [0, 1].
            for (int i = 0; i < n; ++i) worst = std::max(worst, std::fabs(ours16[i] - theirs16[i]) / scaleIn);
            diff.deltas.push_back(worst);
          }
        }
        cmsDeleteTransform(theirs);
      }
      // Max does not depend on order, so it gives the same result after Median's reordering.
      const double median = diff.Median(), max = diff.Max();
      ++compared;
      // The thresholds are in CIEDE2000 units, or in [0, 1] device units where device values are
      // compared.
      if (median > 0.01 || max > 0.1) {
        const Known* known = KnownDifference(entry.name, direction);
        std::printf("%s (%s, v%d, %s): median %.4g, max %.4g: %s\n", where.c_str(), icSigText(step.tag).c_str(),
                    step.majorVersion, icSigText(h.pcs).c_str(), median, max, known ? known->why : "unexplained");
        // Every step over the thresholds is printed, known or not; only a step with no kKnown
        // entry fails.
        EXPECT_TRUE(known != nullptr) << where << ": median " << median << ", max " << max;
      }
    }
    if (forward != nullptr) cmsDeleteTransform(forward);
    cmsCloseProfile(peer);
  }
  cmsCloseProfile(lab);
  std::printf("%d steps compared\n", compared);
  // Fails when too few steps got compared, as when nearly every profile is skipped or refused.
  EXPECT_GT(compared, 100);
}

}  // namespace
}  // namespace tonix_test
