// The profile summary reader on real files: profiles built here and written to a temporary
// folder, and the real-world profiles under /usr/share/color checked against Little CMS.
#include <lcms2.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tonix.h"

// Defined outside this file with C linkage. The test below expects the tag count for a readable
// file and -1 for a missing one.
extern "C" int tonix_c_summary_tag_count(const char* path);

namespace {

using tonix_test::Body;
using tonix_test::BuildProfile;
using tonix_test::Put32;
using tonix_test::Sig;
using tonix_test::TagBody;
using tonix_test::TempDir;
using tonix_test::WriteFile;
using Bytes = std::vector<unsigned char>;

// Writes big-endian and grows the vector first, so passing bytes.size() as `at` appends.
void Put16(Bytes& bytes, size_t at, uint16_t value) {
  if (bytes.size() < at + 2) bytes.resize(at + 2);
  bytes[at] = static_cast<unsigned char>(value >> 8);
  bytes[at + 1] = static_cast<unsigned char>(value & 0xFF);
}

// Packs two characters with the first in the high byte, so "en" gives 0x656E.
constexpr uint16_t Code(const char (&s)[3]) { return static_cast<uint16_t>((uint8_t(s[0]) << 8) | uint8_t(s[1])); }

// A textDescriptionType body: ASCII text with its NUL, Unicode units as given (count field
// `unicodeCount`), ScriptCode code 0 and a 67-byte ScriptCode field.
Bytes DescBody(const std::string& ascii, const std::vector<uint16_t>& unicode = {}, uint32_t unicodeCount = 0) {
  Bytes data;
  // The ASCII count includes the terminating NUL.
  Put32(data, 0, static_cast<uint32_t>(ascii.size() + 1));
  data.insert(data.end(), ascii.begin(), ascii.end());
  data.push_back(0);
  Put32(data, data.size(), 0x656E5553);  // Unicode language
  // The Unicode count is written as given, apart from the units, so tests can make the two
  // disagree. No terminating unit is added.
  Put32(data, data.size(), unicodeCount);
  for (uint16_t unit : unicode) Put16(data, data.size(), unit);
  Put16(data, data.size(), 0);  // ScriptCode code
  // The ScriptCode count byte, then the 67 zero bytes that resize adds.
  data.push_back(67);
  data.resize(data.size() + 67, 0);
  return Body(Sig("desc"), data);
}

struct Loc {
  uint16_t language;
  uint16_t country;
  std::u16string text;
};

// A multiLocalizedUnicodeType body with each text stored after the records.
Bytes MlucBody(const std::vector<Loc>& records) {
  // The record count is at 0 and the record size, 12, at 4. Record i sits at 8 + 12i: language,
  // country, byte length (2 per unit) and text offset. Offsets count from the tag's start, hence
  // 16 + 12n, which includes the 8-byte type head Body adds. For one record the text starts at 28,
  // the offset the conversion test writes directly.
  Bytes data;
  Put32(data, 0, static_cast<uint32_t>(records.size()));
  Put32(data, 4, 12);
  size_t textAt = 16 + 12 * records.size();
  Bytes texts;
  for (size_t i = 0; i < records.size(); ++i) {
    const size_t at = 8 + 12 * i;
    Put16(data, at, records[i].language);
    Put16(data, at + 2, records[i].country);
    Put32(data, at + 4, static_cast<uint32_t>(2 * records[i].text.size()));
    Put32(data, at + 8, static_cast<uint32_t>(textAt + texts.size()));
    for (char16_t unit : records[i].text) Put16(texts, texts.size(), static_cast<uint16_t>(unit));
  }
  data.insert(data.end(), texts.begin(), texts.end());
  return Body(Sig("mluc"), data);
}

// Offset of the tag table entry `i` and of its fields.
constexpr size_t Entry(size_t i) { return 132 + 12 * i; }

class SummaryFile : public ::testing::Test {
 protected:
  // Writes `image` and summarises it; the summary is released at the end of the test.
  int Summarise(const Bytes& image) {
    // A new file name for each call keeps the files of earlier summaries in place.
    const std::string path = dir_.Path("p" + std::to_string(files_++) + ".icc");
    WriteFile(path, image);
    TonixSummary* made = nullptr;
    const int rc = TonixSummaryCreate(path.c_str(), &made);
    // Only a successful summary is kept for release. `summary_` always follows the latest call,
    // and is null if the create left the out pointer alone.
    if (rc == TONIX_OK) owned_.push_back(made);
    summary_ = made;
    return rc;
  }
  ~SummaryFile() override {
    for (TonixSummary* s : owned_) TonixSummaryRelease(s);
  }

