/*
 * Checks the numeric array tags of the six types in kArrayTypes: each must read a body, report its
 * class and whether it holds more than one element, keep the reserved word and write the same
 * bytes back, also through NewCopy. Bodies are an 8-byte header of signature and reserved word
 * followed by elements of the type's width, so 8 + width × n bytes hold n elements. Further tests
 * cover sizes holding no whole element or more bytes than exist, big-endian order and SetSize.
 */
#include "tags/num_array.h"

#include <gtest/gtest.h>

#include "core/convert.h"
#include "support/tag_io.h"

namespace tonix_test {
namespace {

struct ArrayType {
  const char* type;
  const char* className;
  unsigned width;
};

const ArrayType kArrayTypes[] = {
    {"ui08", "CPxlTagUInt8", 1},       {"ui16", "CPxlTagUInt16", 2},
    {"ui32", "CPxlTagUInt32", 4},      {"ui64", "CPxlTagUInt64", 8},
    {"sf32", "CPxlTagS15Fixed16", 4},  {"uf32", "CPxlTagU16Fixed16", 4},
};

// A body of `count` elements whose bytes all differ, so a swapped or shifted byte shows.
Bytes ArrayBody(const ArrayType& t, unsigned count) {
  BodyBuilder body(t.type, 0xCAFEF00D);
  // Byte i of the elements is 0x80 + i, so with width 8 and count 3 the values run from 0x80 to
  // 0x97.
  for (unsigned i = 0; i < count * t.width; ++i) body.U8s({static_cast<uint8_t>(0x80 + i)});
  return body;
}

TEST(TagNumArrays, EveryTypeReadsAndWritesBackEveryByte) {
  for (const ArrayType& t : kArrayTypes) {
    SCOPED_TRACE(t.type);
    for (unsigned count : {1u, 3u}) {
      Bytes body = ArrayBody(t, count);
      std::unique_ptr<CPxlTag> tag = ReadTag(body);
      ASSERT_TRUE(tag);
      EXPECT_STREQ(tag->GetClassName(), t.className);
      EXPECT_EQ(tag->IsArrayType(), count > 1);
      EXPECT_EQ(tag->m_nReserved, 0xCAFEF00Du);
      EXPECT_EQ(WriteTag(*tag), body);
      std::unique_ptr<CPxlTag> copy(tag->NewCopy());
      EXPECT_STREQ(copy->GetClassName(), t.className);
      EXPECT_EQ(WriteTag(*copy), body);
    }
  }
}

TEST(TagNumArrays, SizeBelowOneElementFailsAndPartialElementsAreDropped) {
  for (const ArrayType& t : kArrayTypes) {
    SCOPED_TRACE(t.type);
    Bytes body = ArrayBody(t, 2);
    // For ui32 that is 11 bytes, one short of the first element; with 8 + 2 × 4 - 1 = 15 bytes one
    // element is kept and the other three bytes are dropped.
    EXPECT_FALSE(ReadTag(body, 8 + t.width - 1));
    // One element and all but one byte of the next: only the whole element is kept.
    EXPECT_EQ(RoundTrip(body, 8 + 2 * t.width - 1), Bytes(body.begin(), body.begin() + 8 + t.width));
  }
}

TEST(TagNumArrays, ValuesAreBigEndianAtTheirWidth) {
  Bytes body = BodyBuilder("ui64").U64(0x0102030405060708ull).U64(9);
  std::unique_ptr<CPxlTag> tag = ReadTag(body);
  ASSERT_TRUE(tag);
  auto& array = static_cast<CPxlTagUInt64&>(*tag);
  ASSERT_EQ(array.GetSize(), 2u);
  EXPECT_EQ(array[0], 0x0102030405060708ull);
  EXPECT_EQ(array[1], 9u);

  CPxlTagS15Fixed16 fixed(2);
  // In 16.16 fixed point -1.5 is -98304, written as 0xFFFE8000, and 0.25 is 0x4000.
  fixed[0] = icDtoF(-1.5f);
  fixed[1] = icDtoF(0.25f);
  EXPECT_EQ(WriteTag(fixed), BodyBuilder("sf32").U32(0xFFFE8000u).U32(0x00004000u).bytes());
}

TEST(TagNumArrays, SizeBeyondTheBytesPresentFailsBeforeAllocating) {
  for (const ArrayType& t : kArrayTypes) {
    SCOPED_TRACE(t.type);
    // A size of 0xFFFFFFFF would need about 4 GB of elements; Read has to refuse it by comparing
    // with the bytes the stream holds.
    EXPECT_FALSE(ReadTag(ArrayBody(t, 1), 0xFFFFFFFFu));
  }
}

TEST(TagNumArrays, SetSizeKeepsTheFirstEntriesAndZeroesNewOnes) {
  // A tag made with 0 still holds one element.
  CPxlTagUInt16 tag(0);
  EXPECT_EQ(tag.GetSize(), 1u);
  tag.SetSize(3);
  for (unsigned i = 0; i < 3; ++i) tag[i] = static_cast<uint16_t>(i + 1);
  // Growing to 5 with true keeps entries 0 to 2 and zeroes 3 and 4; shrinking to 2 then leaves
  // only 1 and 2 to write.
  tag.SetSize(5, true);
  ASSERT_EQ(tag.GetSize(), 5u);
  EXPECT_EQ(tag[2], 3);
  EXPECT_EQ(tag[3], 0);
  EXPECT_EQ(tag[4], 0);
  tag.SetSize(2);
  EXPECT_EQ(WriteTag(tag), BodyBuilder("ui16").U16(1).U16(2).bytes());
}

}  // namespace
}  // namespace tonix_test
