// Colour transforms through the exported functions: pixel formats converting known colours,
// extra channels, strides, conversion in place, long chains, and every refusal.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "api/api_test_util.h"
#include "support/lcms_image.h"

namespace tonix_test {
namespace {

using Image = std::vector<unsigned char>;

// A profile Little CMS makes, opened by Tonix from its saved image.
Handle FromLittleCms(cmsHPROFILE profile) {
  // The image is taken before the Little CMS profile is closed. After that, only those bytes are
  // used to open the Tonix handle.
  Image image = LittleCmsImage(profile);
  cmsCloseProfile(profile);
  return Handle(image);
}

// The profiles the cases name: the built-ins by their names, and a few Little CMS makes.
Handle MakeProfile(const std::string& name) {
  // Gray profile with a D50 white and a 2.2 gamma curve. The curve is freed only after the profile
  // has been built and saved, since building reads it.
  if (name == "gray") {
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    Handle h = FromLittleCms(cmsCreateGrayProfile(cmsD50_xyY(), gamma));
    cmsFreeToneCurve(gamma);
    return h;
  }
  // Both link names share one array of six identity curves: a CMYK link reads the first four and
  // the six-colour link reads all six. Gamma 1.0 passes device values through unchanged, which the
  // CMYK and six-channel format cases rely on.
  if (name == "cmyk-link" || name == "six-link") {
    cmsToneCurve* identity = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[6] = {identity, identity, identity, identity, identity, identity};
    Handle h = FromLittleCms(
        cmsCreateLinearizationDeviceLink(name == "cmyk-link" ? cmsSigCmykData : cmsSig6colorData, curves));
    cmsFreeToneCurve(identity);
    return h;
  }
  // Any other name is taken as a built-in profile. A refusal marks the test failed with the name,
  // but the handle is still returned.
  Handle h = Handle::Adopt();
  EXPECT_EQ(TonixCreateBuiltinProfile(h.Out(), name.c_str()), TONIX_OK) << name;
  return h;
}

// The profiles of the tests, each made once.
class Profiles {
 public:
  // The first request for a name makes the profile and stores it, and later requests return the
  // stored one. So a chain naming "lab" 127 times uses a single profile.
  int operator[](const std::string& name) {
    auto it = made_.find(name);
    if (it == made_.end()) it = made_.emplace(name, MakeProfile(name)).first;
    return it->second;
  }
  // Names map to handles in order, so repeats give equal ints. For example, {"srgb", "srgb"}
  // yields the same handle twice.
  std::vector<int> Chain(const std::vector<std::string>& names) {
    std::vector<int> handles;
    for (const std::string& name : names) handles.push_back((*this)[name]);
    return handles;
  }