  std::string DescText(uint32_t index) {
    uint32_t size = 0;
    if (TonixSummaryGetV4DescByIndex(summary_, index, nullptr, nullptr, nullptr, &size) != TONIX_OK) return "<none>";
    // The 0xFF fill lets the check below see that the call itself wrote the terminating NUL.
    std::string text(size, '\xFF');
    EXPECT_EQ(TonixSummaryGetV4DescByIndex(summary_, index, nullptr, nullptr, &text[0], &size), TONIX_OK);
    EXPECT_EQ(text.back(), '\0');
    text.pop_back();
    return text;
  }

  TempDir dir_;
  int files_ = 0;
  TonixSummary* summary_ = nullptr;
  std::vector<TonixSummary*> owned_;
};

TEST_F(SummaryFile, DecodesEveryHeaderFieldAndTheTagTableInFileOrder) {
  Bytes image = BuildProfile({{Sig("desc"), DescBody("Display")}, {Sig("cprt"), Body(Sig("text"), {'C', 0})}});
  const uint32_t words[] = {0, Sig("cmmA"), 0x02100000, Sig("mntr"), Sig("RGB "), Sig("XYZ ")};
  // Word 0, the profile size BuildProfile sets, is left as written, hence the loop from 1.
  for (size_t i = 1; i < 6; ++i) Put32(image, 4 * i, words[i]);
  const uint16_t date[] = {2024, 2, 29, 23, 59, 58};
  for (size_t i = 0; i < 6; ++i) Put16(image, 24 + 2 * i, date[i]);
  Put32(image, 40, Sig("APPL"));
  Put32(image, 44, 3);
  Put32(image, 48, Sig("manu"));
  Put32(image, 52, 0x12345678);
  Put32(image, 56, 0x80000001);
  Put32(image, 60, 0x00000002);
  Put32(image, 64, 3);
  Put32(image, 68, 0x0000F6D6);  // 0.9642
  Put32(image, 72, 0xFFFF8000);  // -0.5
  Put32(image, 76, 0x7FFFFFFF);  // 32767.99998
  Put32(image, 80, Sig("crea"));
  // Bytes 84 to 127 hold their own offsets, so profile ID and reserved bytes each have a distinct
  // pattern to compare.
  for (size_t i = 84; i < 128; ++i) image[i] = static_cast<unsigned char>(i);
  ASSERT_EQ(Summarise(image), TONIX_OK);

  const TonixHeader h = TonixSummaryGetHeader(summary_);
  EXPECT_EQ(h.size, image.size());
  EXPECT_EQ(h.cmmId, Sig("cmmA"));
  EXPECT_EQ(h.version, 0x02100000u);
  EXPECT_EQ(h.deviceClass, Sig("mntr"));
  EXPECT_EQ(h.colorSpace, Sig("RGB "));
  EXPECT_EQ(h.pcs, Sig("XYZ "));
  const uint16_t got[] = {h.year, h.month, h.day, h.hours, h.minutes, h.seconds};
  EXPECT_EQ(std::vector<uint16_t>(got, got + 6), std::vector<uint16_t>(date, date + 6));
  EXPECT_EQ(h.magic, Sig("acsp"));
  EXPECT_EQ(h.platform, Sig("APPL"));
  EXPECT_EQ(h.flags, 3u);
  EXPECT_EQ(h.manufacturer, Sig("manu"));
  EXPECT_EQ(h.model, 0x12345678u);
  EXPECT_EQ(h.attributes[0], 0x80000001u);
  EXPECT_EQ(h.attributes[1], 2u);
  EXPECT_EQ(h.renderingIntent, 3u);
  EXPECT_DOUBLE_EQ(h.illuminant.X, 0xF6D6 / 65536.0);
  EXPECT_DOUBLE_EQ(h.illuminant.Y, -0.5);
  EXPECT_DOUBLE_EQ(h.illuminant.Z, 32767 + 0xFFFF / 65536.0);
  EXPECT_EQ(h.creator, Sig("crea"));
  EXPECT_EQ(0, std::memcmp(h.profileID, &image[84], 16));
  EXPECT_EQ(0, std::memcmp(h.reserved, &image[100], 28));

  uint32_t count = 0;
  ASSERT_EQ(TonixSummaryGetTagInfo(summary_, nullptr, &count), TONIX_OK);
  ASSERT_EQ(count, 2u);
  TonixTagInfo tags[3] = {};
  uint32_t small = 1;
  // Room for one entry out of two is refused, and the entries are left as they were.
  EXPECT_EQ(TonixSummaryGetTagInfo(summary_, tags, &small), TONIX_ERR_SMALL_BUFFER);
  EXPECT_EQ(tags[0].signature, 0u);
  uint32_t room = 3;
  ASSERT_EQ(TonixSummaryGetTagInfo(summary_, tags, &room), TONIX_OK);
  // A larger room succeeds, and the count passed in stays 3 rather than being set to the 2 entries
  // filled.
  EXPECT_EQ(room, 3u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(tags[i].signature, tonix_test::Get32(image, Entry(i)));
    EXPECT_EQ(tags[i].offset, tonix_test::Get32(image, Entry(i) + 4));
    EXPECT_EQ(tags[i].size, tonix_test::Get32(image, Entry(i) + 8));
  }
  // With no buffer and no count the call still succeeds, but a buffer without a count fails.
  EXPECT_EQ(TonixSummaryGetTagInfo(summary_, nullptr, nullptr), TONIX_OK);
  EXPECT_EQ(TonixSummaryGetTagInfo(summary_, tags, nullptr), TONIX_ERR_FAILED);
}

TEST_F(SummaryFile, TextDescriptionGivesTheAsciiTextAndNoLocalizedRecords) {
  const std::vector<uint16_t> unicode = {'D', 'i', 0};
  ASSERT_EQ(Summarise(BuildProfile({{Sig("desc"), DescBody("sRGB display", unicode, 3)}})), TONIX_OK);
  ASSERT_NE(TonixSummaryGetV2Desc(summary_), nullptr);
  EXPECT_STREQ(TonixSummaryGetV2Desc(summary_), "sRGB display");
  // A textDescriptionType 'desc' gives no localized records. Asking for record 0 fails with
  // TONIX_ERR_FAILED, while the absent 'dscm' answers the same index with TONIX_ERR_INDEX.
  EXPECT_EQ(TonixSummaryGetV4DescNum(summary_), 0u);
  uint32_t size = 0;
  EXPECT_EQ(TonixSummaryGetV4DescByIndex(summary_, 0, nullptr, nullptr, nullptr, &size), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixSummaryGetDscmNum(summary_), 0u);
  EXPECT_EQ(TonixSummaryGetDscmByIndex(summary_, 0, nullptr, nullptr, nullptr, &size), TONIX_ERR_INDEX);
}

TEST_F(SummaryFile, LocalizedDescriptionAndDeviceModelRecords) {
  const std::string japanese = "\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4";
  const Bytes desc = MlucBody({{Code("en"), Code("US"), u"Display"}, {Code("ja"), Code("JP"), u"ディスプレイ"}});
  const Bytes dscm = MlucBody({{Code("de"), Code("DE"), u"Bildschirm"}});
  ASSERT_EQ(Summarise(BuildProfile({{Sig("desc"), desc}, {Sig("dscm"), dscm}})), TONIX_OK);
  EXPECT_EQ(TonixSummaryGetV2Desc(summary_), nullptr);
  ASSERT_EQ(TonixSummaryGetV4DescNum(summary_), 2u);

  uint16_t language = 0, country = 0;
  uint32_t size = 0;
  ASSERT_EQ(TonixSummaryGetV4DescByIndex(summary_, 1, &language, &country, nullptr, &size), TONIX_OK);
  EXPECT_EQ(language, Code("ja"));
  EXPECT_EQ(country, Code("JP"));
  // The size reported is the UTF-8 byte length plus its NUL.
  EXPECT_EQ(size, japanese.size() + 1);
  EXPECT_EQ(DescText(0), "Display");
  EXPECT_EQ(DescText(1), japanese);

  char text[32];
  std::memset(text, 'x', sizeof text);
  uint32_t tooSmall = static_cast<uint32_t>(japanese.size());
  // Room for all but the NUL is refused, and the buffer stays untouched.
  EXPECT_EQ(TonixSummaryGetV4DescByIndex(summary_, 1, nullptr, nullptr, text, &tooSmall), TONIX_ERR_SMALL_BUFFER);
  EXPECT_EQ(text[0], 'x');
  uint32_t exact = static_cast<uint32_t>(japanese.size() + 1);
  ASSERT_EQ(TonixSummaryGetV4DescByIndex(summary_, 1, nullptr, nullptr, text, &exact), TONIX_OK);
  EXPECT_EQ(std::string(text), japanese);
  EXPECT_EQ(exact, japanese.size() + 1);
  // A null size pointer with a buffer is accepted.
  EXPECT_EQ(TonixSummaryGetV4DescByIndex(summary_, 0, nullptr, nullptr, text, nullptr), TONIX_OK);
  EXPECT_EQ(TonixSummaryGetV4DescByIndex(summary_, 2, &language, &country, nullptr, &size), TONIX_ERR_INDEX);

  ASSERT_EQ(TonixSummaryGetDscmNum(summary_), 1u);
  uint32_t room = sizeof text;
  ASSERT_EQ(TonixSummaryGetDscmByIndex(summary_, 0, &language, &country, text, &room), TONIX_OK);
  EXPECT_EQ(language, Code("de"));
  EXPECT_EQ(country, Code("DE"));
  EXPECT_STREQ(text, "Bildschirm");
  EXPECT_EQ(TonixSummaryGetDscmByIndex(summary_, 1, nullptr, nullptr, text, &room), TONIX_ERR_INDEX);
}

TEST_F(SummaryFile, LocalizedTextConversion) {
  struct Case {
    const char* what;
    std::vector<uint16_t> units;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {"surrogate pair", {'A', 0xD83D, 0xDE00}, "A\xF0\x9F\x98\x80"},
      {"zero unit ends the text", {'a', 'b', 0, 'c'}, "ab"},
      {"lone surrogate: units below 256 as bytes, others as '?'", {0xE9, 0xD800, 'A', 0x263A}, "\xE9?A?"},
  };
  for (const Case& c : cases) {
    Bytes data;
    // One record, record size 12, then the record itself. Its text starts at 28, the 8-byte type
    // head plus 20 bytes.
    Put32(data, 0, 1);
    Put32(data, 4, 12);
    Put16(data, 8, Code("en"));
    Put16(data, 10, Code("US"));
    Put32(data, 12, static_cast<uint32_t>(2 * c.units.size()));
    Put32(data, 16, 28);
    for (uint16_t unit : c.units) Put16(data, data.size(), unit);
    ASSERT_EQ(Summarise(BuildProfile({{Sig("desc"), Body(Sig("mluc"), data)}})), TONIX_OK) << c.what;
    EXPECT_EQ(DescText(0), c.utf8) << c.what;
  }
}

TEST_F(SummaryFile, RecordsOutsideTheTagOddLengthsAndEmptyTables) {
  Bytes desc = MlucBody({{Code("en"), Code("US"), u"Wide"}, {Code("fr"), Code("FR"), u"Large"}});
  Put32(desc, 16 + 4, 9);                     // odd length: four whole units
  Put32(desc, 16 + 12 + 8, uint32_t(desc.size()) - 4);  // second text runs past the tag
  // Record 1's text starts 4 bytes before the tag's end but runs 10 bytes, past it.
  ASSERT_EQ(Summarise(BuildProfile({{Sig("desc"), desc}})), TONIX_OK);
  ASSERT_EQ(TonixSummaryGetV4DescNum(summary_), 2u);
  EXPECT_EQ(DescText(0), "Wide");
  uint16_t language = 0, country = 0;
  uint32_t size = 0;
  ASSERT_EQ(TonixSummaryGetV4DescByIndex(summary_, 1, &language, &country, nullptr, &size), TONIX_OK);
  EXPECT_EQ(language, Code("fr"));
  EXPECT_EQ(country, Code("FR"));
  // The record is kept with an empty text, so its size is 1, the NUL alone.
  EXPECT_EQ(size, 1u);

  ASSERT_EQ(Summarise(BuildProfile({{Sig("desc"), MlucBody({})}})), TONIX_OK);
  EXPECT_EQ(TonixSummaryGetV4DescNum(summary_), 0u);
  // Zero records make index 0 out of range. An mluc 'desc' never gives a v2 text.
  EXPECT_EQ(TonixSummaryGetV4DescByIndex(summary_, 0, nullptr, nullptr, nullptr, &size), TONIX_ERR_INDEX);
  EXPECT_EQ(TonixSummaryGetV2Desc(summary_), nullptr);
}

TEST_F(SummaryFile, LongTextsAreCutAtSixtyFourKibibytesInWholeCharacters) {
  auto repeat = [](const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::u16string text;
    std::string utf8;
  };
  std::u16string brokenAfterTheCut(70000, u'a');
  brokenAfterTheCut.back() = u'\xD800';
  // 40000 units stay whole. 70000 are cut to 65536 bytes. 30000 three-byte characters make 90000
  // bytes, of which 21845 whole characters, 65535 bytes, fit. The lone surrogate at unit 69999
  // lies past the cut and leaves no mark.
  const std::vector<Case> cases = {
      {std::u16string(40000, u'a'), std::string(40000, 'a')},
      {std::u16string(70000, u'a'), std::string(65536, 'a')},
      {std::u16string(30000, u'\u3042'), repeat("\xE3\x81\x82", 21845)},
      {brokenAfterTheCut, std::string(65536, 'a')},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Summarise(BuildProfile({{Sig("desc"), MlucBody({{Code("en"), Code("US"), c.text}})}})), TONIX_OK);
    EXPECT_EQ(DescText(0), c.utf8) << c.text.size() << " units";
  }
}

