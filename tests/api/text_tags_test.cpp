#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/api_test_util.h"

namespace tonix_test {
namespace {

constexpr uint16_t kEn = 25966, kUS = 21843, kJa = 27233, kJP = 19024;

// One family of localised-text functions.
struct MlucTag {
  const char* name;
  uint32_t sig;
  int (*set)(int, uint16_t, uint16_t, const char*);
  int (*byIndex)(int, int, uint16_t*, uint16_t*, char*);
  int (*count)(int, int*);
};

const MlucTag kMlucTags[] = {
    {"desc", Sig("desc"), TonixV4SetDESCtag, TonixV4GetDESCtagByIndex, TonixV4GetNumDESCtag},
    {"cprt", Sig("cprt"), TonixV4SetCPRTtag, TonixV4GetCPRTtagByIndex, TonixV4GetNumCPRTtag},
    {"dscm", Sig("dscm"), TonixSetDSCMtag, TonixGetDSCMtagByIndex, TonixGetNumDSCMtag},
};

int Count(const MlucTag& t, int h) {
  int n = -1;
  EXPECT_EQ(t.count(h, &n), TONIX_OK);
  return n;
}

std::string ByLang(int h, uint16_t language, uint16_t country, int* result = nullptr) {
  std::vector<char> buffer(8192, '#');
  int r = TonixV4GetDESCtagByLang(h, language, country, buffer.data());
  if (result != nullptr) *result = r;
  return r == TONIX_OK ? std::string(buffer.data()) : std::string();
}

TEST(TextTags, RecordsAreReplacedOrAppended) {
  for (const MlucTag& t : kMlucTags) {
    SCOPED_TRACE(t.name);
    Handle h;
    ASSERT_EQ(t.set(h, kEn, kUS, "Display"), TONIX_OK);
    EXPECT_EQ(Count(t, h), 1);
    ASSERT_EQ(t.set(h, kEn, kUS, "Monitor"), TONIX_OK);
    EXPECT_EQ(Count(t, h), 1);
    ASSERT_EQ(t.set(h, kJa, kJP, "\xE3\x83\x87"), TONIX_OK);
    EXPECT_EQ(Count(t, h), 2);

    uint16_t language = 0, country = 0;
    char buffer[16];
    ASSERT_EQ(t.byIndex(h, 0, &language, &country, buffer), TONIX_OK);
    EXPECT_EQ(language, kEn);
    EXPECT_STREQ(buffer, "Monitor");
    ASSERT_EQ(t.byIndex(h, 1, &language, &country, buffer), TONIX_OK);
    EXPECT_EQ(language, kJa);
    EXPECT_EQ(country, kJP);
    EXPECT_STREQ(buffer, "\xE3\x83\x87");
    EXPECT_EQ(t.byIndex(h, 1, nullptr, nullptr, nullptr), TONIX_OK);  // every output optional
    EXPECT_EQ(t.byIndex(h, 2, &language, &country, buffer), TONIX_ERR_NO_TAG);
    EXPECT_EQ(t.byIndex(h, -1, &language, &country, buffer), TONIX_ERR_NO_TAG);
  }
}

TEST(TextTags, LocalisedTextsRoundTripThroughAFile) {
  TempDir dir;
  {
    Handle h;
    ASSERT_EQ(TonixV4SetDESCtag(h, kEn, kUS, "Display"), TONIX_OK);
    ASSERT_EQ(TonixV4SetDESCtag(h, kJa, kJP, "\xE3\x83\x87\xE3\x82\xA3"), TONIX_OK);
    ASSERT_EQ(TonixV4SetCPRTtag(h, kEn, kUS, "No copyright"), TONIX_OK);
    ASSERT_EQ(TonixSetDSCMtag(h, kEn, kUS, "A \xF0\x9F\x98\x80 face"), TONIX_OK);
    std::vector<unsigned char> desc = TagBytes(SavedImage(h, dir), Sig("desc"));
    std::vector<unsigned char> expected = Words({Sig("mluc"), 0, 2, 12, (uint32_t{kEn} << 16) | kUS, 14, 40,
                                                 (uint32_t{kJa} << 16) | kJP, 4, 54});
    for (char c : std::string("Display")) expected.insert(expected.end(), {0, static_cast<unsigned char>(c)});
    expected.insert(expected.end(), {0x30, 0xC7, 0x30, 0xA3});
    EXPECT_EQ(desc, expected);
  }
  Handle h(dir.Path("saved.icc"));
  EXPECT_EQ(ByLang(h, kJa, kJP), "\xE3\x83\x87\xE3\x82\xA3");
  char buffer[64];
  ASSERT_EQ(TonixV4GetCPRTtagByLang(h, kEn, kUS, buffer), TONIX_OK);
  EXPECT_STREQ(buffer, "No copyright");
  ASSERT_EQ(TonixGetDSCMtagByIndex(h, 0, nullptr, nullptr, buffer), TONIX_OK);
  EXPECT_STREQ(buffer, "A \xF0\x9F\x98\x80 face");
}

TEST(TextTags, Utf8ConversionAndByteByByteFallback) {
  struct Case {
    const char* why;
    std::string text;
    size_t units;      // code units stored
    std::string back;  // what the getter returns
  } cases[] = {
      {"two-byte character", "\xC3\xA9", 1, "\xC3\xA9"},
      {"not UTF-8: each byte one unit", "\xE9", 1, "\xC3\xA9"},
      {"1500 ASCII characters", std::string(1500, 'a'), 1500, std::string(1500, 'a')},
      {"1023 units fit the conversion area", [] {
         std::string s;
         for (int i = 0; i < 1023; ++i) s += "\xC3\xA9";
         return s;
       }(), 1023, ""},
      {"1024 units do not: taken byte by byte", [] {
         std::string s;
         for (int i = 0; i < 1024; ++i) s += "\xC3\xA9";
         return s;
       }(), 2048, [] {
         std::string s;
         for (int i = 0; i < 1024; ++i) s += "\xC3\x83\xC2\xA9";
         return s;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    Handle h;
    ASSERT_EQ(TonixV4SetDESCtag(h, kEn, kUS, c.text.c_str()), TONIX_OK);
    EXPECT_EQ(ByLang(h, kEn, kUS), c.back.empty() ? c.text : c.back);
    std::vector<unsigned char> desc = TagBytes(SavedImage(h, dir), Sig("desc"));
    ASSERT_GE(desc.size(), 28u);
    EXPECT_EQ(Get32(desc, 20), 2 * c.units);
  }
}

TEST(TextTags, DeletingRecords) {
  TempDir dir;
  Handle h;
  ASSERT_EQ(TonixV4SetCPRTtag(h, kEn, kUS, "Copyright"), TONIX_OK);
  EXPECT_EQ(TonixV4DeleteCPRTtag(h, kJa, kJP), TONIX_OK);
  EXPECT_EQ(Count(kMlucTags[1], h), 1);
  EXPECT_EQ(TonixV4DeleteCPRTtag(h, kEn, kUS), TONIX_OK);
  EXPECT_EQ(Count(kMlucTags[1], h), 0);
  char buffer[16];
  EXPECT_EQ(TonixV4GetCPRTtagByLang(h, kEn, kUS, buffer), TONIX_ERR_NO_TAG);
  EXPECT_EQ(TagBytes(SavedImage(h, dir), Sig("cprt")), Words({Sig("mluc"), 0, 0, 12}));
  EXPECT_EQ(TonixV4DeleteDESCtag(h, kEn, kUS), TONIX_ERR_NO_TAG);
  EXPECT_EQ(TonixV4DeleteDESCtag(kNoProfile, kEn, kUS), TONIX_ERR_HANDLE);
}

TEST(TextTags, Version2Texts) {
  Handle h;
  char buffer[64];
  EXPECT_EQ(TonixV2GetCPRTtag(h, buffer), TONIX_ERR_NO_TAG);
  ASSERT_EQ(TonixV2SetCPRTtag(h, "100% %s %d free"), TONIX_OK);
  ASSERT_EQ(TonixV2GetCPRTtag(h, buffer), TONIX_OK);
  EXPECT_STREQ(buffer, "100% %s %d free");
  ASSERT_EQ(TonixV2SetCPRTtag(h, ""), TONIX_OK);
  ASSERT_EQ(TonixV2GetCPRTtag(h, buffer), TONIX_OK);
  EXPECT_STREQ(buffer, "");

  ASSERT_EQ(TonixV2SetDESCtag(h, "V2 Vela PXL Profile"), TONIX_OK);
  ASSERT_EQ(TonixV2GetDESCtag(h, buffer), TONIX_OK);
  EXPECT_STREQ(buffer, "V2 Vela PXL Profile");

  // Switching versions replaces the tag by one of the other type.
  ASSERT_EQ(TonixV4SetDESCtag(h, kEn, kUS, "Display"), TONIX_OK);
  EXPECT_EQ(TonixV2GetDESCtag(h, buffer), TONIX_ERR_TAG_TYPE);
  EXPECT_EQ(Count(kMlucTags[0], h), 1);
  ASSERT_EQ(TonixV2SetDESCtag(h, "Back"), TONIX_OK);
  int count = 0;
  EXPECT_EQ(TonixV4GetNumDESCtag(h, &count), TONIX_ERR_NO_TAG);
  ASSERT_EQ(TonixV2GetDESCtag(h, buffer), TONIX_OK);
  EXPECT_STREQ(buffer, "Back");
}

TEST(TextTags, Version2DescriptionKeepsUnicodeAndScriptCodeParts) {
  TempDir dir;
  std::vector<unsigned char> data = Words({4});
  data.insert(data.end(), {'O', 'l', 'd', 0});
  std::vector<unsigned char> rest = Words({0x656E5553, 2});
  rest.insert(rest.end(), {0, 'U', 0, 0, 0x12, 0x34, 3});
  for (int i = 0; i < 67; ++i) rest.push_back(static_cast<unsigned char>(i + 1));
  data.insert(data.end(), rest.begin(), rest.end());
  Handle h(ProfileFile(dir, {{Sig("desc"), Body(Sig("desc"), data)}}));
  ASSERT_EQ(TonixV2SetDESCtag(h, "Newer"), TONIX_OK);

  std::vector<unsigned char> expected = Body(Sig("desc"), Words({6}));
  expected.insert(expected.end(), {'N', 'e', 'w', 'e', 'r', 0});
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(TagBytes(SavedImage(h, dir), Sig("desc")), expected);
}

TEST(TextTags, ResultCodesAndCheckOrder) {
  TempDir dir;
  Handle h(ProfileFile(dir, {{Sig("cprt"), Body(Sig("text"), {'c', 0})}, {Sig("desc"), Body(Sig("text"), {0})}}));
  char buffer[16];
  int count = 0;
  uint16_t code = 0;
  struct Case {
    const char* why;
    int result;
    int expected;
  } cases[] = {
      {"V2 set, null text", TonixV2SetCPRTtag(kNoProfile, nullptr), TONIX_ERR_FAILED},
      {"V2 set, handle", TonixV2SetDESCtag(kNoProfile, "x"), TONIX_ERR_HANDLE},
      {"V2 get, null buffer", TonixV2GetDESCtag(kNoProfile, nullptr), TONIX_ERR_FAILED},
      {"V2 get, handle", TonixV2GetCPRTtag(kNoProfile, buffer), TONIX_ERR_HANDLE},
      {"V2 get, other type", TonixV2GetDESCtag(h, buffer), TONIX_ERR_TAG_TYPE},
      {"V4 set, null text", TonixV4SetDESCtag(kNoProfile, kEn, kUS, nullptr), TONIX_ERR_FAILED},
      {"V4 set, handle", TonixSetDSCMtag(kNoProfile, kEn, kUS, "x"), TONIX_ERR_HANDLE},
      {"by language, null buffer", TonixV4GetCPRTtagByLang(kNoProfile, kEn, kUS, nullptr), TONIX_ERR_FAILED},
      {"by language, handle", TonixV4GetCPRTtagByLang(kNoProfile, kEn, kUS, buffer), TONIX_ERR_HANDLE},
      {"by language, textType tag", TonixV4GetCPRTtagByLang(h, kEn, kUS, buffer), TONIX_ERR_NO_TAG},
      {"by index, handle", TonixV4GetCPRTtagByIndex(kNoProfile, 0, &code, &code, buffer), TONIX_ERR_HANDLE},
      {"by index, textType tag", TonixV4GetCPRTtagByIndex(h, 0, &code, &code, buffer), TONIX_ERR_NO_TAG},
      {"count, null output", TonixGetNumDSCMtag(kNoProfile, nullptr), TONIX_ERR_FAILED},
      {"count, handle", TonixV4GetNumDESCtag(kNoProfile, &count), TONIX_ERR_HANDLE},
      {"count, textType tag", TonixV4GetNumCPRTtag(h, &count), TONIX_ERR_NO_TAG},
      {"delete, textType tag", TonixV4DeleteCPRTtag(h, kEn, kUS), TONIX_ERR_NO_TAG},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.why;
  ASSERT_EQ(TonixV2GetCPRTtag(h, buffer), TONIX_OK);  // the failed calls changed nothing
  EXPECT_STREQ(buffer, "c");
}

}  // namespace
}  // namespace tonix_test