 private:
  // Keeps each Handle for the life of the Profiles object. The ints handed out are taken from
  // these stored values.
  std::map<std::string, Handle> made_;
};

// Raw samples of a format's sample type: each value cast to the type, in machine order.
Image Samples(unsigned format, const std::vector<double>& values) {
  Image bytes;
  // Appends one sample's bytes in host order. The generic lambda makes sizeof 1, 2, 4 or 8
  // according to the type it is called with.
  auto put = [&bytes](const auto sample) {
    const auto* p = reinterpret_cast<const unsigned char*>(&sample);
    bytes.insert(bytes.end(), p, p + sizeof sample);
  };
  for (double v : values) {
    // The cast truncates, so 127.9 in an 8-bit format stores 127. The default branch stores the
    // double itself, which covers the double sample type.
    switch (TONIX_PIXEL_SAMPLE(format)) {
      case TONIX_SAMPLE_8:
        put(static_cast<uint8_t>(v));
        break;
      case TONIX_SAMPLE_16:
        put(static_cast<uint16_t>(v));
        break;
      case TONIX_SAMPLE_FLOAT:
        put(static_cast<float>(v));
        break;
      default:
        put(v);
        break;
    }
  }
  return bytes;
}
// Reads whole samples back as doubles, the reverse of Samples. Trailing bytes shorter than one
// sample are ignored; six 16-bit bytes give three values.
std::vector<double> Values(unsigned format, const Image& bytes) {
  std::vector<double> values;
  const size_t width = TONIX_PIXEL_SAMPLE(format) == TONIX_SAMPLE_8       ? 1
                       : TONIX_PIXEL_SAMPLE(format) == TONIX_SAMPLE_16    ? 2
                       : TONIX_PIXEL_SAMPLE(format) == TONIX_SAMPLE_FLOAT ? 4
                                                                          : 8;
  for (size_t at = 0; at + width <= bytes.size(); at += width) {
    switch (width) {
      case 1:
        values.push_back(bytes[at]);
        break;
      case 2: {
        uint16_t v;
        std::memcpy(&v, &bytes[at], 2);
        values.push_back(v);
        break;
      }
      case 4: {
        float v;
        std::memcpy(&v, &bytes[at], 4);
        values.push_back(v);
        break;
      }
      default: {
        double v;
        std::memcpy(&v, &bytes[at], 8);
        values.push_back(v);
        break;
      }
    }
  }
  return values;
}
// The table is indexed by the sample code, so it agrees with Values only when the 8, 16, float and
// double codes are 0 to 3 in that order. For RGBA 8 this gives 1 × (3 + 1) = 4 bytes, and for
// kDevice6 2 × 6 = 12.
size_t PixelBytes(unsigned format) {
  const size_t sample[] = {1, 2, 4, 8};
  return sample[TONIX_PIXEL_SAMPLE(format)] * (TONIX_PIXEL_CHANNELS(format) + TONIX_PIXEL_EXTRA(format));
}

// Formats with no named constant; arguments read as space, channels, extra channels, sample type
// and flags. kArgb8 puts its single extra channel first, so the ARGB case expects the alpha to
// move from the front to the back.
constexpr unsigned kLab8 = TONIX_PIXEL_FORMAT(TONIX_SPACE_LAB, 3, 0, TONIX_SAMPLE_8, 0);
constexpr unsigned kLab16 = TONIX_PIXEL_FORMAT(TONIX_SPACE_LAB, 3, 0, TONIX_SAMPLE_16, 0);
constexpr unsigned kXyz16 = TONIX_PIXEL_FORMAT(TONIX_SPACE_XYZ, 3, 0, TONIX_SAMPLE_16, 0);
constexpr unsigned kArgb8 = TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, 1, TONIX_SAMPLE_8, TONIX_PIXEL_EXTRA_FIRST);
constexpr unsigned kDevice6 = TONIX_PIXEL_FORMAT(TONIX_SPACE_DEVICE, 6, 0, TONIX_SAMPLE_16, 0);
constexpr unsigned kDevice4Float = TONIX_PIXEL_FORMAT(TONIX_SPACE_DEVICE, 4, 0, TONIX_SAMPLE_FLOAT, 0);

// Known colours: sRGB primaries and white in D50 Lab, and Lab grays in D50 XYZ.
const std::vector<double> kLabRed = {54.2905, 80.8049, 69.8910};
// D50 white in XYZ, which is what Lab L 100, a 0, b 0 converts to.
const std::vector<double> kD50 = {0.9642, 1.0, 0.8249};
// Y = ((50 + 16) / 116)³ ≈ 0.184187 is the luminance of L 50. X and Z scale the white by the same
// factor, so a and b come out 0.
const std::vector<double> kXyzGray50 = {0.9642 * 0.1841865, 0.1841865, 0.8249 * 0.1841865};

// Concatenates in order, so expectations of several pixels read pixel by pixel like the output
// buffer.
std::vector<double> Join(std::initializer_list<std::vector<double>> parts) {
  std::vector<double> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Input and expected values are raw samples in each format's own units, for example 0..255 for 8
// bits or L 0..100 for doubles. A tolerance of 0 demands exact equality.
struct FormatCase {
  const char* what;
  std::vector<std::string> chain;
  unsigned in, out;
  std::vector<double> input;     // raw samples
  std::vector<double> expected;  // raw samples
  double tolerance;
};

// Every format constant and some described ones, converting colours whose results are known.
TEST(TransformApi, FormatsConvertKnownColours) {
  const std::vector<std::string> srgb2 = {"srgb", "srgb"};
  // Worked values behind some expected samples: 16-bit alpha 25700 and 1799 divide by 257 to the
  // 8-bit 100 and 7; float 0.2 × 65535 is 13107 and 0.25 × 65535 = 16383.75 rounds to 16384; Lab
  // 16 maps 65535 to L 100 and 32896 (128 × 257) to a 0; Lab double 40, 10.4, −10.6 becomes 40 ×
  // 2.55 = 102, 138.4 → 138 and 117.4 → 117; XYZ 16 reads 32768 as 1.0. In the BGRA case the first
  // pixel is red (B 0, G 0, R 255), and its alpha 9 is dropped because Lab double has no extra
  // channel.
  const FormatCase cases[] = {
      {"RGB 8 to itself, every code",
       srgb2,
       TONIX_PIXEL_RGB_8,
       TONIX_PIXEL_RGB_8,
       {0, 0, 0, 1, 2, 3, 127, 128, 129, 254, 255, 200},
       {0, 0, 0, 1, 2, 3, 127, 128, 129, 254, 255, 200},
       0},
      {"RGBA 8, alpha copied", srgb2, TONIX_PIXEL_RGBA_8, TONIX_PIXEL_RGBA_8, {10, 20, 30, 40}, {10, 20, 30, 40}, 0},
      {"BGRA 8 to Lab double",
       {"srgb", "lab"},
       TONIX_PIXEL_BGRA_8,
       TONIX_PIXEL_LAB_DOUBLE,
       {0, 0, 255, 9, 255, 255, 255, 0},
       Join({kLabRed, {100, 0, 0}}),
       0.01},
      {"ARGB 8 to RGBA 8", srgb2, kArgb8, TONIX_PIXEL_RGBA_8, {200, 10, 20, 30}, {10, 20, 30, 200}, 0},
      {"RGB 16 to itself",
       srgb2,
       TONIX_PIXEL_RGB_16,
       TONIX_PIXEL_RGB_16,
       {0, 1, 65535, 32768, 12345, 54321},
       {0, 1, 65535, 32768, 12345, 54321},
       0},
      {"RGBA 16 to RGBA 8, alpha rescaled",
       srgb2,
       TONIX_PIXEL_RGBA_16,
       TONIX_PIXEL_RGBA_8,
       {65535, 0, 25700, 1799},
       {255, 0, 100, 7},
       0},
      {"RGB float beyond 0..1 through linear curves",
       {"srgb-linear", "srgb-linear"},
       TONIX_PIXEL_RGB_FLOAT,
       TONIX_PIXEL_RGB_FLOAT,
       {1.5, -0.25, 0.5},
       {1.5, -0.25, 0.5},
       1e-6},
      {"RGBA float to RGBA 16",
       srgb2,
       TONIX_PIXEL_RGBA_FLOAT,
       TONIX_PIXEL_RGBA_16,
       {1, 0, 0.2, 0.25},
       {65535, 0, 13107, 16384},
       0},
      {"gray 8 to itself",
       {"gray", "gray"},
       TONIX_PIXEL_GRAY_8,
       TONIX_PIXEL_GRAY_8,
       {0, 1, 128, 255},
       {0, 1, 128, 255},
       0},
      {"gray 16 to gray float",
       {"gray", "gray"},
       TONIX_PIXEL_GRAY_16,
       TONIX_PIXEL_GRAY_FLOAT,
       {0, 65535, 13107},
       {0, 1, 0.2},
       1e-5},
      {"CMYK 8 to itself",
       {"cmyk-link"},
       TONIX_PIXEL_CMYK_8,
       TONIX_PIXEL_CMYK_8,
       {0, 64, 128, 255},
       {0, 64, 128, 255},
       0},
      {"CMYK 16 to CMYK float",
       {"cmyk-link"},
       TONIX_PIXEL_CMYK_16,
       TONIX_PIXEL_CMYK_FLOAT,
       {65535, 0, 13107, 65535},
       {1, 0, 0.2, 1},
       1e-4},
      {"CMYK float to a 4-channel device format",
       {"cmyk-link"},
       TONIX_PIXEL_CMYK_FLOAT,
       kDevice4Float,
       {0.1, 0.2, 0.3, 0.4},
       {0.1, 0.2, 0.3, 0.4},
       1e-4},
      {"six channels, 16 bits",
       {"six-link"},
       kDevice6,
       kDevice6,
       {0, 1, 2, 30000, 65534, 65535},
       {0, 1, 2, 30000, 65534, 65535},
       1},
      {"Lab float to XYZ double",
       {"lab", "xyz"},
       TONIX_PIXEL_LAB_FLOAT,
       TONIX_PIXEL_XYZ_DOUBLE,
       {100, 0, 0, 50, 0, 0},
       Join({kD50, kXyzGray50}),
       2e-5},
      {"XYZ float to Lab double",
       {"xyz", "lab"},
       TONIX_PIXEL_XYZ_FLOAT,
       TONIX_PIXEL_LAB_DOUBLE,
       Join({kD50, kXyzGray50}),
       {100, 0, 0, 50, 0, 0},
       1e-3},
      {"XYZ double to Lab float",
       {"xyz", "lab"},
       TONIX_PIXEL_XYZ_DOUBLE,
       TONIX_PIXEL_LAB_FLOAT,
       kD50,
       {100, 0, 0},
       1e-3},
      {"Lab 16 to itself",
       {"lab"},
       kLab16,
       kLab16,
       {65535, 32896, 32896, 0, 0, 65535},
       {65535, 32896, 32896, 0, 0, 65535},
       0},
      {"Lab 16 to Lab double", {"lab"}, kLab16, TONIX_PIXEL_LAB_DOUBLE, {65535, 32896, 0}, {100, 0, -128}, 1e-9},
      {"Lab 8 to Lab double", {"lab"}, kLab8, TONIX_PIXEL_LAB_DOUBLE, {255, 128, 0}, {100, 0, -128}, 1e-9},
      {"Lab double to Lab 8, rounded", {"lab"}, TONIX_PIXEL_LAB_DOUBLE, kLab8, {40, 10.4, -10.6}, {102, 138, 117}, 0},
      {"XYZ 16 to XYZ double",
       {"xyz"},
       kXyz16,
       TONIX_PIXEL_XYZ_DOUBLE,
       {32768, 16384, 65535},
       {1, 0.5, 65535 / 32768.0},
       1e-9},
  };
  // One Profiles object for every case, so each named profile is made once and shared across
  // cases.
  Profiles profiles;
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The transform uses relative intent with no flags. On refusal, the failure reason is printed
    // with the assertion.
    const std::vector<int> chain = profiles.Chain(c.chain);
    Transform t;
    ASSERT_EQ(TonixTransformCreate(t.Out(), chain.data(), static_cast<int>(chain.size()), TONIX_INTENT_RELATIVE, 0,
                                   c.in, c.out),
              TONIX_OK)
        << ReadFailure();
    // The pixel count comes from the input bytes. The output is prefilled with 0xEE so that any
    // sample the transform leaves unwritten shows up as a mismatch.
    const Image input = Samples(c.in, c.input);
    const size_t pixels = input.size() / PixelBytes(c.in);
    Image output(pixels * PixelBytes(c.out), 0xEE);
    ASSERT_EQ(TonixTransformApply(t, input.data(), output.data(), pixels), TONIX_OK);
    const std::vector<double> got = Values(c.out, output);
    // Guards the loop below: the output must hold exactly as many samples as are expected.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], c.tolerance) << "sample " << i;
    // The formats read back must be the very codes given at create.
    unsigned in = 0, out = 0;
    EXPECT_EQ(TonixTransformGetFormats(t, &in, &out), TONIX_OK);
    EXPECT_EQ(in, c.in);
    EXPECT_EQ(out, c.out);
  }
}

// A named-colour profile's index picks its colour: its PCS value as Little CMS's own transform
// of the same profile gives it when other profiles follow, its device value when it stands
// alone; whichever sample type holds the index.
TEST(TransformApi, IndexFormatsPickNamedColours) {
  // Version 2: both engines read its PCS values in the legacy 16-bit Lab encoding.
  cmsHPROFILE named = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(named, 2.1);
  cmsSetDeviceClass(named, cmsSigNamedColorClass);
  cmsSetColorSpace(named, cmsSigRgbData);
  cmsSetPCS(named, cmsSigLabData);
  // Three colours with three device channels each, and no name prefix or suffix.
  cmsNAMEDCOLORLIST* list = cmsAllocNamedColorList(nullptr, 3, 3, "", "");
  const cmsCIELab colours[3] = {{20, 10, -40}, {50, -30, 20}, {85, 5, 60}};
  for (int i = 0; i < 3; ++i) {
    cmsUInt16Number pcs[3], device[cmsMAXCHANNELS] = {};
    cmsFloat2LabEncoded(pcs, &colours[i]);
    // Device value 20000 × i + 1000 × c, so colour 2 holds 40000, 41000, 42000.
    for (int c = 0; c < 3; ++c) device[c] = static_cast<cmsUInt16Number>(20000 * i + 1000 * c);
    ASSERT_TRUE(cmsAppendNamedColor(list, ("colour " + std::to_string(i)).c_str(), pcs, device));
  }
  ASSERT_TRUE(cmsWriteTag(named, cmsSigNamedColor2Tag, list));
  cmsFreeNamedColorList(list);
  const Image image = LittleCmsImage(named);
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  // Little CMS's own index-to-Lab transform of the same profile provides the reference. Indexes 2,
  // 0, 1 give three Lab triples, nine doubles in that order.
  cmsHTRANSFORM peer = cmsCreateTransform(named, TYPE_NAMED_COLOR_INDEX, lab, TYPE_Lab_DBL,
                                          INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  ASSERT_NE(peer, nullptr);
  const cmsUInt16Number indexes[3] = {2, 0, 1};
  double expected[9];
  cmsDoTransform(peer, indexes, expected, 3);
  cmsDeleteTransform(peer);
  cmsCloseProfile(lab);
  // Every Little CMS object is released before the Tonix side runs; only the saved image carries
  // over.
  cmsCloseProfile(named);

  // The named profile is reopened by Tonix from the bytes, and its open result is checked before
  // use.
  Handle h(image), labProfile = MakeProfile("lab");
  ASSERT_EQ(h.rc(), TONIX_OK);
  const int chain[] = {h, labProfile};
  // The same indexes 2, 0, 1 are stored in each sample type by Samples, and each must pick the
  // same colours.
  for (unsigned sample : {TONIX_SAMPLE_8, TONIX_SAMPLE_16, TONIX_SAMPLE_FLOAT, TONIX_SAMPLE_DOUBLE}) {
    SCOPED_TRACE(sample);
    const unsigned format = TONIX_PIXEL_FORMAT(TONIX_SPACE_INDEX, 1, 0, sample, 0);
    Transform t;
    ASSERT_EQ(TonixTransformCreate(t.Out(), chain, 2, TONIX_INTENT_RELATIVE, 0, format, TONIX_PIXEL_LAB_DOUBLE),
              TONIX_OK)
        << ReadFailure();
    const Image input = Samples(format, {2, 0, 1});
    double got[9];
    ASSERT_EQ(TonixTransformApply(t, input.data(), got, 3), TONIX_OK);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], expected[i], 0.01) << i;

    // A chain of the named profile alone gives device values. Index 2 yields 40000, 41000, 42000;
    // index 0 yields 0, 1000, 2000; index 1 yields 20000, 21000, 22000.
    Transform alone;
    ASSERT_EQ(TonixTransformCreate(alone.Out(), chain, 1, TONIX_INTENT_RELATIVE, 0, format, TONIX_PIXEL_RGB_16),
              TONIX_OK)
        << ReadFailure();
    uint16_t device[9];
    ASSERT_EQ(TonixTransformApply(alone, input.data(), device, 3), TONIX_OK);
    const uint16_t expectedDevice[9] = {40000, 41000, 42000, 0, 1000, 2000, 20000, 21000, 22000};
    EXPECT_EQ(std::vector<uint16_t>(device, device + 9), std::vector<uint16_t>(expectedDevice, expectedDevice + 9));
  }
  // RGB 8 input to a chain starting with a named-colour profile is refused as a value error.
  Transform t;
  EXPECT_EQ(
      TonixTransformCreate(t.Out(), chain, 2, TONIX_INTENT_RELATIVE, 0, TONIX_PIXEL_RGB_8, TONIX_PIXEL_LAB_DOUBLE),
      TONIX_ERR_VALUE)
      << "a named-colour chain takes an index";
}

