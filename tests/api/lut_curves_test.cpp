// The A, M and B curves and the matrix of the lookup-table tags, by tag word, slot and
// channel: result codes and their order, what each curve type reads back as, round trips
// through saved images, refused calls that leave everything as it was, and tag bodies that
// several signatures share.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "api/api_test_util.h"
#include "api/lut_function_table.h"

using tonix_api::TonixLutFunctions;
using tonix_api::TonixLutFunctionTable;

namespace tonix_test {
namespace {

using Image = std::vector<unsigned char>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMaxGamma = 255.0 + 255.0 / 256.0;

const TonixLutFunctions& kAToB0 = TonixLutFunctionTable[0];
const TonixLutFunctions& kAToB1 = TonixLutFunctionTable[1];
const TonixLutFunctions& kBToA0 = TonixLutFunctionTable[3];

// The ten curve operations of one slot of one tag word.
struct SlotFunctions {
  char name;
  int (*info)(int, int, int*, icTagTypeSignature*);
  int (*gamma)(int, int, double*);
  int (*entries)(int, int, double*);
  int (*entry)(int, int, int, double*);
  int (*params)(int, int, unsigned short*, double*);
  int (*param)(int, int, int, unsigned short*, double*);
  int (*setIdentity)(int, int);
  int (*setGamma)(int, int, double);
  int (*setEntries)(int, int, int, const double*);
  int (*setParam)(int, int, unsigned short, const double*);
};

#define TONIX_SLOT_FUNCTIONS(row, S)                                                                    \
  SlotFunctions {                                                                                       \
    #S[0], row.GetTag##S##CurveInfoInLutAtoBType, row.GetTag##S##CurveGammaInLutAtoBType,               \
        row.GetTag##S##CurveEntriesInLutAtoBType, row.GetTag##S##CurveEntryInLutAtoBType,               \
        row.GetTag##S##CurveParamsInLutAtoBType, row.GetTag##S##CurveParamInLutAtoBType,                \
        row.SetTag##S##CurveIdentityInLutAtoBType, row.SetTag##S##CurveGammaInLutAtoBType,              \
        row.SetTag##S##CurveEntriesInLutAtoBType, row.SetTag##S##CurveParamInLutAtoBType                \
  }

// Slots A, M and B of a tag word, in that order (slot numbers 0, 1, 2).
std::vector<SlotFunctions> Slots(const TonixLutFunctions& row) {
  return {TONIX_SLOT_FUNCTIONS(row, A), TONIX_SLOT_FUNCTIONS(row, M), TONIX_SLOT_FUNCTIONS(row, B)};
}

// ---- Tag bodies ---------------------------------------------------------------------------

void Append(Image& to, const Image& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// A curveType body of 16-bit entries (one entry: a u8Fixed8 gamma), padded to four bytes.
Image Curv(const std::vector<uint16_t>& entries) {
  Image body = Words({Sig("curv"), 0, static_cast<uint32_t>(entries.size())});
  for (uint16_t e : entries) body.insert(body.end(), {static_cast<unsigned char>(e >> 8), static_cast<unsigned char>(e)});
  while (body.size() % 4 != 0) body.push_back(0);
  return body;
}

// A lutAtoBType or lutBtoAType body whose only element is the B curve set `curvesB` (no
// element at all when it is empty).
Image LutAB(uint32_t type, int inputs, int outputs, const std::vector<Image>& curvesB = {}) {
  Image body = Words({type, 0});
  body.insert(body.end(), {static_cast<unsigned char>(inputs), static_cast<unsigned char>(outputs), 0, 0});
  Append(body, Words({curvesB.empty() ? 0u : 32u, 0, 0, 0, 0}));
  for (const Image& curve : curvesB) Append(body, curve);
  return body;
}

// A lut16Type body with a grid of 2, two-entry tables and a zero CLUT: input table i holds
// {1000 i, 65535 - 1000 i}, output table o holds {2000 o, 60000}.
Image Lut16(int inputs, int outputs) {
  Image body = Words({Sig("mft2"), 0});
  body.insert(body.end(), {static_cast<unsigned char>(inputs), static_cast<unsigned char>(outputs), 2, 0});
  Append(body, Words({0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000}));
  body.insert(body.end(), {0, 2, 0, 2});
  auto put16 = [&](int v) { body.insert(body.end(), {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)}); };
  for (int i = 0; i < inputs; ++i) {
    put16(1000 * i);
    put16(65535 - 1000 * i);
  }
  body.resize(body.size() + 2 * static_cast<size_t>(outputs << inputs), 0);
  for (int o = 0; o < outputs; ++o) {
    put16(2000 * o);
    put16(60000);
  }
  return body;
}

// A lut8Type body with a grid of 2, identity tables and a zero CLUT.
Image Lut8(int inputs, int outputs) {
  Image body = Words({Sig("mft1"), 0});
  body.insert(body.end(), {static_cast<unsigned char>(inputs), static_cast<unsigned char>(outputs), 2, 0});
  Append(body, Words({0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000}));
  for (int i = 0; i < inputs; ++i) {
    for (int v = 0; v < 256; ++v) body.push_back(static_cast<unsigned char>(v));
  }
  body.resize(body.size() + static_cast<size_t>(outputs << inputs), 0);
  for (int o = 0; o < outputs; ++o) {
    for (int v = 0; v < 256; ++v) body.push_back(static_cast<unsigned char>(v));
  }
  return body;
}

// ---- Profiles -----------------------------------------------------------------------------

class LutCurves : public ::testing::Test {
 protected:
  void TearDown() override { TonixAllClose(); }

