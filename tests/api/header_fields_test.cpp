/*
 * Tests the header fields and tag directory of the Tonix C interface. Each test starts from a
 * fresh profile handle made in SetUp, or from a byte image opened through Open. Values are set,
 * written out with TonixGetBytes, reopened and read back, so both the in-memory fields and their
 * file encoding are checked. Handle 99 is never created, so it stands for an unknown handle in
 * every error check, and null output pointers show which getters accept them.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "support/test_support.h"
#include "tonix.h"

using tonix_test::Body;
using tonix_test::BuildProfile;
using tonix_test::Put32;
using tonix_test::Sig;

namespace {

class HeaderFields : public ::testing::Test {
 protected:
  void SetUp() override {
    // Closes every handle first, so handles left by an earlier test cannot leak into this one.
    TonixAllClose();
    ASSERT_EQ(TonixCreate(&h_), TONIX_OK);
  }
  void TearDown() override { TonixAllClose(); }
  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a void function; on failure
  // the handle stays 0. The library gets a copy, so a test may Put32 into its own image and open
  // it again.
  int Open(const std::vector<unsigned char>& image) {
    std::vector<unsigned char> copy = image;
    int h = 0;
    EXPECT_EQ(TonixCreateWithBytes(copy.data(), static_cast<int>(copy.size()), &h), TONIX_OK);
    return h;
  }
  // The handle of the empty profile made in SetUp.
  int h_ = 0;
};

TEST_F(HeaderFields, NewProfileDefaults) {
  int v = -1;
  double d = 0, x = 0, y = 0, z = 0;
  bool b[4] = {true, true, true, true};
  unsigned char id[16];
  EXPECT_EQ(TonixGetSize(h_, &v), TONIX_OK);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(TonixGetCMMType(h_, &v), TONIX_OK);
  EXPECT_EQ(v, static_cast<int>(Sig("ZOLT")));
  EXPECT_EQ(TonixGetVersion(h_, &d), TONIX_OK);
  EXPECT_EQ(d, 4.0);
  struct {
    int (*get)(int, int*);
    uint32_t expected;
  } fields[] = {{TonixGetProfClass, 0},       {TonixGetColorSpace, 0},   {TonixGetPCS, Sig("Lab ")},
                {TonixGetMagic, Sig("acsp")}, {TonixGetPlatform, 0},     {TonixGetManufacturer, 0},
                {TonixGetModel, 0},           {TonixGetRenderingIntent, 0}, {TonixGetCreator, Sig("ZOLT")}};
  for (const auto& f : fields) {
    v = -1;
    EXPECT_EQ(f.get(h_, &v), TONIX_OK);
    EXPECT_EQ(static_cast<uint32_t>(v), f.expected);
  }
  EXPECT_EQ(TonixGetFlags(h_, &b[0], &b[1]), TONIX_OK);
  EXPECT_FALSE(b[0] || b[1]);
  EXPECT_EQ(TonixGetAttributes(h_, &b[0], &b[1], &b[2], &b[3]), TONIX_OK);
  EXPECT_FALSE(b[0] || b[1] || b[2] || b[3]);
  EXPECT_EQ(TonixGetIlluminantXYZ(h_, &x, &y, &z), TONIX_OK);
  // Exact equality works because each value is a whole number of 1/65536ths, for example
  // 63190/65536 for X.
  EXPECT_EQ(x, 0.964202880859375);
  EXPECT_EQ(y, 1.0);
  EXPECT_EQ(z, 0.8249053955078125);
  EXPECT_EQ(TonixGetProfileID(h_, id), TONIX_OK);
  for (unsigned char byte : id) EXPECT_EQ(byte, 0);
  EXPECT_EQ(TonixGetNumTag(h_, &v), TONIX_OK);
  EXPECT_EQ(v, 0);

  // The creation time is taken before this test reads the clock, so only the year and a valid
  // month are compared, not the exact moment.
  icDateTimeNumber when{};
  ASSERT_EQ(TonixGetDateTime(h_, &when), TONIX_OK);
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  EXPECT_EQ(when.year, utc.tm_year + 1900);
  EXPECT_GE(when.month, 1);
  EXPECT_LE(when.month, 12);
}

// Setters take any int: a negative manufacturer and rendering intent 7 are stored as given.
TEST_F(HeaderFields, SettersStoreValuesAsGivenAndSurviveASave) {
  struct {
    int (*set)(int, int);
    int (*get)(int, int*);
    int value;
  } fields[] = {{TonixSetCMMType, TonixGetCMMType, static_cast<int>(Sig("appl"))},
                {TonixSetProfClass, TonixGetProfClass, static_cast<int>(Sig("mntr"))},
                {TonixSetColorSpace, TonixGetColorSpace, static_cast<int>(Sig("RGB "))},
                {TonixSetPCS, TonixGetPCS, static_cast<int>(Sig("XYZ "))},
                {TonixSetPlatform, TonixGetPlatform, static_cast<int>(Sig("APPL"))},
                {TonixSetManufacturer, TonixGetManufacturer, -2},
                {TonixSetModel, TonixGetModel, 0x12345678},
                {TonixSetRenderingIntent, TonixGetRenderingIntent, 7},
                {TonixSetCreator, TonixGetCreator, static_cast<int>(Sig("tnx "))}};
  for (const auto& f : fields) {
    EXPECT_EQ(f.set(h_, f.value), TONIX_OK);
    EXPECT_EQ(f.set(99, f.value), TONIX_ERR_HANDLE);
  }
  // Month 13 and second 99 must come back unchanged after the save.
  icDateTimeNumber when = {2031, 13, 40, 25, 61, 99};  // stored without any check
  EXPECT_EQ(TonixSetDateTime(h_, when), TONIX_OK);
  EXPECT_EQ(TonixSetFlags(h_, true, false), TONIX_OK);
  EXPECT_EQ(TonixSetAttributes(h_, false, true, false, true), TONIX_OK);

  // A profile with no tags takes 132 bytes, as the offsets in TagDirectory show, so 200 bytes hold
  // it.
  std::vector<unsigned char> image(200);
  ASSERT_EQ(TonixGetBytes(h_, image.data(), 200), TONIX_OK);
  int back = Open(image);
  for (const auto& f : fields) {
    int v = 0;
    EXPECT_EQ(f.get(back, &v), TONIX_OK);
    EXPECT_EQ(v, f.value);
    EXPECT_EQ(f.get(back, nullptr), TONIX_ERR_FAILED);
    EXPECT_EQ(f.get(99, nullptr), TONIX_ERR_FAILED);  // the pointer is checked first
    EXPECT_EQ(f.get(99, &v), TONIX_ERR_HANDLE);
  }
  icDateTimeNumber read{};
  ASSERT_EQ(TonixGetDateTime(back, &read), TONIX_OK);
  EXPECT_EQ(read.year, 2031);
  EXPECT_EQ(read.month, 13);
  EXPECT_EQ(read.seconds, 99);
  // Either flag output may be null; each call fills only the pointer it is given.
  bool embedded = false, dependent = true, a[4];
  EXPECT_EQ(TonixGetFlags(back, &embedded, nullptr), TONIX_OK);
  EXPECT_EQ(TonixGetFlags(back, nullptr, &dependent), TONIX_OK);
  EXPECT_TRUE(embedded);
  EXPECT_FALSE(dependent);
  EXPECT_EQ(TonixGetAttributes(back, &a[0], &a[1], &a[2], &a[3]), TONIX_OK);
  EXPECT_FALSE(a[0]);
  EXPECT_TRUE(a[1]);
  EXPECT_FALSE(a[2]);
  EXPECT_TRUE(a[3]);
  EXPECT_EQ(TonixGetAttributes(back, nullptr, nullptr, nullptr, nullptr), TONIX_OK);
}

// Versions are kept at float precision, so 2.1 reads back as the nearest float,
// 2.0999999046325684.
TEST_F(HeaderFields, VersionEncodingAndDecoding) {
  struct {
    double set;
    double read;
  } accepted[] = {{2.0, 2.0}, {2.1, 2.0999999046325684}, {2.2, 2.200000047683716}, {4.0, 4.0},
                  {4.2, 4.199999809265137}};
  for (const auto& c : accepted) {
    double v = 0;
    ASSERT_EQ(TonixSetVersion(h_, c.set), TONIX_OK) << c.set;
    ASSERT_EQ(TonixGetVersion(h_, &v), TONIX_OK);
    EXPECT_EQ(v, c.read);
    // What the getter gives can always be set again, and reads the same.
    ASSERT_EQ(TonixSetVersion(h_, v), TONIX_OK) << v;
    ASSERT_EQ(TonixGetVersion(h_, &v), TONIX_OK);
    EXPECT_EQ(v, c.read);
  }
  // Sets a known version so the check after the refused values shows that a refused set leaves it
  // unchanged.
  ASSERT_EQ(TonixSetVersion(h_, 2.0999999046325684), TONIX_OK);
  // Values that round to another float than a version's are refused.
  for (double refused : {3.0, 2.15, 2.1 - 3e-7, 4.2001, -4.0}) {
    EXPECT_EQ(TonixSetVersion(h_, refused), TONIX_ERR_VALUE) << refused;
  }
  double v = 0;
  EXPECT_EQ(TonixGetVersion(h_, &v), TONIX_OK);
  EXPECT_EQ(v, 2.0999999046325684);
  // 3.0 would be refused as a value, yet ERR_HANDLE comes back, so the handle is checked before
  // the value.
  EXPECT_EQ(TonixSetVersion(99, 3.0), TONIX_ERR_HANDLE);
  EXPECT_EQ(TonixSetVersion(99, 2.0), TONIX_ERR_HANDLE);

  // Versions read from files decode whatever the digits say; the low 16 bits are ignored.
  std::vector<unsigned char> image = BuildProfile({});
  // Offset 8 holds the version: major byte 0x02, minor digit 4 and bug-fix digit 0 give 2.4, and
  // the low 0xFFFF is ignored.
  Put32(image, 8, 0x0240FFFF);
  int h = Open(image);
  ASSERT_EQ(TonixGetVersion(h, &v), TONIX_OK);
  EXPECT_EQ(v, 2.4000000953674316);
  // The major byte is read as two decimal digits: 0x10 gives 10, not 16.
  Put32(image, 8, 0x10000000);
  h = Open(image);
  ASSERT_EQ(TonixGetVersion(h, &v), TONIX_OK);
  EXPECT_EQ(v, 10.0);
}

TEST_F(HeaderFields, BitFieldSettersReplaceOnlyTheirBits) {
  std::vector<unsigned char> image = BuildProfile({});
  // Flags sit at offset 44 and the attributes in the 8 bytes from offset 56, with the high word at
  // 56 and the low word at 60.
  Put32(image, 44, 0x00010001);
  Put32(image, 56, 0x00000012);
  Put32(image, 60, 0x00000008);
  int h = Open(image);
  ASSERT_EQ(TonixSetAttributes(h, true, false, true, false), TONIX_OK);
  ASSERT_EQ(TonixSetFlags(h, false, true), TONIX_OK);
  std::vector<unsigned char> out(image.size());
  ASSERT_EQ(TonixGetBytes(h, out.data(), static_cast<int>(out.size())), TONIX_OK);
  // Flags 0x00010001 become 0x00000002: embedded false clears bit 0, dependent true sets bit 1,
  // and bit 16 is cleared as well.
  EXPECT_EQ(tonix_test::Get32(out, 44), 0x00000002u);
  EXPECT_EQ(tonix_test::Get32(out, 56), 0x00000012u);
  // Attributes true, false, true, false set bits 0 and 2 and clear bit 3, so 0x08 becomes 0x05,
  // while the word at 56 keeps 0x12.
  EXPECT_EQ(tonix_test::Get32(out, 60), 0x00000005u);
}

TEST_F(HeaderFields, CurrentDateTimeIsUtcNow) {
  std::time_t before = std::time(nullptr);
  ASSERT_EQ(TonixSetCurrentDateTime(h_), TONIX_OK);
  std::time_t after = std::time(nullptr);
  icDateTimeNumber when{};
  ASSERT_EQ(TonixGetDateTime(h_, &when), TONIX_OK);
  std::tm t{};
  t.tm_year = when.year - 1900;
  t.tm_mon = when.month - 1;
  t.tm_mday = when.day;
  t.tm_hour = when.hours;
  t.tm_min = when.minutes;
  t.tm_sec = when.seconds;
  // timegm reads the fields as UTC, so a stored local time would usually fall outside [before,
  // after].
  std::time_t stored = timegm(&t);
  EXPECT_GE(stored, before);
  EXPECT_LE(stored, after);
  EXPECT_EQ(TonixSetCurrentDateTime(99), TONIX_ERR_HANDLE);
}

TEST_F(HeaderFields, TagDirectory) {
  std::vector<unsigned char> image = BuildProfile({{Sig("desc"), Body(Sig("qqqq"), {1, 2, 3})},
                                                   {Sig("cprt"), Body(Sig("rrrr"), {4})},
                                                   {Sig("wtpt"), Body(Sig("ssss"), {})}});
  int h = Open(image);
  int count = 0, sig = 0, type = 0, offset = 0, size = 0;
  ASSERT_EQ(TonixGetNumTag(h, &count), TONIX_OK);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(TonixGetTagInfo(h, 1, &sig, &type, &offset, &size), TONIX_OK);
  EXPECT_EQ(sig, static_cast<int>(Sig("cprt")));
  EXPECT_EQ(type, static_cast<int>(Sig("rrrr")));
  // Each body is 8 bytes plus its data. desc's 11 bytes are padded to 12, so cprt starts after the
  // header and count (132), three 12-byte entries (36) and that 12; its size, 9, is not padded.
  EXPECT_EQ(offset, 132 + 36 + 12);
  EXPECT_EQ(size, 9);
  // All four outputs may be null.
  EXPECT_EQ(TonixGetTagInfo(h, 0, nullptr, nullptr, nullptr, nullptr), TONIX_OK);
  EXPECT_EQ(TonixGetTagInfo(h, 3, &sig, &type, &offset, &size), TONIX_ERR_NO_TAG);
  EXPECT_EQ(TonixGetTagInfo(h, -1, &sig, &type, &offset, &size), TONIX_ERR_NO_TAG);
  EXPECT_EQ(TonixGetTagInfo(99, 0, &sig, &type, &offset, &size), TONIX_ERR_HANDLE);
  EXPECT_EQ(TonixGetTagTypeByTagIndex(h, 2, &type), TONIX_OK);
  EXPECT_EQ(type, static_cast<int>(Sig("ssss")));
  // Unlike TagTypeByTagSig and GetNumTag below, the index lookup accepts a null output.
  EXPECT_EQ(TonixGetTagTypeByTagIndex(h, 2, nullptr), TONIX_OK);
  EXPECT_EQ(TonixGetTagTypeByTagIndex(h, 3, &type), TONIX_ERR_NO_TAG);
  EXPECT_EQ(TonixGetTagTypeByTagSig(h, static_cast<int>(Sig("desc")), &type), TONIX_OK);
  EXPECT_EQ(type, static_cast<int>(Sig("qqqq")));
  EXPECT_EQ(TonixGetTagTypeByTagSig(h, static_cast<int>(Sig("desc")), nullptr), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixGetTagTypeByTagSig(99, static_cast<int>(Sig("desc")), &type), TONIX_ERR_HANDLE);
  EXPECT_EQ(TonixGetNumTag(h, nullptr), TONIX_ERR_FAILED);

  // Deleting a signature that is not present still succeeds.
  EXPECT_EQ(TonixDeleteTag(h, static_cast<int>(Sig("none"))), TONIX_OK);
  EXPECT_EQ(TonixDeleteTag(h, static_cast<int>(Sig("desc"))), TONIX_OK);
  EXPECT_EQ(TonixGetTagTypeByTagSig(h, static_cast<int>(Sig("desc")), &type), TONIX_ERR_NO_TAG);
  EXPECT_EQ(TonixDeleteTag(99, static_cast<int>(Sig("desc"))), TONIX_ERR_HANDLE);

  // After a write the directory reports the new layout.
  std::vector<unsigned char> out(512);
  ASSERT_EQ(TonixGetBytes(h, out.data(), 512), TONIX_OK);
  ASSERT_EQ(TonixGetTagInfo(h, 0, &sig, nullptr, &offset, &size), TONIX_OK);
  EXPECT_EQ(sig, static_cast<int>(Sig("cprt")));
  // The new offsets appear only after GetBytes: with two entries, cprt follows 132 + 24 bytes.
  EXPECT_EQ(offset, 132 + 24);
  ASSERT_EQ(TonixGetSize(h, &size), TONIX_OK);
  // cprt's 9 bytes padded to 12, then wtpt's 8 bytes, end the profile.
  EXPECT_EQ(size, 132 + 24 + 12 + 8);
}

}  // namespace
