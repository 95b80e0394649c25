// The built-in placeholder display profiles.
#include <ctime>

#include "api/api_test_util.h"

namespace tonix_test {
namespace {

// Pairs each template's creator with the version it must report and the tag types its 'desc' and
// 'cprt' tags must carry: mluc for both in version 4, desc and text in version 2.
struct Template {
  int (*create)(int*);
  float version;
  uint32_t descType, cprtType;
};
const Template kTemplates[] = {{TonixV4CreateVelaProfile, 4.2f, Sig("mluc"), Sig("mluc")},
                               {TonixV2CreateVelaProfile, 2.2f, Sig("desc"), Sig("text")}};

TEST(VelaTemplates, HeaderAndTagsInOrder) {
  // The eleven signatures in the order TonixGetTagInfo must list them by index; the count check
  // below must stay equal to this table's length.
  const uint32_t order[] = {Sig("desc"), Sig("rXYZ"), Sig("gXYZ"), Sig("bXYZ"), Sig("rTRC"), Sig("gTRC"),
                            Sig("bTRC"), Sig("wtpt"), Sig("chad"), Sig("cprt"), Sig("lumi")};
  for (const Template& t : kTemplates) {
    int h = 0;
    // Taken before creation so the year in the header's date can be compared with it.
    std::time_t start = std::time(nullptr);
    ASSERT_EQ(t.create(&h), TONIX_OK);
    double version = 0;
    ASSERT_EQ(TonixGetVersion(h, &version), TONIX_OK);
    // The comparison is exact against the widened float, so the reported version must equal 4.2f
    // or 2.2f as a double, not the double 4.2.
    EXPECT_EQ(version, static_cast<double>(t.version));
    struct Field {
      int (*get)(int, int*);
      uint32_t expected;
    } fields[] = {{TonixGetCMMType, Sig("MSFT")},     {TonixGetPlatform, Sig("MSFT")},
                  {TonixGetProfClass, Sig("mntr")},   {TonixGetColorSpace, Sig("RGB ")},
                  {TonixGetPCS, Sig("XYZ ")},         {TonixGetManufacturer, Sig("Vela")},
                  {TonixGetCreator, Sig("Vela")},     {TonixGetModel, 0},
                  {TonixGetRenderingIntent, 0}};
    for (const Field& f : fields) {
      // Starting at -1 means a getter that returns OK without writing fails the checks that expect
      // 0 for model and rendering intent.
      int value = -1;
      ASSERT_EQ(f.get(h, &value), TONIX_OK);
      EXPECT_EQ(static_cast<uint32_t>(value), f.expected);
    }
    // Every flag starts true, so a getter that leaves one unwritten shows up as a failure.
    bool a = true, b = true, c = true, d = true;
    ASSERT_EQ(TonixGetFlags(h, &a, &b), TONIX_OK);
    EXPECT_FALSE(a || b);
    ASSERT_EQ(TonixGetAttributes(h, &a, &b, &c, &d), TONIX_OK);
    EXPECT_FALSE(a || b || c || d);
    icDateTimeNumber when{};
    ASSERT_EQ(TonixGetDateTime(h, &when), TONIX_OK);
    std::tm utc{};
    gmtime_r(&start, &utc);
    // Only the year is checked, against the UTC calendar of the start time.
    EXPECT_EQ(when.year, utc.tm_year + 1900);
    int count = 0;
    ASSERT_EQ(TonixGetNumTag(h, &count), TONIX_OK);
    ASSERT_EQ(count, 11);
    for (int i = 0; i < count; ++i) {
      int sig = 0;
      ASSERT_EQ(TonixGetTagInfo(h, i, &sig, nullptr, nullptr, nullptr), TONIX_OK);
      EXPECT_EQ(static_cast<uint32_t>(sig), order[i]) << i;
    }
    int type = 0;
    ASSERT_EQ(TonixGetTagTypeByTagSig(h, static_cast<int>(Sig("desc")), &type), TONIX_OK);
    EXPECT_EQ(static_cast<uint32_t>(type), t.descType);
    ASSERT_EQ(TonixGetTagTypeByTagSig(h, static_cast<int>(Sig("cprt")), &type), TONIX_OK);
    EXPECT_EQ(static_cast<uint32_t>(type), t.cprtType);
    double g = 0, y = 0;
    ASSERT_EQ(TonixGetGreenTRCtagGamma(h, &g), TONIX_OK);
    EXPECT_NEAR(g, 2.2, 1e-6);
    // Only the Y value of the luminance is read; the null pointers skip X and Z.
    ASSERT_EQ(TonixGetLUMItag(h, nullptr, &y, nullptr), TONIX_OK);
    EXPECT_NEAR(y, 0.95, 1e-4);
    EXPECT_EQ(TonixClose(h), TONIX_OK);
  }
}

TEST(VelaTemplates, CopyrightIsTheLibraryNotice) {
  char notice[81], text[256] = {};
  TonixGetPxlCopyright(notice);
  int h = 0;
  ASSERT_EQ(TonixV4CreateVelaProfile(&h), TONIX_OK);
  ASSERT_EQ(TonixV4GetCPRTtagByLang(h, 0x656E, 0x5553, text), TONIX_OK);
  // Both template versions carry the same notice as the one TonixGetPxlCopyright writes; the
  // version 4 tag is read for one language and country pair.
  EXPECT_STREQ(text, notice);
  TonixClose(h);
  ASSERT_EQ(TonixV2CreateVelaProfile(&h), TONIX_OK);
  ASSERT_EQ(TonixV2GetCPRTtag(h, text), TONIX_OK);
  EXPECT_STREQ(text, notice);
  ASSERT_EQ(TonixV2GetDESCtag(h, text), TONIX_OK);
  EXPECT_STREQ(text, "V2 Vela PXL Profile");
  TonixClose(h);
}

TEST(VelaTemplates, HandlesFollowEachOtherAndNullIsRefused) {
  int first = 0, second = 0;
  ASSERT_EQ(TonixV4CreateVelaProfile(&first), TONIX_OK);
  ASSERT_EQ(TonixV2CreateVelaProfile(&second), TONIX_OK);
  // Handles are handed out one after another, so the second create gets first + 1.
  EXPECT_EQ(second, first + 1);
  TonixClose(first);
  TonixClose(second);
  // A null out-pointer is refused with result 1.
  EXPECT_EQ(TonixV4CreateVelaProfile(nullptr), 1);
  EXPECT_EQ(TonixV2CreateVelaProfile(nullptr), 1);
  int next = 0;
  ASSERT_EQ(TonixCreate(&next), TONIX_OK);
  EXPECT_EQ(next, second + 1);  // nothing was created for a null handle
  TonixClose(next);
}

}  // namespace
}  // namespace tonix_test
