/*
 * Checks three things: a new CPxlTagVcgt writes a fixed linear table of known size, it refuses to
 * read and consumes nothing, and the factory hands a file's 'vcgt' to CPxlTagUnknown, which writes
 * the same bytes back.
 */
#include "tags/vcgt.h"

#include <gtest/gtest.h>

#include "support/tag_io.h"

namespace tonix_test {
namespace {

TEST(TagVcgt, NewTagWritesTheLinearTable) {
  CPxlTagVcgt tag;
  EXPECT_STREQ(tag.GetClassName(), "CPxlTagVcgt");
  EXPECT_EQ(tag.GetType(), Sig("vcgt"));
  BodyBuilder expected("vcgt");
  expected.U32(0).U16(3).U16(256).U16(2);
  for (int channel = 0; channel < 3; ++channel) {
    // 257 * i spreads 0..255 over the full 16-bit range: 1 gives 257, and 255 gives 65535.
    for (int i = 0; i < 256; ++i) expected.U16(static_cast<uint16_t>(257 * i));
  }
  Bytes written = WriteTag(tag);
  // The 8 header bytes, the 4-byte zero word, three 2-byte counts and 3 * 256 * 2 = 1536 table
  // bytes make 1554.
  EXPECT_EQ(written.size(), 1554u);
  EXPECT_EQ(written, expected.bytes());

  std::unique_ptr<CPxlTag> copy(tag.NewCopy());
  EXPECT_EQ(WriteTag(*copy), expected.bytes());
}

TEST(TagVcgt, NeverReadsAndFactoryKeepsFileTagsVerbatim) {
  CPxlTagVcgt tag;
  Bytes body = WriteTag(tag);
  CPxlMemIO stream;
  stream.Attach(body.data(), static_cast<unsigned>(body.size()), false);
  EXPECT_FALSE(tag.Read(static_cast<unsigned>(body.size()), &stream));
  EXPECT_EQ(stream.Tell(), 0);

  // A file's 'vcgt' of any content is an unknown tag that writes back the same bytes.
  Bytes odd = BodyBuilder("vcgt", 5).U32(1).U32(0x12345678).U8s({9});
  std::unique_ptr<CPxlTag> read = ReadTag(odd);
  ASSERT_TRUE(read);
  EXPECT_STREQ(read->GetClassName(), "CPxlTagUnknown");
  EXPECT_EQ(WriteTag(*read), odd);
}

}  // namespace
}  // namespace tonix_test
