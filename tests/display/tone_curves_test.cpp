// Tone response curves: black-level folding when written, resampling when read.
#include <limits>

#include "display/display_test_util.h"

namespace tonix_test {
namespace {

// Reads a channel's curve entries by first asking `info` for their count, then fetching that many
// values into a vector of exactly that size. The type it reports is dropped. EXPECT rather than
// ASSERT lets a failed call still return; if `info` fails, `count` stays 0 and the vector is
// empty.
std::vector<double> Entries(int h, int (*info)(int, int*, icTagTypeSignature*), int (*get)(int, double*)) {
  int count = 0;
  icTagTypeSignature type = 0;
  EXPECT_EQ(info(h, &count, &type), TONIX_OK);
  std::vector<double> values(static_cast<size_t>(count));
  EXPECT_EQ(get(h, values.data()), TONIX_OK);
  return values;
}

// A table curve with black level bl is stored as bl + (1 - bl) * t for each entry t. For example,
// with bl = 0.02 an entry of 0.5 becomes 0.51. The loop also runs bl = 0 to show that a zero black
// level leaves the table unchanged.
TEST(ExtSetTRC, FoldsTheBlackLevelIntoTables) {
  const TonixExtTRC table = TableCurve<TonixExtTRC>(2.2);
  for (double bl : {0.0, 0.02}) {
    Handle h;
    // The one black level under test goes to red, while green and blue get 0.0, so each channel's
    // black level is applied to that channel alone.
    ASSERT_EQ(TonixExtSetTRC(h, table, table, table, bl, 0.0, 0.0), TONIX_OK);
    std::vector<double> red = Entries(h, TonixGetRedTRCtagInfo, TonixGetRedTRCtagEntries);
    ASSERT_EQ(red.size(), 256u);
    for (int i = 0; i < 256; ++i) {
      EXPECT_NEAR(red[i], bl + (1 - bl) * table.curve.table[i], 1e-7) << i;
    }
    // Green was given a black level of 0.0, so its first entry stays at the table's own 0 and
    // shows no red black level leaking across.
    EXPECT_NEAR(Entries(h, TonixGetGreenTRCtagInfo, TonixGetGreenTRCtagEntries)[0], 0.0, 1e-12);
  }
}

TEST(ExtSetTRC, GammaIgnoresTheBlackLevelAndReadsBack) {
  Handle h;
  // All three black levels are 0.1, yet the red gamma reads back as 2.2, so a plain gamma curve is
  // stored without any folding.
  ASSERT_EQ(TonixExtSetTRC(h, Gamma(2.2), Gamma(1.8), Gamma(2.4), 0.1, 0.1, 0.1), TONIX_OK);
  double g = 0;
  ASSERT_EQ(TonixGetRedTRCtagGamma(h, &g), TONIX_OK);
  EXPECT_NEAR(g, 2.2, 1e-6);
  TempDir dir;
  ASSERT_EQ(TonixSave(h, dir.Path("g.icc").c_str()), TONIX_OK);
  Handle back(dir.Path("g.icc"));
  TonixExtTRC r{}, gr{}, b{};
  ASSERT_EQ(TonixExtGetTRC(back, &r, &gr, &b), TONIX_OK);
  EXPECT_EQ(r.type, TONIX_EXT_TRC_GAMMA);
  // After the save and reopen, the tolerance allows a rounding of up to 1/256 in each saved gamma.
  EXPECT_NEAR(r.curve.gamma, 2.2, 1.0 / 256);
  EXPECT_NEAR(gr.curve.gamma, 1.8, 1.0 / 256);
  EXPECT_NEAR(b.curve.gamma, 2.4, 1.0 / 256);
}

TEST(ExtSetTRC, FoldsTheBlackLevelIntoParametricCurves) {
  const double g = 2.4, a = 0.9, b = 0.1, c = 0.05, d = 0.04, e = 0.01, f = 0.02;
  struct Case {
    int type;
    double bl;
    unsigned short outType;
    std::vector<double> out;
  };
  // s is picked so that s^g = 1 - bl, which lets the folded curve still reach 1 at input 1. With
  // bl = 0.05 and g = 2.4, s is about 0.979.
  const double bl = 0.05, s = std::pow(1 - bl, 1 / g);
  // Folding multiplies a and b by s and moves the curve to a type that has an offset. Type 0 and
  // type 1 become type 2 with c = bl, type 3 becomes type 4 with e = f = bl, and types 2 and 4 add
  // bl to the offsets they already have.
  const Case cases[] = {
      {0, 0.0, 0, {g}},
      {0, bl, 2, {g, s, 0, bl}},  // (s x)^g + bl: full output at input 1, as for every type
      {1, 0.0, 1, {g, a, b}},
      {1, bl, 2, {g, s * a, s * b, bl}},
      {2, 0.0, 2, {g, a, b, c}},
      {2, bl, 2, {g, s * a, s * b, c + bl}},
      {3, 0.0, 3, {g, a, b, c, d}},
      {3, bl, 4, {g, s * a, s * b, c, d, bl, bl}},
      {4, 0.0, 4, {g, a, b, c, d, e, f}},
      {4, bl, 4, {g, s * a, s * b, c, d, e + bl, f + bl}},
  };
  for (const Case& k : cases) {
    Handle h;
    TonixExtTRC trc = Parametric(k.type, {g, a, b, c, d, e, f});
    // Only red carries the parametric curve, and green and blue are identity gammas with no black
    // level.
    ASSERT_EQ(TonixExtSetTRC(h, trc, Gamma(1), Gamma(1), k.bl, 0, 0), TONIX_OK);
    int count = 0;
    icTagTypeSignature type = 0;
    ASSERT_EQ(TonixGetRedTRCtagInfo(h, &count, &type), TONIX_OK);
    ASSERT_EQ(type, Sig("para"));
    ASSERT_EQ(count, static_cast<int>(k.out.size())) << k.type << " " << k.bl;
    // 99 is not a valid function type, so the check below can tell whether the call wrote a type
    // at all.
    unsigned short written = 99;
    // Seven slots fit the largest parameter set, and any slots the call does not fill stay at 0.
    double params[7] = {};
    ASSERT_EQ(TonixGetRedTRCtagParams(h, &written, params), TONIX_OK);
    EXPECT_EQ(written, k.outType);
    for (size_t i = 0; i < k.out.size(); ++i) EXPECT_NEAR(params[i], k.out[i], 2e-5) << k.type << " " << i;
    // Curves that reach full output at input 1 still do after folding (c, e, f are offsets
    // of their own and are not scaled).
    if (k.bl != 0.0 && (k.type == 0 || k.type == 1 || k.type == 3)) {
      // The offset that applies at input 1 is c, at index 3, for type 2 and e, at index 5, for
      // type 4. For these source types a + b = 1, so (s*a + s*b)^g + bl = (1 - bl) + bl = 1.
      double offset = written == 2 ? params[3] : params[5];
      EXPECT_NEAR(std::pow(params[1] + params[2], params[0]) + offset, 1.0, 1e-4) << k.type;
    }
  }
}

// Each case puts a single bad record or a bad black level in the blue slot, with valid red and
// green. An empty tag count afterwards shows that the red and green curves were not written before
// blue was refused.
TEST(ExtSetTRC, RefusesBadRecordsBeforeWritingAnything) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TonixExtTRC good = TableCurve<TonixExtTRC>(2.2);
  TonixExtTRC badType = good;
  badType.type = 4;
  TonixExtTRC noType = good;
  noType.type = 0;
  TonixExtTRC nanTable = good;
  nanTable.curve.table[7] = nan;
  struct Case {
    TonixExtTRC blue;
    double bl;
  } cases[] = {
      {badType, 0},
      {noType, 0},
      {Parametric(5, {1}), 0},
      {Parametric(-1, {1}), 0},
      {Gamma(nan), 0},
      {Gamma(-2.2), 0},  // a gamma the curve tag cannot hold
      {Gamma(300), 0},
      {nanTable, 0},
      {good, nan},
      {Parametric(1, {2.2, 1, 0}), 1.5},  // (1 - bl)^(1/g) is not a number
  };
  for (const Case& c : cases) {
    Handle h;
    // Blue is passed last, so this refusal shows that checking comes before any channel is stored.
    EXPECT_EQ(TonixExtSetTRC(h, good, good, c.blue, 0, 0, c.bl), TONIX_ERR_VALUE);
    int count = -1;
    ASSERT_EQ(TonixGetNumTag(h, &count), TONIX_OK);
    EXPECT_EQ(count, 0);
  }
  // A handle with no profile behind it is reported as a handle error, not a value error.
  EXPECT_EQ(TonixExtSetTRC(kNoProfile, good, good, good, 0, 0, 0), TONIX_ERR_HANDLE);
}

// A 1024-entry stored table is reduced to 256 outputs by taking the nearest stored sample. Green
// is a gamma and blue is a type-2 parametric curve, so one call covers all three record kinds.
TEST(ExtGetTRC, PicksTheNearestSampleOfLongerTables) {
  Handle h;
  std::vector<double> stored(1024);
  for (int i = 0; i < 1024; ++i) stored[i] = std::pow(i / 1023.0, 2.2);
  ASSERT_EQ(TonixSetRedTRCtagEntries(h, 1024, stored.data()), TONIX_OK);
  ASSERT_EQ(TonixSetGreenTRCtagGamma(h, 2.0), TONIX_OK);
  const double params[4] = {2.4, 0.9, 0.1, 0.05};
  ASSERT_EQ(TonixSetBlueTRCtagParam(h, 2, params), TONIX_OK);
  std::vector<double> exact = Entries(h, TonixGetRedTRCtagInfo, TonixGetRedTRCtagEntries);
  TonixExtTRC r{}, g{}, b{};
  b.curve.param.params[6] = 8.0;
  ASSERT_EQ(TonixExtGetTRC(h, &r, &g, &b), TONIX_OK);
  ASSERT_EQ(r.type, TONIX_EXT_TRC_TABLE);
  for (int i = 0; i < 256; ++i) {
    // This is integer rounding of i * 1023 / 255. For i = 1 it gives 2301 / 510 = 4 (4.01
    // rounded), for i = 128 it gives 514 (513.6 rounded), and for i = 255 it gives 1023.
    int nearest = (2 * i * 1023 + 255) / (2 * 255);  // round(i * 1023 / 255)
    // Exact equality shows the value is copied from one stored sample, with no blending.
    EXPECT_EQ(r.curve.table[i], exact[nearest]) << i;
  }
  EXPECT_EQ(g.type, TONIX_EXT_TRC_GAMMA);
  EXPECT_NEAR(g.curve.gamma, 2.0, 1e-6);
  EXPECT_EQ(b.type, TONIX_EXT_TRC_PARAMETRIC);
  EXPECT_EQ(b.curve.param.funcType, 2);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(b.curve.param.params[i], params[i], 2e-5);
  EXPECT_EQ(b.curve.param.params[6], 0.0);
}

// A 64-entry table is stretched to the 1024 outputs of the 10-bit record. All three channels get
// the same table, so blue can be compared with red.
TEST(ExtGetTRC, InterpolatesShorterTablesLinearly) {
  Handle h;
  std::vector<double> stored(64);
  for (int i = 0; i < 64; ++i) stored[i] = std::pow(i / 63.0, 1.8);
  for (auto set : {TonixSetRedTRCtagEntries, TonixSetGreenTRCtagEntries, TonixSetBlueTRCtagEntries}) {
    ASSERT_EQ(set(h, 64, stored.data()), TONIX_OK);
  }
  std::vector<double> e = Entries(h, TonixGetRedTRCtagInfo, TonixGetRedTRCtagEntries);
  auto r = std::make_unique<TonixExtTRC10bit>(), g = std::make_unique<TonixExtTRC10bit>(),
       b = std::make_unique<TonixExtTRC10bit>();
  ASSERT_EQ(TonixExtGetTRC10bit(h, r.get(), g.get(), b.get()), TONIX_OK);
  ASSERT_EQ(r->type, TONIX_EXT_TRC_TABLE);
  // Stored entry k lands on output round(k * 1023 / 63); outputs between run linearly.
  auto landing = [](int k) { return (2 * k * 1023 + 63) / (2 * 63); };
  for (int k = 0; k < 63; ++k) {
    int from = landing(k), to = landing(k + 1);
    for (int i = from; i < to; ++i) {
      // Between landings, outputs are a straight blend. Output 8, halfway from 0 to 16, should be
      // (e[0] + e[1]) / 2.
      double expected = e[k] + (e[k + 1] - e[k]) * (i - from) / (to - from);
      EXPECT_NEAR(r->curve.table[i], expected, 1e-12) << i;
    }
  }
  // The inner loop stops short of each `to`, so the last output is checked here against the last
  // stored entry.
  EXPECT_EQ(r->curve.table[1023], e[63]);
  EXPECT_EQ(b->curve.table[512], r->curve.table[512]);
}

TEST(ExtGetTRC, RefusesUnusableTables) {
  auto ramp = [](int n) {
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[i] = static_cast<double>(i) / (n - 1);
    return v;
  };
  // The refused shapes are a first entry above others, an entry above the last, and a flat table
  // whose first and last are equal. Sizes 100 and 32 are refused too, while a dip in the middle is
  // accepted.
  std::vector<double> notFirstLowest = ramp(256);
  notFirstLowest[0] = 0.5;
  std::vector<double> notLastHighest = ramp(256);
  notLastHighest[100] = 1.0;
  notLastHighest[255] = 0.9;
  std::vector<double> dips = ramp(256);
  dips[100] = 0.1;  // need not be monotonic
  struct Case {
    std::vector<double> table;
    int expected;
  } cases[] = {{ramp(100), TONIX_ERR_FAILED},
               {ramp(32), TONIX_ERR_FAILED},
               {notFirstLowest, TONIX_ERR_FAILED},
               {notLastHighest, TONIX_ERR_FAILED},
               {std::vector<double>(256, 0.0), TONIX_ERR_FAILED},
               {dips, TONIX_OK}};
  for (const Case& c : cases) {
    Handle h;
    // Red and green are valid gammas read before blue, so each failure comes from the blue table
    // alone.
    ASSERT_EQ(TonixSetRedTRCtagGamma(h, 2.2), TONIX_OK);
    ASSERT_EQ(TonixSetGreenTRCtagGamma(h, 2.2), TONIX_OK);
    ASSERT_EQ(TonixSetBlueTRCtagEntries(h, static_cast<int>(c.table.size()), c.table.data()), TONIX_OK);
    TonixExtTRC r{}, g{}, b{};
    EXPECT_EQ(TonixExtGetTRC(h, &r, &g, &b), c.expected) << c.table.size();
    EXPECT_EQ(r.type, TONIX_EXT_TRC_GAMMA);  // earlier channels stay filled
  }
}

TEST(ExtGetTRC, FailuresLeaveTheRecordsAlone) {
  Handle h;
  ASSERT_EQ(TonixSetRedTRCtagGamma(h, 2.2), TONIX_OK);
  ASSERT_EQ(TonixSetGreenTRCtagGamma(h, 2.2), TONIX_OK);
  TonixExtTRC r{}, g{}, b{};
  // 42 is not a record type, so it shows whether a failing read writes into the record.
  r.type = 42;
  EXPECT_EQ(TonixExtGetTRC(h, &r, &g, &b), TONIX_ERR_NO_TAG);
  EXPECT_EQ(r.type, 42);
  ASSERT_EQ(TonixSetBlueTRCtagIdentity(h), TONIX_OK);
  // A null record pointer is reported as a failure rather than dereferenced.
  EXPECT_EQ(TonixExtGetTRC(h, &r, &g, nullptr), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixExtGetTRC(h, &r, &g, &b), TONIX_ERR_NO_TAG);  // an identity curve has no gamma
  EXPECT_EQ(TonixExtGetTRC(kNoProfile, &r, &g, &b), TONIX_ERR_HANDLE);
}

TEST(ExtGetTRC, RefusesParametricCurvesOfUnknownType) {
  // Function type 7 read from a file, with ten parameters taken from the tag's size.
  std::vector<unsigned char> data = {0, 7, 0, 0};
  for (int i = 0; i < 10; ++i) {
    std::vector<unsigned char> one = Words({0x00010000});
    data.insert(data.end(), one.begin(), one.end());
  }
  std::vector<unsigned char> gamma = {0, 0, 0, 1, 2, 0x33};
  TempDir dir;
  std::string path = ProfileFile(dir, {{Sig("rTRC"), Body(Sig("curv"), gamma)},
                                       {Sig("gTRC"), Body(Sig("curv"), gamma)},
                                       {Sig("bTRC"), Body(Sig("para"), data)}});
  Handle h(path);
  TonixExtTRC r{}, g{}, b{};
  // The sentinel shows the unknown type is refused without touching the blue record.
  b.type = 42;
  EXPECT_EQ(TonixExtGetTRC(h, &r, &g, &b), TONIX_ERR_FAILED);
  EXPECT_EQ(b.type, 42);
}

}  // namespace
}  // namespace tonix_test
