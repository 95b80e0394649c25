/*
 * Tests the dictType tag: canonical bodies that read and write back byte for byte, also through
 * copies; how reading keeps absent and empty values apart and keeps display texts; how the writer
 * picks the shortest record and lays the strings out again; malformed bodies refused with a
 * reason; the account text; and the findings of the checks. Each body comes from DictBody, which
 * writes a 16-byte head ending in the count and the record length, then the records of offset and
 * size pairs, then the string data. Offsets in the cases therefore count from the tag's start:
 * with one record of two pairs the data starts at 32, with three pairs at 40, and with two records
 * of two pairs at 48.
 */
#include "tags/dict.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/profile.h"
#include "tags/findings.h"
#include "support/tag_io.h"

namespace tonix_test {
namespace {

// Where one string of a record lies, in bytes from the tag's start; the cases use offset and size
// 0 for an absent string.
struct Pair {
  uint32_t offset, size;
};

// A dictType body: its records, each of the same number of pairs, then `data` from the end of
// the record table. `length` is the record length written (8 bytes a pair when 0), `count` the
// entry count (the records' when negative).
Bytes DictBody(const std::vector<std::vector<Pair>>& records, const Bytes& data, uint32_t length = 0,
               int64_t count = -1) {
  BodyBuilder body("dict");
  // With no records there is no pair count to take, so the record length falls back to two pairs,
  // 16 bytes.
  const uint32_t pairs = records.empty() ? 2 : static_cast<uint32_t>(records.front().size());
  // A negative count writes the true number of records; the malformed cases pass larger counts so
  // that records run past the table.
  body.U32(static_cast<uint32_t>(count >= 0 ? count : static_cast<int64_t>(records.size())));
  body.U32(length != 0 ? length : 8 * pairs);
  for (const std::vector<Pair>& record : records) {
    // Every pair is written as given, so when `length` is passed, the length declared and the
    // records' real size can differ.
    for (const Pair& p : record) body.U32(p.offset).U32(p.size);
  }
  return body.Add(data);
}

// The units big-endian.
Bytes Be16(const std::vector<uint16_t>& units) {
  BodyBuilder b;
  for (uint16_t u : units) b.U16(u);
  return b;
}
// UTF-16BE of an ASCII text.
Bytes Utf16(const std::string& ascii) { return Be16(std::vector<uint16_t>(ascii.begin(), ascii.end())); }

// A multiLocalizedUnicodeType body of one en-US text: 28 bytes and the text.
Bytes Mluc(const std::string& ascii) {
  BodyBuilder b("mluc");
  // Count 1, record size 12, the language and country codes, the text's byte length, and offset
  // 28. That offset lies just past the 8 bytes before the count, 4 each for count and record size,
  // and the 12-byte record. "N" makes a 30-byte body.
  b.U32(1).U32(12).U16(0x656E).U16(0x5553).U32(static_cast<uint32_t>(2 * ascii.size())).U32(28);
  return b.Add(Utf16(ascii));
}

// Joins byte blocks in order, so a case's data section reads as the list of its strings.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Names and values are compared as UTF-16 code units, so each ASCII character is widened to one
// unit.
std::vector<uint16_t> Units(const std::string& ascii) { return std::vector<uint16_t>(ascii.begin(), ascii.end()); }

// Null when nothing was read or the tag is not a dictionary; the tests assert this before they use
// the result.
const CPxlTagDict* AsDict(const std::unique_ptr<CPxlTag>& tag) { return dynamic_cast<const CPxlTagDict*>(tag.get()); }

// The display bytes of another writer: multi-localised texts without the type signature and
// reserved word, their offsets counted as if those were there.
const Bytes kHeadlessMluc = Cat({BodyBuilder().U32(1).U32(12).U16(0x656E).U16(0x5553).U32(2).U32(28), Utf16("N")});

// Bodies laid out as the writer lays them out: each reads and writes back byte for byte.
struct Canonical {
  const char* why;
  Bytes body;
};

// Order matters: the next test takes bodies[2], bodies[5] and bodies[6] by position. In the
// entry-of-two case the records take 64 bytes, so the data starts at 80. "z" ends at 86, and two
// zero bytes put the display value at 88, a multiple of 4.
std::vector<Canonical> CanonicalBodies() {
  return {
      {"no entries", DictBody({}, {})},
      {"one entry", DictBody({{{32, 4}, {36, 2}}}, Cat({Utf16("ab"), Utf16("c")}))},
      {"an absent value and an empty one",
       DictBody({{{48, 2}, {0, 0}}, {{50, 2}, {52, 0}}}, Cat({Utf16("a"), Utf16("b")}))},
      {"texts beyond ASCII: an accent and a surrogate pair",
       DictBody({{{32, 2}, {34, 6}}}, Cat({Be16({0xE9}), Be16({'x', 0xD83D, 0xDE00})}))},
      {"a display name, from a 4-byte boundary",
       DictBody({{{40, 2}, {42, 2}, {44, 30}}}, Cat({Utf16("n"), Utf16("v"), Mluc("N")}))},
      {"a display value for one entry of two",
       DictBody({{{80, 2}, {82, 2}, {0, 0}, {0, 0}}, {{84, 2}, {0, 0}, {0, 0}, {88, 30}}},
                Cat({Utf16("x"), Utf16("y"), Utf16("z"), Bytes(2, 0), Mluc("Z")}))},
      {"display bytes that are not a 'mluc' body are kept",
       DictBody({{{40, 2}, {42, 2}, {44, 22}}}, Cat({Utf16("n"), Utf16("v"), kHeadlessMluc}))},
  };
}

TEST(TagDict, CanonicalBodiesWriteBackByteForByte) {
  for (const Canonical& c : CanonicalBodies()) {
    SCOPED_TRACE(c.why);
    std::unique_ptr<CPxlTag> tag = ReadTag(c.body);
    ASSERT_NE(AsDict(tag), nullptr);
    EXPECT_EQ(WriteTag(*tag), c.body);
    // The copy must write the same bytes as the tag it came from.
    std::unique_ptr<CPxlTag> copy(tag->NewCopy());
    EXPECT_EQ(WriteTag(*copy), c.body);
  }
}

TEST(TagDict, ReadKeepsAbsentAndEmptyApartAndTheDisplayTexts) {
  const std::vector<Canonical> bodies = CanonicalBodies();
  // The entry whose value pair is {0, 0} reads with no value; {52, 0} reads as a present but empty
  // value at the data's end.
  std::unique_ptr<CPxlTag> tag = ReadTag(bodies[2].body);
  const CPxlTagDict* dict = AsDict(tag);
  ASSERT_NE(dict, nullptr);
  ASSERT_EQ(dict->m_Entries.size(), 2u);
  EXPECT_EQ(dict->m_Entries[0].name, Units("a"));
  EXPECT_FALSE(dict->m_Entries[0].value.has_value());
  ASSERT_TRUE(dict->m_Entries[1].value.has_value());
  EXPECT_TRUE(dict->m_Entries[1].value->empty());
  EXPECT_EQ(dict->Find(Units("b")), &dict->m_Entries[1]);
  EXPECT_EQ(dict->Find(Units("c")), nullptr);

  // The second entry's display-name pair is {0, 0}, so that name is absent, while its display
  // value at 88 is parsed into texts.
  tag = ReadTag(bodies[5].body);
  dict = AsDict(tag);
  ASSERT_NE(dict, nullptr);
  const CPxlDictEntry& second = dict->m_Entries[1];
  EXPECT_FALSE(second.displayName.IsPresent());
  ASSERT_TRUE(second.displayValue.texts.has_value());
  EXPECT_EQ(second.displayValue.texts->m_Strings.at(0).GetUtf8(), "Z");

  // Display bytes without the 'mluc' head are kept as raw bytes, unchanged.
  tag = ReadTag(bodies[6].body);
  dict = AsDict(tag);
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(dict->m_Entries[0].displayName.bytes, kHeadlessMluc);
}

TEST(TagDict, WriterTakesTheShortestRecordAndLaysPartsOutAgain) {
  struct Case {
    const char* why;
    Bytes read, written;
  } cases[] = {
      {"a record longer than the entries need",
       DictBody({{{48, 2}, {50, 2}, {0, 0}, {0, 0}}}, Cat({Utf16("n"), Utf16("v")})),
       DictBody({{{32, 2}, {34, 2}}}, Cat({Utf16("n"), Utf16("v")}))},
      {"parts in another order, with a gap",
       DictBody({{{40, 2}, {34, 4}}}, Cat({Bytes(2, 0), Utf16("vv"), Bytes(2, 0), Utf16("n")})),
       DictBody({{{32, 2}, {34, 4}}}, Cat({Utf16("n"), Utf16("vv")}))},
      {"two names at one place",
       DictBody({{{48, 2}, {0, 0}}, {{48, 2}, {0, 0}}}, Utf16("n")),
       DictBody({{{48, 2}, {0, 0}}, {{50, 2}, {0, 0}}}, Cat({Utf16("n"), Utf16("n")}))},
      {"a display text after an odd end",
       DictBody({{{40, 2}, {0, 0}, {42, 30}}}, Cat({Utf16("n"), Mluc("N")})),
       DictBody({{{40, 2}, {0, 0}, {44, 30}}}, Cat({Utf16("n"), Bytes(2, 0), Mluc("N")}))},
  };
  // In the first case the two unused pairs shrink the record to two, so the data moves from 48 to
  // 32. The shared name is written twice, at 48 and 50. The display text after a name ending at 42
  // is padded to 44.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(RoundTrip(c.read), c.written);
  }

