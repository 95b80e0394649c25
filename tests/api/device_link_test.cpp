// Device links made from transforms: each link, run by Little CMS and by Tonix itself, agrees
// with the transform it was made from; it validates clean and survives a save and reopen; and
// the refusals.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "api/api_test_util.h"
#include "support/lcms_image.h"

namespace tonix_test {
namespace {

const char* const kCmykPath = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
const char* const kAdobePath = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
const char* const kPsCmykPath = "/usr/share/color/icc/ghostscript/ps_cmyk.icc";
const char* const kProPhotoPath = "/usr/share/color/icc/colord/ProPhotoRGB.icc";

// The largest colour difference allowed between a link and its transform.
constexpr double kMaxDeltaE = 0.5;

// A profile by name: a built-in, "cmyk" for ghostscript's default CMYK profile, or a file.
Handle MakeProfile(const std::string& name) {
  if (name == "cmyk") return Handle(std::string(kCmykPath));
  if (name.find('/') != std::string::npos) return Handle(name);
  Handle h = Handle::Adopt();
  EXPECT_EQ(TonixCreateBuiltinProfile(h.Out(), name.c_str()), TONIX_OK) << name;
  return h;
}

// An end of a transform: its colour space and the built-in or file that turns its values into
// Lab for comparison (empty for Lab itself).
struct End {
  unsigned space;
  int channels;
  const char* profile;
};
constexpr End kRgb = {TONIX_SPACE_RGB, 3, "srgb"};
constexpr End kP3 = {TONIX_SPACE_RGB, 3, "display-p3"};
constexpr End kCmyk = {TONIX_SPACE_CMYK, 4, "cmyk"};
constexpr End kLab = {TONIX_SPACE_LAB, 3, ""};
constexpr End kAdobe = {TONIX_SPACE_RGB, 3, kAdobePath};
constexpr End kPsCmyk = {TONIX_SPACE_CMYK, 4, kPsCmykPath};
constexpr End kProPhoto = {TONIX_SPACE_RGB, 3, kProPhotoPath};

unsigned DoubleFormat(const End& end) {
  return TONIX_PIXEL_FORMAT(end.space, static_cast<unsigned>(end.channels), 0, TONIX_SAMPLE_DOUBLE, 0);
}

// The same format for Little CMS, in doubles or (`codes`, device values only) 16-bit codes, and
// the factor from Tonix's values to its (codes, or double CMYK in percent).
cmsUInt32Number LittleCmsFormat(const End& end, bool codes) {
  switch (end.space) {
    case TONIX_SPACE_CMYK:
      return codes ? TYPE_CMYK_16 : TYPE_CMYK_DBL;
    case TONIX_SPACE_LAB:
      return TYPE_Lab_DBL;
    default:
      return codes ? TYPE_RGB_16 : TYPE_RGB_DBL;
  }
}
bool InCodes(const End& end, bool codes) { return codes && end.space != TONIX_SPACE_LAB; }
double LittleCmsScale(const End& end, bool codes) {
  return InCodes(end, codes) ? 65535.0 : end.space == TONIX_SPACE_CMYK ? 100.0 : 1.0;
}

// Inputs spread over the space, off the link's grid points: device values on a regular grid
// (11 steps per channel for three channels, 7 for four) and Lab from black to white over
// a and b of -120 to 120.
std::vector<double> Inputs(const End& end) {
  std::vector<double> values;
  if (end.space == TONIX_SPACE_LAB) {
    for (int l = 0; l <= 100; l += 10)
      for (int a = -120; a <= 120; a += 20)
        for (int b = -120; b <= 120; b += 20) values.insert(values.end(), {double(l), double(a), double(b)});
    return values;
  }
  const int steps = end.channels == 3 ? 11 : 7;
  std::vector<int> index(static_cast<size_t>(end.channels), 0);
  for (;;) {
    for (int c = 0; c < end.channels; ++c) values.push_back(index[c] / double(steps - 1));
    int c = end.channels - 1;
    while (c >= 0 && ++index[c] == steps) index[c--] = 0;
    if (c < 0) return values;
  }
}

// `input` through a transform of `chain` made with the exact path, in double formats.
std::vector<double> Convert(const std::vector<int>& chain, int intent, const End& in, const End& out,
                            const std::vector<double>& input) {
  Transform t;
  EXPECT_EQ(TonixTransformCreate(t.Out(), chain.data(), static_cast<int>(chain.size()), intent,
                                 TONIX_TRANSFORM_EXACT, DoubleFormat(in), DoubleFormat(out)),
            TONIX_OK)
      << ReadFailure();
  const size_t pixels = input.size() / static_cast<size_t>(in.channels);
  std::vector<double> output(pixels * static_cast<size_t>(out.channels));
  EXPECT_EQ(TonixTransformApply(t, input.data(), output.data(), pixels), TONIX_OK);
  return output;
}

// Values of `end` as Little CMS takes them: doubles scaled, or 16-bit codes in a buffer of
// their own.
struct LittleCmsBuffer {
  std::vector<double> values;
  std::vector<uint16_t> codes;
  void* data() { return codes.empty() ? static_cast<void*>(values.data()) : static_cast<void*>(codes.data()); }
};
LittleCmsBuffer ToLittleCms(const End& end, bool codes, std::vector<double> values) {
  LittleCmsBuffer buffer;
  for (double& v : values) v *= LittleCmsScale(end, codes);
  if (InCodes(end, codes)) {
    for (double v : values) {
      buffer.codes.push_back(static_cast<uint16_t>(std::lround(std::min(65535.0, std::max(0.0, v)))));
    }
  } else {
    buffer.values = std::move(values);
  }
  return buffer;
}

// `input` through `link` run by Little CMS, unoptimised, in double formats or (`codes`) in
// 16-bit formats for device values.
std::vector<double> LittleCmsConvert(const std::vector<unsigned char>& link, int intent, const End& in, const End& out,
                                     const std::vector<double>& input, bool codes = false) {
  const size_t pixels = input.size() / static_cast<size_t>(in.channels);
  std::vector<double> output(pixels * static_cast<size_t>(out.channels));
  cmsHPROFILE profile = cmsOpenProfileFromMem(link.data(), static_cast<cmsUInt32Number>(link.size()));
  EXPECT_NE(profile, nullptr);
  if (profile == nullptr) return output;
  cmsHTRANSFORM t = cmsCreateTransform(profile, LittleCmsFormat(in, codes), nullptr, LittleCmsFormat(out, codes),
                                       static_cast<cmsUInt32Number>(intent), cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
  cmsCloseProfile(profile);
  EXPECT_NE(t, nullptr);
  if (t == nullptr) return output;
  LittleCmsBuffer from = ToLittleCms(in, codes, input), to = ToLittleCms(out, codes, output);
  cmsDoTransform(t, from.data(), to.data(), static_cast<cmsUInt32Number>(pixels));
  cmsDeleteTransform(t);
  for (size_t i = 0; i < output.size(); ++i) {
    output[i] = (to.codes.empty() ? to.values[i] : to.codes[i]) / LittleCmsScale(out, codes);
  }
  return output;
}

// Values of `end` as Lab D50, device values clipped to 0..1 first as the link clips them.
std::vector<double> AsLab(Handle& lab, Handle& device, const End& end, std::vector<double> values) {
  if (end.space == TONIX_SPACE_LAB) return values;
  for (double& v : values) v = std::min(1.0, std::max(0.0, v));
  return Convert({device, lab}, TONIX_INTENT_RELATIVE, end, kLab, values);
}

double MaxDeltaE(const std::vector<double>& a, const std::vector<double>& b) {
  double worst = 0.0;
  for (size_t i = 0; i + 2 < a.size(); i += 3) {
    const cmsCIELab x = {a[i], a[i + 1], a[i + 2]}, y = {b[i], b[i + 1], b[i + 2]};
    worst = std::max(worst, cmsCIE2000DeltaE(&x, &y, 1, 1, 1));
  }
  return worst;
}

struct LinkCase {
  const char* name;
  const char* from;
  const char* to;
  int intent;
  End in;
  End out;
  int grid;        // 0: the library's choice
  double maxDelta;  // the largest colour difference allowed
};
const LinkCase kCases[] = {
    {"sRGB to Display P3", "srgb", "display-p3", TONIX_INTENT_RELATIVE, kRgb, kP3, 0, kMaxDeltaE},
    {"sRGB to Lab", "srgb", "lab", TONIX_INTENT_RELATIVE, kRgb, kLab, 0, kMaxDeltaE},
    {"CMYK to sRGB", "cmyk", "srgb", TONIX_INTENT_PERCEPTUAL, kCmyk, kRgb, 0, kMaxDeltaE},
    // The CMYK profile's own table turns sharply in dark blues: a grid over RGB follows it to
    // about 1.0 at 33 points and 0.6 at 65, Little CMS and Tonix alike.
    {"sRGB to CMYK", "srgb", "cmyk", TONIX_INTENT_PERCEPTUAL, kRgb, kCmyk, 0, 1.0},
    // Lab cells of a 33-point grid span 8 units of a and b; the whole Lab cube, most of it out
    // of gamut and clipped, needs the denser grid.
    {"Lab to sRGB", "lab", "srgb", TONIX_INTENT_RELATIVE, kLab, kRgb, 65, kMaxDeltaE},
};

// Every case as a version 4 and a version 2 link: Little CMS running the saved link, and Tonix
// running it as a chain of its own, both stay within the case's colour difference of the exact
// transform; the link validates clean and reopens to the same image.
TEST(DeviceLink, AgreesWithItsTransformInBothEngines) {
  Handle lab = MakeProfile("lab");
  for (const LinkCase& c : kCases) {
    Handle from = MakeProfile(c.from), to = MakeProfile(c.to);
    Handle outProfile = MakeProfile(c.out.profile[0] != '\0' ? c.out.profile : "lab");
    const std::vector<int> chain = {from, to};
    const std::vector<double> input = Inputs(c.in);
    const std::vector<double> expected =
        AsLab(lab, outProfile, c.out, Convert(chain, c.intent, c.in, c.out, input));
    Transform t;
    ASSERT_EQ(TonixTransformCreate(t.Out(), chain.data(), 2, c.intent, 0, DoubleFormat(c.in), DoubleFormat(c.out)),
              TONIX_OK);
    for (int version : {4, 2}) {
      SCOPED_TRACE(std::string(c.name) + ", version " + std::to_string(version));
      Handle link = Handle::Adopt();
      ASSERT_EQ(TonixTransformToDeviceLink(t, version, c.grid, link.Out()), TONIX_OK);
      int worst = -1, bytes = 0;
      ASSERT_EQ(TonixGetValidateSize(link, &bytes), TONIX_OK);
      std::string report(static_cast<size_t>(bytes), '\0');
      ASSERT_EQ(TonixValidate(link, &report[0], bytes, &worst), TONIX_OK);
      EXPECT_EQ(worst, TONIX_SEVERITY_NONE) << report;
      const std::vector<unsigned char> image = SerialisedImage(link);
      ASSERT_FALSE(image.empty());
      Handle reopened(image);
      ASSERT_EQ(reopened.rc(), TONIX_OK);
      EXPECT_EQ(SerialisedImage(reopened), image);

      const double theirs =
          MaxDeltaE(expected, AsLab(lab, outProfile, c.out, LittleCmsConvert(image, c.intent, c.in, c.out, input)));
      const double ours =
          MaxDeltaE(expected, AsLab(lab, outProfile, c.out, Convert({reopened}, c.intent, c.in, c.out, input)));
      std::printf("device link %-18s v%d: max dE2000 %.3f run by Little CMS, %.3f by Tonix\n", c.name, version,
                  theirs, ours);
      EXPECT_LE(theirs, c.maxDelta);
      EXPECT_LE(ours, c.maxDelta);
    }
  }
}

// Inputs dense in 16-bit codes: pseudo-random colours, and every ramp of one or more channels
// together (the others at 0), in 256 levels over the whole range and in 64 more over its first
// 64th, where curves rise steepest from black; Lab as random colours and the neutral axis.
std::vector<double> DenseInputs(const End& end) {
  std::vector<double> values;
  uint64_t state = 0x2545F4914F6CDD1Dull;
  for (int i = 0; i < 20000 * end.channels; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    values.push_back(static_cast<double>(state >> 48) / 65535.0);
  }
  if (end.space == TONIX_SPACE_LAB) {
    for (size_t i = 0; i < values.size(); i += 3) {
      values[i] *= 100.0;
      for (size_t ab : {i + 1, i + 2}) values[ab] = values[ab] * 255.0 - 128.0;
    }
    for (int l = 0; l <= 400; ++l) values.insert(values.end(), {l / 4.0, 0.0, 0.0});
    return values;
  }
  std::vector<int> levels;
  for (int level = 0; level < 256; ++level) levels.push_back(level * 257);
  for (int level = 1; level < 64; ++level) levels.push_back(level * 16);
  for (unsigned set = 1; set < (1u << end.channels); ++set) {
    for (int level : levels) {
      for (int c = 0; c < end.channels; ++c) values.push_back(((set >> c) & 1u) != 0 ? level / 65535.0 : 0.0);
    }
  }
  return values;
}

// Device values rounded to 16-bit codes (clipped first); Lab as it is.
std::vector<double> RoundedToCodes(const End& end, std::vector<double> values) {
  if (end.space == TONIX_SPACE_LAB) return values;
  for (double& v : values) v = std::round(std::min(1.0, std::max(0.0, v)) * 65535.0) / 65535.0;
  return values;
}

struct DefaultLinkCase {
  const char* name;
  const char* from;
  End in;
  End out;
  double maxDelta;  // the largest colour difference allowed
};
const DefaultLinkCase kDefaultLinkCases[] = {
    {"sRGB to AdobeRGB1998", "srgb", kRgb, kAdobe, kMaxDeltaE},
    {"CMYK to sRGB", "cmyk", kCmyk, kRgb, kMaxDeltaE},
    // The CMYK profile's own table turns sharply in dark blues: about 1.2.
    {"sRGB to CMYK", "srgb", kRgb, kCmyk, 1.5},
    // Worst far out of the CMYK gamut, where its table clips: about 1.5.
    {"Lab to CMYK", "lab", kLab, kCmyk, 2.0},
    {"ps_cmyk to ProPhotoRGB", kPsCmykPath, kPsCmyk, kProPhoto, kMaxDeltaE},
};

// The link of the library's default grid, saved and run by Little CMS (unoptimised, 16-bit
// device values), against the exact transform rounded to the same codes, both taken to Lab
// through the destination profile: relative colorimetric, over dense inputs.
TEST(DeviceLink, DefaultLinkRunByLittleCmsStaysCloseToTheExactTransform) {
  Handle lab = MakeProfile("lab");
  for (const DefaultLinkCase& c : kDefaultLinkCases) {
    Handle from = MakeProfile(c.from);
    Handle to = MakeProfile(c.out.profile);
    const std::vector<int> chain = {from, to};
    const std::vector<double> input = DenseInputs(c.in);
    const std::vector<double> expected = AsLab(
        lab, to, c.out, RoundedToCodes(c.out, Convert(chain, TONIX_INTENT_RELATIVE, c.in, c.out, input)));
    Transform t;
    ASSERT_EQ(TonixTransformCreate(t.Out(), chain.data(), 2, TONIX_INTENT_RELATIVE, 0, DoubleFormat(c.in),
                                   DoubleFormat(c.out)),
              TONIX_OK);
    for (int version : {4, 2}) {
      SCOPED_TRACE(std::string(c.name) + ", version " + std::to_string(version));
      Handle link = Handle::Adopt();
      ASSERT_EQ(TonixTransformToDeviceLink(t, version, 0, link.Out()), TONIX_OK);
      const std::vector<unsigned char> image = SerialisedImage(link);
      const double delta = MaxDeltaE(
          expected, AsLab(lab, to, c.out, LittleCmsConvert(image, TONIX_INTENT_RELATIVE, c.in, c.out, input, true)));
      std::printf("default device link %-22s v%d: max dE2000 %.3f run by Little CMS\n", c.name, version, delta);
      EXPECT_LE(delta, c.maxDelta);
    }
  }
}

// The header says what the link maps, and the link keeps the chain's profiles in its sequence.
TEST(DeviceLink, HeaderNamesBothEndsAndTheIntent) {
  Handle cmyk = MakeProfile("cmyk"), srgb = MakeProfile("srgb");
  const int chain[] = {srgb, cmyk};
  Transform t;
  ASSERT_EQ(TonixTransformCreate(t.Out(), chain, 2, TONIX_INTENT_SATURATION, 0, TONIX_PIXEL_RGB_8, TONIX_PIXEL_CMYK_8),
            TONIX_OK);
  for (int version : {4, 2}) {
    Handle link = Handle::Adopt();
    ASSERT_EQ(TonixTransformToDeviceLink(t, version, 9, link.Out()), TONIX_OK);
    const std::vector<unsigned char> image = SerialisedImage(link);
    ASSERT_GT(image.size(), 128u);
    EXPECT_EQ(Get32(image, 8) >> 24, static_cast<uint32_t>(version));
    EXPECT_EQ(Get32(image, 12), 0x6C696E6Bu);  // 'link'
    EXPECT_EQ(Get32(image, 16), 0x52474220u);  // 'RGB '
    EXPECT_EQ(Get32(image, 20), 0x434D594Bu);  // 'CMYK'
    EXPECT_EQ(Get32(image, 64), static_cast<uint32_t>(TONIX_INTENT_SATURATION));
    const std::vector<unsigned char> table = TagBytes(image, 0x41324230);  // 'A2B0'
    ASSERT_GE(table.size(), 12u);
    EXPECT_EQ(Get32(table, 0), version == 4 ? 0x6D414220u : 0x6D667432u);  // 'mAB ' or 'mft2'
    cmsHPROFILE peer = cmsOpenProfileFromMem(image.data(), static_cast<cmsUInt32Number>(image.size()));
    ASSERT_NE(peer, nullptr);
    auto* sequence = static_cast<cmsSEQ*>(cmsReadTag(peer, cmsSigProfileSequenceDescTag));
    EXPECT_EQ(sequence != nullptr ? sequence->n : 0u, 2u);
    cmsCloseProfile(peer);
  }
}

// A named-colour profile made by Little CMS: one colour.
Handle NamedColourProfile() {
  cmsHPROFILE named = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(named, 2.1);
  cmsSetDeviceClass(named, cmsSigNamedColorClass);
  cmsSetColorSpace(named, cmsSigRgbData);
  cmsSetPCS(named, cmsSigLabData);
  cmsNAMEDCOLORLIST* list = cmsAllocNamedColorList(nullptr, 1, 3, "", "");
  const cmsCIELab colour = {50, 10, -20};
  cmsUInt16Number pcs[3], device[cmsMAXCHANNELS] = {};
  cmsFloat2LabEncoded(pcs, &colour);
  EXPECT_TRUE(cmsAppendNamedColor(list, "one", pcs, device));
  EXPECT_TRUE(cmsWriteTag(named, cmsSigNamedColor2Tag, list));
  cmsFreeNamedColorList(list);
  Handle h(LittleCmsImage(named));
  cmsCloseProfile(named);
  return h;
}

// Each refusal, with *profile left as it was; a wide transform takes the default grid, shrunk
// to fit, but not a dense one.
TEST(DeviceLink, Refusals) {
  Handle srgb = MakeProfile("srgb"), named = NamedColourProfile(), lab = MakeProfile("lab");
  Transform t, index, six;
  const int srgbChain[] = {srgb, srgb};
  ASSERT_EQ(TonixTransformCreate(t.Out(), srgbChain, 2, 0, 0, TONIX_PIXEL_RGB_8, TONIX_PIXEL_RGB_8), TONIX_OK);
  const int namedChain[] = {named, lab};
  ASSERT_EQ(TonixTransformCreate(index.Out(), namedChain, 2, TONIX_INTENT_RELATIVE, 0,
                                 TONIX_PIXEL_FORMAT(TONIX_SPACE_INDEX, 1, 0, TONIX_SAMPLE_16, 0),
                                 TONIX_PIXEL_LAB_DOUBLE),
            TONIX_OK)
      << ReadFailure();
  cmsToneCurve* identity = cmsBuildGamma(nullptr, 1.0);
  cmsToneCurve* curves[6] = {identity, identity, identity, identity, identity, identity};
  cmsHPROFILE sixLink = cmsCreateLinearizationDeviceLink(cmsSig6colorData, curves);
  cmsFreeToneCurve(identity);
  Handle sixColour(LittleCmsImage(sixLink));
  cmsCloseProfile(sixLink);
  const unsigned sixFormat = TONIX_PIXEL_FORMAT(TONIX_SPACE_DEVICE, 6, 0, TONIX_SAMPLE_16, 0);
  const int sixChain[] = {sixColour};
  ASSERT_EQ(TonixTransformCreate(six.Out(), sixChain, 1, 0, 0, sixFormat, sixFormat), TONIX_OK) << ReadFailure();

  struct Refusal {
    const char* why;
    int transform;
    int version;
    int grid;
    int expected;
  };
  const Refusal refusals[] = {
      {"no such transform", 1 << 30, 4, 0, TONIX_ERR_HANDLE},
      {"handle 0", 0, 4, 0, TONIX_ERR_HANDLE},
      {"a negative handle", -1, 4, 0, TONIX_ERR_HANDLE},
      {"version 3", t, 3, 0, TONIX_ERR_VALUE},
      {"version 0", t, 0, 0, TONIX_ERR_VALUE},
      {"a grid of 1", t, 4, 1, TONIX_ERR_VALUE},
      {"a grid of 256", t, 2, 256, TONIX_ERR_VALUE},
      {"a negative grid", t, 4, -17, TONIX_ERR_VALUE},
      {"a colour index cannot be sampled", index, 4, 0, TONIX_ERR_VALUE},
      {"255^6 x 6 samples", six, 4, 255, TONIX_ERR_VALUE},
  };
  for (const Refusal& r : refusals) {
    int profile = -7;
    EXPECT_EQ(TonixTransformToDeviceLink(r.transform, r.version, r.grid, &profile), r.expected) << r.why;
    EXPECT_EQ(profile, -7) << r.why;
  }
  EXPECT_EQ(TonixTransformToDeviceLink(t, 4, 0, nullptr), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixTransformToDeviceLink(1 << 30, 4, 0, nullptr), TONIX_ERR_FAILED) << "the pointer is checked first";

  Handle wide = Handle::Adopt();
  ASSERT_EQ(TonixTransformToDeviceLink(six, 4, 0, wide.Out()), TONIX_OK);
  EXPECT_EQ(SerialisedImage(wide).empty(), false);
  Handle smallest = Handle::Adopt();
  ASSERT_EQ(TonixTransformToDeviceLink(t, 2, 2, smallest.Out()), TONIX_OK);
}

}  // namespace
}  // namespace tonix_test
