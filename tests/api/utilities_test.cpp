// Signature and code texts, tag names, the copyright notice and the Bradford adaptation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "support/test_support.h"
#include "tonix.h"

namespace {

using tonix_test::Sig;

// Short text is padded with spaces ("A" gives "A   "), and text longer than four characters is cut
// to four; empty text gives a fixed nonzero value.
TEST(Utilities, TextToSignature) {
  struct Case {
    const char* text;
    uint32_t sig;
  } cases[] = {
      {"mntr", Sig("mntr")}, {"RGB", Sig("RGB ")}, {"XYZ", Sig("XYZ ")}, {"desc", Sig("desc")},
      {"A", Sig("A   ")},   {"descri", Sig("desc")}, {"", 0x3F3F3F3Fu},
  };
  for (const Case& c : cases) EXPECT_EQ(TonixStrToSig(c.text), c.sig) << c.text;
}

TEST(Utilities, SignatureToText) {
  struct Case {
    uint32_t sig;
    const char* text;
  } cases[] = {
      {Sig("desc"), "desc"}, {Sig("RGB "), "RGB "}, {0x61620000u, "ab"}, {0x00616263u, "0061"}, {0x61620A63u, "6162"},
  };
  for (const Case& c : cases) {
    char text[5];
    // Filling the buffer with 'x' makes any byte the call leaves unwritten show up in the checks.
    std::memset(text, 'x', sizeof(text));
    EXPECT_EQ(TonixSigToStr(static_cast<int>(c.sig), text), text);
    EXPECT_STREQ(text, c.text) << std::hex << c.sig;
    EXPECT_EQ(text[4], 0);
  }
  char ab[5];
  TonixSigToStr(0x61620000, ab);
  EXPECT_EQ(ab[3], 0);  // the rest of the four is filled with zero bytes
  EXPECT_EQ(TonixSigToStr(Sig("desc"), nullptr), nullptr);
}

TEST(Utilities, TagAndTypeNames) {
  struct Case {
    char* (*name)(int, char*);
    uint32_t sig;
    const char* text;
  } cases[] = {
      {TonixGetTagSigStr, Sig("wtpt"), "mediaWhitePointTag"},
      {TonixGetTagSigStr, Sig("rig0"), "perceptualRenderingIntentGamutTag"},  // the longest, 33
      {TonixGetTagSigStr, Sig("vcgt"), "vcgt"},
      {TonixGetTagSigStr, 0x00616263u, "0061"},
      {TonixGetTagTypeStr, Sig("XYZ "), "XYZ Type"},
      {TonixGetTagTypeStr, Sig("psid"), "profileSequenceIdentifierType"},  // the longest, 29
      {TonixGetTagTypeStr, Sig("curv"), "curveType"},
      {TonixGetTagTypeStr, Sig("vcgt"), "vcgt"},
  };
  for (const Case& c : cases) {
    // 33 characters for the longest name plus the terminator. Unknown signatures fall back to
    // their four-character text.
    char text[34];
    EXPECT_EQ(c.name(static_cast<int>(c.sig), text), text);
    EXPECT_STREQ(text, c.text);
  }
  EXPECT_EQ(TonixGetTagSigStr(Sig("wtpt"), nullptr), nullptr);
  EXPECT_EQ(TonixGetTagTypeStr(Sig("XYZ "), nullptr), nullptr);
}

TEST(Utilities, TwoLetterCodes) {
  // The first two bytes go high then low: 'e' is 0x65 and 'n' is 0x6E; fewer than two characters
  // give 0.
  EXPECT_EQ(TonixStrToUINT16("en"), 0x656E);
  EXPECT_EQ(TonixStrToUINT16("US"), 0x5553);
  EXPECT_EQ(TonixStrToUINT16("enUS"), 0x656E);
  EXPECT_EQ(TonixStrToUINT16("e"), 0);
  EXPECT_EQ(TonixStrToUINT16(""), 0);
  // The bytes are read as signed chars, 0xC3 as -61 and 0xA9 as -87: -61 * 256 - 87 = -15703,
  // wrapped to unsigned short.
  EXPECT_EQ(TonixStrToUINT16("\xC3\xA9"), static_cast<unsigned short>(-61 * 256 - 87));  // signed bytes

  struct Case {
    int code;
    const char* text;
  } cases[] = {{0x5553, "US"}, {0x6500, "e"}, {0x0065, "00"}, {0, ""}, {0x650A, "00"}, {0x7A7A5553, "US"}};
  for (const Case& c : cases) {
    char text[3] = {'x', 'x', 'x'};
    EXPECT_EQ(TonixUINT16ToStr(c.code, text), text);
    EXPECT_STREQ(text, c.text) << std::hex << c.code;
  }
}

TEST(Utilities, CopyrightIsEightyCharacters) {
  char text[82];
  std::memset(text, 'x', sizeof(text));
  EXPECT_EQ(TonixGetPxlCopyright(text), text);
  EXPECT_EQ(std::strlen(text), 80u);
  // 80 characters and a terminator fill 81 bytes, so the 82nd must be untouched.
  EXPECT_EQ(text[81], 'x');
  EXPECT_EQ(TonixGetPxlCopyright(nullptr), nullptr);
}

TEST(Utilities, BradfordMatrix) {
  double matrix[9];
  ASSERT_EQ(TonixGetChromaticAdaptationTransformsByBradford(matrix, 0.9642, 1.0, 0.8249), TONIX_OK);
  // Adapting to D50's own white gives the identity: indices 0, 4 and 8 are the diagonal of the
  // row-major 3x3 matrix.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(matrix[i], i % 4 == 0 ? 1.0 : 0.0, 1e-5) << i;

  double unit[9], scaled[9];
  ASSERT_EQ(TonixGetChromaticAdaptationTransformsByBradford(unit, 0.95047, 1.0, 1.08883), TONIX_OK);
  ASSERT_EQ(TonixGetChromaticAdaptationTransformsByBradford(scaled, 95.047, 100.0, 108.883), TONIX_OK);
  const double firstRow[3] = {1.0478, 0.0229, -0.0502};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(unit[i], firstRow[i], 1e-4) << i;
  // Scaling the white by 100 gives the same matrix, so only its chromaticity matters.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(scaled[i], unit[i], 1e-6) << i;

  EXPECT_EQ(TonixGetChromaticAdaptationTransformsByBradford(nullptr, 1, 1, 1), TONIX_ERR_FAILED);
}

TEST(Utilities, BradfordAdaptsMeasuredColours) {
  const double d65[3] = {95.047, 100.0, 108.883};
  double x = 0, y = 0, z = 0;
  // A colour equal to the white (last three) with a zero middle triple comes out as the D50 white
  // values; one equal to the middle triple comes out as zero.
  ASSERT_EQ(TonixMeasuredXYZToAdaptedXYZByBradford(&x, &y, &z, d65[0], d65[1], d65[2], 0, 0, 0, d65[0], d65[1],
                                                   d65[2]),
            TONIX_OK);
  EXPECT_NEAR(x, 0.9642, 1e-4);
  EXPECT_NEAR(y, 1.0, 1e-4);
  EXPECT_NEAR(z, 0.8249, 1e-4);

  ASSERT_EQ(TonixMeasuredXYZToAdaptedXYZByBradford(&x, &y, &z, d65[0], d65[1], d65[2], d65[0], d65[1], d65[2],
                                                   d65[0], d65[1], d65[2]),
            TONIX_OK);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 0.0);

  // Out-pointers are optional; a white without luminance is not refused.
  y = 7;
  // A white with Y = 0 still returns TONIX_OK, but the result is not finite; only `y` is asked for
  // here.
  EXPECT_EQ(TonixMeasuredXYZToAdaptedXYZByBradford(nullptr, &y, nullptr, 1, 1, 1, 0, 0, 0, 1, 0, 1), TONIX_OK);
  EXPECT_FALSE(std::isfinite(y));
}

}  // namespace
