/*
 * Checks the multi-localized Unicode tag and its localized records: reading a body from a stream,
 * writing it back byte for byte, lookup by language and country, refusal of malformed or oversized
 * bodies, and conversion of one record's text to UTF-8. MlucBody lays out a body as the signature
 * and reserved word, a record count, a record size, then records of language, country, byte length
 * and offset, and finally the 16-bit text units. The tag's texts are read through the offsets in
 * its records, and the writer lays them out again itself.
 */
#include "tags/multi_localized_unicode.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/tag_io.h"

namespace tonix_test {
namespace {

constexpr uint16_t kEn = 0x656E, kUS = 0x5553, kJa = 0x6A61, kJP = 0x4A50;

struct Record {
  uint16_t language, country;
  uint32_t length, offset;  // in bytes, offset from the start of the tag
};

// The header takes 16 bytes, so with n records of 12 bytes the texts begin at 16 + 12n; any other
// record size is refused by Read.
Bytes MlucBody(const std::vector<Record>& records, const std::vector<uint16_t>& texts, uint32_t reserved = 0,
               uint32_t recordSize = 12) {
  BodyBuilder body("mluc", reserved);
  body.U32(static_cast<uint32_t>(records.size())).U32(recordSize);
  for (const Record& r : records) body.U16(r.language).U16(r.country).U32(r.length).U32(r.offset);
  for (uint16_t unit : texts) body.U16(unit);
  return body;
}

std::vector<uint16_t> Units(const char* ascii) { return std::vector<uint16_t>(ascii, ascii + std::strlen(ascii)); }

std::vector<uint16_t> TwoTexts() {
  std::vector<uint16_t> texts = Units("Display");
  std::vector<uint16_t> ja = {0x30C7, 0x30A3, 0x30B9, 0x30D7};
  texts.insert(texts.end(), ja.begin(), ja.end());
  return texts;
}

TEST(TagMultiLocalizedUnicode, ReadsAndWritesBackEveryByte) {
  // Two records put the texts at 16 + 24 = 40: the seven-unit text takes 14 bytes at 40 and the
  // four-unit one 8 bytes at 54, 62 bytes in all, and the reserved word must come back unchanged.
  Bytes body = MlucBody({{kEn, kUS, 14, 40}, {kJa, kJP, 8, 54}}, TwoTexts(), 0x5A5A5A5A);
  EXPECT_EQ(body.size(), 62u);
  std::unique_ptr<CPxlTag> tag = ReadTag(body);
  ASSERT_TRUE(tag);
  auto* mluc = dynamic_cast<CPxlTagMultiLocalizedUnicode*>(tag.get());
  ASSERT_NE(mluc, nullptr);
  EXPECT_STREQ(mluc->GetClassName(), "CPxlTagMultiLocalizedUnicode");
  ASSERT_EQ(mluc->m_Strings.size(), 2u);
  EXPECT_EQ(mluc->m_Strings.back().GetLength(), 4u);
  EXPECT_EQ(mluc->m_Strings.back().GetBuf()[0], 0x30C7);
  EXPECT_EQ(WriteTag(*tag), body);
}

TEST(TagMultiLocalizedUnicode, WriterLaysTextsOutInListOrder) {
  CPxlTagMultiLocalizedUnicode tag;
  std::vector<uint16_t> en = Units("Display"), ja = {0x30C7, 0x30A3, 0x30B9, 0x30D7};
  en.push_back(0);
  ja.push_back(0);
  CPxlLocalizedUnicode record;
  record.SetText(en.data(), kEn, kUS);
  tag.m_Strings.push_back(record);
  record.SetText(nullptr, kEn, kEn);  // an empty text takes no bytes
  tag.m_Strings.push_back(record);
  record.SetText(ja.data(), kJa, kJP);
  tag.m_Strings.push_back(record);
  // Three records move the texts to 52: the first runs 14 bytes to 66, and the empty text gets
  // that next free offset with length 0, so it and the last text both show offset 66.
  EXPECT_EQ(WriteTag(tag), MlucBody({{kEn, kUS, 14, 52}, {kEn, kEn, 0, 66}, {kJa, kJP, 8, 66}}, TwoTexts()));
}

TEST(TagMultiLocalizedUnicode, EmptyTag) {
  Bytes empty = MlucBody({}, {});
  EXPECT_EQ(RoundTrip(empty), empty);
  CPxlTagMultiLocalizedUnicode fresh;
  EXPECT_EQ(WriteTag(fresh), empty);
}

TEST(TagMultiLocalizedUnicode, SharedTextsAndOddLengths) {
  // Two records share one text; a third has an odd length whose last byte is ignored.
  Bytes body = MlucBody({{kEn, kUS, 4, 52}, {kEn, kUS, 4, 52}, {kJa, kJP, 5, 52}}, Units("abc"));
  // With three records the one text sits at 52; a length of 5 keeps only two units, so all three
  // records hold two-unit texts, and the writer gives each its own 4 bytes at 52, 56 and 60
  // instead of sharing them.
  std::unique_ptr<CPxlTag> tag = ReadTag(body);
  ASSERT_TRUE(tag);
  auto& mluc = static_cast<CPxlTagMultiLocalizedUnicode&>(*tag);
  EXPECT_EQ(mluc.Find(kEn, kUS), &mluc.m_Strings.front());  // the first of two
  EXPECT_EQ(mluc.Find(kJa, kJP)->GetLength(), 2u);
  EXPECT_EQ(mluc.Find(kJa, kUS), nullptr);
  EXPECT_EQ(WriteTag(mluc), MlucBody({{kEn, kUS, 4, 52}, {kEn, kUS, 4, 56}, {kJa, kJP, 4, 60}},
                                     {'a', 'b', 'a', 'b', 'a', 'b'}));
}

TEST(TagMultiLocalizedUnicode, OffsetsCountFromWhereTheReadStarts) {
  Bytes body = MlucBody({{kEn, kUS, 14, 40}, {kJa, kJP, 8, 54}}, TwoTexts());
  Bytes stream = {1, 2, 3, 4, 5};
  stream.insert(stream.end(), body.begin(), body.end());
  CPxlMemIO io;
  io.Attach(stream.data(), static_cast<unsigned>(stream.size()), false);
  // Offsets in the records count from the stream position where Read starts, here 5, so the texts
  // are found only if the 5 leading bytes are left out of that count.
  io.Seek(5, icSeekSet);
  CPxlTagMultiLocalizedUnicode tag;
  ASSERT_TRUE(tag.Read(static_cast<unsigned>(body.size()), &io));
  EXPECT_EQ(WriteTag(tag), body);
}

TEST(TagMultiLocalizedUnicode, ReadFailures) {
  std::vector<uint16_t> texts = TwoTexts();
  // Many records that all point at the whole tag: memory would grow with the square of
  // the tag's size.
  std::vector<Record> overlapping(300, Record{kEn, kUS, 0, 0});
  // Each record covers the whole 3616-byte tag, 16 + 12 × 300, so reading every one would fetch
  // 300 times the tag's size.
  for (Record& r : overlapping) r.length = 16 + 12 * 300;
  struct Case {
    const char* why;
    Bytes body;
    unsigned size;
  } cases[] = {
      {"size below 16", MlucBody({}, {}), 15},
      {"record size 16", MlucBody({{kEn, kUS, 14, 28}}, Units("Display"), 0, 16), 0},
      {"size below one record", MlucBody({{kEn, kUS, 0, 28}}, {}), 27},
      {"text past the tag", MlucBody({{kEn, kUS, 14, 29}}, Units("Display")), 0},
      {"offset and length beyond 32 bits", MlucBody({{kEn, kUS, 0xFFFFFFF0u, 0x20}}, Units("Display")), 0},
      {"record count past the tag", MlucBody({{kEn, kUS, 14, 28}}, texts), 0},
      {"size beyond the stream", MlucBody({{kEn, kUS, 14, 60}}, texts), 200},
      {"text bytes far beyond the tag", MlucBody(overlapping, {}), 0},
  };
  // Case 5 gets a record count of 0xFFFFFFFF at byte 8, after the signature and reserved word, so
  // its records would run far past the tag.
  Put32(cases[5].body, 8, 0xFFFFFFFFu);
  // In the 32-bit case the offset 0x20 plus the length 0xFFFFFFF0 wraps to 0x10, and in "text past
  // the tag" the text would end at 43 in a 42-byte body.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(ReadTag(c.body, c.size));
  }
}

TEST(LocalizedUnicode, GetAnsiWritesUtf8) {
  struct Case {
    std::vector<uint16_t> units;
    std::string utf8;
  } cases[] = {
      {{0xE9, 'A'}, "\xC3\xA9" "A"},
      {{}, ""},
      {{0x30C7, 0xD83D, 0xDE00}, "\xE3\x83\x87\xF0\x9F\x98\x80"},
      {{'a', 0xDC00, 'b'}, "a"},  // stops before a lone surrogate
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> units = c.units;
    units.push_back(0);
    CPxlLocalizedUnicode record;
    record.SetText(units.data(), kEn, kUS);
    // The buffer has one spare byte holding '#', and GetAnsi is given only GetAnsiSize bytes, so
    // the UTF-8 text and its 0 byte must fit within that count.
    std::vector<char> buffer(record.GetAnsiSize() + 1, '#');
    EXPECT_EQ(record.GetAnsi(buffer.data(), record.GetAnsiSize()), buffer.data());
    EXPECT_EQ(std::string(buffer.data()), c.utf8);
  }
}

TEST(LocalizedUnicode, GetAnsiStaysWithinTheBound) {
  std::vector<uint16_t> units = {0xE9, 0xE9, 0};
  CPxlLocalizedUnicode record;
  record.SetText(units.data(), kEn, kUS);
  char buffer[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
  record.GetAnsi(buffer, 4);  // room for one two-byte character and the 0 byte
  // A second two-byte character would need bytes 2 and 3 and leave no room for the 0, so the
  // output stops after the first and byte 4 is never touched.
  EXPECT_EQ(std::string(buffer), "\xC3\xA9");
  EXPECT_EQ(buffer[4], '#');
  EXPECT_EQ(record.GetAnsi(nullptr, 10), nullptr);
}

}  // namespace
}  // namespace tonix_test
