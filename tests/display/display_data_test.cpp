// Black level, whole display data records, and the one-call display profile.
#include <limits>
#include <memory>

#include "display/display_test_util.h"

namespace tonix_test {
namespace {

// Rebuilds the black level outside the library: the primaries are the columns of a matrix, and its
// inverse turns the black into RGB shares. Before that, the black is divided by the white's Y and
// by k. Each share is floored at 0, and the fourth output is the black's Y over the white's Y.
TEST(ExtCalcBlackLevel, MatchesAnIndependentComputation) {
  const colour white = White();
  const colour black = Colour(0.6, 0.55, 0.9);
  double bR = -1, bG = -1, bB = -1, bY = -1;
  TonixExtCalcBlackLevel(&bR, &bG, &bB, &bY, Red(), Green(), Blue(), white, black);
  const colour p[3] = {Red(), Green(), Blue()};
  double m[9], a[9];
  // Column j holds primary j, and the rows are X, Y and Z, so that the inverse maps XYZ to RGB
  // drive.
  for (int j = 0; j < 3; ++j) {
    m[j] = p[j].X;
    m[3 + j] = p[j].Y;
    m[6 + j] = p[j].Z;
  }
  Invert3(m, a);
  // Each row sum of the inverse is that row applied to (1, 1, 1). The largest of the three,
  // floored at 0, becomes the divisor k.
  double k = std::max({0.0, a[0] + a[1] + a[2], a[3] + a[4] + a[5], a[6] + a[7] + a[8]});
  const double v[3] = {black.X / white.Y / k, black.Y / white.Y / k, black.Z / white.Y / k};
  double expected[3];
  Apply3(a, v, expected);
  EXPECT_NEAR(bR, std::max(0.0, expected[0]), 1e-12);
  EXPECT_NEAR(bG, std::max(0.0, expected[1]), 1e-12);
  EXPECT_NEAR(bB, std::max(0.0, expected[2]), 1e-12);
  // 0.55 is the black's Y and 120 is the white's Y.
  EXPECT_DOUBLE_EQ(bY, 0.55 / 120.0);
  // This black is no multiple of the white, and at least one share must stay positive so the
  // comparisons above are not all made against zero.
  EXPECT_GT(bR + bG + bB, 0.0);
}

// A black of zero gives four zeros. The three RGB outputs may be null, in which case only Y is
// written.
TEST(ExtCalcBlackLevel, ZeroBlackAndOptionalOutputs) {
  double bR = -1, bG = -1, bB = -1, bY = -1;
  TonixExtCalcBlackLevel(&bR, &bG, &bB, &bY, Red(), Green(), Blue(), White(), Colour(0, 0, 0));
  EXPECT_EQ(bR, 0.0);
  EXPECT_EQ(bG, 0.0);
  EXPECT_EQ(bB, 0.0);
  EXPECT_EQ(bY, 0.0);
  // With the RGB outputs null only bY is filled: 1.2 / 120 = 0.01.
  TonixExtCalcBlackLevel(nullptr, nullptr, nullptr, &bY, Red(), Green(), Blue(), White(), Colour(0, 1.2, 0));
  EXPECT_DOUBLE_EQ(bY, 0.01);
  // A negative black Y comes out as 0, not as -0.01.
  TonixExtCalcBlackLevel(nullptr, nullptr, nullptr, &bY, Red(), Green(), Blue(), White(), Colour(0, -1.2, 0));
  EXPECT_EQ(bY, 0.0);
}

// With both reflections off, the tables are written unchanged to within 1e-7. The colorant tags
// add up to the D50 white because the primaries add up to the measured white.
TEST(ExtSetDisplayData, ReflectionsOffWriteTheRecordAsItIs) {
  Handle h;
  auto data = std::make_unique<TonixExtDisplayData>(Display<TonixExtDisplayData>(0.005));
  ASSERT_EQ(TonixExtSetDisplayData(h, *data, TONIX_EXT_BLACK_LEVEL_OFF, TONIX_EXT_BLACK_LEVEL_OFF), TONIX_OK);
  std::vector<double> red(256);
  // Reads the 256 entries of the rTRC tag to compare them with the record's table.
  ASSERT_EQ(TonixGetRedTRCtagEntries(h, red.data()), TONIX_OK);
  for (int i = 0; i < 256; ++i) EXPECT_NEAR(red[i], data->redTRC.curve.table[i], 1e-7);
  // These are the D50 values the three colorant sums are checked against, within 2e-3.
  const double d50[3] = {0.9642, 1.0, 0.8249};
  double sum[3] = {};
  for (auto get : {TonixGetRedXYZtag, TonixGetGreenXYZtag, TonixGetBlueXYZtag}) {
    double v[3];
    ASSERT_EQ(get(h, &v[0], &v[1], &v[2]), TONIX_OK);
    for (int i = 0; i < 3; ++i) sum[i] += v[i];
  }
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(sum[i], d50[i], 2e-3);
  // The setter's tag directory order: chad first, then white, luminance, the three colorants and
  // the three curves last.
  EXPECT_EQ(TagOrder(h), (std::vector<uint32_t>{Sig("chad"), Sig("wtpt"), Sig("lumi"), Sig("rXYZ"), Sig("gXYZ"),
                                                Sig("bXYZ"), Sig("rTRC"), Sig("gTRC"), Sig("bTRC")}));
}

// Set, save, reopen, get: the record comes back within the precision of the encodings.
template <class Data>
void RoundTrip(double blackShare, TonixExtBlackLevelReflection curves,
               int (*set)(int, Data, TonixExtBlackLevelReflection, TonixExtBlackLevelReflection),
               int (*get)(int, Data*)) {
  using TRC = decltype(Data{}.redTRC);
  // The table length of this TRC type, taken from the size of its array.
  const int n = Entries<TRC>();
  auto data = std::make_unique<Data>(Display<Data>(blackShare));
  // The inner block ends the writing handle before the saved file is opened under a new one.
  TempDir dir;
  {
    Handle h;
    // Colorants are always written with reflection off, so only the curves' handling of the black
    // varies.
    ASSERT_EQ(set(h, *data, TONIX_EXT_BLACK_LEVEL_OFF, curves), TONIX_OK);
    ASSERT_EQ(TonixSave(h, dir.Path("d.icc").c_str()), TONIX_OK);
  }
  Handle h(dir.Path("d.icc"));
  auto back = std::make_unique<Data>();
  ASSERT_EQ(get(h, back.get()), TONIX_OK);
  // With curves on, the black share is folded into every table as bl + (1 - bl) * entry. For
  // example, 0.005 with entry 0 gives 0.005, and entry 1 stays 1. The tolerance is one part in
  // 65535.
  double bl = curves == TONIX_EXT_BLACK_LEVEL_ON ? blackShare : 0.0;
  const TRC* in[3] = {&data->redTRC, &data->greenTRC, &data->blueTRC};
  const TRC* out[3] = {&back->redTRC, &back->greenTRC, &back->blueTRC};
  for (int c = 0; c < 3; ++c) {
    // Read back, each curve is a table because a table was set.
    ASSERT_EQ(out[c]->type, TONIX_EXT_TRC_TABLE);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(out[c]->curve.table[i], bl + (1 - bl) * in[c]->curve.table[i], 1.0 / 65535) << c << " " << i;
    }
  }
  // Luminance and white come back in the measured units (cd/m^2 scale), within the encodings'
  // precision.
  EXPECT_NEAR(back->luminance, 120.0, 1e-4);
  EXPECT_NEAR(back->white.X, data->white.X, 0.01);
  EXPECT_NEAR(back->white.Y, data->white.Y, 0.01);
  EXPECT_NEAR(back->white.Z, data->white.Z, 0.01);
  // Each primary comes back with the other two channels' output at input 0 added.
  const colour* measured[3] = {&data->red, &data->green, &data->blue};
  const colour* got[3] = {&back->red, &back->green, &back->blue};
  double t0[3];
  // Entry 0 of each read-back table: 0 with curves off (0^gamma), and the black share with curves
  // on.
  for (int c = 0; c < 3; ++c) t0[c] = out[c]->curve.table[0];
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // Indexes X, Y and Z as three consecutive doubles starting at X.
      double expected = (&measured[j]->X)[i];
      for (int o = 0; o < 3; ++o) {
        if (o != j) expected += t0[o] * (&measured[o]->X)[i];
      }
      EXPECT_NEAR((&got[j]->X)[i], expected, 0.02) << j << " " << i;
    }
  }
  // The black read back from the file has Y 0.
  EXPECT_EQ(back->black.Y, 0.0);
}

