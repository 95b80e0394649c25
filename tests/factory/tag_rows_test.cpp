// What every tag type of the standard factory shares, checked row by row of its table: the
// factory makes the row's type, a sample body reads and writes back byte for byte, a copy
// writes the same body, and a body cut short is refused.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "factory/tag_factory.h"
#include "support/tag_io.h"

namespace tonix_test {
namespace {

using Row = icFactoryRow<CPxlTag>;

// Bodies with content for the types whose new, empty tag says little (or cannot be written at
// all, as a lookup table without its tables). Every other type's sample is the body its new
// tag writes.
const std::map<uint32_t, Bytes>& HandBuiltSamples() {
  static const std::map<uint32_t, Bytes> samples = [] {
    std::map<uint32_t, Bytes> m;
    m[Sig("XYZ ")] = BodyBuilder("XYZ ").U32(0xF6D6).U32(0x10000).U32(0xD32D).U32(1).U32(2).U32(3);
    m[Sig("text")] = BodyBuilder("text").Text("Tonix").U8s({0});
    m[Sig("curv")] = BodyBuilder("curv").U32(3).U16(0).U16(0x8000).U16(0xFFFF).Pad();
    m[Sig("para")] = BodyBuilder("para").U16(1).U16(0).U32(0x26666).U32(0x10000).U32(0);
    // One input and one output: 256-entry identity tables around a two-point grid.
    BodyBuilder lut8("mft1");
    lut8.U8s({1, 1, 2, 0});
    for (int i = 0; i < 9; ++i) lut8.U32(i % 4 == 0 ? 0x10000 : 0);
    for (int side = 0; side < 2; ++side) {
      if (side == 1) lut8.U8s({0x10, 0xE0});
      for (int i = 0; i < 256; ++i) lut8.U8s({static_cast<uint8_t>(i)});
    }
    m[Sig("mft1")] = lut8;
    BodyBuilder lut16("mft2");
    lut16.U8s({1, 1, 2, 0});
    for (int i = 0; i < 9; ++i) lut16.U32(i % 4 == 0 ? 0x10000 : 0);
    lut16.U16(2).U16(2).U16(0).U16(0xFFFF).U16(0x1000).U16(0xF000).U16(0).U16(0xFFFF);
    m[Sig("mft2")] = lut16;
    // One input and one output, B curves only: a curve with two entries.
    for (const auto& [sig, type] : {std::make_pair(Sig("mAB "), "mAB "), std::make_pair(Sig("mBA "), "mBA ")}) {
      m[sig] = BodyBuilder(type).U8s({1, 1, 0, 0}).U32(32).U32(0).U32(0).U32(0).U32(0)
                         .Text("curv").U32(0).U32(2).U16(0x0100).U16(0xFF00);
    }
    return m;
  }();
  return samples;
}

Bytes Sample(const Row& row) {
  auto found = HandBuiltSamples().find(row.sig);
  if (found != HandBuiltSamples().end()) return found->second;
  std::unique_ptr<CPxlTag> fresh(row.create());
  return WriteTag(*fresh);
}

class TagRows : public ::testing::TestWithParam<Row> {};

TEST_P(TagRows, FactoryMakesTheRowsType) {
  std::unique_ptr<CPxlTag> tag(GetParam().create());
  EXPECT_EQ(tag->GetType(), GetParam().sig);
  EXPECT_EQ(std::string(tag->GetClassName()).rfind("CPxlTag", 0), 0u) << tag->GetClassName();
  std::unique_ptr<CPxlTag> made(CPxlTag::Create(GetParam().sig));
  EXPECT_STREQ(made->GetClassName(), tag->GetClassName());
}

TEST_P(TagRows, SampleBodyComesBackByteForByte) {
  const Bytes body = Sample(GetParam());
  ASSERT_GT(body.size(), 8u);
  std::unique_ptr<CPxlTag> tag(GetParam().create());
  ASSERT_TRUE(ReadBody(*tag, body));
  EXPECT_EQ(WriteTag(*tag), body);
}

TEST_P(TagRows, CopyWritesTheSameBody) {
  const Bytes body = Sample(GetParam());
  std::unique_ptr<CPxlTag> tag(GetParam().create());
  ASSERT_TRUE(ReadBody(*tag, body));
  std::unique_ptr<CPxlTag> copy(tag->NewCopy());
  EXPECT_EQ(copy->GetType(), tag->GetType());
  EXPECT_STREQ(copy->GetClassName(), tag->GetClassName());
  EXPECT_EQ(WriteTag(*copy), body);
  // The copy stands alone: the original can go first.
  tag.reset();
  EXPECT_EQ(WriteTag(*copy), body);
}

TEST_P(TagRows, CutBodyIsRefused) {
  const Bytes body = Sample(GetParam());
  // The directory promises the whole body but the file ends early, inside the head or halfway.
  for (size_t kept : {size_t{0}, size_t{4}, size_t{7}, body.size() / 2}) {
    std::unique_ptr<CPxlTag> tag(GetParam().create());
    Bytes cut(body.begin(), body.begin() + static_cast<long>(kept));
    EXPECT_FALSE(ReadBody(*tag, cut, static_cast<long>(body.size()))) << kept << " of " << body.size() << " bytes";
  }
  // Too small a size for the type's head.
  std::unique_ptr<CPxlTag> tag(GetParam().create());
  EXPECT_FALSE(ReadBody(*tag, Bytes(body.begin(), body.begin() + 7))) << "7 bytes";
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  std::unique_ptr<CPxlTag> tag(info.param.create());
  return tag->GetClassName();
}

INSTANTIATE_TEST_SUITE_P(StandardFactory, TagRows, ::testing::ValuesIn(icStandardTagRows()), RowName);

}  // namespace
}  // namespace tonix_test
