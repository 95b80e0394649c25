/*
 * Checks the signature tag through the shared tag helpers. A body read through the factory must
 * give a CPxlTagSignature holding its four-byte value, including the reserved word, and must write
 * back unchanged. A size of 11 or a stream that ends early makes the read fail.
 */
#include "tags/signature.h"

#include <gtest/gtest.h>

#include "support/tag_io.h"

namespace tonix_test {
namespace {

TEST(TagSignature, ReadsAndWritesBackEveryByte) {
  Bytes body = BodyBuilder("sig ", 0x01020304).U32(Sig("CRT "));
  std::unique_ptr<CPxlTag> tag = ReadTag(body);
  ASSERT_TRUE(tag);
  auto* sig = dynamic_cast<CPxlTagSignature*>(tag.get());
  ASSERT_NE(sig, nullptr);
  EXPECT_STREQ(sig->GetClassName(), "CPxlTagSignature");
  EXPECT_EQ(sig->GetValue(), Sig("CRT "));
  EXPECT_EQ(WriteTag(*tag), body);
  EXPECT_FALSE(ReadTag(body, 11));
  EXPECT_FALSE(ReadTag(Bytes(body.begin(), body.end() - 1)));  // the stream ends early
}

TEST(TagSignature, NewTagHoldsQuestionMarks) {
  CPxlTagSignature tag;
  EXPECT_EQ(WriteTag(tag), BodyBuilder("sig ").Text("????").bytes());
  tag.SetValue(Sig("abcd"));
  // The failed read with no stream still sets the value to four question marks, replacing the abcd
  // set just before.
  EXPECT_FALSE(tag.Read(12, nullptr));
  EXPECT_EQ(tag.GetValue(), Sig("????"));
}

}  // namespace
}  // namespace tonix_test