// Covers 8-bit tables with curves off and on, and 10-bit tables with curves on.
TEST(ExtDisplayData, RoundTripsThroughAFile) {
  RoundTrip<TonixExtDisplayData>(0.005, TONIX_EXT_BLACK_LEVEL_OFF, TonixExtSetDisplayData, TonixExtGetDisplayData);
  RoundTrip<TonixExtDisplayData>(0.005, TONIX_EXT_BLACK_LEVEL_ON, TonixExtSetDisplayData, TonixExtGetDisplayData);
  RoundTrip<TonixExtDisplayData10bit>(0.005, TONIX_EXT_BLACK_LEVEL_ON, TonixExtSetDisplayData10bit,
                                      TonixExtGetDisplayData10bit);
}

// With luminance 0, no lumi tag is written and the getter returns relative values: the white's Y
// is near 1 and red's Y is 0.2126 (Red().Y / 120).
TEST(ExtDisplayData, ZeroLuminanceWritesNoLumiAndReadsUnscaled) {
  Handle h;
  auto data = std::make_unique<TonixExtDisplayData>(Display<TonixExtDisplayData>(0.0));
  data->luminance = 0.0;
  ASSERT_EQ(TonixExtSetDisplayData(h, *data, TONIX_EXT_BLACK_LEVEL_ON, TONIX_EXT_BLACK_LEVEL_ON), TONIX_OK);
  double y = 0;
  // The lumi tag is absent, so its getter reports no tag.
  EXPECT_EQ(TonixGetLUMItag(h, nullptr, &y, nullptr), TONIX_ERR_NO_TAG);
  auto back = std::make_unique<TonixExtDisplayData>();
  ASSERT_EQ(TonixExtGetDisplayData(h, back.get()), TONIX_OK);
  EXPECT_EQ(back->luminance, 0.0);
  EXPECT_NEAR(back->white.Y, 1.0, 1e-3);
  EXPECT_NEAR(back->red.Y, 0.2126, 1e-3);
}

