// The lookup-table tag types: byte layouts written back exactly, the matrix of lut8Type and
// lut16Type, the placement and padding of the lutAtoBType and lutBtoAType elements, deep
// copies, and bodies that must not read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/profile.h"
#include "tags/tag_curve.h"
#include "tags/tag_lut_ab.h"
#include "tags/tag_lut_table.h"
#include "tags/tag_parametric_curve.h"
#include "support/tag_io.h"
#include "support/test_support.h"

namespace {

using tonix_test::BodyBuilder;
using tonix_test::Bytes;
using tonix_test::ReadTag;
using tonix_test::RoundTrip;
using tonix_test::WriteTag;

constexpr uint32_t kOne = 0x10000;

// lut8Type or lut16Type with `inputs` inputs, `outputs` outputs and `grid` points on each,
// the given matrix, tables of `entries` samples and samples that count up.
Bytes LutTable(const char* type, uint8_t inputs, uint8_t outputs, uint8_t grid, std::vector<uint32_t> matrix,
               uint16_t entries) {
  const bool wide = std::string(type) == "mft2";
  BodyBuilder b(type);
  b.U8s({inputs, outputs, grid, 0});
  for (uint32_t m : matrix) b.U32(m);
  if (wide) b.U16(entries).U16(entries);
  auto samples = [&](uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) wide ? b.U16(static_cast<uint16_t>(i * 257)) : b.U8s({static_cast<uint8_t>(i)});
  };
  for (int i = 0; i < inputs; ++i) samples(entries);
  uint64_t points = outputs;
  for (int i = 0; i < inputs; ++i) points *= grid;
  samples(points);
  for (int i = 0; i < outputs; ++i) samples(entries);
  return b;
}

const std::vector<uint32_t> kIdentity = {kOne, 0, 0, 0, kOne, 0, 0, 0, kOne};
const std::vector<uint32_t> kDoubling = {2 * kOne, 0, 0, 0, 2 * kOne, 0, 0, 0, 2 * kOne};
// Elements a single-precision float cannot hold exactly.
const std::vector<uint32_t> kBeyondFloat = {2 * kOne, 0x80000001, 0, 0, 2 * kOne, 0x7FFFFFFF, 0, 0, 2 * kOne};

TEST(LutTable, LayoutsAreWrittenBackExactly) {
  struct Case {
    const char* why;
    Bytes body;
    size_t size;
  } cases[] = {
      {"lut8, 3 in, 3 out, grid 2", LutTable("mft1", 3, 3, 2, kIdentity, 256), 48 + 768 + 24 + 768},
      {"lut16, 3 in, 3 out, grid 17, two-entry tables", LutTable("mft2", 3, 3, 17, kIdentity, 2), 29554},
      {"lut16, 1 in, 4 out, grid 5", LutTable("mft2", 1, 4, 5, kIdentity, 1024), 52 + 2048 + 40 + 8192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.body.size(), c.size);
    EXPECT_EQ(RoundTrip(c.body), c.body);
  }
}

// The matrix applies to XYZ input only: only then does it become a matrix object, which is
// what the tag writes. Whatever the input, and when never told (under a signature without a
// colour-space role), the matrix read is written back bit for bit, also where the object's
// single-precision values cannot hold the stored ones; an edited element is written anew.
TEST(LutTable, MatrixIsKeptAndAppliesToXYZInput) {
  for (const char* type : {"mft1", "mft2"}) {
    for (uint32_t input : {0u, icSigLabData, icSigXYZData}) {
      SCOPED_TRACE(std::string(type) + ", input " + std::to_string(input));
      const Bytes body = LutTable(type, 3, 3, 2, kBeyondFloat, 256);
      std::unique_ptr<CPxlTag> tag = ReadTag(body);
      ASSERT_NE(tag, nullptr);
      auto& lut = dynamic_cast<CPxlTagLutTable&>(*tag);
      if (input != 0) lut.SetColorSpaces(input, icSigLabData);
      EXPECT_EQ(WriteTag(lut), body);
      ASSERT_EQ(lut.GetMatrix() != nullptr, input == icSigXYZData);
      if (input != icSigXYZData) continue;
      lut.GetMatrix()->m_e[0] = 3.0f;
      const Bytes edited = WriteTag(lut);
      EXPECT_EQ(tonix_test::Get32(edited, 12), 3 * kOne);
      EXPECT_EQ(tonix_test::Get32(edited, 16), 0x80000001u);
    }
  }
}