// Rows with padding after them: the padding of the output stays as it was, and each row is
// converted as a packed run of its pixels is.
TEST(TransformApi, StridedImagesLeavePaddingAlone) {
  Profiles profiles;
  const std::vector<int> chain = profiles.Chain({"srgb", "display-p3"});
  Transform t;
  ASSERT_EQ(TonixTransformCreate(t.Out(), chain.data(), 2, TONIX_INTENT_PERCEPTUAL, 0, TONIX_PIXEL_RGB_8,
                                 TONIX_PIXEL_RGBA_16),
            TONIX_OK);
  // Input rows hold 3 pixels × 3 bytes = 9 bytes plus 5 of padding, a stride of 14. Output rows
  // hold 3 × 8 bytes of RGBA 16 = 24 plus 6, a stride of 30.
  constexpr size_t kWidth = 3, kRows = 4, kInStride = 3 * kWidth + 5, kOutStride = 8 * kWidth + 6;
  Image input(kInStride * kRows);
  // i × 37 wraps modulo 256, filling pixels and padding alike with varied bytes.
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<unsigned char>(i * 37);
  // 0xA5 marks every byte the transform must leave alone.
  Image output(kOutStride * kRows, 0xA5);
  ASSERT_EQ(TonixTransformApplyImage(t, input.data(), kInStride, output.data(), kOutStride, kWidth, kRows), TONIX_OK);
  for (size_t y = 0; y < kRows; ++y) {
    Image packed(8 * kWidth, 0);
    // Each row is converted again as a packed run from its first byte, giving the reference for
    // that row.
    ASSERT_EQ(TonixTransformApply(t, &input[y * kInStride], packed.data(), kWidth), TONIX_OK);
    // The input has no alpha: the output's extra channel keeps what the buffer held.
    for (size_t x = 0; x < kWidth; ++x) {
      // The first 6 of each pixel's 8 bytes are its three 16-bit colour samples. Only the first
      // byte of the alpha sample is compared with the fill.
      EXPECT_TRUE(
          std::equal(packed.begin() + 8 * x, packed.begin() + 8 * x + 6, output.begin() + y * kOutStride + 8 * x))
          << y << "," << x;
      EXPECT_EQ(output[y * kOutStride + 8 * x + 6], 0xA5);
    }
    // Bytes from 24 to the stride end are row padding and must keep the fill.
    for (size_t pad = 8 * kWidth; pad < kOutStride; ++pad) EXPECT_EQ(output[y * kOutStride + pad], 0xA5);
  }
}