  // A profile read from `image`.
  static int Open(Image image) {
    int h = 0;
    EXPECT_EQ(TonixCreateWithBytes(image.data(), static_cast<int>(image.size()), &h), TONIX_OK);
    return h;
  }
  static int Open(const std::vector<TagBody>& tags) { return Open(BuildProfile(tags)); }

  // The profile saved and read again under a new handle.
  int Reopen(int h) { return Open(SavedImage(h, dir_)); }

  TempDir dir_;
};

// The offset and size of `sig` in the directory of a saved image.
std::pair<uint32_t, uint32_t> Placement(const Image& image, uint32_t sig) {
  for (uint32_t i = 0; i < Get32(image, 128); ++i) {
    const size_t row = 132 + 12 * size_t{i};
    if (Get32(image, row) == sig) return {Get32(image, row + 4), Get32(image, row + 8)};
  }
  return {0, 0};
}

// ---- Tests --------------------------------------------------------------------------------

// A slot without curves, an empty position in a slot that has some, and a channel outside
// the slot are told apart.
TEST_F(LutCurves, SlotPositionAndChannelAreToldApart) {
  const int h = Open({{Sig("A2B0"), LutAB(Sig("mAB "), 3, 3)}});
  const SlotFunctions a = Slots(kAToB0)[0];
  int count = -1;
  icTagTypeSignature type = 0;
  EXPECT_EQ(a.info(h, 0, &count, &type), TONIX_ERR_NO_TAG);
  ASSERT_EQ(a.setIdentity(h, 0), TONIX_OK);
  EXPECT_EQ(a.info(h, 0, &count, &type), TONIX_OK);
  EXPECT_EQ(type, Sig("curv"));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(a.info(h, 1, &count, &type), TONIX_ERR_TAG_TYPE);
  EXPECT_EQ(a.info(h, 3, &count, &type), TONIX_ERR_INDEX);
  EXPECT_EQ(a.info(h, -1, &count, &type), TONIX_ERR_INDEX);

  // An identity has no entries and no gamma.
  double values[2] = {-1, -1};
  EXPECT_EQ(a.entries(h, 0, values), TONIX_OK);
  EXPECT_EQ(values[0], -1);
  EXPECT_EQ(a.entry(h, 0, 0, values), TONIX_ERR_INDEX);
  EXPECT_EQ(a.gamma(h, 0, values), TONIX_ERR_NO_TAG);
  EXPECT_EQ(a.params(h, 0, nullptr, nullptr), TONIX_ERR_NO_TAG);
  EXPECT_EQ(a.entries(h, 1, values), TONIX_ERR_TAG_TYPE);
}

// Slot A follows the inputs of a lutAtoBType and the outputs of a lutBtoAType; M and B the
// other side.
TEST_F(LutCurves, ChannelCountsFollowTheMatrixSide) {
  struct Case {
    uint32_t type;
    int inputs, outputs;
    int channels[3];  // A, M, B
  } cases[] = {
      {Sig("mAB "), 3, 1, {3, 1, 1}},
      {Sig("mBA "), 3, 4, {4, 3, 3}},
  };
  for (const Case& c : cases) {
    const int h = Open({{Sig("A2B0"), LutAB(c.type, c.inputs, c.outputs)}});
    const std::vector<SlotFunctions> slots = Slots(kAToB0);
    for (int s = 0; s < 3; ++s) {
      const int n = c.channels[s];
      EXPECT_EQ(slots[s].setIdentity(h, n), TONIX_ERR_INDEX) << slots[s].name << " " << n;
      int count = 0;
      icTagTypeSignature type = 0;
      EXPECT_EQ(slots[s].info(h, 0, &count, &type), TONIX_ERR_NO_TAG) << slots[s].name;  // nothing made
      for (int ch = 0; ch < n; ++ch) EXPECT_EQ(slots[s].setIdentity(h, ch), TONIX_OK) << slots[s].name << " " << ch;
    }
    // With every position filled the tag is written and read back with all three sets.
    const int reopened = Reopen(h);
    for (int s = 0; s < 3; ++s) {
      int count = -1;
      icTagTypeSignature type = 0;
      EXPECT_EQ(slots[s].info(reopened, c.channels[s] - 1, &count, &type), TONIX_OK) << slots[s].name;
      EXPECT_EQ(count, 0);
    }
  }
}

// Every word and slot reaches its own tag and curve set: a curve set through one is read
// through it alone.
TEST_F(LutCurves, EveryWordAndSlotReachesItsOwnCurves) {
  std::vector<TagBody> tags;
  for (const TonixLutFunctions& row : TonixLutFunctionTable) {
    const bool aToB = std::string(row.word).rfind("AToB", 0) == 0;
    tags.push_back({row.sig, LutAB(aToB ? Sig("mAB ") : Sig("mBA "), 2, 2)});
  }
  for (const TonixLutFunctions& row : TonixLutFunctionTable) {
    for (int s = 0; s < 3; ++s) {
      const int h = Open(tags);
      const double gamma = 1.0 + s + 0.25;
      ASSERT_EQ(Slots(row)[s].setGamma(h, 1, gamma), TONIX_OK) << row.word << " " << s;
      for (const TonixLutFunctions& other : TonixLutFunctionTable) {
        for (int t = 0; t < 3; ++t) {
          double read = 0;
          const int rc = Slots(other)[t].gamma(h, 1, &read);
          if (&other == &row && t == s) {
            EXPECT_EQ(rc, TONIX_OK) << row.word << " " << s;
            EXPECT_FLOAT_EQ(static_cast<float>(read), static_cast<float>(gamma));
          } else {
            EXPECT_EQ(rc, TONIX_ERR_NO_TAG) << "set " << row.word << " " << s << ", read " << other.word << " " << t;
          }
        }
      }
      TonixClose(h);
    }
  }
}

// A gamma reads back to single precision as a curveType and to s15Fixed16 precision as a
// parametric curve of function type 0.
TEST_F(LutCurves, GammaAsTableCurveOrAsParametricCurve) {
  const int h = Open({{Sig("A2B0"), LutAB(Sig("mAB "), 3, 3)}});
  const SlotFunctions b = Slots(kAToB0)[2];
  ASSERT_EQ(b.setGamma(h, 1, 2.2), TONIX_OK);
  double gamma = 0, entry = 0, entries[1] = {0};
  int count = 0;
  icTagTypeSignature type = 0;
  EXPECT_EQ(b.gamma(h, 1, &gamma), TONIX_OK);
  EXPECT_FLOAT_EQ(static_cast<float>(gamma), 2.2f);
  EXPECT_EQ(b.info(h, 1, &count, &type), TONIX_OK);
  EXPECT_EQ(type, Sig("curv"));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(b.entry(h, 1, 0, &entry), TONIX_OK);
  EXPECT_EQ(b.entries(h, 1, entries), TONIX_OK);
  EXPECT_EQ(entry, gamma);
  EXPECT_EQ(entries[0], gamma);
  EXPECT_EQ(b.entry(h, 1, 1, &entry), TONIX_ERR_INDEX);
  EXPECT_EQ(b.params(h, 1, nullptr, nullptr), TONIX_ERR_NO_TAG);

  const double g[1] = {2.2};
  ASSERT_EQ(b.setParam(h, 1, 0, g), TONIX_OK);
  EXPECT_EQ(b.gamma(h, 1, &gamma), TONIX_OK);
  EXPECT_NEAR(gamma, 2.2, 1.0 / 65536);
  EXPECT_EQ(b.info(h, 1, &count, &type), TONIX_OK);
  EXPECT_EQ(type, Sig("para"));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(b.entries(h, 1, entries), TONIX_ERR_NO_TAG);
  EXPECT_EQ(b.entry(h, 1, 0, &entry), TONIX_ERR_NO_TAG);
}

TEST_F(LutCurves, ParametricCurveOfTypeThreeHasNoGammaAndNoEntries) {
  const int h = Open({{Sig("B2A0"), LutAB(Sig("mBA "), 3, 3)}});
  const SlotFunctions m = Slots(kBToA0)[1];
  const double srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  ASSERT_EQ(m.setParam(h, 2, 3, srgb), TONIX_OK);
  double out = 0;
  EXPECT_EQ(m.gamma(h, 2, &out), TONIX_ERR_NO_TAG);
  EXPECT_EQ(m.entries(h, 2, &out), TONIX_ERR_NO_TAG);

  std::vector<double> params(7, -1.0);
  unsigned short functionType = 0;
  ASSERT_EQ(m.params(h, 2, &functionType, params.data()), TONIX_OK);
  EXPECT_EQ(functionType, 3);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(params[i], srgb[i], 1.0 / 65536) << i;
  EXPECT_EQ(params[5], -1.0);  // nothing past the curve's parameters
  EXPECT_EQ(m.params(h, 2, nullptr, nullptr), TONIX_OK);

  double d = 0;
  functionType = 0;
  EXPECT_EQ(m.param(h, 2, 4, &functionType, &d), TONIX_OK);
  EXPECT_EQ(d, params[4]);
  EXPECT_EQ(functionType, 3);
  EXPECT_EQ(m.param(h, 2, 5, &functionType, &d), TONIX_ERR_INDEX);
  EXPECT_EQ(m.param(h, 2, -1, nullptr, nullptr), TONIX_ERR_INDEX);

  int count = 0;
  icTagTypeSignature type = 0;
  EXPECT_EQ(m.info(h, 2, &count, &type), TONIX_OK);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(m.info(h, 2, nullptr, &type), TONIX_OK);  // the count is optional
  EXPECT_EQ(type, Sig("para"));
}

// Every curve kind in every slot, and the matrix, survive a save within the precision of
// their encodings (gamma u8Fixed8, table entries 16 bits, parameters and matrix s15Fixed16),
// for both tag types that hold all three slots.
TEST_F(LutCurves, CurvesAndMatrixSurviveASave) {
  const double table[4] = {0, 0.25, 0.6, 1};
  const double params[7] = {2.2, 0.9, 0.1, 0.5, 0.08, 0.01, 0.02};
  const double matrix[12] = {0.5, -0.25, 1.75, 2, 0, 0.125, -3, 1e-3, 1, 0.1, -0.2, 0.3};
  for (uint32_t lutType : {Sig("mAB "), Sig("mBA ")}) {
    const int h = Open({{Sig("A2B0"), LutAB(lutType, 3, 3)}});
    const std::vector<SlotFunctions> slots = Slots(kAToB0);
    for (const SlotFunctions& s : slots) {
      ASSERT_EQ(s.setGamma(h, 0, s.name == 'M' ? kMaxGamma : 2.2), TONIX_OK);
      ASSERT_EQ(s.setEntries(h, 1, 4, table), TONIX_OK);
      ASSERT_EQ(s.setParam(h, 2, 4, params), TONIX_OK);
    }
    double got[12] = {};
    EXPECT_EQ(kAToB0.GetTagMatrixInLutAtoBType(h, got), TONIX_ERR_TAG_TYPE);
    ASSERT_EQ(kAToB0.SetTagMatrixInLutAtoBType(h, matrix), TONIX_OK);
    ASSERT_EQ(kAToB0.GetTagMatrixInLutAtoBType(h, got), TONIX_OK);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(got[i], static_cast<double>(static_cast<float>(matrix[i]))) << i;

    const Image image = SavedImage(h, dir_);
    const Image body = TagBytes(image, Sig("A2B0"));
    ASSERT_GE(body.size(), 32u);
    const uint32_t matrixOffset = Get32(body, 16);
    ASSERT_NE(matrixOffset, 0u);
    EXPECT_EQ(static_cast<int32_t>(Get32(body, matrixOffset + 8)), 0x1C000);  // e2 = 1.75

    const int reopened = Open(image);
    for (const SlotFunctions& s : slots) {
      double gamma = 0;
      ASSERT_EQ(s.gamma(reopened, 0, &gamma), TONIX_OK) << s.name;
      EXPECT_NEAR(gamma, s.name == 'M' ? kMaxGamma : 2.19921875, 1e-6) << s.name;  // 563 / 256
      double entries[4] = {};
      ASSERT_EQ(s.entries(reopened, 1, entries), TONIX_OK) << s.name;
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(entries[i], table[i], 0.5 / 65535 + 1e-7) << s.name << " " << i;
      double readParams[7] = {};
      unsigned short functionType = 0;
      ASSERT_EQ(s.params(reopened, 2, &functionType, readParams), TONIX_OK) << s.name;
      EXPECT_EQ(functionType, 4);
      for (int i = 0; i < 7; ++i) EXPECT_NEAR(readParams[i], params[i], 1.0 / 65536) << s.name << " " << i;
    }
    ASSERT_EQ(kAToB0.GetTagMatrixInLutAtoBType(reopened, got), TONIX_OK);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(got[i], matrix[i], 1.0 / 65536) << i;
  }
}

// Values a curve cannot hold are refused before anything changes: no curve array is made,
// an existing curve stays, and a body shared with another signature stays shared. Calls
// that fail on the channel are refused as early.
TEST_F(LutCurves, RefusedCallsChangeNothing) {
  const Image gamma18 = Curv({0x01CD});  // 1.80078125
  const int h = Open({{Sig("A2B0"), LutAB(Sig("mAB "), 2, 2, {gamma18, gamma18})},
                      {Sig("A2B1"), {}, Sig("A2B0")}});
  const Image before = SavedImage(h, dir_);
  const std::vector<SlotFunctions> slots = Slots(kAToB0);
  const double outOfRange[3] = {0, 1.5, 1};
  const double nanTable[3] = {0, kNaN, 1};
  const double infParams[3] = {kInf, 1, 0};
  const double nanParams[1] = {kNaN};
  const double good[7] = {2.2, 1, 0, 1, 0, 0, 0};
  for (const SlotFunctions& s : slots) {
    for (double bad : {-2.2, -1e-9, std::nextafter(kMaxGamma, 1e9), 256.0, 1e300, kNaN, kInf, -kInf}) {
      EXPECT_EQ(s.setGamma(h, 0, bad), TONIX_ERR_VALUE) << s.name << " " << bad;
      EXPECT_EQ(s.setEntries(h, 0, 1, &bad), TONIX_ERR_VALUE) << s.name << " " << bad;
    }
    EXPECT_EQ(s.setEntries(h, 0, 3, outOfRange), TONIX_ERR_VALUE) << s.name;
    EXPECT_EQ(s.setEntries(h, 0, 3, nanTable), TONIX_ERR_VALUE) << s.name;
    EXPECT_EQ(s.setEntries(h, 0, -1, outOfRange), TONIX_ERR_VALUE) << s.name;
    EXPECT_EQ(s.setEntries(h, 0, 2, nullptr), TONIX_ERR_FAILED) << s.name;
    EXPECT_EQ(s.setParam(h, 0, 5, good), TONIX_ERR_VALUE) << s.name;
    EXPECT_EQ(s.setParam(h, 0, 1, infParams), TONIX_ERR_VALUE) << s.name;
    EXPECT_EQ(s.setParam(h, 0, 0, nanParams), TONIX_ERR_VALUE) << s.name;
    EXPECT_EQ(s.setParam(h, 0, 0, nullptr), TONIX_ERR_FAILED) << s.name;
    EXPECT_EQ(s.setIdentity(h, 2), TONIX_ERR_INDEX) << s.name;
    EXPECT_EQ(s.setParam(h, -1, 4, good), TONIX_ERR_INDEX) << s.name;
  }
  int count = 0;
  icTagTypeSignature type = 0;
  EXPECT_EQ(slots[0].info(h, 0, &count, &type), TONIX_ERR_NO_TAG);
  EXPECT_EQ(slots[1].info(h, 0, &count, &type), TONIX_ERR_NO_TAG);
  double gamma = 0;
  ASSERT_EQ(slots[2].gamma(h, 0, &gamma), TONIX_OK);
  EXPECT_NEAR(gamma, 1.80078125, 1e-6);
  EXPECT_EQ(SavedImage(h, dir_, "after.icc"), before);
}

// Edits through one tag word leave what another word reads, also when both words share one
// body in the file; the bodies that no edit touched stay written once.
TEST_F(LutCurves, EditThroughOneWordOfASharedBody) {
  const Image one = Curv({0x0100});
  const int h = Open({{Sig("A2B0"), LutAB(Sig("mAB "), 1, 2, {one, one})},
                      {Sig("A2B1"), {}, Sig("A2B0")},
                      {Sig("A2B2"), {}, Sig("A2B0")}});
  const SlotFunctions b0 = Slots(kAToB0)[2];
  const SlotFunctions b1 = Slots(kAToB1)[2];
  const SlotFunctions a1 = Slots(kAToB1)[0];

  // Reads and refused edits keep the body shared.
  double gamma = 0;
  ASSERT_EQ(b1.gamma(h, 0, &gamma), TONIX_OK);
  EXPECT_EQ(b0.setGamma(h, 0, -1), TONIX_ERR_VALUE);
  EXPECT_EQ(b0.setIdentity(h, 2), TONIX_ERR_INDEX);
  Image image = SavedImage(h, dir_);
  EXPECT_EQ(Placement(image, Sig("A2B0")), Placement(image, Sig("A2B1")));

  ASSERT_EQ(b0.setGamma(h, 0, 2.2), TONIX_OK);
  ASSERT_EQ(a1.setIdentity(h, 0), TONIX_OK);
  const double matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0.5};
  ASSERT_EQ(kAToB1.SetTagMatrixInLutAtoBType(h, matrix), TONIX_OK);

