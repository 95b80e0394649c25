// curveType: evaluation, sizes, gamma encoding and the byte layout.
#include "tags/tag_curve.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "support/tag_io.h"
#include "support/test_support.h"

namespace {

using tonix_test::ReadBody;
using tonix_test::Sig;
using tonix_test::Written;

// The count is written as given and need not match the entries, which lets tests declare more
// entries than they supply. Each entry goes in as two big-endian bytes with no padding. Body
// prefixes the type and a reserved word, so the count lands at offset 8 and the first entry at 12.
std::vector<unsigned char> CurveBody(uint32_t count, const std::vector<uint16_t>& entries) {
  std::vector<unsigned char> data(4);
  tonix_test::Put32(data, 0, count);
  for (uint16_t e : entries) {
    data.push_back(static_cast<unsigned char>(e >> 8));
    data.push_back(static_cast<unsigned char>(e));
  }
  return tonix_test::Body(Sig("curv"), data);
}

// Writes each entry, then calls Begin, the order every table-based evaluation in these tests
// follows.
CPxlTagCurve Table(const std::vector<float>& entries) {
  CPxlTagCurve curve(static_cast<int>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) curve.GetData()[i] = entries[i];
  curve.Begin();
  return curve;
}

TEST(TagCurve, FactoryMakesCurveClasses) {
  std::unique_ptr<CPxlTag> curv(CPxlTag::Create(Sig("curv")));
  std::unique_ptr<CPxlTag> para(CPxlTag::Create(Sig("para")));
  EXPECT_STREQ(curv->GetClassName(), "CPxlTagCurve");
  EXPECT_EQ(curv->GetType(), Sig("curv"));
  EXPECT_STREQ(para->GetClassName(), "CPxlTagParametricCurve");
  EXPECT_EQ(para->GetType(), Sig("para"));
}

TEST(TagCurve, EmptyCurveIsTheClampedIdentityAndTwelveBytes) {
  CPxlTagCurve curve;
  ASSERT_TRUE(ReadBody(curve, CurveBody(0, {})));
  EXPECT_EQ(curve.GetSize(), 0u);
  EXPECT_EQ(curve.GetData(), nullptr);
  EXPECT_EQ(Written(curve), CurveBody(0, {}));
  curve.Begin();
  // A count of 0 behaves as the identity clamped to [0, 1]. Values below 0 give 0, values above 1
  // give 1, and NaN also comes out as 0.
  EXPECT_FLOAT_EQ(curve.Apply(0.3f), 0.3f);
  EXPECT_EQ(curve.Apply(-1.0f), 0.0f);
  EXPECT_EQ(curve.Apply(2.0f), 1.0f);
  EXPECT_EQ(curve.Apply(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_TRUE(curve.IsIdentity());
}

TEST(TagCurve, GammaIsRoundedToAU8Fixed8StepOnlyWhenWritten) {
  CPxlTagCurve curve;
  curve.SetGamma(2.2f);
  ASSERT_EQ(curve.GetSize(), 1u);
  // SetGamma keeps the unrounded 2.2 × 256 = 563.2, divided by 65535, in the single entry. So
  // GetGamma returns 2.2 and Apply uses x^2.2 until the curve is written and read again.
  EXPECT_EQ(curve.GetData()[0], static_cast<float>(static_cast<double>(2.2f) * 256.0) / 65535.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(curve.GetGamma()), 2.2f);
  EXPECT_NEAR(curve.Apply(0.5f), std::pow(0.5, 2.2), 1e-6);

  // 563.2 rounds to 563 = 0x0233; one entry is padded with two zero bytes.
  std::vector<unsigned char> bytes = Written(curve);
  std::vector<unsigned char> expected = CurveBody(1, {0x0233});
  expected.insert(expected.end(), {0, 0});
  EXPECT_EQ(bytes, expected);
  CPxlTagCurve reread;
  // Size 14 is 12 bytes of header and count plus one two-byte entry; the two pad bytes lie outside
  // it.
  ASSERT_TRUE(ReadBody(reread, bytes, 14));
  EXPECT_NEAR(reread.GetGamma(), 2.19921875, 1e-6);  // 563 / 256, to single precision
}

TEST(TagCurve, GammaCodesSaturateForEveryFiniteGamma) {
  struct Case {
    float gamma;
    uint16_t code;
  } cases[] = {
      {1.0f, 0x0100},   {0.5f, 0x0080},   {255.99f, 0xFFFD}, {256.0f, 0xFFFF}, {40000.5f, 0xFFFF},
      {1e30f, 0xFFFF},  {FLT_MAX, 0xFFFF}, {-3.0f, 0x0000},  {-FLT_MAX, 0x0000},
  };
  // Codes are gamma × 256, rounded and held to 0..0xFFFF. For example, 255.99 × 256 = 65533.44
  // gives 0xFFFD, 256 × 256 = 65536 saturates to 0xFFFF, and every negative gamma gives 0.
  for (const Case& c : cases) {
    CPxlTagCurve curve;
    curve.SetGamma(c.gamma);
    std::vector<unsigned char> bytes = Written(curve);
    // 16 bytes: 12 for header and count, 2 for the entry, 2 for padding to a multiple of four.
    ASSERT_EQ(bytes.size(), 16u) << c.gamma;
    EXPECT_EQ((bytes[12] << 8) | bytes[13], c.code) << c.gamma;
  }
  // Beyond 16 bits the integer part wraps without changing the stored value.
  CPxlTagCurve curve;
  curve.SetGamma(40000.5f);
  // 40000.5 × 256 = 10240128, divided by 65535 in float and scaled back by 65535 / 256. The exact
  // match shows SetGamma stores the value without clamping it to the 16-bit range.
  EXPECT_EQ(curve.GetGamma(), static_cast<double>(static_cast<float>(40000.5 * 256.0) / 65535.0f) * 65535.0 / 256.0);
}

TEST(TagCurve, IdentityTests) {
  CPxlTagCurve gammaOne;
  gammaOne.SetGamma(1.0f);
  EXPECT_TRUE(gammaOne.IsIdentity());
  CPxlTagCurve gamma22;
  gamma22.SetGamma(2.2f);
  EXPECT_FALSE(gamma22.IsIdentity());
  // In these cases, entries on the straight line from 0 to 1 count as identity. A middle entry of
  // 0.6 or a last entry of 0.9 does not.
  EXPECT_TRUE(Table({0.0f, 1.0f}).IsIdentity());
  EXPECT_TRUE(Table({0.0f, 0.5f, 1.0f}).IsIdentity());
  EXPECT_FALSE(Table({0.0f, 0.6f, 1.0f}).IsIdentity());
  EXPECT_FALSE(Table({0.0f, 0.9f}).IsIdentity());
}

TEST(TagCurve, TableInterpolatesAndReturnsTheLastEntryAtOne) {
  CPxlTagCurve curve = Table({0.2f, 0.8f});
  // Interpolates linearly between entries: for {0.2, 0.8}, x = 0.5 gives 0.2 + 0.5 × 0.6 = 0.5. At
  // x = 1 or above, Apply returns the last entry exactly, and at 0 the first.
  EXPECT_FLOAT_EQ(curve.Apply(0.5f), 0.5f);
  EXPECT_EQ(curve.Apply(1.0f), 0.8f);
  EXPECT_EQ(curve.Apply(0.0f), 0.2f);
  EXPECT_EQ(curve.Apply(3.0f), 0.8f);
  CPxlTagCurve steep = Table({0.0f, 0.5f, 1.0f, 0.25f});
  // With four entries, x = 0.5 sits at position 0.5 × 3 = 1.5, halfway between 0.5 and 1.0, so the
  // result is 0.75.
  EXPECT_FLOAT_EQ(steep.Apply(0.5f), 0.75f);
}

TEST(TagCurve, TablesLongerThanSixteenBitsInterpolateOverAllEntries) {
  CPxlTagCurve curve;
  curve.SetSize(70000, icInitIdentity);
  EXPECT_TRUE(curve.IsIdentity());
  EXPECT_NEAR(curve.Apply(0.5f), 0.5f, 1e-6);
  // x = 0.99 lands at position 0.99 × 69999 ≈ 69299, past 65535, so the result stays near 0.99
  // only if the index is not cut to 16 bits.
  EXPECT_NEAR(curve.Apply(0.99f), 0.99f, 1e-6);
  EXPECT_EQ(curve.Apply(1.0f), 1.0f);
}

TEST(TagCurve, SetSizeInitialisations) {
  CPxlTagCurve curve;
  curve.SetSize(5, icInitIdentity);
  // Identity fills entry i with i / (n − 1): 0, 0.25, 0.5, 0.75, 1 for five entries.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(curve.GetData()[i], static_cast<float>(i) / 4.0f);
  curve.GetData()[4] = 0.7f;
  curve.SetSize(5, icInitZero);  // same count: nothing happens
  EXPECT_EQ(curve.GetData()[4], 0.7f);
  curve.SetSize(7, icInitZero);  // grows: kept elements stay, new ones are zero
  EXPECT_EQ(curve.GetData()[1], 0.25f);
  EXPECT_EQ(curve.GetData()[4], 0.7f);
  EXPECT_EQ(curve.GetData()[5], 0.0f);
  EXPECT_EQ(curve.GetData()[6], 0.0f);
  curve.SetSize(2, icInitNone);  // shrinks: the first entries stay
  EXPECT_EQ(curve.GetData()[1], 0.25f);
  curve.SetSize(1, icInitIdentity);
  // A single identity entry is the gamma 1.0 code, 0x0100 = 256, divided by 65535.
  EXPECT_EQ(curve.GetData()[0], 256.0f / 65535.0f);
  EXPECT_TRUE(curve.IsIdentity());
  curve.SetSize(0, icInitIdentity);
  EXPECT_EQ(curve.GetData(), nullptr);
  EXPECT_TRUE(curve.IsIdentity());
}

TEST(TagCurve, OddTableIsPaddedAndReadsBack) {
  CPxlTagCurve curve = Table({0.0f, 0.5f, 1.0f});
  // A nonzero reserved word must be written as set and read back unchanged.
  curve.m_nReserved = 0x01020304;
  std::vector<unsigned char> bytes = Written(curve);
  std::vector<unsigned char> expected = CurveBody(3, {0, 32768, 65535});
  tonix_test::Put32(expected, 4, 0x01020304);
  expected.insert(expected.end(), {0, 0});
  ASSERT_EQ(bytes, expected);

  CPxlTagCurve reread;
  // Size 18 = 12 + 3 × 2; the two pad bytes after the odd table fall outside it.
  ASSERT_TRUE(ReadBody(reread, bytes, 18));
  ASSERT_EQ(reread.GetSize(), 3u);
  EXPECT_EQ(reread.m_nReserved, 0x01020304u);
  // Entries are read as code / 65535, so 32768 becomes slightly above 0.5.
  EXPECT_EQ(reread.GetData()[1], 32768.0f / 65535.0f);
  EXPECT_EQ(Written(reread), bytes);

  std::unique_ptr<CPxlTag> copy(reread.NewCopy());
  // NewCopy copies the entries into a separate buffer but leaves the reserved word at 0.
  EXPECT_EQ(copy->m_nReserved, 0u);
  auto* copied = static_cast<CPxlTagCurve*>(copy.get());
  ASSERT_EQ(copied->GetSize(), 3u);
  EXPECT_EQ(copied->GetData()[2], 1.0f);
  EXPECT_NE(copied->GetData(), reread.GetData());
}

TEST(TagCurve, RefusesBodiesThatDoNotHoldTheirEntries) {
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    long size;
  } cases[] = {
      {"size below the header", CurveBody(0, {}), 11},
      {"one entry in twelve bytes", CurveBody(1, {0x0100}), 12},
      {"count near 2^32", CurveBody(0xFFFFFFFFu, {1, 2}), -1},
      {"count that the size allows but the stream lacks", CurveBody(0x7FFFFFF0u, {1, 2}), 0xFFFFFFFF},
      {"size larger than the stream", CurveBody(3, {1, 2}), 18},
      {"header cut short", std::vector<unsigned char>(10, 0), 12},
  };
  // Every refused body must also leave the size at 0, so no partly read table remains.
  for (const Case& c : cases) {
    CPxlTagCurve curve;
    EXPECT_FALSE(ReadBody(curve, c.bytes, c.size)) << c.what;
    EXPECT_EQ(curve.GetSize(), 0u) << c.what;
  }
  CPxlTagCurve curve;
  // With no stream, Read and Write both return false.
  EXPECT_FALSE(curve.Read(100, nullptr));
  EXPECT_FALSE(curve.Write(nullptr));
}

}  // namespace