// Formats of one pixel size convert in place as they do between two buffers.
TEST(TransformApi, ConvertsInPlace) {
  Profiles profiles;
  struct Case {
    std::vector<std::string> chain;
    unsigned in, out;
  };
  // RGBA 8 and BGRA 8 are both 4 bytes per pixel; RGB float and Lab float are both 12 bytes.
  const Case cases[] = {
      {{"srgb", "rec2020"}, TONIX_PIXEL_RGBA_8, TONIX_PIXEL_BGRA_8},
      {{"srgb", "lab"}, TONIX_PIXEL_RGB_FLOAT, TONIX_PIXEL_LAB_FLOAT},
  };
  for (const Case& c : cases) {
    const std::vector<int> chain = profiles.Chain(c.chain);
    Transform t;
    ASSERT_EQ(TonixTransformCreate(t.Out(), chain.data(), 2, TONIX_INTENT_RELATIVE, 0, c.in, c.out), TONIX_OK);
    // Converting in place needs equal pixel sizes; this assertion checks that precondition for
    // each case.
    ASSERT_EQ(PixelBytes(c.in), PixelBytes(c.out));
    std::vector<double> samples;
    // 64 pixels. The 8-bit ramps run 0..252, 255..192 and 0..189 with alpha 99. The float ramps
    // run 0..1 and 1..0 with blue fixed at 0.5.
    for (size_t i = 0; i < 64; ++i) {
      if (TONIX_PIXEL_SAMPLE(c.in) == TONIX_SAMPLE_8) {
        samples.insert(samples.end(), {i * 4.0, 255.0 - i, i * 3.0, 99});
      } else {
        samples.insert(samples.end(), {i / 63.0, 1 - i / 63.0, 0.5});
      }
    }
    Image buffer = Samples(c.in, samples);
    Image apart(buffer.size());
    // The separate-buffer run comes first, while the buffer still holds the input; the in-place
    // run then overwrites it.
    ASSERT_EQ(TonixTransformApply(t, buffer.data(), apart.data(), 64), TONIX_OK);
    ASSERT_EQ(TonixTransformApply(t, buffer.data(), buffer.data(), 64), TONIX_OK);
    EXPECT_EQ(buffer, apart);
  }
}

