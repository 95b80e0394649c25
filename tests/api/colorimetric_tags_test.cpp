/*
 * Tests the colorimetric tag calls through in-memory handles and saved files. XYZ-type tags must
 * read back at s15Fixed16 precision. Rejected setter values must leave the earlier value in place.
 * Getters must report bad handles, missing tags, wrong types and short tags with their own codes.
 * The chad and vcgt tags are checked byte by byte in the saved image. Each expected read goes
 * through Stored, which narrows a value to float and then rounds it to 1/65536.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "api/api_test_util.h"

namespace tonix_test {
namespace {

using Setter = int (*)(int, double, double, double);
using Getter = int (*)(int, double*, double*, double*);

// One row per XYZ-type tag: its signature in the saved bytes and its setter and getter, so each
// test treats all six tags the same way.
struct XyzTag {
  const char* name;
  uint32_t sig;
  Setter set;
  Getter get;
};

const XyzTag kXyzTags[] = {
    {"red", Sig("rXYZ"), TonixSetRedXYZtag, TonixGetRedXYZtag},
    {"green", Sig("gXYZ"), TonixSetGreenXYZtag, TonixGetGreenXYZtag},
    {"blue", Sig("bXYZ"), TonixSetBlueXYZtag, TonixGetBlueXYZtag},
    {"white", Sig("wtpt"), TonixSetWTPTtag, TonixGetWTPTtag},
    {"black", Sig("bkpt"), TonixSetBKPTtag, TonixGetBKPTtag},
    {"luminance", Sig("lumi"), TonixSetLUMItag, TonixGetLUMItag},
};

// The value an s15Fixed16 field holds for `v`: narrowed to float, rounded to 1/65536.
double Stored(double v) { return std::round(static_cast<double>(static_cast<float>(v)) * 65536.0) / 65536.0; }

// Every setter case below that passes NaN or infinity expects TONIX_ERR_VALUE.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(ColorimetricTags, EveryXyzTagRoundTripsThroughAFile) {
  TempDir dir;
  {
    Handle h;
    for (size_t i = 0; i < std::size(kXyzTags); ++i) {
      // Each tag's values come from its index, so a tag saved under another tag's signature reads
      // back wrong. For i = 5 the call is (0.2, 0.623456, 1.2), inside the accepted ranges: -1 to
      // 2 for X and Z, 0 to 1 for Y.
      ASSERT_EQ(kXyzTags[i].set(h, 0.1 * i - 0.3, 0.1 * i + 0.123456, 1.7 - 0.1 * i), TONIX_OK) << kXyzTags[i].name;
    }
    std::vector<unsigned char> image = SavedImage(h, dir);
    // 20 bytes: the type signature, four reserved bytes, and one X, Y, Z triple of four bytes
    // each.
    for (const XyzTag& t : kXyzTags) EXPECT_EQ(TagBytes(image, t.sig).size(), 20u) << t.name;
  }
  // These reads come from the saved bytes, so each one must equal Stored of its input, not the
  // double that was passed in.
  Handle reopened(dir.Path("saved.icc"));
  for (size_t i = 0; i < std::size(kXyzTags); ++i) {
    double x = 9, y = 9, z = 9;
    ASSERT_EQ(kXyzTags[i].get(reopened, &x, &y, &z), TONIX_OK) << kXyzTags[i].name;
    EXPECT_EQ(x, Stored(0.1 * i - 0.3));
    EXPECT_EQ(y, Stored(0.1 * i + 0.123456));
    EXPECT_EQ(z, Stored(1.7 - 0.1 * i));
    EXPECT_EQ(kXyzTags[i].get(reopened, nullptr, &y, nullptr), TONIX_OK);  // null outputs skipped
  }
}

TEST(ColorimetricTags, D50WhiteIsStoredExactly) {
  TempDir dir;
  Handle h;
  ASSERT_EQ(TonixSetWTPTtagD50(h), TONIX_OK);
  double x, y, z;
  ASSERT_EQ(TonixGetWTPTtag(h, &x, &y, &z), TONIX_OK);
  // D50 falls on exact 1/65536 steps: 0.964202880859375 × 65536 = 63190 = 0xF6D6, and
  // 0.8249053955078125 × 65536 = 54061 = 0xD32D.
  EXPECT_EQ(x, 0.964202880859375);
  EXPECT_EQ(y, 1.0);
  EXPECT_EQ(z, 0.8249053955078125);
  std::vector<unsigned char> expected = Words({Sig("XYZ "), 0, 0x0000F6D6, 0x00010000, 0x0000D32D});
  EXPECT_EQ(TagBytes(SavedImage(h, dir), Sig("wtpt")), expected);
}

TEST(ColorimetricTags, SetterValueChecks) {
  struct Case {
    const char* why;
    Setter set;
    Getter get;
    double x, y, z;
    int result;
    double readY;  // Y read back after an accepted call
  } cases[] = {
      {"bounds included", TonixSetBKPTtag, TonixGetBKPTtag, -1.0, 0.0, 2.0, TONIX_OK, 0.0},
      {"upper Y bound", TonixSetRedXYZtag, TonixGetRedXYZtag, 2.0, 1.0, -1.0, TONIX_OK, 1.0},
      {"Y below 0", TonixSetBKPTtag, TonixGetBKPTtag, 0.0, -0.001, 0.0, TONIX_ERR_VALUE, 0},
      {"X above 2", TonixSetRedXYZtag, TonixGetRedXYZtag, 2.5, 0.5, 0.5, TONIX_ERR_VALUE, 0},
      {"Z below -1", TonixSetWTPTtag, TonixGetWTPTtag, 0.5, 0.5, -1.01, TONIX_ERR_VALUE, 0},
      {"not a number", TonixSetGreenXYZtag, TonixGetGreenXYZtag, kNaN, 0.5, 0.5, TONIX_ERR_VALUE, 0},
      {"luminance takes large values", TonixSetLUMItag, TonixGetLUMItag, 0, 120, 0, TONIX_OK, 120.0},
      {"luminance saturates", TonixSetLUMItag, TonixGetLUMItag, 0, 40000, 0, TONIX_OK, 32767.0},
      {"luminance saturates below", TonixSetLUMItag, TonixGetLUMItag, 0, -1e300, 0, TONIX_OK,
       -32768.0},
      {"luminance not a number", TonixSetLUMItag, TonixGetLUMItag, 0, kNaN, 0, TONIX_ERR_VALUE, 0},
      {"luminance infinite", TonixSetLUMItag, TonixGetLUMItag, 0, kInf, 0, TONIX_ERR_VALUE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Handle h;
    // An earlier value, which a rejected call must leave in place.
    ASSERT_EQ(c.set(h, 0.25, 0.5, 0.75), TONIX_OK);
    EXPECT_EQ(c.set(h, c.x, c.y, c.z), c.result);
    double y = -7;
    // After a rejection, Y must still be the 0.5 from the first call. After an accepted call it
    // must be readY, where luminance 40000 saturates to 32767 and -1e300 to -32768.
    ASSERT_EQ(c.get(h, nullptr, &y, nullptr), TONIX_OK);
    EXPECT_EQ(y, c.result == TONIX_OK ? c.readY : 0.5);
    // A bad value is reported before a bad handle.
    EXPECT_EQ(c.set(kNoProfile, c.x, c.y, c.z), c.result == TONIX_OK ? TONIX_ERR_HANDLE : TONIX_ERR_VALUE);
  }
}

TEST(ColorimetricTags, GetterResultCodes) {
  TempDir dir;
  // rXYZ carries a curv body, so reading it is a type error. wtpt carries six words, which make
  // two XYZ entries.
  Handle h(ProfileFile(dir, {{Sig("rXYZ"), Body(Sig("curv"), {0, 0, 0, 0})},
                             {Sig("wtpt"), Body(Sig("XYZ "), Words({1, 2, 3, 4, 5, 6}))}}));
  double x = 0;
  EXPECT_EQ(TonixGetRedXYZtag(h, &x, nullptr, nullptr), TONIX_ERR_TAG_TYPE);
  EXPECT_EQ(TonixGetGreenXYZtag(h, &x, nullptr, nullptr), TONIX_ERR_NO_TAG);
  EXPECT_EQ(TonixGetGreenXYZtag(kNoProfile, &x, nullptr, nullptr), TONIX_ERR_HANDLE);
  // A two-entry tag from a file: the getter returns the first entry, a setter leaves one.
  ASSERT_EQ(TonixGetWTPTtag(h, &x, nullptr, nullptr), TONIX_OK);
  EXPECT_EQ(x, 1.0 / 65536);
  ASSERT_EQ(TonixSetWTPTtag(h, 0.5, 0.5, 0.5), TONIX_OK);
  // The setter rewrote the two-entry tag as a single triple.
  EXPECT_EQ(TagBytes(SavedImage(h, dir), Sig("wtpt")).size(), 20u);
}

TEST(ColorimetricTags, ChadRoundTripsRoundedToTheEncoding) {
  const double matrix[9] = {1.0478, 0.0229, -0.0501, 0.0295, 0.9905, -0.0171, -0.0092, 0.0151, 0.7521};
  TempDir dir;
  {
    Handle h;
    ASSERT_EQ(TonixSetCHADtag(h, matrix), TONIX_OK);
    std::vector<unsigned char> body = TagBytes(SavedImage(h, dir), Sig("chad"));
    ASSERT_EQ(body.size(), 44u);
    EXPECT_EQ(Get32(body, 0), Sig("sf32"));
    EXPECT_EQ(Get32(body, 8), 0x00010C3Du);  // 1.0478 x 65536, rounded
  }
  Handle reopened(dir.Path("saved.icc"));
  double read[9];
  ASSERT_EQ(TonixGetCHADtag(reopened, read), TONIX_OK);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(read[i], Stored(matrix[i])) << i;
}

TEST(ColorimetricTags, ChadResultCodes) {
  TempDir dir;
  // Six values where the matrix needs nine. Each file gets its own name so both fit in one
  // TempDir.
  Handle six(ProfileFile(dir, {{Sig("chad"), Body(Sig("sf32"), Words({1, 2, 3, 4, 5, 6}))}}, "six.icc"));
  Handle curve(ProfileFile(dir, {{Sig("chad"), Body(Sig("curv"), {0, 0, 0, 0})}}, "curve.icc"));
  Handle none;
  double read[9] = {0};
  EXPECT_EQ(TonixGetCHADtag(six, read), TONIX_ERR_INDEX);
  EXPECT_EQ(read[5], 6.0 / 65536);  // the six values before the failure are stored
  EXPECT_EQ(read[6], 0.0);
  EXPECT_EQ(TonixGetCHADtag(curve, read), TONIX_ERR_TAG_TYPE);
  EXPECT_EQ(TonixGetCHADtag(none, read), TONIX_ERR_NO_TAG);
  // There is no tag here, yet a null array still yields TONIX_ERR_FAILED, so the pointer is
  // checked before the tag lookup.
  EXPECT_EQ(TonixGetCHADtag(none, nullptr), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixGetCHADtag(kNoProfile, read), TONIX_ERR_HANDLE);

  double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(TonixSetCHADtag(none, nullptr), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixSetCHADtag(kNoProfile, identity), TONIX_ERR_HANDLE);
  ASSERT_EQ(TonixSetCHADtag(none, identity), TONIX_OK);
  double bad[9] = {1, 0, 0, 0, kNaN, 0, 0, 0, 1};
  EXPECT_EQ(TonixSetCHADtag(none, bad), TONIX_ERR_VALUE);
  ASSERT_EQ(TonixGetCHADtag(none, read), TONIX_OK);
  EXPECT_EQ(read[4], 1.0);  // the earlier matrix is still there
  // Values beyond the encoding saturate.
  double huge[9] = {1e300, -1e300, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(TonixSetCHADtag(none, huge), TONIX_OK);
  ASSERT_EQ(TonixGetCHADtag(none, read), TONIX_OK);
  EXPECT_EQ(read[0], 32767.0);
  EXPECT_EQ(read[1], -32768.0);
}

TEST(ColorimetricTags, LinearVcgtReplacesTheFilesTag) {
  TempDir dir;
  std::vector<unsigned char> own = Body(Sig("vcgt"), Words({1, 0x00010000, 0, 0x00010000}));
  // A second tag after vcgt lets the test see where the replaced tag lands in the directory.
  Handle h(ProfileFile(dir, {{Sig("vcgt"), own}, {Sig("wtpt"), Body(Sig("XYZ "), Words({1, 2, 3}))}}));
  EXPECT_EQ(TagBytes(SavedImage(h, dir, "kept.icc"), Sig("vcgt")), own);  // held verbatim

  ASSERT_EQ(TonixSetVCGTTagLiner(h), TONIX_OK);
  std::vector<unsigned char> image = SavedImage(h, dir);
  std::vector<unsigned char> body = TagBytes(image, Sig("vcgt"));
  // 1554 = 18 bytes before the table + 3 channels × 256 two-byte entries.
  ASSERT_EQ(body.size(), 1554u);
  EXPECT_EQ(Get32(body, 0), Sig("vcgt"));
  EXPECT_EQ(Get32(body, 8), 0u);
  EXPECT_EQ(Get32(body, 12), 0x00030100u);
  // Offset 526 holds entries 254 and 255 of the first channel: 254 × 257 = 65278 and 255 × 257 =
  // 65535, the top of a linear ramp.
  EXPECT_EQ(Get32(body, 18 + 2 * 255 - 2), (65278u << 16) | 65535u);
  // The tag directory starts at byte 132 with 12-byte entries, so offset 144 is the second and
  // last entry: vcgt now follows wtpt.
  EXPECT_EQ(Get32(image, 132 + 12), Sig("vcgt"));  // the replaced tag moved to the end
  EXPECT_EQ(TonixSetVCGTTagLiner(kNoProfile), TONIX_ERR_HANDLE);
}

}  // namespace
}  // namespace tonix_test