TEST_F(SummaryFile, RecordsSharingOneTextAreAccepted) {
  Bytes desc = MlucBody({{Code("en"), Code("US"), u"Shared"}, {Code("de"), Code("DE"), u""}, {Code("fr"), Code("FR"), u""}});
  for (size_t i = 1; i < 3; ++i) {
    // Records 1 and 2 get record 0's offset and length 12, its 6 units, so three records share one
    // text.
    Put32(desc, 16 + 12 * i + 4, 12);
    Put32(desc, 16 + 12 * i + 8, tonix_test::Get32(desc, 16 + 8));
  }
  ASSERT_EQ(Summarise(BuildProfile({{Sig("desc"), desc}})), TONIX_OK);
  EXPECT_EQ(DescText(2), "Shared");
}

TEST_F(SummaryFile, EdgesThatAreNotErrors) {
  // No tags at all.
  ASSERT_EQ(Summarise(BuildProfile({})), TONIX_OK);
  // 99 shows the count is overwritten with 0, not left as it was.
  uint32_t count = 99;
  EXPECT_EQ(TonixSummaryGetTagInfo(summary_, nullptr, &count), TONIX_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(TonixSummaryGetV2Desc(summary_), nullptr);
  EXPECT_EQ(TonixSummaryGetDscmNum(summary_), 0u);

  // A 'desc' of size 7 and a 'dscm' at offset 0 are not read, whatever they hold.
  Bytes image = BuildProfile({{Sig("desc"), Body(Sig("xxxx"), {})}, {Sig("dscm"), MlucBody({})}});
  // Entry 0's size field and entry 1's offset field.
  Put32(image, Entry(0) + 8, 7);
  Put32(image, Entry(1) + 4, 0);
  ASSERT_EQ(Summarise(image), TONIX_OK);
  EXPECT_EQ(TonixSummaryGetV2Desc(summary_), nullptr);
  EXPECT_EQ(TonixSummaryGetV4DescNum(summary_), 0u);
  EXPECT_EQ(TonixSummaryGetDscmNum(summary_), 0u);

  // Of two 'desc' entries the last counts.
  ASSERT_EQ(Summarise(BuildProfile({{Sig("desc"), DescBody("first")}, {Sig("desc"), DescBody("second")}})), TONIX_OK);
  EXPECT_STREQ(TonixSummaryGetV2Desc(summary_), "second");
}

// Profiles whose table or descriptions lie beyond the first block of the file, and the same
// files cut short.
TEST_F(SummaryFile, TablesAndTextsFarIntoTheFile) {
  std::vector<TagBody> many;
  // 400 distinct signatures make a 4932-byte table: 132 + 12 × 400.
  for (uint32_t i = 0; i < 400; ++i) many.push_back({0x41000000u + i, Body(Sig("data"), {1, 2, 3, 4})});
  many.push_back({Sig("desc"), DescBody("after a long table")});
  const Bytes bigTable = BuildProfile(many);

  const std::u16string longText(3000, u'\u00E9');
  // The 8000-byte pad tag places both texts past it. Each of the 3000 units of U+00E9 becomes two
  // UTF-8 bytes.
  const Bytes farTexts = BuildProfile({{Sig("pad "), Body(Sig("data"), Bytes(8000, 7))},
                                       {Sig("desc"), MlucBody({{Code("en"), Code("US"), longText}})},
                                       {Sig("dscm"), MlucBody({{Code("en"), Code("US"), u"Far"}})}});
  std::string expected;
  for (size_t i = 0; i < longText.size(); ++i) expected += "\xC3\xA9";

  ASSERT_EQ(Summarise(bigTable), TONIX_OK);
  EXPECT_STREQ(TonixSummaryGetV2Desc(summary_), "after a long table");
  uint32_t count = 0;
  TonixSummaryGetTagInfo(summary_, nullptr, &count);
  EXPECT_EQ(count, 401u);

  ASSERT_EQ(Summarise(farTexts), TONIX_OK);
  EXPECT_EQ(DescText(0), expected);
  char text[8];
  uint32_t room = sizeof text;
  ASSERT_EQ(TonixSummaryGetDscmByIndex(summary_, 0, nullptr, nullptr, text, &room), TONIX_OK);
  EXPECT_STREQ(text, "Far");

  for (const Bytes* whole : {&bigTable, &farTexts}) {
    const uint32_t tags = tonix_test::Get32(*whole, 128);
    // lastEnd is where the last tag body in the table ends, so every cut below, the largest being
    // lastEnd - 1, leaves that body at least one byte short.
    const size_t lastEnd = tonix_test::Get32(*whole, Entry(tags - 1) + 4) + tonix_test::Get32(*whole, Entry(tags - 1) + 8);
    for (size_t cut : {size_t(4000), size_t(4096), whole->size() / 2, lastEnd - 1}) {
      const Bytes part(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_EQ(Summarise(part), TONIX_ERR_FAILED) << "cut at " << cut << " of " << whole->size();
    }
  }
}

TEST_F(SummaryFile, BadFilesFailAndLeaveTheOutPointerAlone) {
  const Bytes v2 = BuildProfile({{Sig("desc"), DescBody("text")}});
  const Bytes v4 = BuildProfile({{Sig("desc"), MlucBody({{Code("en"), Code("US"), u"text"}})}});
  const Bytes withDscm = BuildProfile({{Sig("desc"), DescBody("text")}, {Sig("dscm"), MlucBody({})}});
  // The ASCII count sits at body + 8, after the 8-byte type head, and an mluc's record count and
  // record size sit at body + 8 and body + 12.
  const size_t body = Entry(1);  // the first tag body follows a one-entry table
  struct Case {
    const char* what;
    Bytes image;
  };
  auto with = [](Bytes image, size_t at, uint32_t value) {
    Put32(image, at, value);
    return image;
  };
  auto cut = [](const Bytes& image, size_t size) { return Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size)); };
  std::vector<Case> cases = {
      {"empty file", {}},
      {"130 bytes", cut(v2, 130)},
      {"header without a whole tag count", cut(v2, 131)},
      {"magic 'abcd'", with(v2, 36, Sig("abcd"))},
      {"tag count far beyond the file", with(v2, 128, 0xFFFFFFFFu)},
      {"tag table one entry short", with(BuildProfile({}), 128, 1)},
      {"'desc' offset past the end", with(v2, Entry(0) + 4, static_cast<uint32_t>(v2.size()))},
      {"'desc' offset 0xFFFFFFFF", with(v2, Entry(0) + 4, 0xFFFFFFFFu)},
      {"'desc' size 0xFFFFFFFF", with(v2, Entry(0) + 8, 0xFFFFFFFFu)},
      {"'desc' cut off by the end of the file", cut(v2, v2.size() - 4)},
      {"'desc' of another type", with(v2, body, Sig("text"))},
      {"'desc' at offset 0 reads the header", with(v2, Entry(0) + 4, 0)},
      {"'desc' too short for its ASCII count", with(v2, Entry(0) + 8, 10)},
      {"ASCII count larger than the tag", with(v2, body + 8, 0x7FFFFFFFu)},
      {"ASCII count 0xFFFFFFFF", with(v2, body + 8, 0xFFFFFFFFu)},
      {"ScriptCode count larger than the tag", with(v2, Entry(0) + 8, tonix_test::Get32(v2, Entry(0) + 8) - 1)},
      {"mluc record count larger than the tag", with(v4, body + 8, 0x10000000u)},
      {"mluc record count 0xFFFFFFFF", with(v4, body + 8, 0xFFFFFFFFu)},
      {"mluc of 0 records with record size 16", with(with(v4, body + 8, 0), body + 12, 16)},
      {"'dscm' of another type", with(withDscm, tonix_test::Get32(withDscm, Entry(1) + 4), Sig("desc"))},
      {"'dscm' past the end", with(withDscm, Entry(1) + 4, static_cast<uint32_t>(withDscm.size()))},
      {"'dscm' size 0xFFFFFFFF", with(withDscm, Entry(1) + 8, 0xFFFFFFFFu)},
  };
  {
    // Unicode count 3 but no zero unit before the end of the tag.
    Bytes data;
    // ASCII count 2 for "a" and NUL, a language of 0, then a count of 3 units with three units and
    // nothing after.
    Put32(data, 0, 2);
    data.insert(data.end(), {'a', 0});
    Put32(data, data.size(), 0);
    Put32(data, data.size(), 3);
    for (uint16_t unit : {'a', 'b', 'c'}) Put16(data, data.size(), unit);
    cases.push_back({"Unicode text without a zero unit", BuildProfile({{Sig("desc"), Body(Sig("desc"), data)}})});
  }
  {
    // Thousands of records all pointing at one long text.
    std::vector<Loc> records(3000, Loc{Code("en"), Code("US"), u""});
    records[0].text = std::u16string(1000, u'x');
    Bytes desc = MlucBody(records);
    for (size_t i = 1; i < records.size(); ++i) {
      // 2999 records each claim 2000 bytes of record 0's text: about 6 MB of text from a tag of
      // about 38 KB.
      Put32(desc, 16 + 12 * i + 4, 2000);
      Put32(desc, 16 + 12 * i + 8, tonix_test::Get32(desc, 16 + 8));
    }
    cases.push_back({"records repeating one text far beyond the tag's size", BuildProfile({{Sig("desc"), desc}})});
  }

  for (const Case& c : cases) {
    const std::string path = dir_.Path("bad.icc");
    WriteFile(path, c.image);
    // The address of `files_` serves as a non-null marker that is never dereferenced, so a create
    // that wrote to `out` on failure would show.
    TonixSummary* untouched = reinterpret_cast<TonixSummary*>(&files_);
    TonixSummary* out = untouched;
    EXPECT_EQ(TonixSummaryCreate(path.c_str(), &out), TONIX_ERR_FAILED) << c.what;
    EXPECT_EQ(out, untouched) << c.what;
  }
  TonixSummary* out = nullptr;
  EXPECT_EQ(TonixSummaryCreate(dir_.Path("missing.icc").c_str(), &out), TONIX_ERR_FAILED);
  // A missing file and a directory both fail.
  EXPECT_EQ(TonixSummaryCreate(dir_.dir().c_str(), &out), TONIX_ERR_FAILED);
  EXPECT_EQ(out, nullptr);
}

