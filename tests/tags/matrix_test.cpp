// The 3x3 matrix with offsets of the lookup-table tags.
#include "tags/matrix.h"

#include <gtest/gtest.h>

namespace {

TEST(Matrix, NewMatrixIsTheIdentityWithZeroOffsets) {
  for (bool useOffsets : {false, true}) {
    CPxlMatrix m(useOffsets);
    // The first nine elements are the matrix in row order and the last three the offsets; a new
    // matrix holds the identity with zero offsets whatever the flag.
    const float expected[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(m.m_e[i], expected[i]) << i;
    EXPECT_EQ(m.m_bUseOffsets, useOffsets);
    EXPECT_TRUE(m.IsIdentity());
    float pixel[3] = {0.25f, -3.0f, 7.5f};
    m.Apply(pixel);
    EXPECT_EQ(pixel[0], 0.25f);
    EXPECT_EQ(pixel[1], -3.0f);
    EXPECT_EQ(pixel[2], 7.5f);
  }
}

// Each case changes one element of a new matrix: offsets count only when the flag is set, a
// diagonal element passes within a small tolerance (0.99999994 does, 1.000001 does not), and an
// off-diagonal one must equal zero, so 1e-30 fails while -0.0 compares equal to 0 and passes.
TEST(Matrix, IsIdentityIgnoresOffsetsOnlyWhenUnused) {
  struct Case {
    const char* name;
    int element;
    float value;
    bool useOffsets;
    bool identity;
  } cases[] = {
      {"offset, flag cleared", 9, 0.1f, false, true},
      {"offset, flag set", 9, 0.1f, true, false},
      {"last offset, flag set", 11, -0.1f, true, false},
      {"diagonal within 1e-7", 4, 0.99999994f, true, true},
      {"diagonal beyond 1e-7", 8, 1.000001f, false, false},
      {"tiny off-diagonal", 1, 1e-30f, false, false},
      {"negative zero off-diagonal", 6, -0.0f, false, true},
  };
  for (const Case& c : cases) {
    CPxlMatrix m(c.useOffsets);
    m.m_e[c.element] = c.value;
    EXPECT_EQ(m.IsIdentity(), c.identity) << c.name;
  }
}

TEST(Matrix, ApplyMultipliesByRowsAndAddsOffsetsWhenFlagged) {
  for (bool useOffsets : {false, true}) {
    CPxlMatrix m(useOffsets);
    // With elements 1 to 9 in row order and the pixel (1, 2, 3), row 0 gives 1 + 4 + 9 = 14, row 1
    // gives 4 + 10 + 18 = 32 and row 2 gives 7 + 16 + 27 = 50; the offsets are then added only
    // when flagged.
    for (int i = 0; i < 9; ++i) m.m_e[i] = static_cast<float>(i + 1);
    m.m_e[9] = 0.5f;
    m.m_e[10] = -0.25f;
    m.m_e[11] = 2.0f;
    float pixel[3] = {1.0f, 2.0f, 3.0f};
    m.Apply(pixel);
    float add = useOffsets ? 1.0f : 0.0f;
    EXPECT_EQ(pixel[0], 14.0f + add * 0.5f);
    EXPECT_EQ(pixel[1], 32.0f - add * 0.25f);
    EXPECT_EQ(pixel[2], 50.0f + add * 2.0f);
    EXPECT_FALSE(m.IsIdentity());
  }
}

TEST(Matrix, CopiesCarryTheFlagAndAllElements) {
  CPxlMatrix source(true);
  for (int i = 0; i < 12; ++i) source.m_e[i] = 0.5f * static_cast<float>(i);
  CPxlMatrix copy(source);
  CPxlMatrix assigned(false);
  assigned = source;
  for (const CPxlMatrix* m : {&copy, &assigned}) {
    EXPECT_TRUE(m->m_bUseOffsets);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(m->m_e[i], source.m_e[i]) << i;
  }
}

}  // namespace