// Each spoiled field makes the setter refuse with a value error and leaves the tag directory
// empty. A good record given no profile gets a handle error instead.
TEST(ExtSetDisplayData, RefusesBadMeasurementsBeforeWritingAnything) {
  struct Case {
    const char* what;
    void (*spoil)(TonixExtDisplayData&);
  } cases[] = {
      {"white Y 0", [](TonixExtDisplayData& d) { d.white.Y = 0; }},
      {"identical primaries", [](TonixExtDisplayData& d) { d.green = d.red; }},
      {"black not a number", [](TonixExtDisplayData& d) { d.black.Y = std::numeric_limits<double>::quiet_NaN(); }},
      {"curve type", [](TonixExtDisplayData& d) { d.blueTRC.type = 7; }},
      {"luminance", [](TonixExtDisplayData& d) { d.luminance = std::numeric_limits<double>::infinity(); }},
  };
  for (const Case& c : cases) {
    Handle h;
    auto data = std::make_unique<TonixExtDisplayData>(Display<TonixExtDisplayData>(0.01));
    // Spoils exactly one field of an otherwise valid record.
    c.spoil(*data);
    EXPECT_EQ(TonixExtSetDisplayData(h, *data, TONIX_EXT_BLACK_LEVEL_ON, TONIX_EXT_BLACK_LEVEL_ON), TONIX_ERR_VALUE)
        << c.what;
    // An empty tag directory shows that no tag was written before the refusal.
    EXPECT_TRUE(TagOrder(h).empty()) << c.what;
  }
  auto data = std::make_unique<TonixExtDisplayData>(Display<TonixExtDisplayData>(0.01));
  EXPECT_EQ(TonixExtSetDisplayData(kNoProfile, *data, TONIX_EXT_BLACK_LEVEL_ON, TONIX_EXT_BLACK_LEVEL_ON),
            TONIX_ERR_HANDLE);
}