TEST(SummaryFromC, CountsTags) {
  TempDir dir;
  const std::string path = dir.Path("p.icc");
  WriteFile(path, BuildProfile({{Sig("desc"), DescBody("C")}, {Sig("cprt"), Body(Sig("text"), {'C', 0})}}));
  EXPECT_EQ(tonix_c_summary_tag_count(path.c_str()), 2);
  // A missing file gives -1.
  EXPECT_EQ(tonix_c_summary_tag_count(dir.Path("missing.icc").c_str()), -1);
}

TEST(SummaryArguments, NullPointers) {
  // Release accepts null.
  TonixSummaryRelease(nullptr);
  TonixSummary* out = nullptr;
  EXPECT_EQ(TonixSummaryCreate(nullptr, &out), TONIX_ERR_FAILED);
  TempDir dir;
  const std::string path = dir.Path("p.icc");
  WriteFile(path, BuildProfile({}));
  EXPECT_EQ(TonixSummaryCreate(path.c_str(), nullptr), TONIX_ERR_FAILED);

  uint32_t count = 0;
  // The header of a null summary comes back zeroed, magic included.
  EXPECT_EQ(TonixSummaryGetHeader(nullptr).magic, 0u);
  EXPECT_EQ(TonixSummaryGetTagInfo(nullptr, nullptr, &count), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixSummaryGetV2Desc(nullptr), nullptr);
  EXPECT_EQ(TonixSummaryGetV4DescNum(nullptr), 0u);
  EXPECT_EQ(TonixSummaryGetDscmNum(nullptr), 0u);
  EXPECT_EQ(TonixSummaryGetV4DescByIndex(nullptr, 0, nullptr, nullptr, nullptr, &count), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixSummaryGetDscmByIndex(nullptr, 0, nullptr, nullptr, nullptr, &count), TONIX_ERR_FAILED);
}

