// Copying a tag from one open profile to another: the copy is the body the source writes,
// reads the same, shares nothing with its source, and is refused where the destination's
// version does not allow its type under the signature.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/api_test_util.h"

namespace tonix_test {
namespace {

using Image = std::vector<unsigned char>;

class TagCopy : public ::testing::Test {
 protected:
  void TearDown() override { TonixAllClose(); }

  // A profile of `version` with a lut16 'A2B0' (3 in, 3 out, grid 3) whose CLUT entry 5 is
  // set, a gamma 'rTRC', and a private 'vcgt'.
  int Source(double version = 4.2) {
    int h = 0;
    EXPECT_EQ(TonixCreate(&h), TONIX_OK);
    EXPECT_EQ(TonixSetVersion(h, version), TONIX_OK);
    EXPECT_EQ(TonixSetPCS(h, static_cast<int>(Sig("Lab "))), TONIX_OK);
    const int grid[1] = {3};
    EXPECT_EQ(TonixSetAToB0TagBasic(h, 3, grid, 3, Sig("mft2"), 0), TONIX_OK);
    double lab[3] = {50, 10, -20};
    EXPECT_EQ(TonixSetAToB0TagCLUTEntryInLutType(h, Sig("Lab "), 5, lab), TONIX_OK);
    EXPECT_EQ(TonixSetRedTRCtagGamma(h, 2.2), TONIX_OK);
    EXPECT_EQ(TonixSetVCGTTagLiner(h), TONIX_OK);
    return h;
  }