// A failing get must not touch the caller's record at all.
TEST(ExtGetDisplayData, FailureLeavesTheRecordExactlyAsItWas) {
  Handle h;
  auto data = std::make_unique<TonixExtDisplayData>(Display<TonixExtDisplayData>(0.01));
  ASSERT_EQ(TonixExtSetDisplayData(h, *data, TONIX_EXT_BLACK_LEVEL_ON, TONIX_EXT_BLACK_LEVEL_ON), TONIX_OK);
  // Without the white point the get fails with no tag.
  ASSERT_EQ(TonixDeleteTag(h, static_cast<int>(Sig("wtpt"))), TONIX_OK);
  auto before = std::make_unique<TonixExtDisplayData>();
  // The 0x5A fill makes any partial write visible to memcmp. The record starts as a copy of this
  // filled buffer.
  std::memset(before.get(), 0x5A, sizeof(*before));
  auto record = std::make_unique<TonixExtDisplayData>(*before);
  EXPECT_EQ(TonixExtGetDisplayData(h, record.get()), TONIX_ERR_NO_TAG);  // fails at the white step
  EXPECT_EQ(std::memcmp(record.get(), before.get(), sizeof(*before)), 0);
  // A second missing tag must still leave the record untouched.
  ASSERT_EQ(TonixDeleteTag(h, static_cast<int>(Sig("rTRC"))), TONIX_OK);
  EXPECT_EQ(TonixExtGetDisplayData(h, record.get()), TONIX_ERR_NO_TAG);
  EXPECT_EQ(std::memcmp(record.get(), before.get(), sizeof(*before)), 0);
  // A null record gives a general failure, and in the 10-bit case the null is found before the bad
  // handle. A real record with no profile gives a handle error.
  EXPECT_EQ(TonixExtGetDisplayData(h, nullptr), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixExtGetDisplayData10bit(kNoProfile, nullptr), TONIX_ERR_FAILED);
  auto ten = std::make_unique<TonixExtDisplayData10bit>();
  EXPECT_EQ(TonixExtGetDisplayData10bit(kNoProfile, ten.get()), TONIX_ERR_HANDLE);
}