// A transform keeps what it needs: closing or editing its profiles afterwards changes nothing.
TEST(TransformApi, ProfilesClosedOrEditedAfterCreateChangeNothing) {
  // Held as Handles rather than through Profiles so that they can be edited and released within
  // the test.
  Handle srgb = MakeProfile("srgb"), p3 = MakeProfile("display-p3");
  const int chain[] = {srgb, p3};
  Transform t;
  ASSERT_EQ(TonixTransformCreate(t.Out(), chain, 2, TONIX_INTENT_RELATIVE, 0, TONIX_PIXEL_RGB_16, TONIX_PIXEL_RGB_16),
            TONIX_OK);
  const uint16_t input[6] = {65535, 0, 0, 1000, 40000, 20000};
  uint16_t before[6], after[6];
  ASSERT_EQ(TonixTransformApply(t, input, before, 2), TONIX_OK);
  // Both profiles are edited after create, then Reset(0) releases them while t still exists.
  EXPECT_EQ(TonixSetRedXYZtag(srgb, 0.2, 0.2, 0.2), TONIX_OK);
  EXPECT_EQ(TonixSetRedTRCtagGamma(p3, 1.0), TONIX_OK);
  srgb.Reset(0);
  p3.Reset(0);
  ASSERT_EQ(TonixTransformApply(t, input, after, 2), TONIX_OK);
  EXPECT_EQ(std::vector<uint16_t>(before, before + 6), std::vector<uint16_t>(after, after + 6));
}

