/*
 * Exercises the three stream kinds behind one read/write/seek interface: CPxlMemIO over a caller's
 * buffer, CPxlFileIO over a real file and CPxlGrowIO over its own growing byte vector. Multi-byte
 * values are big-endian on the wire. Float samples clamp and round when written. Seeks, alignment
 * and capacity limits report failure through return values, and a failed call leaves the position
 * and length unchanged.
 */
#include "core/io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/test_support.h"

namespace {

TEST(MemIO, ReadConvertsWholeValuesAndConsumesThePartialRest) {
  unsigned char bytes[6] = {0x01, 0x02, 0x03, 0x04, 0xAA, 0xBB};
  CPxlMemIO io;
  ASSERT_TRUE(io.Attach(bytes, sizeof(bytes), false));
  uint32_t values[2] = {0, 0};
  // Read32 returns one whole value out of six bytes, yet the position moves to 6: the two leftover
  // bytes are consumed, so the next Read8 finds nothing.
  EXPECT_EQ(io.Read32(values, 2), 1);
  EXPECT_EQ(values[0], 0x01020304u);
  EXPECT_EQ(io.Tell(), 6);
  EXPECT_EQ(io.Read8(values, 1), 0);
}

TEST(MemIO, BigEndianRoundTripOfEveryWidth) {
  unsigned char bytes[14];
  CPxlMemIO io;
  ASSERT_TRUE(io.Attach(bytes, sizeof(bytes), true));
  uint16_t a = 0x1234;
  uint32_t b = 0x89ABCDEF;
  uint64_t c = 0x0102030405060708ull;
  ASSERT_EQ(io.Write16(&a, 1), 1);
  ASSERT_EQ(io.Write32(&b, 1), 1);
  ASSERT_EQ(io.Write64(&c, 1), 1);
  // The bytes come out in big-endian order whatever the host order is.
  const unsigned char expected[14] = {0x12, 0x34, 0x89, 0xAB, 0xCD, 0xEF, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(std::memcmp(bytes, expected, 14), 0);
  ASSERT_EQ(io.Seek(0, icSeekSet), 0);
  uint16_t a2 = 0;
  uint32_t b2 = 0;
  uint64_t c2 = 0;
  EXPECT_EQ(io.Read16(&a2, 1), 1);
  EXPECT_EQ(io.Read32(&b2, 1), 1);
  EXPECT_EQ(io.Read64(&c2, 1), 1);
  EXPECT_EQ(a2, a);
  EXPECT_EQ(b2, b);
  EXPECT_EQ(c2, c);
}

TEST(MemIO, NormalisedSamplesClampAndRoundHalfUp) {
  unsigned char bytes[16] = {};
  CPxlMemIO io;
  ASSERT_TRUE(io.Attach(bytes, sizeof(bytes), true));
  // Each 8-bit sample is v*255, clamped to 0..255 and rounded half up: 0.5 gives 127.5 and so 128,
  // 0.998 gives 254.49 and so 254, 1.5 gives 255, -0.2 gives 0. The 16-bit 0.5 gives 32767.5 and
  // so 0x8000.
  float eight[4] = {1.5f, -0.2f, 0.5f, 0.998f};
  ASSERT_EQ(io.Write8Float(eight, 4), 4);
  EXPECT_EQ(bytes[0], 255);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 128);
  EXPECT_EQ(bytes[3], 254);
  float sixteen[1] = {0.5f};
  ASSERT_EQ(io.Write16Float(sixteen, 1), 1);
  EXPECT_EQ(bytes[4], 0x80);
  EXPECT_EQ(bytes[5], 0x00);

  unsigned char samples[2] = {255, 128};
  CPxlMemIO in;
  ASSERT_TRUE(in.Attach(samples, 2, false));
  float read[2];
  ASSERT_EQ(in.Read8Float(read, 2), 2);
  EXPECT_EQ(read[0], 1.0f);
  EXPECT_EQ(read[1], 128.0f / 255.0f);
}

TEST(MemIO, WritesBeyondCapacityAreCutAndReported) {
  unsigned char bytes[10];
  unsigned char source[12] = {};
  CPxlMemIO io;
  ASSERT_TRUE(io.Attach(bytes, 10, true));
  // The write is cut at the capacity of 10 and reports 10; with no room left, a later 4-byte write
  // reports 0.
  EXPECT_EQ(io.Write8(source, 12), 10);
  EXPECT_EQ(io.GetLength(), 10);
  uint32_t value = 1;
  EXPECT_EQ(io.Write32(&value, 1), 0);
}

TEST(MemIO, SeekPastLengthZeroFillsUpToCapacityOnly) {
  std::vector<unsigned char> bytes(200, 0xEE);
  CPxlMemIO io;
  ASSERT_TRUE(io.Attach(bytes.data(), 200, true));
  std::vector<unsigned char> hundred(100, 0x11);
  ASSERT_EQ(io.Write8(hundred.data(), 100), 100);
  // Seeking from length 100 to 120 extends the length and zero-fills bytes 100..119 but not byte
  // 120. Seeks past the capacity of 200 or to a negative position fail and move nothing.
  EXPECT_EQ(io.Seek(120, icSeekSet), 120);
  EXPECT_EQ(io.GetLength(), 120);
  for (int i = 100; i < 120; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(bytes[120], 0xEE);
  EXPECT_EQ(io.Seek(201, icSeekSet), -1);
  EXPECT_EQ(io.Seek(-1, icSeekSet), -1);
  EXPECT_EQ(io.Tell(), 120);
  EXPECT_EQ(io.GetLength(), 120);

  unsigned char readable[8] = {};
  CPxlMemIO in;
  ASSERT_TRUE(in.Attach(readable, 8, false));
  // A stream attached for reading cannot seek past its 8 bytes: the end plus 1 fails, the end
  // minus 2 gives 6, and the current position plus 1 then gives 7.
  EXPECT_EQ(in.Seek(9, icSeekSet), -1);
  EXPECT_EQ(in.Seek(1, icSeekEnd), -1);
  EXPECT_EQ(in.Seek(-2, icSeekEnd), 6);
  EXPECT_EQ(in.Seek(1, icSeekCur), 7);
}

TEST(MemIO, AttachRefusesNullAndDetachedStreamIsInert) {
  unsigned char bytes[4] = {1, 2, 3, 4};
  CPxlMemIO io;
  ASSERT_TRUE(io.Attach(bytes, 4, false));
  // A refused Attach keeps the earlier buffer, so the length is still 4. After Close every call
  // fails: reads and writes return 0, Seek and Tell return -1, the length is 0 and Holds(0) is
  // false.
  EXPECT_FALSE(io.Attach(nullptr, 4, false));
  EXPECT_EQ(io.GetLength(), 4);
  io.Close();
  unsigned char out[4];
  EXPECT_EQ(io.Read8(out, 4), 0);
  EXPECT_EQ(io.Write8(out, 4), 0);
  EXPECT_EQ(io.Seek(0, icSeekSet), -1);
  EXPECT_EQ(io.Tell(), -1);
  EXPECT_EQ(io.GetLength(), 0);
  EXPECT_FALSE(io.Holds(0));
}

TEST(MemIO, Align32PadsTheLengthNotThePosition) {
  std::vector<unsigned char> bytes(140, 0xEE);
  CPxlMemIO io;
  ASSERT_TRUE(io.Attach(bytes.data(), 140, true));
  // Seeking to 130 makes the length 130; Align32 then pads the length to 132 with zeros, not the
  // position of 10, and a second call at 132 changes nothing.
  ASSERT_EQ(io.Seek(130, icSeekSet), 130);
  ASSERT_EQ(io.Seek(10, icSeekSet), 10);
  EXPECT_TRUE(io.Align32());
  EXPECT_EQ(io.GetLength(), 132);
  EXPECT_EQ(bytes[130], 0);
  EXPECT_EQ(bytes[131], 0);
  EXPECT_EQ(bytes[132], 0xEE);
  EXPECT_TRUE(io.Align32());
  EXPECT_EQ(io.GetLength(), 132);
}

TEST(MemIO, Sync32MovesToTheNextPositionCongruentToTheBase) {
  std::vector<unsigned char> bytes(16, 0);
  CPxlMemIO io;
  ASSERT_TRUE(io.Attach(bytes.data(), 16, false));
  struct Case {
    int from;
    unsigned base;
    int to;
  } cases[] = {{5, 2, 6}, {6, 2, 6}, {5, 0, 8}, {8, 0, 8}, {9, 3, 11}};
  for (const Case& c : cases) {
    ASSERT_EQ(io.Seek(c.from, icSeekSet), c.from);
    EXPECT_TRUE(io.Sync32(c.base));
    EXPECT_EQ(io.Tell(), c.to) << "from " << c.from << " base " << c.base;
  }
  ASSERT_EQ(io.Seek(15, icSeekSet), 15);
  EXPECT_FALSE(io.Sync32(1));  // 17 lies past the end of a stream attached for reading
  EXPECT_EQ(io.Tell(), 15);
}

TEST(MemIO, HoldsComparesAgainstTheBytesLeft) {
  unsigned char bytes[10] = {};
  CPxlMemIO io;
  ASSERT_TRUE(io.Attach(bytes, 10, false));
  ASSERT_EQ(io.Seek(4, icSeekSet), 4);
  // Holds(n) is true while n is at most the bytes left, 10 - 4 = 6. The last count is wider than
  // 32 bits and must still be refused.
  EXPECT_TRUE(io.Holds(6));
  EXPECT_FALSE(io.Holds(7));
  EXPECT_FALSE(io.Holds(0xFFFFFFFFull * 12));
}

TEST(FileIO, UnopenedStreamAnswersWithFailures) {
  CPxlFileIO io;
  // The open fails, and every later call on the unopened stream reports failure with the same
  // values as a closed CPxlMemIO.
  EXPECT_FALSE(io.Open("/nonexistent/folder/file.icc", "rb"));
  unsigned char b[4];
  EXPECT_EQ(io.Read8(b, 4), 0);
  EXPECT_EQ(io.Write8(b, 4), 0);
  EXPECT_EQ(io.Seek(0, icSeekSet), -1);
  EXPECT_EQ(io.Tell(), -1);
  EXPECT_EQ(io.GetLength(), 0);
  io.Close();
}

TEST(FileIO, WritesReadsAndMeasuresARealFile) {
  tonix_test::TempDir dir;
  std::string path = dir.Path("stream.bin");
  CPxlFileIO io;
  ASSERT_TRUE(io.Open(path.c_str(), "w+b"));
  uint32_t values[2] = {0x61637370, 0x01020304};
  EXPECT_EQ(io.Write32(values, 2), 2);
  EXPECT_EQ(io.GetLength(), 8);
  EXPECT_EQ(io.Tell(), 8);
  // At length 8 Align32 adds nothing; after one more byte it pads to 12, and the file ends with
  // three zero bytes.
  EXPECT_TRUE(io.Align32());
  unsigned char one = 7;
  EXPECT_EQ(io.Write8(&one, 1), 1);
  EXPECT_TRUE(io.Align32());
  EXPECT_EQ(io.GetLength(), 12);
  EXPECT_EQ(io.Seek(4, icSeekSet), 4);
  uint32_t back = 0;
  EXPECT_EQ(io.Read32(&back, 1), 1);
  EXPECT_EQ(back, 0x01020304u);
  io.Close();
  std::vector<unsigned char> expected = {0x61, 0x63, 0x73, 0x70, 1, 2, 3, 4, 7, 0, 0, 0};
  EXPECT_EQ(tonix_test::ReadFile(path), expected);
}

TEST(GrowIO, GrowsOnWriteAndZeroFillsSeeksPastTheEnd) {
  CPxlGrowIO io;
  uint32_t v = 0xA1B2C3D4;
  EXPECT_EQ(io.Write32(&v, 1), 1);
  // Seeking past the 4 written bytes grows the vector with zeros up to 10, and Align32 pads it to
  // 12.
  EXPECT_EQ(io.Seek(10, icSeekSet), 10);
  EXPECT_EQ(io.GetLength(), 10);
  EXPECT_TRUE(io.Align32());
  std::vector<unsigned char> expected = {0xA1, 0xB2, 0xC3, 0xD4, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(io.Bytes(), expected);
  EXPECT_EQ(io.Seek(-1, icSeekSet), -1);
}

}  // namespace
