/*
 * Checks the 'text' tag type through the tag reader and writer: the text runs up to the first zero
 * byte, and each written body shown ends with exactly one zero byte. Bad sizes fail to read, and
 * copies keep their own text.
 */
#include "tags/text.h"

#include <gtest/gtest.h>

#include "support/tag_io.h"

namespace tonix_test {
namespace {

TEST(TagText, ReadsAndWritesBackEveryByte) {
  // The second BodyBuilder argument fills the reserved word, which the exact write-back shows is
  // kept; the '%' is kept as it stands.
  Bytes body = BodyBuilder("text", 0x11223344).Text("(c) 100% free").U8s({0});
  std::unique_ptr<CPxlTag> tag = ReadTag(body);
  ASSERT_TRUE(tag);
  auto* text = dynamic_cast<CPxlTagText*>(tag.get());
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->GetClassName(), "CPxlTagText");
  EXPECT_STREQ(text->GetText(), "(c) 100% free");
  EXPECT_EQ(WriteTag(*tag), body);
}

TEST(TagText, TextEndsAtTheFirstZeroByte) {
  struct Case {
    const char* why;
    Bytes body;
    Bytes written;
  } cases[] = {
      {"no data", BodyBuilder("text"), BodyBuilder("text").U8s({0})},
      {"bytes after the 0 byte", BodyBuilder("text").Text("abc").U8s({0, 'x', 'y'}),
       BodyBuilder("text").Text("abc").U8s({0})},
      {"no 0 byte", BodyBuilder("text").Text("abcd"), BodyBuilder("text").Text("abcd").U8s({0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(RoundTrip(c.body), c.written);
  }
}

TEST(TagText, ReadFailures) {
  Bytes body = BodyBuilder("text").Text("abc").U8s({0});
  // 7 bytes cannot even hold the signature and the reserved word.
  EXPECT_FALSE(ReadTag(body, 7));
  EXPECT_FALSE(ReadTag(body, 13));           // one byte more than the stream holds
  EXPECT_FALSE(ReadTag(body, 0xFFFFFFFFu));  // refused before anything is allocated
}

TEST(TagText, SetTextAndCopy) {
  CPxlTagText tag;
  EXPECT_STREQ(tag.GetText(), "");
  tag.SetText("abc");
  std::unique_ptr<CPxlTag> copy(tag.NewCopy());
  // Null clears the text to empty, while the copy made before still reads "abc".
  tag.SetText(nullptr);
  EXPECT_STREQ(tag.GetText(), "");
  EXPECT_STREQ(static_cast<CPxlTagText&>(*copy).GetText(), "abc");
}

}  // namespace
}  // namespace tonix_test
