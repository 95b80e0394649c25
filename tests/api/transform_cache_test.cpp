// The cache of recent transforms, seen from outside: a transform made again converts as the
// first one does, whichever handles name the profiles; an edit, another intent, other flags or
// other formats make a transform of their own; the cache's bound, closed handles and closed
// profiles break nothing; and making a transform leaves its profiles as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "api/api_test_util.h"

namespace tonix_test {
namespace {

using Bytes = std::vector<unsigned char>;

// Colours spread over the RGB cube, 16 bits.
const std::vector<uint16_t> kRgb16 = {65535, 0,     0,     0,     65535, 0,    0,   0,   65535,
                                      1000,  40000, 20000, 30000, 30000, 30000, 200, 100, 50};
constexpr size_t kPixels = 6;

Handle Builtin(const char* name) {
  Handle h = Handle::Adopt();
  EXPECT_EQ(TonixCreateBuiltinProfile(h.Out(), name), TONIX_OK) << name;
  return h;
}

// `kRgb16` through a new transform of `chain` from RGB_16 to `output` (an RGB or Lab format),
// which is closed again.
std::vector<double> Through(const std::vector<int>& chain, int intent = TONIX_INTENT_RELATIVE, unsigned flags = 0,
                            unsigned output = TONIX_PIXEL_RGB_16) {
  Transform t;
  EXPECT_EQ(TonixTransformCreate(t.Out(), chain.data(), static_cast<int>(chain.size()), intent, flags,
                                 TONIX_PIXEL_RGB_16, output),
            TONIX_OK);
  std::vector<double> values(3 * kPixels, -1);
  if (output == TONIX_PIXEL_LAB_DOUBLE) {
    EXPECT_EQ(TonixTransformApply(t, kRgb16.data(), values.data(), kPixels), TONIX_OK);
    return values;
  }
  std::vector<uint16_t> out(3 * kPixels, 0);
  EXPECT_EQ(TonixTransformApply(t, kRgb16.data(), out.data(), kPixels), TONIX_OK);
  return std::vector<double>(out.begin(), out.end());
}

// Two handles of one file name one transform: made from the second after the first and its
// transform are closed, it converts as the first did, and a handle sharing a transform outlives
// the others.
TEST(TransformCache, HandlesOfOneFileAndClosedProfiles) {
  TempDir dir;
  const std::string srgbPath = dir.Path("srgb.icc"), p3Path = dir.Path("p3.icc");
  {
    Handle srgb = Builtin("srgb"), p3 = Builtin("display-p3");
    ASSERT_EQ(TonixSave(srgb, srgbPath.c_str()), TONIX_OK);
    ASSERT_EQ(TonixSave(p3, p3Path.c_str()), TONIX_OK);
  }
  Handle srgb1(srgbPath), p31(p3Path), srgb2(srgbPath), p32(p3Path);
  const std::vector<double> first = Through({srgb1, p31});

  const int chain1[] = {srgb1, p31}, chain2[] = {srgb2, p32};
  Transform kept, again;
  ASSERT_EQ(TonixTransformCreate(kept.Out(), chain1, 2, TONIX_INTENT_RELATIVE, 0, TONIX_PIXEL_RGB_16,
                                 TONIX_PIXEL_RGB_16),
            TONIX_OK);
  srgb1.Reset(0);
  p31.Reset(0);
  ASSERT_EQ(TonixTransformCreate(again.Out(), chain2, 2, TONIX_INTENT_RELATIVE, 0, TONIX_PIXEL_RGB_16,
                                 TONIX_PIXEL_RGB_16),
            TONIX_OK);
  ASSERT_NE(static_cast<int>(kept), static_cast<int>(again));
  srgb2.Reset(0);
  p32.Reset(0);
  ASSERT_EQ(TonixTransformClose(kept), TONIX_OK);
  std::vector<uint16_t> out(3 * kPixels, 0);
  ASSERT_EQ(TonixTransformApply(again, kRgb16.data(), out.data(), kPixels), TONIX_OK);
  EXPECT_EQ(std::vector<double>(out.begin(), out.end()), first);
}

// Each edit between two creates through an exported call, on the profile of either end, gives
// a transform that converts differently; undone, the first transform's colours come back.
TEST(TransformCache, EditsBetweenCreatesAreSeen) {
  using Edit = std::function<int(int srgb, int p3)>;
  const auto none = [](int, int) { return TONIX_OK; };
  const struct {
    const char* edit;
    Edit prepare, apply;  // `prepare` runs before the first create
  } kEdits[] = {
      {"rXYZ of the output", none, [](int, int p3) { return TonixSetRedXYZtag(p3, 0.3, 0.2, 0.1); }},
      {"rTRC of the output", none, [](int, int p3) { return TonixSetRedTRCtagGamma(p3, 1.0); }},
      {"gTRC of the input", none, [](int srgb, int) { return TonixSetGreenTRCtagGamma(srgb, 3.0); }},
      {"a tag copied within the output", [](int, int p3) { return TonixSetRedTRCtagGamma(p3, 1.0); },
       [](int, int p3) { return TonixCopyTag(p3, static_cast<int>(Sig("rTRC")), p3, static_cast<int>(Sig("gTRC"))); }},
      {"a tag copied from the input", none,
       [](int srgb, int p3) {
         return TonixCopyTag(srgb, static_cast<int>(Sig("bXYZ")), p3, static_cast<int>(Sig("bXYZ")));
       }},
  };
  for (const auto& row : kEdits) {
    SCOPED_TRACE(row.edit);
    Handle srgb = Builtin("srgb"), p3 = Builtin("display-p3");
    ASSERT_EQ(row.prepare(srgb, p3), TONIX_OK);
    const std::vector<double> before = Through({srgb, p3});
    ASSERT_EQ(row.apply(srgb, p3), TONIX_OK);
    EXPECT_NE(Through({srgb, p3}), before);
  }

  Handle srgb = Builtin("srgb"), p3 = Builtin("display-p3");
  const std::vector<double> before = Through({srgb, p3});
  double x = 0, y = 0, z = 0;
  ASSERT_EQ(TonixGetRedXYZtag(p3, &x, &y, &z), TONIX_OK);
  ASSERT_EQ(TonixSetRedXYZtag(p3, 0.3, 0.2, 0.1), TONIX_OK);
  EXPECT_NE(Through({srgb, p3}), before);
  ASSERT_EQ(TonixSetRedXYZtag(p3, x, y, z), TONIX_OK);
  EXPECT_EQ(Through({srgb, p3}), before);
}

// The intent, the flags and each format word are part of what a transform is made from.
TEST(TransformCache, IntentFlagsAndFormatsMakeTransformsOfTheirOwn) {
  Handle srgb = Builtin("srgb"), lab = Builtin("lab");
  // sRGB's white is D65: absolute colorimetry keeps it, relative maps it to D50.
  EXPECT_NE(Through({srgb, lab}, TONIX_INTENT_RELATIVE, 0, TONIX_PIXEL_LAB_DOUBLE),
            Through({srgb, lab}, TONIX_INTENT_ABSOLUTE, 0, TONIX_PIXEL_LAB_DOUBLE));

  // An output whose black is 5 % of its white: black-point compensation moves every colour.
  Handle lifted = Builtin("display-p3");
  const double curve[7] = {2.2, 0.95, 0, 0, 0, 0.05, 0.05};
  ASSERT_EQ(TonixSetRedTRCtagParam(lifted, 4, curve), TONIX_OK);
  ASSERT_EQ(TonixSetGreenTRCtagParam(lifted, 4, curve), TONIX_OK);
  ASSERT_EQ(TonixSetBlueTRCtagParam(lifted, 4, curve), TONIX_OK);
  EXPECT_NE(Through({srgb, lifted}, TONIX_INTENT_RELATIVE, 0),
            Through({srgb, lifted}, TONIX_INTENT_RELATIVE, TONIX_TRANSFORM_BPC));

  const int chain[] = {srgb, srgb};
  const struct {
    unsigned in, out;
  } kFormats[] = {{TONIX_PIXEL_RGB_8, TONIX_PIXEL_RGB_8},
                  {TONIX_PIXEL_RGB_8, TONIX_PIXEL_RGB_16},
                  {TONIX_PIXEL_RGB_16, TONIX_PIXEL_RGB_8},
                  {TONIX_PIXEL_RGBA_8, TONIX_PIXEL_RGB_8},
                  {TONIX_PIXEL_RGB_8, TONIX_PIXEL_BGRA_8}};
  for (int round = 0; round < 2; ++round) {
    for (const auto& formats : kFormats) {
      Transform t;
      ASSERT_EQ(TonixTransformCreate(t.Out(), chain, 2, TONIX_INTENT_RELATIVE, 0, formats.in, formats.out), TONIX_OK);
      unsigned in = 0, out = 0;
      ASSERT_EQ(TonixTransformGetFormats(t, &in, &out), TONIX_OK);
      EXPECT_EQ(in, formats.in);
      EXPECT_EQ(out, formats.out);
    }
  }
}

// Twice as many distinct transforms as the cache holds, all kept open: each converts as its
// formats say after the older ones have left the cache, made again they still do, and closing
// handles leaves the others that share their transforms working.
TEST(TransformCache, MoreTransformsThanTheBound) {
  Handle srgb = Builtin("srgb"), p3 = Builtin("display-p3");
  const int chain[] = {srgb, p3};
  // RGB 8-bit inputs that differ in their extra channels (0 to 15, first or last) and order.
  std::vector<unsigned> formats;
  for (unsigned extra = 0; extra < 16; ++extra) {
    for (unsigned flags : {0u, TONIX_PIXEL_REVERSED, TONIX_PIXEL_EXTRA_FIRST,
                           TONIX_PIXEL_REVERSED | TONIX_PIXEL_EXTRA_FIRST}) {
      formats.push_back(TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, extra, TONIX_SAMPLE_8, flags));
    }
  }
  const unsigned char colour[3] = {200, 100, 50};
  auto pixel = [&](unsigned format) {
    const unsigned extra = TONIX_PIXEL_EXTRA(format);
    Bytes bytes(3 + extra, 7);
    const size_t at = (format & TONIX_PIXEL_EXTRA_FIRST) != 0 ? extra : 0;
    for (size_t c = 0; c < 3; ++c) bytes[at + c] = colour[(format & TONIX_PIXEL_REVERSED) != 0 ? 2 - c : c];
    return bytes;
  };
  auto convert = [&](int t, unsigned format) {
    std::vector<uint16_t> out(3, 0);
    EXPECT_EQ(TonixTransformApply(t, pixel(format).data(), out.data(), 1), TONIX_OK) << format;
    return out;
  };

