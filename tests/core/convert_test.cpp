/*
 * Checks the numeric conversions: float to and from s15Fixed16 with rounding and clamping, Lab and
 * XYZ scaling into the 0..1 PCS range, the row-major 3x3 product, and four-byte signatures to text
 * and back.
 */
#include "core/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// 0.00000762939453125 is 2^-17, exactly half of one s15Fixed16 step, so rounding half away from
// zero gives 1 and -1 (0xFFFFFFFF). The top is held at 0x7FFF0000, so 32767.5, 1e30 and +infinity
// all land there. Out-of-range negatives and -infinity give 0x80000001 while -32768 itself gives
// 0x80000000, and NaN gives 0.
TEST(Convert, FloatToS15Fixed16RoundsHalfAwayFromZeroAndClamps) {
  struct Case {
    float value;
    uint32_t fixed;
  } cases[] = {
      {1.0f, 0x00010000},       {-1.0f, 0xFFFF0000},   {0.5f, 0x00008000},
      {-0.00000762939453125f, 0xFFFFFFFF}, {0.00000762939453125f, 1},
      {32767.5f, 0x7FFF0000},   {-40000.0f, 0x80000001}, {-32768.0f, 0x80000000},
      {0.9642f, 0x0000F6D6},    {0.8249f, 0x0000D32D}, {1e30f, 0x7FFF0000},
      {-std::numeric_limits<float>::infinity(), 0x80000001},
      {std::numeric_limits<float>::infinity(), 0x7FFF0000},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  // The signed result is cast to uint32_t so that bit patterns are compared.
  for (const Case& c : cases) EXPECT_EQ(static_cast<uint32_t>(icDtoF(c.value)), c.fixed) << c.value;
}

TEST(Convert, S15Fixed16ToFloat) {
  EXPECT_EQ(icFtoD(0x00010000), 1.0f);
  // 0xF6D6 / 65536 is exactly 0.964202880859375, so exact equality holds.
  EXPECT_EQ(icFtoD(0x0000F6D6), 0.964202880859375f);
  EXPECT_EQ(icFtoD(0x7FFF0000), 32767.0f);
  EXPECT_EQ(icFtoD(static_cast<int32_t>(0x80000000)), -32768.0f);
}

TEST(Convert, LabAndXyzToPcs) {
  // Lab goes to L/100 and (a+128)/255, so L 50 gives 0.5 and a, b of 127 give 1.0.
  float white[3] = {100, 0, 0};
  icLabToPcs(white);
  EXPECT_EQ(white[0], 1.0f);
  EXPECT_FLOAT_EQ(white[1], 128.0f / 255.0f);
  float low[3] = {0, -128, -128};
  icLabToPcs(low);
  EXPECT_EQ(low[0], 0.0f);
  EXPECT_EQ(low[1], 0.0f);
  float high[3] = {50, 127, 127};
  icLabToPcs(high);
  EXPECT_EQ(high[0], 0.5f);
  EXPECT_EQ(high[2], 1.0f);

  // XYZ is scaled by 32768/65535: Y of 1.0 gives 0.500008 and 0.9642 gives 0.482107.
  float xyz[3] = {0.9642f, 1.0f, 0.8249f};
  icXyzToPcs(xyz);
  EXPECT_NEAR(xyz[0], 0.482107, 1e-6);
  EXPECT_NEAR(xyz[1], 0.500008, 1e-6);
  EXPECT_NEAR(xyz[2], 0.412456, 1e-6);
  float top[3] = {1.0f + 32767.0f / 32768.0f, 0, 0};
  icXyzToPcs(top);
  EXPECT_EQ(top[0], 1.0f);
}

TEST(Convert, MatrixProductIsRowMajor) {
  const float a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const float b[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
  float r[9];
  icMatrixMultiply3x3(r, a, b);
  // r[0] is row 0 of a times column 0 of b: 1*9 + 2*6 + 3*3 = 30.
  const float expected[9] = {30, 24, 18, 84, 69, 54, 138, 114, 90};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(r[i], expected[i]) << i;
}

TEST(Convert, SignatureText) {
  struct Case {
    uint32_t sig;
    const char* text;
  } cases[] = {
      {0x64657363, "desc"}, {0x61620000, "ab"}, {0x00616263, "00616263h"},
      {0x61620A63, "61620A63h"}, {0, ""}, {0x52474220, "RGB "},
  };
  for (const Case& c : cases) {
    char buffer[10];
    EXPECT_EQ(std::string(icGetSigStr(buffer, c.sig)), c.text);
  }
  // Strings shorter than four characters are padded with spaces; an empty string or one longer
  // than four gives the fixed value 0x3F3F3F3F.
  EXPECT_EQ(icGetSigVal("RGB"), 0x52474220u);
  EXPECT_EQ(icGetSigVal("R"), 0x52202020u);
  EXPECT_EQ(icGetSigVal("ab"), 0x61622020u);
  EXPECT_EQ(icGetSigVal("desc"), 0x64657363u);
  EXPECT_EQ(icGetSigVal(""), 0x3F3F3F3Fu);
  EXPECT_EQ(icGetSigVal("abcde"), 0x3F3F3F3Fu);
}

}  // namespace