// Every table of a side has the same length: a shorter or longer one makes the tag unwritable
// instead of cutting the others to its length.
TEST(LutTable, TablesOfASideAreEquallyLong) {
  for (uint32_t entries : {8u, 32u}) {
    std::unique_ptr<CPxlTag> tag = ReadTag(LutTable("mft2", 2, 3, 3, kIdentity, 16));
    ASSERT_NE(tag, nullptr);
    auto& lut = dynamic_cast<CPxlTagLut16&>(*tag);
    (*lut.GetCurvesB())[0].reset(new CPxlTagCurve(static_cast<int>(entries)));
    EXPECT_EQ(WriteTag(lut), Bytes{}) << entries;
  }
}

TEST(LutTable, CopiesAreDeepAndKeepTheirClass) {
  std::unique_ptr<CPxlTag> tag = ReadTag(LutTable("mft2", 2, 3, 3, kDoubling, 16));
  ASSERT_NE(tag, nullptr);
  std::unique_ptr<CPxlTag> copy(tag->NewCopy());
  ASSERT_NE(dynamic_cast<CPxlTagLut16*>(copy.get()), nullptr);
  auto& original = dynamic_cast<CPxlTagLut16&>(*tag);
  original.GetCLUT()->GetData()[0] = 1.0f;
  static_cast<CPxlTagCurve&>(*(*original.GetCurvesB())[0]).GetData()[0] = 1.0f;
  EXPECT_EQ(WriteTag(*copy), LutTable("mft2", 2, 3, 3, kDoubling, 16));
}

// A table read with its profile from a file writes its samples back as they were after the
// profile is gone, in copies of the tag that outlive it, and an edit of one copy leaves the
// other as it was.
TEST(LutTable, TablesReadFromAFileOutliveTheirProfile) {
  tonix_test::TempDir dir;
  const std::string path = dir.Path("lut.icc");
  const Bytes body = LutTable("mft2", 3, 3, 33, kIdentity, 2);  // samples: almost the whole file
  {
    CPxlProfile profile;
    profile.InitHeader();
    std::unique_ptr<CPxlTag> tag = ReadTag(body);
    ASSERT_NE(tag, nullptr);
    ASSERT_TRUE(profile.AttachTag(icSigAToB0Tag, tag.get()));
    tag.release();
    ASSERT_TRUE(SavePxlProfile(path.c_str(), &profile));
  }
  std::unique_ptr<CPxlProfile> profile(ReadPxlProfile(path.c_str()));
  ASSERT_NE(profile, nullptr);
  CPxlTag* read = profile->FindTag(icSigAToB0Tag);
  ASSERT_NE(read, nullptr);
  std::unique_ptr<CPxlTag> copy(read->NewCopy());
  std::unique_ptr<CPxlTag> second(copy->NewCopy());
  profile.reset();
  EXPECT_EQ(WriteTag(*copy), body);
  dynamic_cast<CPxlTagLut16&>(*copy).GetCLUT()->GetData()[0] = 1.0f;
  EXPECT_NE(WriteTag(*copy), body);
  EXPECT_EQ(WriteTag(*second), body);
}

// Curve set builders for lutAtoBType and lutBtoAType bodies.
void Curv(BodyBuilder& b, std::vector<uint16_t> entries) {
  b.Text("curv").U32(0).U32(static_cast<uint32_t>(entries.size()));
  for (uint16_t e : entries) b.U16(e);
  if (entries.size() % 2 == 1) b.Zeros(2);
}
void Para(BodyBuilder& b, uint16_t type, std::vector<uint32_t> params) {
  b.Text("para").U32(0).U16(type).U16(0);
  for (uint32_t p : params) b.U32(p);
}

// A lutAtoBType (or lutBtoAType) body with all five elements, three channels each side:
// B curves of three kinds (a table with an odd count, padded), the matrix (with elements
// single precision cannot hold), M curves, a
// 2x2x2 CLUT of 16-bit samples, and parametric A curves.
Bytes FullLut(const char* type) {
  BodyBuilder b(type);
  b.U8s({3, 3}).U16(0);
  const uint32_t bAt = 32, matrixAt = bAt + 20 + 16 + 12, mAt = matrixAt + 48, clutAt = mAt + 3 * 16,
                 aAt = clutAt + 20 + 48;
  b.U32(bAt).U32(matrixAt).U32(mAt).U32(clutAt).U32(aAt);
  Curv(b, {0, 0x8000, 0xFFFF});
  Para(b, 0, {0x24000});
  Curv(b, {});
  for (uint32_t e : {kOne, 0x80000001u, 0u, 0u, kOne, 0x7FFFFFFFu, 0u, 0u, kOne, 0x1000u, 0u, 0xFFFF8000u}) b.U32(e);
  for (int i = 0; i < 3; ++i) Curv(b, {0x100});
  b.U8s({2, 2, 2}).Zeros(13).U8s({2, 0, 0, 0});
  for (int i = 0; i < 24; ++i) b.U16(static_cast<uint16_t>(i * 2000));
  for (int i = 0; i < 3; ++i) Para(b, 1, {0x20000, kOne, 0});
  return b;
}

