/*
 * Tests the localised-text tag API: multi-record text per language and country for desc, cprt and
 * dscm, the single-string V2 setters and getters, and the bytes each writes into a saved profile.
 * Most tests build a profile through a Handle, edit it, and then compare the tag body taken from
 * the image SavedImage produces against byte lists built with Words. The last test checks the
 * result codes and the order in which handle, pointer and tag-type checks are made.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/api_test_util.h"

namespace tonix_test {
namespace {

// Language and country codes go to the API as plain 16-bit numbers; kEn with kUS and kJa with kJP
// are the two pairs used throughout.
constexpr uint16_t kEn = 25966, kUS = 21843, kJa = 27233, kJP = 19024;

// One family of localised-text functions.
struct MlucTag {
  // Used only in SCOPED_TRACE, so a failure names the tag family it came from.
  const char* name;
  uint32_t sig;
  // The setter, by-index getter and counter share a signature across families, which lets one test
  // body drive all three.
  int (*set)(int, uint16_t, uint16_t, const char*);
  int (*byIndex)(int, int, uint16_t*, uint16_t*, char*);
  int (*count)(int, int*);
};

// The index order matters: other tests reach desc as kMlucTags[0] and cprt as kMlucTags[1].
const MlucTag kMlucTags[] = {
    {"desc", Sig("desc"), TonixV4SetDESCtag, TonixV4GetDESCtagByIndex, TonixV4GetNumDESCtag},
    {"cprt", Sig("cprt"), TonixV4SetCPRTtag, TonixV4GetCPRTtagByIndex, TonixV4GetNumCPRTtag},
    {"dscm", Sig("dscm"), TonixSetDSCMtag, TonixGetDSCMtagByIndex, TonixGetNumDSCMtag},
};

// Starts at -1, so a counter that fails without writing shows up as -1 rather than as a plausible
// count. EXPECT, not ASSERT, lets the caller keep going.
int Count(const MlucTag& t, int h) {
  int n = -1;
  EXPECT_EQ(t.count(h, &n), TONIX_OK);
  return n;
}

// Reads the desc text for one language and country into an 8192-byte buffer, large enough for the
// longest case in the UTF-8 test. On failure it returns an empty string and, if asked, hands back
// the result code.
std::string ByLang(int h, uint16_t language, uint16_t country, int* result = nullptr) {
  std::vector<char> buffer(8192, '#');
  int r = TonixV4GetDESCtagByLang(h, language, country, buffer.data());
  if (result != nullptr) *result = r;
  return r == TONIX_OK ? std::string(buffer.data()) : std::string();
}

// Setting the same language and country again replaces the text, keeping the count at 1. A new
// pair appends, and indexes follow insertion order. Index 2 of two records, and -1, both give
// TONIX_ERR_NO_TAG.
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

// Two desc records are written and then checked byte for byte in the saved image. The file is then
// reopened to read all three families back.
TEST(TextTags, LocalisedTextsRoundTripThroughAFile) {
  TempDir dir;
  {
    Handle h;
    ASSERT_EQ(TonixV4SetDESCtag(h, kEn, kUS, "Display"), TONIX_OK);
    ASSERT_EQ(TonixV4SetDESCtag(h, kJa, kJP, "\xE3\x83\x87\xE3\x82\xA3"), TONIX_OK);
    ASSERT_EQ(TonixV4SetCPRTtag(h, kEn, kUS, "No copyright"), TONIX_OK);
    ASSERT_EQ(TonixSetDSCMtag(h, kEn, kUS, "A \xF0\x9F\x98\x80 face"), TONIX_OK);
    std::vector<unsigned char> desc = TagBytes(SavedImage(h, dir), Sig("desc"));
    // The mluc header holds the count 2 and the record size 12. Each record holds
    // language<<16|country, a byte length and an offset. The first string starts at 16 + 2×12 = 40
    // and takes 7 units × 2 = 14 bytes, so the second starts at 40 + 14 = 54 and takes 4 bytes,
    // which is two units.
    std::vector<unsigned char> expected = Words({Sig("mluc"), 0, 2, 12, (uint32_t{kEn} << 16) | kUS, 14, 40,
                                                 (uint32_t{kJa} << 16) | kJP, 4, 54});
    // Each ASCII character becomes one two-byte unit with the high byte first, which is why a zero
    // goes in front of it.
    for (char c : std::string("Display")) expected.insert(expected.end(), {0, static_cast<unsigned char>(c)});
    expected.insert(expected.end(), {0x30, 0xC7, 0x30, 0xA3});
    EXPECT_EQ(desc, expected);
  }
  // Reopens from saved.icc in dir, the path this test relies on SavedImage having written inside
  // the scope above.
  Handle h(dir.Path("saved.icc"));
  EXPECT_EQ(ByLang(h, kJa, kJP), "\xE3\x83\x87\xE3\x82\xA3");
  char buffer[64];
  ASSERT_EQ(TonixV4GetCPRTtagByLang(h, kEn, kUS, buffer), TONIX_OK);
  EXPECT_STREQ(buffer, "No copyright");
  ASSERT_EQ(TonixGetDSCMtagByIndex(h, 0, nullptr, nullptr, buffer), TONIX_OK);
  EXPECT_STREQ(buffer, "A \xF0\x9F\x98\x80 face");
}

// Each case sets desc, reads it back through ByLang, then checks the first record's byte length in
// the saved image against twice the expected number of code units.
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
      {"1023 two-byte characters", [] {
         std::string s;
         for (int i = 0; i < 1023; ++i) s += "\xC3\xA9";
         return s;
       }(), 1023, ""},
      {"1024 two-byte characters: converted too, however long", [] {
         std::string s;
         for (int i = 0; i < 1024; ++i) s += "\xC3\xA9";
         return s;
       }(), 1024, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    Handle h;
    ASSERT_EQ(TonixV4SetDESCtag(h, kEn, kUS, c.text.c_str()), TONIX_OK);
    // An empty back in a case means the getter must return the input unchanged.
    EXPECT_EQ(ByLang(h, kEn, kUS), c.back.empty() ? c.text : c.back);
    std::vector<unsigned char> desc = TagBytes(SavedImage(h, dir), Sig("desc"));
    // The header is 16 bytes, and the first record's language/country, length and offset fields
    // end at byte 28, so the length read at offset 20 exists.
    ASSERT_GE(desc.size(), 28u);
    EXPECT_EQ(Get32(desc, 20), 2 * c.units);
  }
}

// Deleting a pair that has no record returns TONIX_OK and leaves the count alone. Deleting the
// last record keeps the tag as an empty mluc rather than removing it.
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
  // An empty mluc still records the 12-byte record size after a zero count.
  EXPECT_EQ(TagBytes(SavedImage(h, dir), Sig("cprt")), Words({Sig("mluc"), 0, 0, 12}));
  // The profile has no desc tag at all, so the delete reports TONIX_ERR_NO_TAG. The unknown handle
  // reports TONIX_ERR_HANDLE.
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
  // Once desc holds a multi-record body, the V2 getter answers TONIX_ERR_TAG_TYPE instead of
  // reading it.
  EXPECT_EQ(TonixV2GetDESCtag(h, buffer), TONIX_ERR_TAG_TYPE);
  EXPECT_EQ(Count(kMlucTags[0], h), 1);
  ASSERT_EQ(TonixV2SetDESCtag(h, "Back"), TONIX_OK);
  int count = 0;
  // After the V2 setter has put a single-string body back, the V4 counter reports
  // TONIX_ERR_NO_TAG, not a type error.
  EXPECT_EQ(TonixV4GetNumDESCtag(h, &count), TONIX_ERR_NO_TAG);
  ASSERT_EQ(TonixV2GetDESCtag(h, buffer), TONIX_OK);
  EXPECT_STREQ(buffer, "Back");
}

// Builds a V2 description body by hand: an ASCII count of 4 with "Old", then the bytes kept in
// rest. Setting "Newer" must rewrite only the count and the ASCII text, and carry rest over byte
// for byte.
TEST(TextTags, Version2DescriptionKeepsUnicodeAndScriptCodeParts) {
  TempDir dir;
  std::vector<unsigned char> data = Words({4});
  data.insert(data.end(), {'O', 'l', 'd', 0});
  std::vector<unsigned char> rest = Words({0x656E5553, 2});
  rest.insert(rest.end(), {0, 'U', 0, 0, 0x12, 0x34, 3});
  // Bytes 1 to 67 are all different, so any shift or cut in the copied tail changes the
  // comparison.
  for (int i = 0; i < 67; ++i) rest.push_back(static_cast<unsigned char>(i + 1));
  data.insert(data.end(), rest.begin(), rest.end());
  Handle h(ProfileFile(dir, {{Sig("desc"), Body(Sig("desc"), data)}}));
  ASSERT_EQ(TonixV2SetDESCtag(h, "Newer"), TONIX_OK);

  std::vector<unsigned char> expected = Body(Sig("desc"), Words({6}));
  expected.insert(expected.end(), {'N', 'e', 'w', 'e', 'r', 0});
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(TagBytes(SavedImage(h, dir), Sig("desc")), expected);
}

// Writers share one body between tags with equal content. An edit through one signature
// changes what that signature reads and nothing else: the other signatures keep the body,
// still written once, and an edit that changes nothing keeps all three shared.
TEST(TextTags, EditingATextLeavesTagsThatSharedItsBodyAlone) {
  // A one-record mluc holding "Old": the string starts right after the 16-byte header and one
  // 12-byte record, at 28, and takes 3 units × 2 = 6 bytes.
  std::vector<unsigned char> mluc = Words({Sig("mluc"), 0, 1, 12, (uint32_t{kEn} << 16) | kUS, 6, 28});
  mluc.insert(mluc.end(), {0, 'O', 0, 'l', 0, 'd'});
  std::vector<unsigned char> description = Words({4});
  description.insert(description.end(), {'O', 'l', 'd', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  description.resize(description.size() + 67, 0);
  struct Case {
    const char* why;
    std::vector<unsigned char> body;
    // edited is the signature the edit goes through. The two in others start out sharing its body
    // in the file.
    uint32_t edited, others[2];
    std::function<int(int)> edit;
    std::function<std::string(int)> read;  // what the edited signature reads afterwards
    // False when the edit leaves the tag's content as it was, as a delete of a pair with no record
    // does.
    bool changes;
  } cases[] = {
      {"V2 description", Body(Sig("desc"), description), Sig("desc"), {Sig("dmdd"), Sig("dmnd")},
       [](int h) { return TonixV2SetDESCtag(h, "New"); },
       [](int h) {
         char buffer[16] = {};
         TonixV2GetDESCtag(h, buffer);
         return std::string(buffer);
       },
       true},
      {"V2 copyright", Body(Sig("text"), {'O', 'l', 'd', 0}), Sig("cprt"), {Sig("targ"), Sig("dmnd")},
       [](int h) { return TonixV2SetCPRTtag(h, "New"); },
       [](int h) {
         char buffer[16] = {};
         TonixV2GetCPRTtag(h, buffer);
         return std::string(buffer);
       },
       true},
      {"V4 description set", mluc, Sig("desc"), {Sig("dmdd"), Sig("dmnd")},
       [](int h) { return TonixV4SetDESCtag(h, kEn, kUS, "New"); }, [](int h) { return ByLang(h, kEn, kUS); }, true},
      {"V4 description delete", mluc, Sig("desc"), {Sig("dmdd"), Sig("cprt")},
       [](int h) { return TonixV4DeleteDESCtag(h, kEn, kUS); }, [](int h) { return std::to_string(Count(kMlucTags[0], h)); },
       true},
      {"V4 description, delete of no record", mluc, Sig("desc"), {Sig("dmdd"), Sig("cprt")},
       [](int h) { return TonixV4DeleteDESCtag(h, kJa, kJP); }, [](int h) { return ByLang(h, kEn, kUS); }, false},
      {"V4 copyright set", mluc, Sig("cprt"), {Sig("desc"), Sig("dscm")},
       [](int h) { return TonixV4SetCPRTtag(h, kJa, kJP, "New"); },
       [](int h) { return std::to_string(Count(kMlucTags[1], h)); }, true},
      {"V4 copyright delete", mluc, Sig("cprt"), {Sig("desc"), Sig("dscm")},
       [](int h) { return TonixV4DeleteCPRTtag(h, kEn, kUS); }, [](int h) { return std::to_string(Count(kMlucTags[1], h)); },
       true},
      {"dscm set", mluc, Sig("dscm"), {Sig("desc"), Sig("cprt")},
       [](int h) { return TonixSetDSCMtag(h, kEn, kUS, "New"); },
       [](int h) {
         char buffer[16] = {};
         TonixGetDSCMtagByIndex(h, 0, nullptr, nullptr, buffer);
         return std::string(buffer);
       },
       true},
  };
  // Looks up a tag's data offset in a saved image. The tag count sits at byte 128, and each
  // 12-byte table entry from 132 holds the signature, then the offset at +4. A missing signature
  // gives 0.
  auto offset = [](const std::vector<unsigned char>& image, uint32_t sig) {
    for (uint32_t i = 0; i < Get32(image, 128); ++i) {
      if (Get32(image, 132 + 12 * i) == sig) return Get32(image, 136 + 12 * i);
    }
    return uint32_t{0};
  };
  for (const Case& c : cases) {
    // The edited signature owns the body in the file, or points at another's.
    for (bool editedFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.why) + (editedFirst ? ", edited tag first" : ", edited tag second"));
      TempDir dir;
      uint32_t owner = editedFirst ? c.edited : c.others[0];
      uint32_t second = editedFirst ? c.others[0] : c.edited;
      // The first entry carries the body. The other two carry none and refer to owner, so all
      // three signatures start with one shared body.
      Handle h(ProfileFile(dir, {{owner, c.body}, {second, {}, owner}, {c.others[1], {}, owner}}));
      const std::string before = c.read(h);
      ASSERT_EQ(c.edit(h), TONIX_OK);
      if (c.changes) {
        EXPECT_NE(c.read(h), before);
      }

      std::vector<unsigned char> image = SavedImage(h, dir);
      // The other two signatures must keep the original bytes and still point at one offset.
      for (uint32_t other : c.others) EXPECT_EQ(TagBytes(image, other), c.body);
      EXPECT_EQ(offset(image, c.others[0]), offset(image, c.others[1]));
      // The edited tag shares their offset, and equals their body, exactly when the edit changed
      // nothing.
      EXPECT_EQ(offset(image, c.edited) == offset(image, c.others[0]), !c.changes);
      EXPECT_EQ(TagBytes(image, c.edited) == c.body, !c.changes);
    }
  }
}

// The cases are evaluated while the array is built, in the order listed. The null-pointer cases
// use kNoProfile, so getting TONIX_ERR_FAILED there shows that pointers are checked before the
// handle.
TEST(TextTags, ResultCodesAndCheckOrder) {
  TempDir dir;
  // Both tags are V2-style text bodies. V4 getters, counters and deletes report TONIX_ERR_NO_TAG
  // for them, while the V2 desc getter reports TONIX_ERR_TAG_TYPE.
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
