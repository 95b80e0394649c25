// The display header preset and the description and copyright texts.
#include <ctime>
#include <string>

#include "display/display_test_util.h"

namespace tonix_test {
namespace {

// The header preset resets model, rendering intent and flags that were set before it. It fills
// class mntr, RGB space, XYZ PCS and 'Vela' as manufacturer and creator, and leaves CMM, platform
// and attributes zero and the version as it was.
TEST(ExtSetHeader, PresetsTheDisplayFields) {
  Handle h;
  // Non-zero values set first make the reset visible.
  ASSERT_EQ(TonixSetModel(h, 77), TONIX_OK);
  ASSERT_EQ(TonixSetRenderingIntent(h, 3), TONIX_OK);
  ASSERT_EQ(TonixSetFlags(h, true, true), TONIX_OK);
  ASSERT_EQ(TonixExtSetHeader(h), TONIX_OK);
  int value = -1;
  struct Field {
    int (*get)(int, int*);
    uint32_t expected;
  } fields[] = {
      {TonixGetCMMType, 0},
      {TonixGetPlatform, 0},
      {TonixGetProfClass, Sig("mntr")},
      {TonixGetColorSpace, Sig("RGB ")},
      {TonixGetPCS, Sig("XYZ ")},
      {TonixGetManufacturer, Sig("Vela")},
      {TonixGetModel, 0},
      {TonixGetRenderingIntent, 0},
      {TonixGetCreator, Sig("Vela")},
  };
  for (const Field& field : fields) {
    ASSERT_EQ(field.get(h, &value), TONIX_OK);
    EXPECT_EQ(static_cast<uint32_t>(value), field.expected);
  }
  bool a = true, b = true, c = true, d = true;
  ASSERT_EQ(TonixGetFlags(h, &a, &b), TONIX_OK);
  EXPECT_FALSE(a || b);
  ASSERT_EQ(TonixGetAttributes(h, &a, &b, &c, &d), TONIX_OK);
  EXPECT_FALSE(a || b || c || d);
  double version = 0;
  ASSERT_EQ(TonixGetVersion(h, &version), TONIX_OK);
  EXPECT_DOUBLE_EQ(version, 4.0);  // left alone
  // No profile gives a handle error.
  EXPECT_EQ(TonixExtSetHeader(kNoProfile), TONIX_ERR_HANDLE);
}

TEST(ExtSetDesc, Version4WritesTwoLocalisedDescriptionsAndOneCopyright) {
  Handle h;
  ASSERT_EQ(TonixExtSetDesc(h, 0x04020000, "Desk monitor", "Copyright me"), TONIX_OK);
  double version = 0;
  ASSERT_EQ(TonixGetVersion(h, &version), TONIX_OK);
  // The version reads back as 4.2f widened to double, not as the double 4.2.
  EXPECT_DOUBLE_EQ(version, static_cast<double>(4.2f));
  int count = 0;
  ASSERT_EQ(TonixV4GetNumDESCtag(h, &count), TONIX_OK);
  ASSERT_EQ(count, 2);
  // The expected language and country code pair of each description entry, in index order.
  const uint16_t codes[2][2] = {{0x656E, 0x5553}, {0x6A61, 0x4A50}};
  for (int i = 0; i < 2; ++i) {
    uint16_t language = 0, country = 0;
    char text[64] = {};
    ASSERT_EQ(TonixV4GetDESCtagByIndex(h, i, &language, &country, text), TONIX_OK);
    EXPECT_EQ(language, codes[i][0]);
    EXPECT_EQ(country, codes[i][1]);
    EXPECT_STREQ(text, "Desk monitor");
  }
  ASSERT_EQ(TonixV4GetNumCPRTtag(h, &count), TONIX_OK);
  EXPECT_EQ(count, 1);
  char text[64] = {};
  ASSERT_EQ(TonixV4GetCPRTtagByLang(h, 0x656E, 0x5553, text), TONIX_OK);
  EXPECT_STREQ(text, "Copyright me");
}

TEST(ExtSetDesc, Version2WritesTextualTags) {
  Handle h;
  ASSERT_EQ(TonixExtSetDesc(h, 0x02020000, "Desk monitor", ""), TONIX_OK);
  double version = 0;
  ASSERT_EQ(TonixGetVersion(h, &version), TONIX_OK);
  EXPECT_DOUBLE_EQ(version, static_cast<double>(2.2f));
  EXPECT_EQ(TagType(h, "desc"), static_cast<int>(Sig("desc")));
  EXPECT_EQ(TagType(h, "cprt"), static_cast<int>(Sig("text")));
  char text[64] = {};
  ASSERT_EQ(TonixV2GetDESCtag(h, text), TONIX_OK);
  EXPECT_STREQ(text, "Desk monitor");
  ASSERT_EQ(TonixV2GetCPRTtag(h, text), TONIX_OK);
  EXPECT_STREQ(text, "");  // an empty copyright is used as given
}

TEST(ExtSetDesc, DefaultCopyrightNamesTheCurrentYear) {
  Handle h;
  ASSERT_EQ(TonixExtSetDesc(h, 0x02020000, "Desk monitor", nullptr), TONIX_OK);
  char text[128] = {};
  ASSERT_EQ(TonixV2GetCPRTtag(h, text), TONIX_OK);
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // tm_year counts years from 1900.
  std::string year = std::to_string(utc.tm_year + 1900);
  // The year with exactly one space on each side.
  const std::string copyright = text;
  size_t at = copyright.find(" " + year + " ");
  ASSERT_NE(at, std::string::npos) << copyright;
  // The character before the leading space is not a space, unless the match starts the string.
  EXPECT_TRUE(at == 0 || copyright[at - 1] != ' ') << copyright;
  size_t after = at + year.size() + 2;
  // After the trailing space comes a non-space character, so the year is not at the end.
  EXPECT_TRUE(after < copyright.size() && copyright[after] != ' ') << copyright;
}

// Only 0x02020000 and 0x04020000 are accepted. Any other code leaves no tags and the version at
// 4.0.
TEST(ExtSetDesc, RefusesOtherVersionCodesBeforeAnyChange) {
  for (int code : {0x02000000, 2, 0x02200000, 0x04200000, 3}) {
    Handle h;
    EXPECT_EQ(TonixExtSetDesc(h, code, "Desk monitor", "c"), TONIX_ERR_VALUE) << code;
    int count = -1;
    ASSERT_EQ(TonixGetNumTag(h, &count), TONIX_OK);
    EXPECT_EQ(count, 0);
    double version = 0;
    ASSERT_EQ(TonixGetVersion(h, &version), TONIX_OK);
    EXPECT_DOUBLE_EQ(version, 4.0);
  }
}

TEST(ExtSetDesc, AMissingDescriptionKeepsTheOldVersion) {
  Handle h;
  // A null description fails in general and leaves the version unchanged.
  EXPECT_EQ(TonixExtSetDesc(h, 0x02020000, nullptr, "c"), TONIX_ERR_FAILED);
  double version = 0;
  ASSERT_EQ(TonixGetVersion(h, &version), TONIX_OK);
  EXPECT_DOUBLE_EQ(version, 4.0);
  // No profile gives a handle error.
  EXPECT_EQ(TonixExtSetDesc(kNoProfile, 0x04020000, "d", "c"), TONIX_ERR_HANDLE);
}

}  // namespace
}  // namespace tonix_test