  CPxlTagDict dict;
  dict.m_Entries.resize(1);
  dict.m_Entries[0].name = Units("n");
  // The record length follows the furthest part present in an entry: name and value, then a
  // display name, then a display value, which counts here though it holds no text.
  EXPECT_EQ(dict.RecordLength(), CPxlTagDict::kShortRecord);
  dict.m_Entries[0].displayName.bytes = Bytes{1, 2, 3};
  EXPECT_EQ(dict.RecordLength(), CPxlTagDict::kNamedRecord);
  dict.m_Entries[0].displayValue.texts.emplace();
  EXPECT_EQ(dict.RecordLength(), CPxlTagDict::kFullRecord);
  // WrittenSize must match exactly the byte count the write produces.
  EXPECT_EQ(WriteTag(dict).size(), dict.WrittenSize());
}

TEST(TagDict, MalformedBodiesAreRefusedWithTheirReason) {
  // "n" at 32 and "v" at 34 are the data of the one-entry, two-pair cases below.
  const Bytes nv = Cat({Utf16("n"), Utf16("v")});
  // Many entries whose names and values all point at one large text: each is inside the tag,
  // but together they would take memory far beyond its size.
  std::vector<std::vector<Pair>> crowd(300, std::vector<Pair>{{16 + 16 * 300, 8000}, {16 + 16 * 300, 8000}});
  // Only the first case sets `size`, to 12, below the 16-byte head; the others pass 0. In crowd,
  // 300 records of two pairs take 4800 bytes, so the data starts at 4816. Its 600 strings of 8000
  // bytes would ask for 4.8 MB from a tag of about 12.8 KB.
  struct Case {
    const char* why;
    Bytes body;
    unsigned size;
    const char* reason;
  } cases[] = {
      {"shorter than the head", DictBody({}, {}), 12, "shorter than the head"},
      {"record length 20", DictBody({{{36, 2}, {38, 2}}}, nv, 20), 0, "record length"},
      {"a huge record length", DictBody({}, {}, 0xFFFFFFF0u), 0, "record length"},
      {"hostile count", DictBody({{{32, 2}, {34, 2}}}, nv, 16, 0xFFFFFFFFu), 0, "past the end"},
      {"one entry more than the body holds", DictBody({{{32, 2}, {34, 2}}}, nv, 16, 3), 0, "past the end"},
      {"a name past the tag", DictBody({{{40, 2}, {34, 2}}}, nv), 0, "outside the tag"},
      {"a value one byte past the tag", DictBody({{{32, 2}, {34, 3}}}, nv), 0, "outside the tag"},
      {"offset and size beyond 32 bits", DictBody({{{0x20, 0xFFFFFFF0u}, {34, 2}}}, nv), 0, "outside the tag"},
      {"a display name past the tag", DictBody({{{40, 2}, {42, 2}, {44, 31}}}, Cat({nv, Mluc("N")})), 0,
       "outside the tag"},
      {"a name inside the record table", DictBody({{{24, 2}, {34, 2}}}, nv), 0, "record table"},
      {"a name at offset 0 with a size", DictBody({{{0, 2}, {34, 2}}}, nv), 0, "record table"},
      {"an empty value inside the head", DictBody({{{32, 2}, {8, 0}}}, nv), 0, "record table"},
      {"a name of odd length", DictBody({{{32, 3}, {35, 1}}}, nv), 0, "odd number of bytes"},
      {"a value of odd length", DictBody({{{32, 2}, {34, 1}}}, nv), 0, "odd number of bytes"},
      {"overlapping name and value", DictBody({{{32, 4}, {34, 2}}}, nv), 0, "overlap"},
      {"a value inside a longer name", DictBody({{{32, 8}, {34, 2}}}, Cat({nv, nv})), 0, "overlap"},
      {"a display name over the value", DictBody({{{40, 2}, {42, 2}, {42, 30}}}, Cat({nv, Mluc("N")})), 0,
       "overlap"},
      {"texts far beyond the tag's size", DictBody(crowd, Bytes(8000, 'a')), 0, "far larger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Clearing first means the reason checked can only come from this read.
    icClearReadFailure();
    EXPECT_FALSE(ReadTag(c.body, c.size));
    const std::string& reason = icLastReadFailure().reason;
    // Every refusal must leave a reason, and that reason must name the fault the case is built
    // around.
    ASSERT_NE(reason, "");
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
}

TEST(TagDict, AccountShowsEachEntry) {
  // Two records of three pairs end the table at 64. "a" lies at 64, "b" at 66 and the value U+000A
  // at 68, then two zero bytes place the display name at 72.
  const Bytes body = DictBody({{{64, 2}, {0, 0}, {0, 0}}, {{66, 2}, {68, 2}, {72, 30}}},
                              Cat({Utf16("a"), Utf16("b"), Be16({0x0A}), Bytes(2, 0), Mluc("B")}));
  std::unique_ptr<CPxlTag> tag = ReadTag(body);
  ASSERT_TRUE(tag);
  // An absent value shows as (no value), a control character as a \x0A escape, and a display name
  // only where present, with its texts listed by locale.
  EXPECT_EQ(Account(*tag),
            "2 entries\n"
            "\"a\" = (no value)\n"
            "\"b\" = \"\\x0A\"\n"
            "  display name: 1 text\n"
            "    en-US: \"B\"\n");
}

// The findings of `dict` under 'meta' in a profile of `version`.
std::string DictFindings(const CPxlTag& dict, uint32_t version = 0x04400000) {
  // The version is the only header field set, so findings that hang on the header can come only
  // from it.
  CPxlProfile profile;
  profile.m_Header.version = version;
  icReport report;
  dict.Validate(Sig("meta"), report, &profile);
  return icReportText(report);
}

TEST(TagDict, Checks) {
  const Bytes nv = Cat({Utf16("n"), Utf16("v")});
  // Versions 4.3 and 4.4 pass with no finding, while 4.2 and 2.4 each draw one warning. A missing
  // name is an error but an empty one only a warning. In the no-texts case the 4-pair record ends
  // at 48, and the 16-byte 'mluc' body at 52 holds a count of 0.
  struct Case {
    const char* why;
    Bytes body;
    uint32_t version;
    icSeverity severity;
    const char* word;
  } cases[] = {
      {"sound", DictBody({{{32, 2}, {34, 2}}}, nv), 0x04400000, icSeverity::kNone, ""},
      {"in version 4.3", DictBody({{{32, 2}, {34, 2}}}, nv), 0x04300000, icSeverity::kNone, ""},
      {"in version 4.2", DictBody({{{32, 2}, {34, 2}}}, nv), 0x04200000, icSeverity::kWarning, "version 4.3"},
      {"in version 2.4", DictBody({}, {}), 0x02400000, icSeverity::kWarning, "is version 2.4"},
      {"a name twice", DictBody({{{48, 2}, {0, 0}}, {{48, 2}, {50, 2}}}, nv), 0x04400000, icSeverity::kWarning,
       "repeats the name \"n\" of entry 0"},
      {"no name", DictBody({{{0, 0}, {32, 2}}}, Utf16("v")), 0x04400000, icSeverity::kError, "entry 0 has no name"},
      {"an empty name", DictBody({{{32, 0}, {32, 2}}}, Utf16("v")), 0x04400000, icSeverity::kWarning,
       "empty name"},
      {"a 0 character in a value", DictBody({{{32, 2}, {34, 4}}}, Cat({Utf16("n"), Be16({'v', 0})})), 0x04400000,
       icSeverity::kWarning, "the value holds a 0 character"},
      {"a lone surrogate in a name", DictBody({{{32, 2}, {0, 0}}}, Be16({0xDC00})), 0x04400000,
       icSeverity::kWarning, "not valid UTF-16"},
      {"display bytes that are not 'mluc'", DictBody({{{40, 2}, {42, 2}, {44, 22}}}, Cat({nv, kHeadlessMluc})),
       0x04400000, icSeverity::kError, "entry 0: the display name is not a multiLocalizedUnicodeType"},
      {"a display value without texts",
       DictBody({{{48, 2}, {50, 2}, {0, 0}, {52, 16}}}, Cat({nv, BodyBuilder("mluc").U32(0).U32(12)})), 0x04400000,
       icSeverity::kWarning, "the display value has no text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::unique_ptr<CPxlTag> tag = ReadTag(c.body);
    ASSERT_TRUE(tag);
    // Each case must give exactly one finding under 'meta' of the given severity, or none for
    // kNone.
    ExpectOnly(DictFindings(*tag, c.version), c.severity, Sig("meta"), c.word);
  }
}

}  // namespace
}  // namespace tonix_test