TEST(LutAtoB, ElementsAreWrittenBackInPlaceWithTheirPadding) {
  for (const char* type : {"mAB ", "mBA "}) {
    SCOPED_TRACE(type);
    Bytes body = FullLut(type);
    EXPECT_EQ(RoundTrip(body), body);
    std::unique_ptr<CPxlTag> tag = ReadTag(body);
    ASSERT_NE(tag, nullptr);
    std::unique_ptr<CPxlTag> copy(tag->NewCopy());
    EXPECT_EQ(copy->GetType(), tag->GetType());
    EXPECT_EQ(WriteTag(*copy), body);
  }
  // A lutBtoAType body is not a lutAtoBType one, nor the other way round.
  Bytes swapped = FullLut("mAB ");
  CPxlMemIO stream;
  stream.Attach(swapped.data(), static_cast<unsigned>(swapped.size()), false);
  EXPECT_FALSE(CPxlTagLutBtoA().Read(static_cast<unsigned>(swapped.size()), &stream));
}

// Only A and B curves: the B curves right after the header, then the A curves; the other
// offsets are 0. lutAtoBType has one A curve per input and one B curve per output.
TEST(LutAtoB, AbsentElementsHaveOffsetZero) {
  CPxlTagLutAtoB lut;
  lut.Init(2, 3);
  for (CPxlCurveSet* set : {lut.NewCurvesA(), lut.NewCurvesB()}) {
    for (auto& slot : *set) slot.reset(new CPxlTagCurve(0));
  }
  EXPECT_EQ(lut.GetCurvesA()->size(), 2u);
  EXPECT_EQ(lut.GetCurvesB()->size(), 3u);
  BodyBuilder expected("mAB ");
  expected.U8s({2, 3}).U16(0).U32(32).U32(0).U32(0).U32(0).U32(32 + 3 * 12);
  for (int i = 0; i < 5; ++i) Curv(expected, {});
  EXPECT_EQ(WriteTag(lut), expected.bytes());

  // Slots left empty are written as identities: M curves, one per output, after the B curves.
  lut.NewCurvesM();
  BodyBuilder withM("mAB ");
  withM.U8s({2, 3}).U16(0).U32(32).U32(0).U32(32 + 3 * 12).U32(0).U32(32 + 6 * 12);
  for (int i = 0; i < 8; ++i) Curv(withM, {});
  EXPECT_EQ(WriteTag(lut), withM.bytes());
}

// After M curves whose last table has an odd entry count, the CLUT starts on a multiple of 4;
// 4 inputs of 9 points and 4 outputs at 8 bits take 20 + 26244 bytes, which need no padding.
TEST(LutAtoB, ClutFollowsOddCurvesOnABoundary) {
  CPxlTagLutAtoB lut;
  lut.Init(4, 4);
  for (auto& slot : *lut.NewCurvesM()) slot.reset(new CPxlTagCurve(3));
  ASSERT_EQ(lut.NewCLUT(9, 1)->NumSamples(), 4u * 9 * 9 * 9 * 9);
  for (auto& slot : *lut.NewCurvesA()) slot.reset(new CPxlTagCurve(0));
  Bytes written = WriteTag(lut);
  const uint32_t mAt = tonix_test::Get32(written, 20), clutAt = tonix_test::Get32(written, 24),
                 aAt = tonix_test::Get32(written, 28);
  EXPECT_EQ(mAt, 32u);
  EXPECT_EQ(clutAt, 32u + 4 * 20);
  EXPECT_EQ(aAt, clutAt + 26264);
  EXPECT_EQ(written.size(), aAt + 4 * 12);
  EXPECT_EQ(RoundTrip(written), written);
}