// sRGB, 253 abstract profiles alternating between the built-in Lab and XYZ identities, and sRGB
// again: the colours come out as through sRGB alone.
TEST(TransformApi, ChainOf255ProfilesMatchesTheShortChain) {
  Profiles profiles;
  std::vector<std::string> names = {"srgb"};
  // 253 alternating entries: 127 Lab and 126 XYZ. With the two sRGB ends, that makes 255 handles,
  // though Profiles makes each name only once.
  for (int i = 0; i < 253; ++i) names.push_back(i % 2 == 0 ? "lab" : "xyz");
  names.push_back("srgb");
  const std::vector<int> chain = profiles.Chain(names);
  ASSERT_EQ(chain.size(), 255u);
  const std::vector<int> two = profiles.Chain({"srgb", "srgb"});
  Transform longer, shorter;
  ASSERT_EQ(TonixTransformCreate(longer.Out(), chain.data(), 255, TONIX_INTENT_RELATIVE, 0, TONIX_PIXEL_RGB_FLOAT,
                                 TONIX_PIXEL_RGB_FLOAT),
            TONIX_OK);
  ASSERT_EQ(TonixTransformCreate(shorter.Out(), two.data(), 2, TONIX_INTENT_RELATIVE, 0, TONIX_PIXEL_RGB_FLOAT,
                                 TONIX_PIXEL_RGB_FLOAT),
            TONIX_OK);
  std::vector<float> input;
  // A 5 × 5 × 5 grid with each channel in 0, 0.25, 0.5, 0.75, 1. For example, i = 37 gives red 37
  // % 5 = 2 → 0.5, green 7 % 5 = 2 → 0.5 and blue 37 / 25 = 1 → 0.25.
  for (int i = 0; i < 125; ++i) input.insert(input.end(), {(i % 5) / 4.0f, (i / 5 % 5) / 4.0f, (i / 25) / 4.0f});
  std::vector<float> a(input.size()), b(input.size());
  ASSERT_EQ(TonixTransformApply(longer, input.data(), a.data(), 125), TONIX_OK);
  ASSERT_EQ(TonixTransformApply(shorter, input.data(), b.data(), 125), TONIX_OK);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-4) << i;
}

