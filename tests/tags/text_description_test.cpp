/*
 * Checks the text description tag. DescBody lays out an ASCII count and bytes, a Unicode language,
 * count and 16-bit units, then a ScriptCode code, a count byte and always 67 data bytes. Tests
 * read such bodies through the factory and expect them written back byte for byte. They also build
 * tags with SetText and reject bodies whose counts or sizes do not fit.
 */
#include "tags/text_description.h"

#include <gtest/gtest.h>

#include "support/tag_io.h"

namespace tonix_test {
namespace {

// A body with the given ASCII bytes (count = their number), Unicode units and ScriptCode
// count; the ScriptCode data are 67 bytes 1, 2, 3, ...
Bytes DescBody(const std::string& ascii, std::vector<uint16_t> unicode, uint8_t scriptCount,
               uint32_t reserved = 0) {
  BodyBuilder body("desc", reserved);
  body.U32(static_cast<uint32_t>(ascii.size())).Text(ascii);
  body.U32(0x656E5553).U32(static_cast<uint32_t>(unicode.size()));
  for (uint16_t unit : unicode) body.U16(unit);
  // The 67 ScriptCode data bytes follow regardless of the count byte, which says how many of them
  // are used.
  body.U16(0x1234).U8s({scriptCount});
  for (int i = 0; i < 67; ++i) body.U8s({static_cast<uint8_t>(i + 1)});
  return body;
}

TEST(TagTextDescription, ReadsAndWritesBackEveryByte) {
  struct Case {
    const char* why;
    Bytes body;
  } cases[] = {
      {"all three parts", DescBody(std::string("Display\0", 8), {'D', 0xE9, 0}, 5, 0xABCDEF01)},
      {"ASCII without 0 byte", DescBody("Disp", {}, 0)},
      {"one Unicode unit that is not 0", DescBody(std::string("A\0", 2), {'A'}, 0)},
      {"Unicode with units after its 0 unit", DescBody(std::string("A\0", 2), {'A', 0, 'B', 'C'}, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::unique_ptr<CPxlTag> tag = ReadTag(c.body);
    ASSERT_TRUE(tag);
    EXPECT_STREQ(tag->GetClassName(), "CPxlTagTextDescription");
    EXPECT_EQ(WriteTag(*tag), c.body);
  }
}

TEST(TagTextDescription, PartsAsRead) {
  // The ASCII part is kept only up to its first 0 byte, so junk is dropped while the Unicode and
  // ScriptCode parts stay as read.
  std::unique_ptr<CPxlTag> tag = ReadTag(DescBody(std::string("Disp\0junk", 9), {'D', 0xE9, 0}, 5));
  ASSERT_TRUE(tag);
  auto& desc = static_cast<CPxlTagTextDescription&>(*tag);
  EXPECT_STREQ(desc.GetText(), "Disp");
  EXPECT_EQ(desc.GetAsciiCount(), 5u);  // cut after the first 0 byte
  EXPECT_EQ(desc.GetUnicodeLanguage(), 0x656E5553u);
  EXPECT_EQ(desc.GetUnicode(), (std::vector<uint16_t>{'D', 0xE9, 0}));
  EXPECT_EQ(desc.GetScriptCode(), 0x1234);
  EXPECT_EQ(desc.GetScriptCount(), 5);
  EXPECT_EQ(desc.GetScriptData()[66], 67);
  EXPECT_EQ(WriteTag(*tag), DescBody(std::string("Disp\0", 5), {'D', 0xE9, 0}, 5));
}

TEST(TagTextDescription, LoneUnicodeTerminatorIsWrittenAsEmpty) {
  // A Unicode part holding only a 0 unit is written back with a count of 0 and no units.
  EXPECT_EQ(RoundTrip(DescBody(std::string("A\0", 2), {0}, 0)), DescBody(std::string("A\0", 2), {}, 0));
}

TEST(TagTextDescription, NewTagWithText) {
  CPxlTagTextDescription tag;
  tag.SetText("V2 Vela PXL Profile");
  Bytes written = WriteTag(tag);
  // 110 = 8 header + 4 count + 20 ASCII + 4 language + 4 Unicode count + 2 ScriptCode + 1 count
  // byte + 67 data.
  EXPECT_EQ(written.size(), 110u);
  BodyBuilder expected("desc");
  // 19 characters plus the 0 byte that SetText's output ends with make the ASCII count 20.
  expected.U32(20).Text("V2 Vela PXL Profile").U8s({0}).U32(0).U32(0).U16(0).U8s({0}).Zeros(67);
  EXPECT_EQ(written, expected.bytes());
}

TEST(TagTextDescription, SetTextKeepsTheOtherParts) {
  std::unique_ptr<CPxlTag> tag = ReadTag(DescBody(std::string("Old\0", 4), {'U', 0}, 3));
  ASSERT_TRUE(tag);
  static_cast<CPxlTagTextDescription&>(*tag).SetText("Newer");
  std::unique_ptr<CPxlTag> copy(tag->NewCopy());
  EXPECT_EQ(WriteTag(*copy), DescBody(std::string("Newer\0", 6), {'U', 0}, 3));
}

TEST(TagTextDescription, ReadFailures) {
  Bytes good = DescBody(std::string("ab\0", 3), {'a', 0}, 2);
  const unsigned goodSize = static_cast<unsigned>(good.size());
  auto with = [&](size_t at, uint32_t value) {
    Bytes b = good;
    Put32(b, at, value);
    return b;
  };
  // Unicode count offset: 12 bytes of header and ASCII count, 3 ASCII bytes, 4 language bytes,
  // giving 19.
  const size_t unicodeCount = 12 + 3 + 4;
  // Then 4 count bytes, 4 bytes for the two units and 2 for the ScriptCode, giving 29, the
  // ScriptCode count byte.
  const size_t scriptCount = unicodeCount + 4 + 4 + 2;
  Bytes script68 = good;
  script68[scriptCount] = 68;
  struct Case {
    const char* why;
    Bytes body;
    unsigned size;
  } cases[] = {
      {"size below 12", good, 11},
      {"ASCII count past the tag", with(8, goodSize - 11), goodSize},
      {"ASCII count near 2^32", with(8, 0xFFFFFFFFu), goodSize},
      {"no room for the Unicode counts", good, 12 + 3 + 7},
      {"Unicode units past the tag", with(unicodeCount, 40), goodSize},
      {"Unicode count near 2^32", with(unicodeCount, 0xFFFFFFFFu), goodSize},
      {"no room for the ScriptCode counts", good, static_cast<unsigned>(scriptCount) - 1},
      {"ScriptCode count above 67", script68, goodSize},
      {"ScriptCode count past the tag", good, static_cast<unsigned>(scriptCount) + 2},
      {"ScriptCode data cut off", Bytes(good.begin(), good.end() - 1), goodSize - 1},
  };
  // A size of 22 leaves 7 bytes after the ASCII, one short of the 8 for language and count. A size
  // of 31 holds only one of the two ScriptCode bytes the count names.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(ReadTag(c.body, c.size));
  }
  // The ScriptCode data may lie past the tag's end when the stream holds them.
  EXPECT_TRUE(ReadTag(good, static_cast<unsigned>(scriptCount) + 3));
}

}  // namespace
}  // namespace tonix_test
