#include "core/body_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A stream of 24 bytes 0, 1, 2, ... positioned at 4, where a body of `size` bytes starts.
struct Fixture {
  explicit Fixture(uint64_t size) {
    for (int i = 0; i < 24; ++i) bytes.push_back(static_cast<unsigned char>(i));
    io.Attach(bytes.data(), static_cast<unsigned>(bytes.size()), false);
    io.Seek(4, icSeekSet);
    body = CPxlBodyReader(&io, size);
  }
  std::vector<unsigned char> bytes;
  CPxlMemIO io;
  CPxlBodyReader body{nullptr, 0};
};

TEST(BodyReader, ReadsStayInsideTheBodyAndTheStream) {
  Fixture f(12);
  icTagTypeSignature type = 0;
  icUInt32Number reserved = 0;
  ASSERT_TRUE(f.body.ReadHead(type, reserved));
  EXPECT_EQ(type, 0x04050607u);
  EXPECT_EQ(reserved, 0x08090A0Bu);
  EXPECT_EQ(f.body.Offset(), 8u);
  EXPECT_EQ(f.body.Left(), 4u);
  uint16_t pair[3];
  EXPECT_FALSE(f.body.Read16(pair, 3));  // 6 bytes, but only 4 are left in the body
  EXPECT_EQ(f.body.Offset(), 8u);        // a refused read does not move
  EXPECT_TRUE(f.body.Read16(pair, 2));
  EXPECT_EQ(pair[1], 0x0E0Fu);
  EXPECT_EQ(f.body.Left(), 0u);

  EXPECT_TRUE(f.body.Seek(12));   // the end itself
  EXPECT_FALSE(f.body.Seek(13));  // beyond it
  CPxlBodyReader part(nullptr, 0);
  ASSERT_TRUE(f.body.Sub(10, part));
  EXPECT_EQ(part.Size(), 2u);
  uint8_t b = 0;
  EXPECT_TRUE(part.Read8(&b, 1));
  EXPECT_EQ(b, 14);

  // A body that claims more than the stream holds is limited by the stream.
  Fixture big(1000);
  EXPECT_TRUE(big.body.Has(20));
  EXPECT_FALSE(big.body.Has(21));
  EXPECT_FALSE(big.body.Seek(uint64_t{1} << 40));
}

TEST(BodyReader, HostileCountsFailBeforeAnyAllocation) {
  Fixture f(20);
  std::vector<uint64_t> values;
  for (uint64_t count : {uint64_t{3}, uint64_t{0xFFFFFFFF}, uint64_t{1} << 61, ~uint64_t{0}}) {
    EXPECT_FALSE(f.body.ReadArray(values, count)) << count;
    EXPECT_TRUE(values.empty());
  }
  EXPECT_TRUE(f.body.ReadArray(values, 2));
  EXPECT_EQ(values[1], 0x0C0D0E0F10111213u);
  EXPECT_FALSE(CPxlBodyReader(nullptr, 8).Has(0));
}

TEST(BodyReader, CheckedProductNeverWraps) {
  struct Case {
    std::vector<uint64_t> factors;
    uint64_t limit;
    bool fits;
    uint64_t product;
  } cases[] = {
      {{3, 5, 3}, 100, true, 45},
      {{3, 5, 3}, 44, false, 0},
      {{}, 1, true, 1},
      {{255, 0, 255}, 1, true, 0},
      {std::vector<uint64_t>(16, 255), ~uint64_t{0}, false, 0},  // 255^16 does not fit 64 bits
      {{uint64_t{1} << 32, uint64_t{1} << 32}, ~uint64_t{0}, false, 0},
  };
  for (const Case& c : cases) {
    uint64_t product = 77;
    EXPECT_EQ(icCheckedProduct(c.factors.data(), static_cast<unsigned>(c.factors.size()), c.limit, product), c.fits);
    EXPECT_EQ(product, c.fits ? c.product : 77u);
  }
}

}  // namespace