TEST(ExtCreateDisplayProfile, HoldsTheDisplayTagsInOrder) {
  struct Case {
    int version;
    double luminance;
    uint32_t descType, cprtType;
    std::vector<uint32_t> tags;
  } cases[] = {
      {0x04020000,
       120.0,
       Sig("mluc"),
       Sig("mluc"),
       {Sig("desc"), Sig("cprt"), Sig("chad"), Sig("wtpt"), Sig("lumi"), Sig("rXYZ"), Sig("gXYZ"), Sig("bXYZ"),
        Sig("rTRC"), Sig("gTRC"), Sig("bTRC"), Sig("vcgt")}},
      {0x02020000,
       0.0,
       Sig("desc"),
       Sig("text"),
       {Sig("desc"), Sig("cprt"), Sig("chad"), Sig("wtpt"), Sig("rXYZ"), Sig("gXYZ"), Sig("bXYZ"), Sig("rTRC"),
        Sig("gTRC"), Sig("bTRC"), Sig("vcgt")}},
  };
  for (const Case& c : cases) {
    auto data = std::make_unique<TonixExtDisplayData>(Display<TonixExtDisplayData>(0.005));
    // The version 2 case also sets luminance 0, which drops lumi from its list.
    data->luminance = c.luminance;
    int h = TonixExtCreateDisplayProfile(c.version, "Desk monitor", nullptr, TONIX_EXT_BLACK_LEVEL_ON,
                                         TONIX_EXT_BLACK_LEVEL_ON, *data);
    ASSERT_GT(h, 0);
    EXPECT_EQ(TagOrder(h), c.tags);
    EXPECT_EQ(static_cast<uint32_t>(TagType(h, "desc")), c.descType);
    EXPECT_EQ(static_cast<uint32_t>(TagType(h, "cprt")), c.cprtType);
    int sig = 0;
    ASSERT_EQ(TonixGetCreator(h, &sig), TONIX_OK);
    EXPECT_EQ(static_cast<uint32_t>(sig), Sig("Vela"));
    ASSERT_EQ(TonixGetPCS(h, &sig), TONIX_OK);
    EXPECT_EQ(static_cast<uint32_t>(sig), Sig("XYZ "));
    // A version 4 description holds two localised entries, as ExtSetDesc writes them.
    if (c.version == 0x04020000) {
      int count = 0;
      ASSERT_EQ(TonixV4GetNumDESCtag(h, &count), TONIX_OK);
      EXPECT_EQ(count, 2);
    }
    // The caller owns the returned handle and closes it.
    EXPECT_EQ(TonixClose(h), TONIX_OK);
  }
}

// Failed builds return 0 and close the handle they opened, and handles are not handed out again.
TEST(ExtCreateDisplayProfile, FailuresCloseTheProfileAndReturnZero) {
  auto data = std::make_unique<TonixExtDisplayData>(Display<TonixExtDisplayData>(0.005));
  int before = 0;
  // A create and close gives the latest handle number, for comparison below.
  ASSERT_EQ(TonixCreate(&before), TONIX_OK);
  ASSERT_EQ(TonixClose(before), TONIX_OK);
  EXPECT_EQ(TonixExtCreateDisplayProfile(3, "d", "c", TONIX_EXT_BLACK_LEVEL_ON, TONIX_EXT_BLACK_LEVEL_ON, *data), 0);
  // A null count pointer is refused with a general failure before the handle is looked at.
  EXPECT_EQ(TonixGetNumTag(before + 1, nullptr), TONIX_ERR_FAILED);
  int count = 0;
  // The test takes before + 1 to be the handle the refused build opened.
  EXPECT_EQ(TonixGetNumTag(before + 1, &count), TONIX_ERR_HANDLE);  // the handle it used is closed
  // Curve type 0 is refused.
  data->redTRC.type = 0;
  EXPECT_EQ(
      TonixExtCreateDisplayProfile(0x04020000, "d", "c", TONIX_EXT_BLACK_LEVEL_ON, TONIX_EXT_BLACK_LEVEL_ON, *data), 0);
  data->redTRC.type = TONIX_EXT_TRC_TABLE;
  // A white with Y 0 is refused.
  data->white.Y = 0;
  EXPECT_EQ(
      TonixExtCreateDisplayProfile(0x04020000, "d", "c", TONIX_EXT_BLACK_LEVEL_ON, TONIX_EXT_BLACK_LEVEL_ON, *data), 0);
  data->white = White();
  int h = TonixExtCreateDisplayProfile(0x04020000, "d", "c", TONIX_EXT_BLACK_LEVEL_ON, TONIX_EXT_BLACK_LEVEL_ON, *data);
  // Three refused builds each used up a handle, so a successful one lands above before + 3.
  EXPECT_GT(h, before + 3);  // a new, higher handle
  EXPECT_EQ(TonixClose(h), TONIX_OK);
}

}  // namespace
}  // namespace tonix_test