// Every refusal of a create: the code, *transform untouched, and a reason to read unless a
// required pointer was null.
TEST(TransformApi, CreateRefusals) {
  Profiles profiles;
  const int srgb = profiles["srgb"], lab = profiles["lab"];
  Handle empty;  // an RGB display profile without tags
  // Colorants and curves, but an XYZType where the red curve should be.
  const Image xyz = Body(Sig("XYZ "), Words({0x6000, 0x4000, 0x2000})),
              gamma = Body(Sig("curv"), Words({1, 0x02330000}));
  Handle wrongType(BuildProfile({{Sig("rXYZ"), xyz},
                                 {Sig("gXYZ"), xyz},
                                 {Sig("bXYZ"), xyz},
                                 {Sig("rTRC"), xyz},
                                 {Sig("gTRC"), gamma},
                                 {Sig("bTRC"), gamma}}));
  ASSERT_EQ(wrongType.rc(), TONIX_OK);
  // Both profiles get a display class, RGB space and XYZ PCS, so they fail only because of their
  // tags.
  for (int h : {static_cast<int>(empty), static_cast<int>(wrongType)}) {
    ASSERT_EQ(TonixSetProfClass(h, static_cast<int>(Sig("mntr"))), TONIX_OK);
    ASSERT_EQ(TonixSetColorSpace(h, static_cast<int>(Sig("RGB "))), TONIX_OK);
    ASSERT_EQ(TonixSetPCS(h, static_cast<int>(Sig("XYZ "))), TONIX_OK);
  }
  // toLab is the accepted chain. Each other chain changes one profile: kNoProfile in place of Lab,
  // the tagless profile, or the mistyped curve.
  const int toLab[] = {srgb, lab};
  const int gone[] = {srgb, kNoProfile};
  const int noTags[] = {empty, lab};
  const int badType[] = {wrongType, lab};
  const unsigned rgb8 = TONIX_PIXEL_RGB_8, labD = TONIX_PIXEL_LAB_DOUBLE;
  struct Case {
    const char* what;
    bool nullHandle;
    const int* chain;
    int count, intent;
    unsigned flags, in, out;
    int code;
  };
  // All cases use intent 1 and flags 0 except where those are the point. Each case differs from
  // the accepted chain and formats in one argument, and the expected code tells the kind of
  // refusal apart.
  const Case cases[] = {
      {"null handle pointer", true, toLab, 2, 1, 0, rgb8, labD, TONIX_ERR_FAILED},
      {"null profiles", false, nullptr, 2, 1, 0, rgb8, labD, TONIX_ERR_FAILED},
      {"no profiles", false, toLab, 0, 1, 0, rgb8, labD, TONIX_ERR_VALUE},
      {"negative count", false, toLab, -3, 1, 0, rgb8, labD, TONIX_ERR_VALUE},
      {"intent 4", false, toLab, 2, 4, 0, rgb8, labD, TONIX_ERR_VALUE},
      {"intent -1", false, toLab, 2, -1, 0, rgb8, labD, TONIX_ERR_VALUE},
      {"unknown flag", false, toLab, 2, 1, 4, rgb8, labD, TONIX_ERR_VALUE},
      {"closed profile", false, gone, 2, 1, 0, rgb8, labD, TONIX_ERR_HANDLE},
      {"profile without tags", false, noTags, 2, 1, 0, rgb8, labD, TONIX_ERR_NO_TAG},
      {"curve of a wrong type", false, badType, 2, 1, 0, rgb8, labD, TONIX_ERR_TAG_TYPE},
      {"unknown format bit", false, toLab, 2, 1, 0, rgb8 | 0x1000u, labD, TONIX_ERR_VALUE},
      {"format bit above the space", false, toLab, 2, 1, 0, rgb8, labD | (1u << 24), TONIX_ERR_VALUE},
      {"space 0", false, toLab, 2, 1, 0, TONIX_PIXEL_FORMAT(0, 3, 0, 0, 0), labD, TONIX_ERR_VALUE},
      {"space 8", false, toLab, 2, 1, 0, TONIX_PIXEL_FORMAT(8, 3, 0, 0, 0), labD, TONIX_ERR_VALUE},
      {"RGB of 4 channels", false, toLab, 2, 1, 0, TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 4, 0, 0, 0), labD,
       TONIX_ERR_VALUE},
      {"device of 0 channels", false, toLab, 2, 1, 0, TONIX_PIXEL_FORMAT(TONIX_SPACE_DEVICE, 0, 1, 0, 0), labD,
       TONIX_ERR_VALUE},
      {"XYZ in 8 bits", false, toLab, 2, 1, 0, rgb8, TONIX_PIXEL_FORMAT(TONIX_SPACE_XYZ, 3, 0, 0, 0), TONIX_ERR_VALUE},
      {"CMYK input for sRGB", false, toLab, 2, 1, 0, TONIX_PIXEL_CMYK_8, labD, TONIX_ERR_VALUE},
      {"Lab input for sRGB", false, toLab, 2, 1, 0, TONIX_PIXEL_LAB_FLOAT, labD, TONIX_ERR_VALUE},
      {"RGB output for Lab", false, toLab, 2, 1, 0, rgb8, TONIX_PIXEL_RGB_FLOAT, TONIX_ERR_VALUE},
      {"XYZ output for Lab", false, toLab, 2, 1, 0, rgb8, TONIX_PIXEL_XYZ_DOUBLE, TONIX_ERR_VALUE},
      {"device output for Lab", false, toLab, 2, 1, 0, rgb8, TONIX_PIXEL_FORMAT(TONIX_SPACE_DEVICE, 3, 0, 3, 0),
       TONIX_ERR_VALUE},
      {"index input for sRGB", false, toLab, 2, 1, 0, TONIX_PIXEL_FORMAT(TONIX_SPACE_INDEX, 1, 0, 0, 0), labD,
       TONIX_ERR_VALUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sentinel 4242 shows that a refusal never writes the handle; in the null-pointer case it
    // is simply unused.
    int handle = 4242;
    ASSERT_EQ(TonixTransformCreate(c.nullHandle ? nullptr : &handle, c.chain, c.count, c.intent, c.flags, c.in, c.out),
              c.code);
    EXPECT_EQ(handle, 4242);
    // Only refusals for null pointers, which give TONIX_ERR_FAILED, are exempt from leaving a
    // reason to read.
    if (c.code != TONIX_ERR_FAILED) {
      EXPECT_NE(ReadFailure(), "");
    }
  }
  // Black-point compensation combined with the exact flag is accepted. This runs after the
  // refusals, so it also shows that a success clears their reason.
  Transform made;
  ASSERT_EQ(TonixTransformCreate(made.Out(), toLab, 2, TONIX_INTENT_RELATIVE,
                                 TONIX_TRANSFORM_BPC | TONIX_TRANSFORM_EXACT, rgb8, labD),
            TONIX_OK);
  EXPECT_GE(made, 1);
  EXPECT_EQ(ReadFailure(), "") << "a create that succeeds clears the reason";
}