// ---- Real-world profiles, with Little CMS as the independent reader ------------------------

std::vector<std::string> InstalledProfiles() {
  std::vector<std::string> found;
  std::error_code ec;
  const std::filesystem::path root = "/usr/share/color";
  // Without the folder the list is empty and the test below skips. The error_code overloads end
  // the walk on an error instead of throwing.
  if (!std::filesystem::is_directory(root, ec)) return found;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const Bytes head = tonix_test::ReadFile(it->path().string());
    // Only files of at least 132 bytes, header plus tag count, with 'acsp' at offset 36 are kept.
    if (head.size() >= 132 && tonix_test::Get32(head, 36) == Sig("acsp")) found.push_back(it->path().string());
  }
  return found;
}

bool IsAscii(const std::string& s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

TEST(SummaryRealProfiles, AgreeWithLittleCms) {
  const std::vector<std::string> profiles = InstalledProfiles();
  if (profiles.empty()) GTEST_SKIP() << "no profiles under /usr/share/color";
  for (const std::string& path : profiles) {
    SCOPED_TRACE(path);
    TonixSummary* summary = nullptr;
    ASSERT_EQ(TonixSummaryCreate(path.c_str(), &summary), TONIX_OK);
    cmsHPROFILE peer = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(peer, nullptr);

    const TonixHeader h = TonixSummaryGetHeader(summary);
    EXPECT_EQ(h.version & 0xFFFF0000u, cmsGetEncodedICCversion(peer));  // the peer keeps major and minor
    EXPECT_EQ(h.deviceClass, static_cast<uint32_t>(cmsGetDeviceClass(peer)));
    EXPECT_EQ(h.colorSpace, static_cast<uint32_t>(cmsGetColorSpace(peer)));
    EXPECT_EQ(h.pcs, static_cast<uint32_t>(cmsGetPCS(peer)));
    EXPECT_EQ(h.renderingIntent, cmsGetHeaderRenderingIntent(peer));
    struct tm when = {};
    // Dates are compared only when Little CMS reports one; its tm year counts from 1900.
    if (cmsGetHeaderCreationDateTime(peer, &when)) {
      EXPECT_EQ(h.year, when.tm_year + 1900);
      EXPECT_EQ(h.day, when.tm_mday);
      EXPECT_EQ(h.seconds, when.tm_sec);
    }
    uint32_t count = 0;
    TonixSummaryGetTagInfo(summary, nullptr, &count);
    std::vector<TonixTagInfo> tags(count);
    ASSERT_EQ(TonixSummaryGetTagInfo(summary, tags.data(), &count), TONIX_OK);
    // Each signature in our table must be one Little CMS also finds.
    for (const TonixTagInfo& tag : tags) EXPECT_TRUE(cmsIsTag(peer, static_cast<cmsTagSignature>(tag.signature)));

    char peerText[1024] = {};
    // Little CMS's en-US description in ASCII is the text every check below compares against.
    cmsGetProfileInfoASCII(peer, cmsInfoDescription, "en", "US", peerText, sizeof peerText);
    if (const char* v2 = TonixSummaryGetV2Desc(summary)) {
      EXPECT_EQ(std::string(v2), peerText);
    } else {
      ASSERT_GT(TonixSummaryGetV4DescNum(summary), 0u);
      bool matched = false, allAscii = true;
      for (uint32_t i = 0; i < TonixSummaryGetV4DescNum(summary); ++i) {
        uint32_t size = 0;
        ASSERT_EQ(TonixSummaryGetV4DescByIndex(summary, i, nullptr, nullptr, nullptr, &size), TONIX_OK);
        std::string text(size, '\0');
        ASSERT_EQ(TonixSummaryGetV4DescByIndex(summary, i, nullptr, nullptr, &text[0], &size), TONIX_OK);
        // Drops the NUL the size counted.
        text.pop_back();
        matched = matched || text == peerText;
        allAscii = allAscii && IsAscii(text);
      }
      // A match is required only when every record is ASCII, since the peer's text comes through
      // its ASCII call.
      if (allAscii) {
        EXPECT_TRUE(matched) << "Little CMS read \"" << peerText << "\"";
      }
    }
    cmsCloseProfile(peer);
    TonixSummaryRelease(summary);
  }
}

}  // namespace
