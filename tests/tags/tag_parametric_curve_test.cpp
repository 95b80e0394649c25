// parametricCurveType: the five functions, unknown types, and the byte layout.
#include "tags/tag_parametric_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/convert.h"
#include "support/tag_io.h"
#include "support/test_support.h"

namespace {

using tonix_test::ReadBody;
using tonix_test::Sig;
using tonix_test::Written;

// A body with the function type, second reserved field 0, and `count` parameters 1.0.
std::vector<unsigned char> ParaBody(uint16_t type, size_t count) {
  // Type as two big-endian bytes, then two zero bytes for the second reserved field. Each
  // parameter 0x00010000 is 1.0 in s15Fixed16.
  std::vector<unsigned char> data = {static_cast<unsigned char>(type >> 8), static_cast<unsigned char>(type), 0, 0};
  for (size_t i = 0; i < count; ++i) tonix_test::Put32(data, data.size(), 0x00010000);
  return tonix_test::Body(Sig("para"), data);
}

CPxlTagParametricCurve Curve(uint16_t type, const std::vector<double>& params) {
  CPxlTagParametricCurve curve;
  // The type is set before the parameters are written because it fixes their count: the table
  // below expects 1, 3, 4, 5 and 7 for types 0 to 4.
  curve.SetFunctionType(type);
  for (size_t i = 0; i < params.size(); ++i) curve.GetParams()[i] = icDtoF(static_cast<float>(params[i]));
  curve.Begin();
  return curve;
}

TEST(TagParametricCurve, StartsWithoutFunction) {
  CPxlTagParametricCurve curve;
  // 0xFFFF means no function, with no parameters, and Apply returns x unchanged.
  EXPECT_EQ(curve.GetFunctionType(), 0xFFFF);
  EXPECT_EQ(curve.GetNumParam(), 0);
  EXPECT_TRUE(curve.IsIdentity());
  EXPECT_EQ(curve.Apply(0.3f), 0.3f);
}

TEST(TagParametricCurve, SrgbFunctionEvaluatesBothSegments) {
  // sRGB as type 3: below d = 0.04045 the result is c·x = x / 12.92; at or above it, (a·x + b)^g.
  CPxlTagParametricCurve curve = Curve(3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045});
  EXPECT_NEAR(curve.Apply(0.02f), 0.02 / 12.92, 1e-6);
  EXPECT_NEAR(curve.Apply(0.5f), std::pow((0.5 + 0.055) / 1.055, 2.4), 1e-4);
  EXPECT_FALSE(curve.IsIdentity());
}

TEST(TagParametricCurve, EveryFunctionTypeOnEachSideOfItsThreshold) {
  struct Case {
    uint16_t type;
    std::vector<double> params;  // g, a, b, c, d, e, f
    float x;
    double expected;
  } cases[] = {
      {0, {2.0}, 0.5f, 0.25},
      {1, {2.0, 2.0, -0.5}, 0.5f, 0.25},     // threshold -b/a = 0.25
      {1, {2.0, 2.0, -0.5}, 0.2f, 0.0},
      {2, {2.0, 2.0, -0.5, 0.125}, 0.5f, 0.375},
      {2, {2.0, 2.0, -0.5, 0.125}, 0.2f, 0.125},
      {3, {2.0, 1.0, 0.0, 0.5, 0.25}, 0.5f, 0.25},
      {3, {2.0, 1.0, 0.0, 0.5, 0.25}, 0.2f, 0.1},
      {4, {2.0, 1.0, 0.0, 0.5, 0.25, 0.125, 0.0625}, 0.5f, 0.375},
      {4, {2.0, 1.0, 0.0, 0.5, 0.25, 0.125, 0.0625}, 0.2f, 0.1625},
  };
  // Types 1 to 4 switch at a threshold. Type 1 gives (2·0.5 − 0.5)^2 = 0.25 above −b/a and 0 below
  // it. Type 2 adds c = 0.125 on both sides. Type 3 gives (1·0.5)^2 = 0.25 above d and c·x = 0.1
  // below. Type 4 adds e = 0.125 above and f = 0.0625 below, giving 0.375 and 0.1625.
  for (const Case& c : cases) {
    CPxlTagParametricCurve curve = Curve(c.type, c.params);
    ASSERT_EQ(curve.GetNumParam(), c.params.size()) << c.type;
    EXPECT_NEAR(curve.Apply(c.x), c.expected, 1e-6) << "type " << c.type << " at " << c.x;
  }
}

TEST(TagParametricCurve, IdentityOnlyForUnitGammaOrUnknownType) {
  // Type 1 with {1, 1, 0} and type 4 with straight-line parameters are mathematically x, yet only
  // type 0 with g = 1 reports identity.
  EXPECT_TRUE(Curve(0, {1.0}).IsIdentity());
  EXPECT_FALSE(Curve(0, {2.2}).IsIdentity());
  EXPECT_FALSE(Curve(1, {1.0, 1.0, 0.0}).IsIdentity());
  EXPECT_FALSE(Curve(4, {1.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0}).IsIdentity());
}