// Every refusal of the calls on a transform, each leaving the output as it was.
TEST(TransformApi, ApplyRefusalsWriteNothing) {
  Profiles profiles;
  const std::vector<int> chain = profiles.Chain({"srgb", "srgb"});
  Transform t;
  // RGBA float input takes 16 bytes per pixel and RGBA 8 output 4, which the stride checks below
  // build on.
  ASSERT_EQ(TonixTransformCreate(t.Out(), chain.data(), 2, TONIX_INTENT_RELATIVE, 0, TONIX_PIXEL_RGBA_FLOAT,
                                 TONIX_PIXEL_RGBA_8),
            TONIX_OK);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  std::vector<float> good = {0.5f, 0.5f, 0.5f, 1, 0.1f, 0.2f, 0.3f, 1};
  Image out(8, 0x5A);
  const Image untouched = out;
  // Samples 0 and 2 are pixel 0's red and blue, and 5 is pixel 1's green. Each non-finite colour
  // value must be refused by both calls with out unchanged.
  for (size_t sample : {0, 2, 5}) {
    for (float bad : {nan, inf, -inf}) {
      std::vector<float> input = good;
      input[sample] = bad;
      EXPECT_EQ(TonixTransformApply(t, input.data(), out.data(), 2), TONIX_ERR_VALUE) << sample;
      // Two rows of one pixel, with strides that exactly fit the input and output pixel sizes.
      EXPECT_EQ(TonixTransformApplyImage(t, input.data(), 16, out.data(), 4, 1, 2), TONIX_ERR_VALUE) << sample;
      EXPECT_EQ(out, untouched);
    }
  }
  // A non-finite alpha is no colour: it is copied (clipped into the 8-bit output).
  good[3] = nan;
  // Returns OK, so the output has been written; restoring it keeps the later untouched comparisons
  // meaningful.
  EXPECT_EQ(TonixTransformApply(t, good.data(), out.data(), 2), TONIX_OK);
  out = untouched;

  // Null buffers are refused when there are pixels to convert; zero pixels, or a zero-width image,
  // succeed even with null pointers.
  EXPECT_EQ(TonixTransformApply(t, nullptr, out.data(), 1), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixTransformApply(t, good.data(), nullptr, 1), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixTransformApply(t, nullptr, nullptr, 0), TONIX_OK);
  EXPECT_EQ(TonixTransformApplyImage(t, nullptr, 0, nullptr, 0, 0, 5), TONIX_OK);
  // A stride of 15 is one byte short of a 16-byte RGBA float pixel, and 3 is one short of the
  // 4-byte output pixel.
  EXPECT_EQ(TonixTransformApplyImage(t, good.data(), 15, out.data(), 4, 1, 2), TONIX_ERR_VALUE) << "short input row";
  EXPECT_EQ(TonixTransformApplyImage(t, good.data(), 16, out.data(), 3, 1, 2), TONIX_ERR_VALUE) << "short output row";
  // SIZE_MAX / 8 pixels × 16 input bytes exceeds SIZE_MAX.
  EXPECT_EQ(TonixTransformApply(t, good.data(), out.data(), SIZE_MAX / 8), TONIX_ERR_VALUE) << "size overflows";
  // The third row starts 2 × (SIZE_MAX / 2) = SIZE_MAX − 1 bytes in, so its 16 bytes pass
  // SIZE_MAX.
  EXPECT_EQ(TonixTransformApplyImage(t, good.data(), SIZE_MAX / 2, out.data(), 4, 1, 3), TONIX_ERR_VALUE)
      << "the image's span overflows";
  EXPECT_EQ(out, untouched);

  unsigned in = 0, outFormat = 0;
  // A null input-format pointer is accepted; only the requested format is written.
  EXPECT_EQ(TonixTransformGetFormats(t, nullptr, &outFormat), TONIX_OK);
  // 0, −1 and kNoProfile are never live transforms, and all four calls refuse them alike.
  for (int bad : {0, -1, kNoProfile}) {
    EXPECT_EQ(TonixTransformApply(bad, good.data(), out.data(), 1), TONIX_ERR_HANDLE);
    EXPECT_EQ(TonixTransformApplyImage(bad, good.data(), 16, out.data(), 4, 1, 1), TONIX_ERR_HANDLE);
    EXPECT_EQ(TonixTransformGetFormats(bad, &in, &outFormat), TONIX_ERR_HANDLE);
    EXPECT_EQ(TonixTransformClose(bad), TONIX_ERR_HANDLE);
  }
  // A second transform is made just to be closed. Its handle differs from t's, and once closed, a
  // second close and an apply both see a dead handle.
  int closed = 0;
  ASSERT_EQ(
      TonixTransformCreate(&closed, chain.data(), 2, TONIX_INTENT_RELATIVE, 0, TONIX_PIXEL_RGB_8, TONIX_PIXEL_RGB_8),
      TONIX_OK);
  EXPECT_NE(closed, static_cast<int>(t));
  EXPECT_EQ(TonixTransformClose(closed), TONIX_OK);
  EXPECT_EQ(TonixTransformClose(closed), TONIX_ERR_HANDLE);
  EXPECT_EQ(TonixTransformApply(closed, good.data(), out.data(), 1), TONIX_ERR_HANDLE);
  // After every refusal in this test, the output still holds its original fill.
  EXPECT_EQ(out, untouched);
}

}  // namespace
}  // namespace tonix_test