  int Destination(double version = 4.2) {
    int h = 0;
    EXPECT_EQ(TonixCreate(&h), TONIX_OK);
    EXPECT_EQ(TonixSetVersion(h, version), TONIX_OK);
    EXPECT_EQ(TonixSetPCS(h, static_cast<int>(Sig("Lab "))), TONIX_OK);
    return h;
  }
};

int Copy(int from, const char (&fromSig)[5], int to, const char (&toSig)[5]) {
  return TonixCopyTag(from, static_cast<int>(Sig(fromSig)), to, static_cast<int>(Sig(toSig)));
}

// The copy is the body the source writes, under its new signature, and reads as the source does.
TEST_F(TagCopy, CopiesReadAndWriteAsTheirSource) {
  const int from = Source(), to = Destination();
  const Image source = SerialisedImage(from);
  for (const char* sig : {"A2B0", "rTRC", "vcgt"}) {
    SCOPED_TRACE(sig);
    const uint32_t s = (uint32_t(uint8_t(sig[0])) << 24) | (uint32_t(uint8_t(sig[1])) << 16) |
                       (uint32_t(uint8_t(sig[2])) << 8) | uint8_t(sig[3]);
    ASSERT_EQ(TonixCopyTag(from, static_cast<int>(s), to, static_cast<int>(s)), TONIX_OK);
    EXPECT_EQ(TagBytes(SerialisedImage(to), s), TagBytes(source, s));
  }
  ASSERT_EQ(Copy(from, "rTRC", to, "gTRC"), TONIX_OK);
  double gamma = 0;
  ASSERT_EQ(TonixGetGreenTRCtagGamma(to, &gamma), TONIX_OK);
  EXPECT_NEAR(gamma, 2.2, 1.0 / 256);
  double lab[3] = {};
  uint32_t space = 0;
  ASSERT_EQ(TonixGetAToB0TagCLUTEntryInLutType(to, 5, &space, lab), TONIX_OK);
  EXPECT_EQ(space, Sig("Lab "));
  EXPECT_NEAR(lab[0], 50, 1e-3);
  EXPECT_NEAR(lab[1], 10, 1e-3);
  EXPECT_NEAR(lab[2], -20, 1e-3);
}

// Edits on either side after the copy stay on that side, also for a copy within one profile.
TEST_F(TagCopy, ACopySharesNothingWithItsSource) {
  const int from = Source(), to = Destination();
  ASSERT_EQ(Copy(from, "A2B0", to, "A2B0"), TONIX_OK);
  ASSERT_EQ(Copy(from, "rTRC", from, "bTRC"), TONIX_OK);
  double white[3] = {100, 0, 0}, black[3] = {0, 0, 0};
  ASSERT_EQ(TonixSetAToB0TagCLUTEntryInLutType(from, Sig("Lab "), 5, white), TONIX_OK);
  ASSERT_EQ(TonixSetAToB0TagCLUTEntryInLutType(to, Sig("Lab "), 6, black), TONIX_OK);
  ASSERT_EQ(TonixSetBlueTRCtagGamma(from, 1.0), TONIX_OK);
  double lab[3] = {};
  uint32_t space = 0;
  ASSERT_EQ(TonixGetAToB0TagCLUTEntryInLutType(to, 5, &space, lab), TONIX_OK);
  EXPECT_NEAR(lab[0], 50, 1e-3);
  ASSERT_EQ(TonixGetAToB0TagCLUTEntryInLutType(from, 6, &space, lab), TONIX_OK);
  EXPECT_NEAR(lab[0], 0, 1e-3);
  double gamma = 0;
  ASSERT_EQ(TonixGetRedTRCtagGamma(from, &gamma), TONIX_OK);
  EXPECT_NEAR(gamma, 2.2, 1.0 / 256);
  TonixClose(from);
  EXPECT_FALSE(SerialisedImage(to).empty()) << "the copy outlives its source";
}

// Result codes, in the order they are checked; a refused copy changes nothing.
TEST_F(TagCopy, RefusalsChangeNothing) {
  const int from = Source(), v4 = Destination(), v2 = Destination(2.1);
  ASSERT_EQ(TonixSetAToB0TagBasic(from, 3, nullptr, 3, Sig("mAB "), 2), TONIX_OK);
  ASSERT_EQ(TonixSetRedTRCtagGamma(v2, 1.5), TONIX_OK);
  const Image before4 = SerialisedImage(v4), before2 = SerialisedImage(v2);
  struct Case {
    const char* why;
    int from;
    uint32_t fromSig;
    int to;
    uint32_t toSig;
    int rc;
  } cases[] = {
      {"unknown source", kNoProfile, Sig("rTRC"), v4, Sig("rTRC"), TONIX_ERR_HANDLE},
      {"unknown destination", from, Sig("rTRC"), kNoProfile, Sig("rTRC"), TONIX_ERR_HANDLE},
      {"no such tag", from, Sig("wtpt"), v4, Sig("wtpt"), TONIX_ERR_NO_TAG},
      {"a curve as a colorant", from, Sig("rTRC"), v4, Sig("rXYZ"), TONIX_ERR_TAG_TYPE},
      {"lutAtoB in a version 2 profile", from, Sig("A2B0"), v2, Sig("A2B0"), TONIX_ERR_TAG_TYPE},
      {"lutAtoB as a PCS-to-device table", from, Sig("A2B0"), v4, Sig("B2A0"), TONIX_ERR_TAG_TYPE},
      {"a curve over a version 2 curve", from, Sig("rTRC"), v2, Sig("rTRC"), TONIX_OK},
      {"any type under a private signature", from, Sig("A2B0"), v4, Sig("zzzz"), TONIX_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(TonixCopyTag(c.from, static_cast<int>(c.fromSig), c.to, static_cast<int>(c.toSig)), c.rc);
    if (c.rc != TONIX_OK) {
      EXPECT_EQ(SerialisedImage(v4), before4);
      EXPECT_EQ(SerialisedImage(v2), before2);
    }
  }
  double gamma = 0;
  ASSERT_EQ(TonixGetRedTRCtagGamma(v2, &gamma), TONIX_OK);
  EXPECT_NEAR(gamma, 2.2, 1.0 / 256);
}

}  // namespace
}  // namespace tonix_test
