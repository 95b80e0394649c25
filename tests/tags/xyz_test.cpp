/*
 * Checks CPxlTagXYZ. Reading an 'XYZ ' body gives one icXYZNumber per whole 12-byte group after
 * the 8-byte header, and writing gives those bytes back. The tag can also be built, resized and
 * copied directly.
 */
#include "tags/xyz.h"

#include <gtest/gtest.h>

#include "support/tag_io.h"

namespace tonix_test {
namespace {

Bytes XyzBody(int entries, uint32_t reserved = 0) {
  BodyBuilder body("XYZ ", reserved);
  // Word i is 0x10000 * (i + 1) - 7, so every word differs. Word 5, the Z of entry 1, is 0x60000 -
  // 7.
  for (int i = 0; i < 3 * entries; ++i) body.U32(0x00010000u * (i + 1) - 7u);
  return body;
}

TEST(TagXYZ, ReadsAndWritesBackEveryByte) {
  Bytes body = XyzBody(2, 0xDEADBEEF);
  std::unique_ptr<CPxlTag> tag = ReadTag(body);
  ASSERT_TRUE(tag);
  auto* xyz = dynamic_cast<CPxlTagXYZ*>(tag.get());
  ASSERT_NE(xyz, nullptr);
  EXPECT_STREQ(xyz->GetClassName(), "CPxlTagXYZ");
  EXPECT_EQ(xyz->m_nReserved, 0xDEADBEEFu);
  ASSERT_EQ(xyz->GetSize(), 2u);
  EXPECT_TRUE(xyz->IsArrayType());
  EXPECT_EQ((*xyz)[1].Z, 0x00060000 - 7);
  EXPECT_EQ(WriteTag(*tag), body);
}

TEST(TagXYZ, EntryCountFollowsTheSize) {
  struct Case {
    unsigned size;
    int entries;  // -1: the read fails
  } cases[] = {{19, -1}, {20, 1}, {31, 1}, {32, 2}};
  Bytes body = XyzBody(2);
  body.push_back(0xAA);  // a partial entry that is never read
  // The count is (size - 8) / 12, rounded down: 19 leaves 11 bytes, too few for one entry, and 31
  // gives 23 / 12 = 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::unique_ptr<CPxlTag> tag = ReadTag(body, c.size);
    if (c.entries < 0) {
      EXPECT_FALSE(tag);
      continue;
    }
    ASSERT_TRUE(tag);
    EXPECT_EQ(static_cast<CPxlTagXYZ&>(*tag).GetSize(), static_cast<unsigned>(c.entries));
    EXPECT_EQ(WriteTag(*tag), Bytes(body.begin(), body.begin() + 8 + 12 * c.entries));
  }
}

TEST(TagXYZ, SizeBeyondTheBytesPresentFailsBeforeAllocating) {
  EXPECT_FALSE(ReadTag(XyzBody(1), 0xFFFFFFF0u));
  // 44 asks for (44 - 8) / 12 = 3 entries where the body holds 2.
  EXPECT_FALSE(ReadTag(XyzBody(2), 44));  // one entry more than the stream holds
}

TEST(TagXYZ, NewTagAndResizing) {
  CPxlTagXYZ fresh(0);
  // Built with 0, the tag still holds one entry, written as 12 zero bytes; with a single entry it
  // is not an array type.
  EXPECT_EQ(fresh.GetSize(), 1u);
  EXPECT_FALSE(fresh.IsArrayType());
  EXPECT_EQ(WriteTag(fresh), BodyBuilder("XYZ ").Zeros(12).bytes());

  CPxlTagXYZ tag(3);
  for (unsigned i = 0; i < 3; ++i) tag[i] = icXYZNumber{int32_t(i + 1), 2, 3};
  // Growing keeps the existing entries and zeroes the new ones; the same size again changes
  // nothing.
  tag.SetSize(5, true);
  ASSERT_EQ(tag.GetSize(), 5u);
  EXPECT_EQ(tag[2].X, 3);
  EXPECT_EQ(tag[4].X, 0);
  tag.SetSize(5, true);
  EXPECT_EQ(tag[0].X, 1);

  std::unique_ptr<CPxlTag> copy(tag.NewCopy());
  tag[0].X = 99;
  EXPECT_EQ(static_cast<CPxlTagXYZ&>(*copy)[0].X, 1);
}

}  // namespace
}  // namespace tonix_test