  std::vector<Transform> made(formats.size()), again(formats.size());
  for (size_t i = 0; i < formats.size(); ++i) {
    ASSERT_EQ(TonixTransformCreate(made[i].Out(), chain, 2, TONIX_INTENT_RELATIVE, 0, formats[i], TONIX_PIXEL_RGB_16),
              TONIX_OK);
  }
  const std::vector<uint16_t> expected = convert(made[0], formats[0]);
  for (size_t i = 0; i < formats.size(); ++i) {
    EXPECT_EQ(convert(made[i], formats[i]), expected);
    ASSERT_EQ(TonixTransformCreate(again[i].Out(), chain, 2, TONIX_INTENT_RELATIVE, 0, formats[i], TONIX_PIXEL_RGB_16),
              TONIX_OK);
  }
  for (size_t i = 0; i < formats.size(); ++i) {
    Transform& closed = i % 2 == 0 ? made[i] : again[i];
    ASSERT_EQ(TonixTransformClose(closed), TONIX_OK);
    EXPECT_EQ(convert(i % 2 == 0 ? again[i] : made[i], formats[i]), expected);
  }
}

// Making a transform serialises its profiles for their digest, but leaves what a caller reads
// of them as it was: the size field, the identifier and the tag directory of a profile read from
// an image laid out otherwise (padded at its end, with an identifier that is not its digest).
TEST(TransformCache, MakingATransformLeavesTheProfileAsItWas) {
  Bytes image;
  {
    Handle p3 = Builtin("display-p3");
    image = SerialisedImage(p3);
  }
  ASSERT_GT(image.size(), 128u);
  image.resize(image.size() + 64, 0);
  Put32(image, 0, static_cast<uint32_t>(image.size()));
  for (size_t i = 84; i < 100; ++i) image[i] = static_cast<unsigned char>(i);
  Handle padded(image), srgb = Builtin("srgb");
  ASSERT_EQ(padded.rc(), TONIX_OK);

  struct Seen {
    int size = 0, count = 0;
    Bytes id = Bytes(16);
    std::vector<int> directory;
    bool operator==(const Seen& other) const {
      return size == other.size && count == other.count && id == other.id && directory == other.directory;
    }
  };
  auto seen = [&] {
    Seen s;
    EXPECT_EQ(TonixGetSize(padded, &s.size), TONIX_OK);
    EXPECT_EQ(TonixGetProfileID(padded, s.id.data()), TONIX_OK);
    EXPECT_EQ(TonixGetNumTag(padded, &s.count), TONIX_OK);
    for (int i = 0; i < s.count; ++i) {
      int sig = 0, type = 0, offset = 0, size = 0;
      EXPECT_EQ(TonixGetTagInfo(padded, i, &sig, &type, &offset, &size), TONIX_OK);
      s.directory.insert(s.directory.end(), {sig, type, offset, size});
    }
    return s;
  };
  const Seen before = seen();
  ASSERT_EQ(before.size, static_cast<int>(image.size()));
  const int chain[] = {srgb, padded};
  Transform t;
  ASSERT_EQ(TonixTransformCreate(t.Out(), chain, 2, TONIX_INTENT_RELATIVE, 0, TONIX_PIXEL_RGB_8, TONIX_PIXEL_RGB_8),
            TONIX_OK);
  EXPECT_TRUE(seen() == before);
}

}  // namespace
}  // namespace tonix_test
