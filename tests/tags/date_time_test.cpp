/*
 * Reads a dateTimeType body of six 16-bit fields through ReadTag, checks the class and the fields,
 * and writes the body back byte for byte. A size one byte short is refused and trailing bytes are
 * dropped. A new tag writes twelve zero bytes after the header.
 */
#include "tags/date_time.h"

#include <gtest/gtest.h>

#include "support/tag_io.h"

namespace tonix_test {
namespace {

TEST(TagDateTime, ReadsAndWritesBackEveryByte) {
  // 8 header bytes plus six 16-bit fields make 20, so the 19 passed below is one byte short.
  Bytes body = BodyBuilder("dtim", 7).U16(2024).U16(2).U16(29).U16(23).U16(59).U16(58);
  std::unique_ptr<CPxlTag> tag = ReadTag(body);
  ASSERT_TRUE(tag);
  auto* when = dynamic_cast<CPxlTagDateTime*>(tag.get());
  ASSERT_NE(when, nullptr);
  EXPECT_STREQ(when->GetClassName(), "CPxlTagDateTime");
  EXPECT_EQ(when->GetValue().year, 2024);
  EXPECT_EQ(when->GetValue().seconds, 58);
  EXPECT_EQ(WriteTag(*tag), body);

  EXPECT_FALSE(ReadTag(body, 19));
  // Bytes after the six fields are ignored.
  Bytes longer = body;
  longer.insert(longer.end(), {1, 2, 3, 4});
  EXPECT_EQ(RoundTrip(longer), body);
}

TEST(TagDateTime, NewTagIsAllZero) {
  CPxlTagDateTime tag;
  EXPECT_EQ(WriteTag(tag), BodyBuilder("dtim").Zeros(12).bytes());
}

}  // namespace
}  // namespace tonix_test