  ASSERT_EQ(b1.gamma(h, 0, &gamma), TONIX_OK);
  EXPECT_NEAR(gamma, 1.0, 1e-6);
  ASSERT_EQ(b0.gamma(h, 0, &gamma), TONIX_OK);
  EXPECT_FLOAT_EQ(static_cast<float>(gamma), 2.2f);
  int count = 0;
  icTagTypeSignature type = 0;
  EXPECT_EQ(Slots(kAToB0)[0].info(h, 0, &count, &type), TONIX_ERR_NO_TAG);
  double got[12];
  EXPECT_EQ(kAToB0.GetTagMatrixInLutAtoBType(h, got), TONIX_ERR_TAG_TYPE);
  EXPECT_EQ(TonixGetAToB2TagMatrixInLutAtoBType(h, got), TONIX_ERR_TAG_TYPE);

  image = SavedImage(h, dir_, "edited.icc");
  const auto a2b0 = Placement(image, Sig("A2B0")), a2b1 = Placement(image, Sig("A2B1")),
             a2b2 = Placement(image, Sig("A2B2"));
  EXPECT_NE(a2b0, a2b1);
  EXPECT_NE(a2b1, a2b2);
  EXPECT_NE(a2b0, a2b2);
  const int reopened = Open(image);
  ASSERT_EQ(TonixGetAToB2TagBCurveGammaInLutAtoBType(reopened, 0, &gamma), TONIX_OK);
  EXPECT_NEAR(gamma, 1.0, 1e-6);
  ASSERT_EQ(b0.gamma(reopened, 0, &gamma), TONIX_OK);
  EXPECT_NEAR(gamma, 2.19921875, 1e-6);
  ASSERT_EQ(kAToB1.GetTagMatrixInLutAtoBType(reopened, got), TONIX_OK);
  EXPECT_EQ(got[9], 0.5);
}

// On lut16Type and lut8Type the input tables are slot B and the output tables slot A; slot M
// holds what is put there.
TEST_F(LutCurves, TablesOfLut16AndLut8AreSlotsBAndA) {
  const int h = Open({{Sig("A2B0"), Lut16(3, 3)}});
  const std::vector<SlotFunctions> slots = Slots(kAToB0);
  double values[2] = {};
  ASSERT_EQ(slots[2].entries(h, 0, values), TONIX_OK);
  EXPECT_EQ(values[0], 0.0);
  EXPECT_EQ(values[1], 1.0);
  ASSERT_EQ(slots[2].entries(h, 2, values), TONIX_OK);
  EXPECT_FLOAT_EQ(static_cast<float>(values[0]), 2000.0f / 65535);
  int count = 0;
  icTagTypeSignature type = 0;
  ASSERT_EQ(slots[0].info(h, 2, &count, &type), TONIX_OK);
  EXPECT_EQ(type, Sig("curv"));
  EXPECT_EQ(count, 2);
  ASSERT_EQ(slots[0].entry(h, 2, 0, values), TONIX_OK);
  EXPECT_FLOAT_EQ(static_cast<float>(values[0]), 4000.0f / 65535);
  EXPECT_EQ(slots[1].info(h, 0, &count, &type), TONIX_ERR_NO_TAG);
  // The 3x4 getter gives what a save writes, with or without a matrix object (none without XYZ
  // input): the stored 3x3 matrix and offsets of 0.
  double matrix[12], stored[9];
  ASSERT_EQ(kAToB0.GetTagMatrixInLutAtoBType(h, matrix), TONIX_OK);
  ASSERT_EQ(kAToB0.GetTagMatrixInLutType(h, stored), TONIX_OK);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(matrix[i], stored[i]) << i;
  for (int i = 9; i < 12; ++i) EXPECT_EQ(matrix[i], 0.0) << i;

  // A two-entry table replaces an input table; the tag is written with it.
  const double ramp[2] = {0.25, 0.75};
  ASSERT_EQ(slots[2].setEntries(h, 1, 2, ramp), TONIX_OK);
  const int reopened = Reopen(h);
  ASSERT_EQ(slots[2].entries(reopened, 1, values), TONIX_OK);
  EXPECT_NEAR(values[0], 0.25, 0.5 / 65535);
  EXPECT_NEAR(values[1], 0.75, 0.5 / 65535);

  // The lut8 writer takes 256-entry tables only: a parametric output table is refused, and
  // the profile still saves.
  const int lut8 = Open({{Sig("B2A0"), Lut8(1, 1)}});
  const SlotFunctions a = Slots(kBToA0)[0];
  const double g[1] = {1.0};
  EXPECT_EQ(a.setParam(lut8, 0, 0, g), TONIX_ERR_VALUE);
  EXPECT_EQ(TonixSave(lut8, dir_.Path("lut8.icc").c_str()), TONIX_OK);
  std::vector<double> table(256);
  for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = 1.0 - i / 255.0;
  ASSERT_EQ(a.setEntries(lut8, 0, 256, table.data()), TONIX_OK);
  const int saved8 = Reopen(lut8);
  ASSERT_EQ(a.entry(saved8, 0, 0, values), TONIX_OK);
  EXPECT_EQ(values[0], 1.0);
  ASSERT_EQ(a.entry(saved8, 0, 255, values), TONIX_OK);
  EXPECT_EQ(values[0], 0.0);
}

TEST_F(LutCurves, ResultCodesInTheirOrder) {
  const int h = Open({{Sig("A2B0"), LutAB(Sig("mAB "), 3, 3)},
                      {Sig("A2B1"), Body(Sig("text"), {'x', 0})},
                      {Sig("B2A0"), LutAB(Sig("mBA "), 3, 3, {Curv({}), Curv({0x0100}), Curv({0, 65535})})}});
  const SlotFunctions a0 = Slots(kAToB0)[0];
  const SlotFunctions b = Slots(kBToA0)[2];
  const SlotFunctions m1 = Slots(kAToB1)[1];
  const SlotFunctions m2 = Slots(TonixLutFunctionTable[2])[1];  // AToB2: no such tag
  const double two[2] = {0, 1};
  const double nanPair[2] = {0, kNaN};
  const double param[1] = {2.2};
  const double matrix[12] = {};
  double out[12] = {};
  int count = 0;
  icTagTypeSignature type = 0;
  unsigned short functionType = 0;
  struct Case {
    const char* what;
    std::function<int()> call;
    int expected;
  } cases[] = {
      // Setters check their values before the handle, and the handle, tag and channel before
      // the curve set.
      {"negative count", [&] { return a0.setEntries(kNoProfile, 0, -1, two); }, TONIX_ERR_VALUE},
      {"table without values", [&] { return a0.setEntries(kNoProfile, 0, 2, nullptr); }, TONIX_ERR_FAILED},
      {"NaN in a table", [&] { return a0.setEntries(kNoProfile, 0, 2, nanPair); }, TONIX_ERR_VALUE},
      {"negative gamma", [&] { return a0.setGamma(kNoProfile, 0, -1); }, TONIX_ERR_VALUE},
      {"function type 5", [&] { return a0.setParam(kNoProfile, 0, 5, nullptr); }, TONIX_ERR_VALUE},
      {"parameters missing", [&] { return a0.setParam(kNoProfile, 0, 0, nullptr); }, TONIX_ERR_FAILED},
      {"good gamma, bad handle", [&] { return a0.setGamma(kNoProfile, 99, 2.2); }, TONIX_ERR_HANDLE},
      {"identity, no tag", [&] { return m2.setIdentity(h, 99); }, TONIX_ERR_NO_TAG},
      {"identity, text tag", [&] { return m1.setIdentity(h, 99); }, TONIX_ERR_TAG_TYPE},
      {"parametric, bad channel", [&] { return a0.setParam(h, 3, 0, param); }, TONIX_ERR_INDEX},
      {"matrix missing", [&] { return kAToB0.SetTagMatrixInLutAtoBType(kNoProfile, nullptr); }, TONIX_ERR_FAILED},
      {"matrix, bad handle", [&] { return kAToB0.SetTagMatrixInLutAtoBType(kNoProfile, matrix); }, TONIX_ERR_HANDLE},
      {"matrix, no tag", [&] { return TonixSetAToB2TagMatrixInLutAtoBType(h, matrix); }, TONIX_ERR_NO_TAG},
      {"matrix, text tag", [&] { return kAToB1.SetTagMatrixInLutAtoBType(h, matrix); }, TONIX_ERR_TAG_TYPE},
      // Getters: their required pointer, then handle, tag, channel, curve set, position,
      // curve type, index.
      {"info without type", [&] { return a0.info(kNoProfile, 0, &count, nullptr); }, TONIX_ERR_FAILED},
      {"gamma without out", [&] { return a0.gamma(kNoProfile, 0, nullptr); }, TONIX_ERR_FAILED},
      {"entries without array", [&] { return a0.entries(kNoProfile, 0, nullptr); }, TONIX_ERR_FAILED},
      {"entry without out", [&] { return a0.entry(kNoProfile, 0, 0, nullptr); }, TONIX_ERR_FAILED},
      {"params, bad handle", [&] { return a0.params(kNoProfile, 0, nullptr, nullptr); }, TONIX_ERR_HANDLE},
      {"info, no tag", [&] { return m2.info(h, 99, &count, &type); }, TONIX_ERR_NO_TAG},
      {"param, text tag", [&] { return m1.param(h, 99, 0, &functionType, out); }, TONIX_ERR_TAG_TYPE},
      {"entry, channel before curve set", [&] { return a0.entry(h, 3, 0, out); }, TONIX_ERR_INDEX},
      {"entry, no curve set", [&] { return a0.entry(h, 0, 0, out); }, TONIX_ERR_NO_TAG},
      {"entry of an identity", [&] { return b.entry(h, 0, 0, out); }, TONIX_ERR_INDEX},
      {"entry of a table past its end", [&] { return b.entry(h, 2, 2, out); }, TONIX_ERR_INDEX},
      {"params of a curveType", [&] { return b.params(h, 1, &functionType, out); }, TONIX_ERR_NO_TAG},
      {"param of a curveType", [&] { return b.param(h, 1, 99, &functionType, out); }, TONIX_ERR_NO_TAG},
      {"gamma of a table", [&] { return b.gamma(h, 2, out); }, TONIX_ERR_NO_TAG},
      {"matrix getter missing", [&] { return kAToB0.GetTagMatrixInLutAtoBType(kNoProfile, nullptr); }, TONIX_ERR_FAILED},
      {"matrix getter, text tag", [&] { return kAToB1.GetTagMatrixInLutAtoBType(h, out); }, TONIX_ERR_TAG_TYPE},
      {"matrix getter, no matrix", [&] { return kAToB0.GetTagMatrixInLutAtoBType(h, out); }, TONIX_ERR_TAG_TYPE},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
  // The info getter writes the type of a curve it finds.
  EXPECT_EQ(b.info(h, 2, &count, &type), TONIX_OK);
  EXPECT_EQ(type, Sig("curv"));
  EXPECT_EQ(count, 2);
}

}  // namespace
}  // namespace tonix_test