TEST(TagParametricCurve, EvaluatesWithoutAnExplicitBegin) {
  CPxlTagParametricCurve curve;
  curve.SetFunctionType(0);
  curve.GetParams()[0] = icDtoF(2.0f);
  // Apply gives the right result even though Begin was never called after the type and parameter
  // were set.
  EXPECT_FLOAT_EQ(curve.Apply(0.5f), 0.25f);
}

TEST(TagParametricCurve, BytesRoundTripWithBothReservedFields) {
  CPxlTagParametricCurve curve = Curve(3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045});
  curve.m_nReserved = 0xAABBCCDD;
  curve.m_nReserved2 = 0x1234;
  std::vector<unsigned char> bytes = Written(curve);
  // 32 bytes: 8 for header, 4 for the type and second reserved field, and 5 parameters of 4 bytes
  // each.
  ASSERT_EQ(bytes.size(), 32u);
  EXPECT_EQ(tonix_test::Get32(bytes, 0), Sig("para"));
  EXPECT_EQ(tonix_test::Get32(bytes, 4), 0xAABBCCDDu);
  // The type fills the high half of the word at offset 8 and the second reserved field the low
  // half.
  EXPECT_EQ(tonix_test::Get32(bytes, 8), 0x00031234u);
  EXPECT_EQ(tonix_test::Get32(bytes, 12), 0x00026666u);  // 2.4

  CPxlTagParametricCurve reread;
  ASSERT_TRUE(ReadBody(reread, bytes));
  EXPECT_EQ(reread.GetFunctionType(), 3);
  EXPECT_EQ(reread.m_nReserved2, 0x1234);
  EXPECT_EQ(Written(reread), bytes);

  std::unique_ptr<CPxlTag> copy(reread.NewCopy());
  auto* copied = static_cast<CPxlTagParametricCurve*>(copy.get());
  // NewCopy carries over the type and parameters but sets both reserved fields to 0.
  EXPECT_EQ(copied->m_nReserved, 0u);
  EXPECT_EQ(copied->m_nReserved2, 0);
  ASSERT_EQ(copied->GetNumParam(), 5);
  EXPECT_EQ(copied->GetParams()[4], reread.GetParams()[4]);
  EXPECT_NEAR(copied->Apply(0.02f), 0.02 / 12.92, 1e-6);
}

TEST(TagParametricCurve, UnknownTypeKeepsTheParametersItsSizeHolds) {
  // Type 7 is unknown, so the parameter count comes from the size: (20 − 12) / 4 = 2. Those
  // parameters are kept and written back while Apply stays the identity.
  std::vector<unsigned char> bytes = ParaBody(7, 2);
  ASSERT_EQ(bytes.size(), 20u);
  CPxlTagParametricCurve curve;
  ASSERT_TRUE(ReadBody(curve, bytes));
  EXPECT_EQ(curve.GetFunctionType(), 7);
  EXPECT_EQ(curve.GetNumParam(), 2);
  EXPECT_TRUE(curve.IsIdentity());
  curve.Begin();
  EXPECT_EQ(curve.Apply(0.3f), 0.3f);
  EXPECT_EQ(Written(curve), bytes);

  CPxlTagParametricCurve bare;
  // An unknown type with no parameters reads and writes as a bare 12-byte body.
  ASSERT_TRUE(ReadBody(bare, ParaBody(9, 0)));
  EXPECT_EQ(bare.GetNumParam(), 0);
  EXPECT_EQ(Written(bare).size(), 12u);
}

TEST(TagParametricCurve, RefusesBodiesThatDoNotHoldTheirParameters) {
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    long size;
  } cases[] = {
      {"type 4 one parameter short", ParaBody(4, 6), -1},
      {"type 0 without its parameter", ParaBody(0, 0), -1},
      {"size below the header", ParaBody(0, 1), 11},
      {"size larger than the stream", ParaBody(3, 4), 32},
      {"unknown type announcing more than the stream", ParaBody(8, 1), 0x3FFFC},
  };
  // Known types need their full parameter count: type 4 needs 7 and type 0 needs 1. For unknown
  // type 8, size 0x3FFFC announces (0x3FFFC − 12) / 4 = 65532 parameters against one in the
  // stream.
  for (const Case& c : cases) {
    CPxlTagParametricCurve curve;
    EXPECT_FALSE(ReadBody(curve, c.bytes, c.size)) << c.what;
  }
  CPxlTagParametricCurve curve;
  EXPECT_FALSE(curve.Read(100, nullptr));
  EXPECT_FALSE(curve.Write(nullptr));
}

}  // namespace