// Bodies that must not read; none may allocate for what its bytes do not hold.
TEST(LookupTables, BadBodiesDoNotRead) {
  auto withHead = [](const char* type, uint8_t inputs, uint8_t outputs, std::vector<uint32_t> offsets) {
    BodyBuilder b(type);
    b.U8s({inputs, outputs}).U16(0);
    for (uint32_t o : offsets) b.U32(o);
    return b;
  };
  BodyBuilder textAsCurves = withHead("mAB ", 1, 1, {0, 0, 32, 0, 0});
  textAsCurves.Text("text").U32(0).Text("abcd");
  BodyBuilder hugeClut = withHead("mAB ", 16, 1, {0, 0, 0, 32, 0});
  hugeClut.U8s({255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 2, 0, 0, 0});
  hugeClut.Zeros(64);
  BodyBuilder gridOfOne = withHead("mAB ", 2, 1, {0, 0, 0, 32, 0});
  gridOfOne.U8s({2, 1}).Zeros(14).U8s({1, 0, 0, 0}).Zeros(4);
  BodyBuilder gridOfZero = withHead("mAB ", 2, 1, {0, 0, 0, 32, 0});
  gridOfZero.U8s({2, 0}).Zeros(14).U8s({1, 0, 0, 0}).Zeros(4);
  BodyBuilder precision3 = withHead("mAB ", 1, 1, {0, 0, 0, 32, 0});
  precision3.U8s({2}).Zeros(15).U8s({3, 0, 0, 0}).Zeros(8);
  BodyBuilder truncatedCurve = withHead("mAB ", 1, 1, {0, 0, 0, 0, 32});
  truncatedCurve.Text("curv").U32(0).U32(1000).U16(0);
  BodyBuilder shortMatrix = withHead("mAB ", 3, 3, {0, 32, 0, 0, 0});
  shortMatrix.Zeros(40);

  struct Case {
    const char* why;
    Bytes body;
  } cases[] = {
      {"lut8 of 100 bytes announcing one input", [] {
         BodyBuilder b("mft1");
         b.U8s({1, 1, 2, 0});
         for (uint32_t m : kIdentity) b.U32(m);
         b.Zeros(52);
         return b.bytes();
       }()},
      {"lut8 with no input", LutTable("mft1", 0, 3, 2, kIdentity, 256)},
      {"lut8 with 17 inputs", LutTable("mft1", 17, 1, 2, kIdentity, 256)},
      {"lut8 with no output", LutTable("mft1", 3, 0, 2, kIdentity, 256)},
      {"lut8 with a grid of one point", LutTable("mft1", 3, 3, 1, kIdentity, 256)},
      {"lut16 with 65535-entry tables in 2 KB", [] {
         Bytes b = LutTable("mft2", 1, 1, 2, kIdentity, 2);
         b[48] = b[49] = 0xFF;
         return b;
       }()},
      {"lut16 with one-entry tables", LutTable("mft2", 1, 1, 2, kIdentity, 1)},
      {"lut16 of 16 inputs of 255 points", [] {
         Bytes b = LutTable("mft2", 16, 1, 2, kIdentity, 2);
         b[10] = 255;
         return b;
       }()},
      {"lut16 cut short in its CLUT", [] {
         Bytes b = LutTable("mft2", 3, 3, 17, kIdentity, 2);
         b.resize(2000);
         return b;
       }()},
      {"an offset not below the tag size", withHead("mAB ", 1, 1, {0, 0, 0, 0, 40})},
      {"no input", withHead("mAB ", 0, 1, {0, 0, 0, 0, 0})},
      {"17 inputs, even without a CLUT", withHead("mAB ", 17, 1, {0, 0, 0, 0, 0})},
      {"no output", withHead("mBA ", 1, 0, {0, 0, 0, 0, 0})},
      {"a CLUT of 17 inputs", [&] {
         BodyBuilder b = withHead("mAB ", 17, 1, {0, 0, 0, 32, 0});
         b.Zeros(40);
         return b.bytes();
       }()},
      {"M curves pointing at a text body", textAsCurves},
      {"16 inputs of 255 grid points in a small tag", hugeClut},
      {"a grid of one point on a used input", gridOfOne},
      {"a grid of no point on a used input", gridOfZero},
      {"CLUT precision 3", precision3},
      {"a curve longer than the tag", truncatedCurve},
      {"a matrix cut short", shortMatrix},
      {"a parametric curve of an unknown function type, which has no length of its own", [] {
         BodyBuilder b("mAB ");
         b.U8s({1, 1}).U16(0).U32(0).U32(0).U32(0).U32(0).U32(32);
         Para(b, 9, {1, 2, 3, 4, 5});
         return b.bytes();
       }()},
      {"a header cut short", [] {
         Bytes b = FullLut("mBA ");
         b.resize(28);
         return b;
       }()},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadTag(c.body), nullptr) << c.why;
}

}  // namespace
