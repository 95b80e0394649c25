// What the lookup-table setters accept is what a save writes: values outside what a tag can
// hold, and curves or matrices its type cannot write, are refused and change nothing; what
// is accepted reads back as set and saves. Also: why a save failed, and edits of a signature
// that a malformed tag table names twice.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "api/api_test_util.h"
#include "api/lut_function_table.h"

using tonix_api::TonixLutFunctions;
using tonix_api::TonixLutFunctionTable;

namespace tonix_test {
namespace {

using Lut = TonixLutFunctions;
using Image = std::vector<unsigned char>;

// Builds a small profile per case, drives the 'A2B0' setters through entry 0 of the function
// table, and checks each call's return code against what a save then writes. A refused call must
// leave the serialised image byte-for-byte as before. An accepted one is read from the live handle
// and from a handle reopened from the saved bytes, and the two must agree. TearDown closes every
// handle a test opened, reopened ones included. The write-failure text is read without a handle,
// so it persists from one save call to the next and is checked in call order.
constexpr uint32_t kMft1 = Sig("mft1"), kMft2 = Sig("mft2"), kMab = Sig("mAB ");
constexpr uint32_t kLab = Sig("Lab "), kXyz = Sig("XYZ "), kRgb = Sig("RGB ");
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Every call goes through this reference. The entries of kTableCalls are plain function pointers,
// so their lambdas cannot capture anything and fetch the table here instead.
const Lut& A2B0() { return TonixLutFunctionTable[0]; }

// Emits bytes from most to least significant, so a signature packed with its first character in
// the top byte reads back as its four characters; used only for SCOPED_TRACE labels.
std::string TypeName(uint32_t type) { return std::string{char(type >> 24), char(type >> 16), char(type >> 8), char(type)}; }

// A profile with PCS `pcs` whose 'A2B0' is a new tag of `type`: 3 inputs, grid 3, 3 outputs.
int NewLutProfile(uint32_t type, uint32_t pcs) {
  // EXPECT rather than ASSERT, because ASSERT_* can only return from a void function. A failed
  // step is recorded, but the handle is still returned.
  int h = 0;
  EXPECT_EQ(TonixCreate(&h), TONIX_OK);
  EXPECT_EQ(TonixSetPCS(h, static_cast<int>(pcs)), TONIX_OK);
  EXPECT_EQ(TonixSetColorSpace(h, static_cast<int>(kRgb)), TONIX_OK);
  // Three grid points on each of three inputs give 3*3*3 = 27 CLUT entries of 3 outputs each,
  // which is where every 27 * 3 in the tests comes from.
  const int grid[3] = {3, 3, 3};
  EXPECT_EQ(A2B0().SetTagBasic(h, 3, grid, 3, type, 2), TONIX_OK);
  return h;
}

class LutWrites : public ::testing::Test {
 protected:
  void TearDown() override { TonixAllClose(); }
};

// ---- Values outside what the entry's encoding holds ------------------------------------------

struct EntryCase {
  uint32_t type;
  // kRgb here means the values are the raw stored fractions rather than colour coordinates in the
  // PCS.
  uint32_t space;  // the space the values are given in
  std::vector<double> values;
  // Expected from both the single-entry setter and the whole-table setter, since one bad entry
  // must fail either.
  int rc;
};

TEST_F(LutWrites, ClutEntriesOutsideTheirEncodingAreRefused) {
  const EntryCase cases[] = {
      // Stored fractions: [0, 1] only.
      {kMft2, kRgb, {83.3, 5.3, 16.85}, TONIX_ERR_VALUE},
      {kMft2, kRgb, {-3, 1e9, 0.5}, TONIX_ERR_VALUE},
      {kMft2, kRgb, {kNaN, kInf, -kInf}, TONIX_ERR_VALUE},
      {kMft1, kRgb, {0, 1, 0.5}, TONIX_OK},
      // Lab: L 0 to 100, a and b -128 to 127 (lut16's legacy encoding reaches a little further).
      {kMft2, kLab, {83.3, 5.3, 16.85}, TONIX_OK},
      {kMft2, kLab, {100, 127, -128}, TONIX_OK},
      {kMft2, kLab, {100.39, 127.99, -128}, TONIX_OK},
      {kMft2, kLab, {100.5, 0, 0}, TONIX_ERR_VALUE},
      {kMft1, kLab, {100, 127, -128}, TONIX_OK},
      {kMft1, kLab, {100.1, 0, 0}, TONIX_ERR_VALUE},
      {kMft1, kLab, {50, 127.5, 0}, TONIX_ERR_VALUE},
      {kMab, kLab, {50, 0, -129}, TONIX_ERR_VALUE},
      {kMab, kLab, {kNaN, 0, 0}, TONIX_ERR_VALUE},
      // XYZ: 0 to 1 + 32767/32768.
      {kMft2, kXyz, {0.9642, 1, 1.9999}, TONIX_OK},
      {kMft2, kXyz, {2.5, 0, 0}, TONIX_ERR_VALUE},
      {kMab, kXyz, {0, -0.01, 0}, TONIX_ERR_VALUE},
      {kMab, kXyz, {0, 0, kInf}, TONIX_ERR_VALUE},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(TypeName(c.type) + " " + TypeName(c.space) + " " + std::to_string(c.values[0]));
    // The PCS is always Lab here, whatever space the values are given in, so kXyz cases test the
    // XYZ range check against a Lab profile.
    const int h = NewLutProfile(c.type, kLab);
    const Image before = SerialisedImage(h);
    std::vector<double> values = c.values;
    EXPECT_EQ(A2B0().SetTagCLUTEntryInLutType(h, c.space, 4, values.data()), c.rc);
    // The whole table at once: one bad entry among good ones refuses them all.
    std::vector<double> all(27 * 3, 0.5);
    // Offset 12 is entry 4 (12 / 3), the same entry the single-entry call wrote, so both calls try
    // the same values in the same place.
    std::copy(values.begin(), values.end(), all.begin() + 12);
    EXPECT_EQ(A2B0().SetTagCLUTEntriesInLutType(h, c.space, all.data()), c.rc);
    const Image after = SerialisedImage(h);
    ASSERT_FALSE(after.empty()) << "a profile whose calls all answered TONIX_OK saves";
    if (c.rc != TONIX_OK) {
      // A refusal must change nothing at all, including a partial write of the good entries around
      // the bad one.
      EXPECT_EQ(after, before);
      continue;
    }
    // What was taken reads back as given, before and after a save.
    int reopened = 0;
    // The bytes API takes a non-const pointer, hence the const_cast; the buffer is only read.
    ASSERT_EQ(TonixCreateWithBytes(const_cast<unsigned char*>(after.data()), static_cast<int>(after.size()), &reopened),
              TONIX_OK);
    for (int which : {h, reopened}) {
      double got[3];
      uint32_t space = 0;
      ASSERT_EQ(A2B0().GetTagCLUTEntryInLutType(which, 4, &space, got), TONIX_OK);
      if (space != c.space) continue;  // raw samples of a Lab profile are read decoded
      // 8-bit samples on disk: a step of 100/255 in L and of 1 in a and b.
      const double tolerance = which == h ? 1e-4 : c.type == kMft1 ? 0.6 : 0.01;
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.values[static_cast<size_t>(i)], tolerance) << i;
    }
  }
}

// Every entry of a real table, read in the tag's space and written back unchanged, is taken and
// changes nothing: the bounds allow for the rounding of a value read back.
TEST_F(LutWrites, EntriesReadBackAreTakenAgain) {
  for (uint32_t type : {kMft1, kMft2, kMab}) {
    for (uint32_t pcs : {kLab, kXyz}) {
      SCOPED_TRACE(TypeName(type) + " " + TypeName(pcs));
      const int h = NewLutProfile(type, pcs);
      // Extreme stored samples: every entry alternates between 0 and 1 in each channel.
      std::vector<double> raw(27 * 3);
      // Since 7 is 1 mod 3, the first test holds exactly when i % 3 == 0, so channel 0 of every
      // entry is 1.0. The others depend on parity: i=1 gives 0.25, i=2 gives 0.0, i=4 gives 0.0,
      // i=5 gives 0.25.
      for (size_t i = 0; i < raw.size(); ++i) raw[i] = (i * 7 % 3) == 0 ? 1.0 : (i % 2 == 0 ? 0.0 : 0.25);
      ASSERT_EQ(A2B0().SetTagCLUTEntriesInLutType(h, kRgb, raw.data()), TONIX_OK);
      const Image saved = SerialisedImage(h);
      std::vector<double> decoded(27 * 3);
      uint32_t space = 0;
      ASSERT_EQ(A2B0().GetTagCLUTEntriesInLutType(h, &space, decoded.data()), TONIX_OK);
      // Raw samples come back decoded into the profile's PCS, not in kRgb.
      ASSERT_EQ(space, pcs);
      EXPECT_EQ(A2B0().SetTagCLUTEntriesInLutType(h, space, decoded.data()), TONIX_OK);
      for (int entry = 0; entry < 27; ++entry) {
        EXPECT_EQ(A2B0().SetTagCLUTEntryInLutType(h, space, entry, decoded.data() + 3 * entry), TONIX_OK) << entry;
      }
      EXPECT_EQ(SerialisedImage(h), saved);
    }
  }
}

// ---- Tables, curves and matrices of lut8Type and lut16Type ----------------------------------

// One call on a lut8 or lut16 'A2B0' (3 inputs, 3 outputs; tables of 256 or 2 entries).
struct TableCall {
  const char* what;
  uint32_t type;
  // Returns the code the single setter call under test gave.
  int (*call)(int h);
  int rc;
};

std::vector<double> Ramp(int n, double gamma = 1.0) {
  std::vector<double> v(static_cast<size_t>(n));
  // Sample i is (i/(n-1))^gamma, so Ramp(2) is {0, 1} and Ramp(3, 1) is {0, 0.5, 1}; n must be at
  // least 2, or the division is 0/0.
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = std::pow(double(i) / (n - 1), gamma);
  return v;
}

// The vector is taken by value so callers can pass a braced list such as {0.5} directly.
int InputTable(int h, int channel, std::vector<double> v) {
  return A2B0().SetTagInputChannelInLutType(h, channel, static_cast<int>(v.size()), v.data());
}
// Reaches the same per-channel tables through the lutAtoB-style B-curve setter; the test below
// checks that both routes report the same entry count.
int SlotTable(int h, int channel, std::vector<double> v) {
  return A2B0().SetTagBCurveEntriesInLutAtoBType(h, channel, static_cast<int>(v.size()), v.data());
}

const TableCall kTableCalls[] = {
    {"gamma in slot A", kMft2, [](int h) { return A2B0().SetTagACurveGammaInLutAtoBType(h, 0, 2.2); }, TONIX_ERR_VALUE},
    {"gamma in slot B", kMft1, [](int h) { return A2B0().SetTagBCurveGammaInLutAtoBType(h, 1, 1.0); }, TONIX_ERR_VALUE},
    {"parametric curve", kMft2,
     [](int h) {
       const double g[1] = {2.2};
       return A2B0().SetTagBCurveParamInLutAtoBType(h, 0, 0, g);
     },
     TONIX_ERR_VALUE},
    {"any curve in slot M", kMft2, [](int h) { return A2B0().SetTagMCurveIdentityInLutAtoBType(h, 0); },
     TONIX_ERR_TAG_TYPE},
    {"parametric curve in slot M", kMft1,
     [](int h) {
       const double g[1] = {2.2};
       return A2B0().SetTagMCurveParamInLutAtoBType(h, 0, 0, g);
     },
     TONIX_ERR_TAG_TYPE},
    {"100 entries in lut8, slot", kMft1, [](int h) { return SlotTable(h, 0, Ramp(100)); }, TONIX_ERR_VALUE},
    {"100 entries in lut8, table", kMft1, [](int h) { return InputTable(h, 0, Ramp(100)); }, TONIX_ERR_VALUE},
    {"256 entries in lut8, slot", kMft1, [](int h) { return SlotTable(h, 2, Ramp(256, 2.2)); }, TONIX_OK},
    {"one entry in lut16, table", kMft2, [](int h) { return InputTable(h, 0, {0.5}); }, TONIX_ERR_VALUE},
    {"NaN in a table", kMft2, [](int h) { return InputTable(h, 0, {0, kNaN}); }, TONIX_ERR_VALUE},
    {"1.5 in an output table", kMft1,
     [](int h) {
       std::vector<double> v = Ramp(256);
       v[9] = 1.5;
       return A2B0().SetTagOutputChannelInLutType(h, 1, 256, v.data());
     },
     TONIX_ERR_VALUE},
    // A new length is taken while the side's other tables are ramps, which then take it too.
    {"100 entries in lut16 beside ramps, slot", kMft2, [](int h) { return SlotTable(h, 1, Ramp(100, 2.2)); },
     TONIX_OK},
    {"100 entries in lut16 beside ramps, table", kMft2, [](int h) { return InputTable(h, 1, Ramp(100, 2.2)); },
     TONIX_OK},
    {"another length beside a curve, slot", kMft2,
     [](int h) {
       // The return code of the setup call is ignored; it leaves channel 0 as a two-point curve
       // rather than a ramp, so a 100-entry table beside it has to be refused.
       InputTable(h, 0, {0.2, 0.9});
       return SlotTable(h, 1, Ramp(100));
     },
     TONIX_ERR_VALUE},
    {"another length beside a curve, table", kMft2,
     [](int h) {
       InputTable(h, 0, {0.2, 0.9});
       return InputTable(h, 1, Ramp(100));
     },
     TONIX_ERR_VALUE},
    {"output table of another length", kMft2,
     [](int h) {
       // Output channel 2 is then set to 3 entries. Channel 0 then tries 4 entries, a length the
       // side no longer accepts because of the non-ramp curve already there.
       A2B0().SetTagACurveEntriesInLutAtoBType(h, 0, 2, Ramp(2, 1).data());
       std::vector<double> curve = {0, 0.3, 1};
       A2B0().SetTagOutputChannelInLutType(h, 2, 3, curve.data());
       std::vector<double> other = {0, 0.5, 0.6, 1};
       return A2B0().SetTagOutputChannelInLutType(h, 0, 4, other.data());
     },
     TONIX_ERR_VALUE},
    {"3x4 matrix with offsets", kMft2,
     [](int h) {
       // In the 12-value layout, indices 9 to 11 are the offsets; the 0.1 at index 9 is refused
       // because a lut8 or lut16 matrix has no offsets.
       const double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.1, 0, 0};
       return A2B0().SetTagMatrixInLutAtoBType(h, m);
     },
     TONIX_ERR_VALUE},
    {"3x3 matrix holding NaN", kMft2,
     [](int h) {
       const double m[9] = {1, 0, 0, 0, kNaN, 0, 0, 0, 1};
       return A2B0().SetTagMatrixInLutType(h, m);
     },
     TONIX_ERR_VALUE},
    {"3x3 matrix beyond s15Fixed16", kMft1,
     [](int h) {
       // The largest s15Fixed16 value is just under 32768, so 40000 cannot be stored.
       const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 40000};
       return A2B0().SetTagMatrixInLutType(h, m);
     },
     TONIX_ERR_VALUE},
};

TEST_F(LutWrites, LutTablesTakeOnlyWhatTheirTypeWrites) {
  for (const TableCall& c : kTableCalls) {
    SCOPED_TRACE(c.what);
    const int h = NewLutProfile(c.type, kXyz);
    // The expected code is checked, but the profile must save and reopen whether the call was
    // taken or refused.
    const int rc = c.call(h);
    EXPECT_EQ(rc, c.rc);
    const Image image = SerialisedImage(h);
    ASSERT_FALSE(image.empty()) << "a profile whose calls answered TONIX_OK does not save";
    int reopened = 0;
    ASSERT_EQ(TonixCreateWithBytes(const_cast<unsigned char*>(image.data()), static_cast<int>(image.size()), &reopened),
              TONIX_OK);
    // Every table reads the same before and after the save, through both routes.
    for (int channel = 0; channel < 3; ++channel) {
      int count = 0, saved = 0, slot = 0;
      uint32_t type = 0;
      ASSERT_EQ(A2B0().GetTagNumInputChannelEntriesInLutType(h, channel, &count), TONIX_OK);
      ASSERT_EQ(A2B0().GetTagNumInputChannelEntriesInLutType(reopened, channel, &saved), TONIX_OK);
      ASSERT_EQ(A2B0().GetTagBCurveInfoInLutAtoBType(h, channel, &slot, &type), TONIX_OK);
      EXPECT_EQ(count, saved);
      // The B-curve view must see the same length as the input-table view, and report each table
      // as a 'curv'.
      EXPECT_EQ(slot, count);
      EXPECT_EQ(type, Sig("curv"));
      std::vector<double> before(static_cast<size_t>(count)), after(static_cast<size_t>(count));
      ASSERT_EQ(A2B0().GetTagInputChannelEntriesInLutType(h, channel, before.data()), TONIX_OK);
      ASSERT_EQ(A2B0().GetTagInputChannelEntriesInLutType(reopened, channel, after.data()), TONIX_OK);
      // Half of an 8-bit step, the most a save may move a lut8 table entry.
      for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(before[i], after[i], 1.0 / 255 / 2) << channel << ":" << i;
    }
    // With both output pointers null the call fails before looking for curves. With a type pointer
    // it reaches the lookup and finds no M curves on these types.
    EXPECT_EQ(A2B0().GetTagMCurveInfoInLutAtoBType(h, 0, nullptr, nullptr), TONIX_ERR_FAILED);
    uint32_t type = 0;
    EXPECT_EQ(A2B0().GetTagMCurveInfoInLutAtoBType(h, 0, nullptr, &type), TONIX_ERR_NO_TAG) << "no M curves";
  }
}

// An identity goes in as the type's identity table, and both matrix getters give what is
// written, after the 3x3 setter and after the 3x4 one alike.
TEST_F(LutWrites, IdentityAndMatrixOfLutTables) {
  for (uint32_t type : {kMft1, kMft2}) {
    SCOPED_TRACE(TypeName(type));
    const int h = NewLutProfile(type, kXyz);
    // lut8 tables always have 256 entries, while a 2-entry lut16 table is the smallest; gamma 0.5
    // makes the curve visibly differ from the identity that replaces it.
    const std::vector<double> curve = Ramp(type == kMft1 ? 256 : 2, 0.5);
    ASSERT_EQ(A2B0().SetTagOutputChannelInLutType(h, 1, static_cast<int>(curve.size()),
                                                  const_cast<double*>(curve.data())),
              TONIX_OK);
    // This A-curve call replaces the same table that output channel 1 names, so reading that
    // channel afterwards shows the identity.
    ASSERT_EQ(A2B0().SetTagACurveIdentityInLutAtoBType(h, 1), TONIX_OK);
    int count = 0;
    ASSERT_EQ(A2B0().GetTagNumOutputChannelEntriesInLutType(h, 1, &count), TONIX_OK);
    std::vector<double> got(static_cast<size_t>(count));
    ASSERT_EQ(A2B0().GetTagOutputChannelEntriesInLutType(h, 1, got.data()), TONIX_OK);
    const std::vector<double> ramp = Ramp(count);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], ramp[i]) << "the identity is a ramp, at " << i;

    // Every value is a power of two, exact in s15Fixed16, so EXPECT_DOUBLE_EQ holds even on the
    // reopened handle.
    const double m12[12] = {0.5, 0.25, 0, 0, 1, 0, 0, 0.125, 2, 0, 0, 0};
    ASSERT_EQ(A2B0().SetTagMatrixInLutAtoBType(h, m12), TONIX_OK);
    int reopened = 0;
    const Image image = SerialisedImage(h);
    ASSERT_EQ(TonixCreateWithBytes(const_cast<unsigned char*>(image.data()), static_cast<int>(image.size()), &reopened),
              TONIX_OK);
    for (int which : {h, reopened}) {
      double m9[9], back[12];
      ASSERT_EQ(A2B0().GetTagMatrixInLutType(which, m9), TONIX_OK);
      ASSERT_EQ(A2B0().GetTagMatrixInLutAtoBType(which, back), TONIX_OK);
      for (int i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(m9[i], m12[i]) << i;
        EXPECT_DOUBLE_EQ(back[i], m12[i]) << i;
      }
      // The offsets read back as zero because these types store none.
      for (int i = 9; i < 12; ++i) EXPECT_EQ(back[i], 0.0);
    }
  }
}

// lutAtoBType: values the stored form cannot hold are refused; a curve set given one channel
// only saves, the other channels as identities.
TEST_F(LutWrites, LutAtoBRefusesWhatItCannotHoldAndSavesPartialCurveSets) {
  const int h = NewLutProfile(kMab, kLab);
  const Image before = SerialisedImage(h);
  const double bad12[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, kNaN, 0, 0};
  // Parametric type 1 with a 1e9 second parameter is beyond what the stored fixed-point form can
  // hold.
  const double big[7] = {2.2, 1e9, 0, 0, 0, 0, 0};
  EXPECT_EQ(A2B0().SetTagMatrixInLutAtoBType(h, bad12), TONIX_ERR_VALUE);
  EXPECT_EQ(A2B0().SetTagMCurveParamInLutAtoBType(h, 0, 1, big), TONIX_ERR_VALUE);
  EXPECT_EQ(SerialisedImage(h), before);

  ASSERT_EQ(A2B0().SetTagACurveGammaInLutAtoBType(h, 0, 2.2), TONIX_OK);
  uint32_t type = 0;
  // Before a save, only channel 0 of the A set exists; the save fills in the others as identities.
  EXPECT_EQ(A2B0().GetTagACurveInfoInLutAtoBType(h, 1, nullptr, &type), TONIX_ERR_TAG_TYPE) << "the position is empty";
  const Image image = SerialisedImage(h);
  ASSERT_FALSE(image.empty());
  int reopened = 0;
  ASSERT_EQ(TonixCreateWithBytes(const_cast<unsigned char*>(image.data()), static_cast<int>(image.size()), &reopened),
            TONIX_OK);
  int count = -1;
  ASSERT_EQ(A2B0().GetTagACurveInfoInLutAtoBType(reopened, 1, &count, &type), TONIX_OK);
  EXPECT_EQ(type, Sig("curv"));
  // A 'curv' with zero entries is the identity.
  EXPECT_EQ(count, 0);
  double gamma = 0;
  ASSERT_EQ(A2B0().GetTagACurveGammaInLutAtoBType(reopened, 0, &gamma), TONIX_OK);
  // A single-value 'curv' stores its gamma as u8Fixed8, so the step is 1/256.
  EXPECT_NEAR(gamma, 2.2, 1.0 / 256);
}

// Any sequence of setter calls with values in and out of range: whenever every call so far
// answered TONIX_OK or changed nothing, the profile still saves.
TEST_F(LutWrites, AnySequenceOfCallsLeavesAProfileThatSaves) {
  // A fixed seed makes the call sequence repeat between runs, so the step number in a failure
  // message finds the same call again.
  std::mt19937 random(26);
  const double values[] = {0, 1, 0.5, -0.5, 2, 100, -128, 127.5, kNaN, kInf, 1e9, 40000};
  const int counts[] = {0, 1, 2, 3, 100, 256, 4096};
  // The element count comes from sizeof, so this only works on the built-in arrays above, not on
  // pointers.
  auto pick = [&](auto& table) { return table[random() % (sizeof(table) / sizeof(table[0]))]; };
  for (uint32_t type : {kMft1, kMft2, kMab}) {
    const int h = NewLutProfile(type, random() % 2 ? kLab : kXyz);
    for (int step = 0; step < 400; ++step) {
      // 4096 * 3 values cover the largest count, all 27 * 3 CLUT values and a 12-value matrix, so
      // no setter reads past the buffer.
      std::vector<double> v(4096 * 3);
      // One value in four is an edge value; the rest are in [0, 1] in steps of 1/999.
      for (double& x : v) x = random() % 4 == 0 ? pick(values) : (random() % 1000) / 999.0;
      const int channel = static_cast<int>(random() % 3);
      const int count = pick(counts);
      const uint32_t space = random() % 3 == 0 ? kRgb : (random() % 2 ? kLab : kXyz);
      // Return codes are ignored: a refused call must change nothing, so whatever was taken or
      // left alone must still save.
      switch (random() % 9) {
        case 0: A2B0().SetTagCLUTEntryInLutType(h, space, static_cast<int>(random() % 27), v.data()); break;
        case 1: A2B0().SetTagCLUTEntriesInLutType(h, space, v.data()); break;
        case 2: A2B0().SetTagInputChannelInLutType(h, channel, count, v.data()); break;
        case 3: A2B0().SetTagOutputChannelInLutType(h, channel, count, v.data()); break;
        case 4: A2B0().SetTagMatrixInLutType(h, v.data()); break;
        case 5: A2B0().SetTagMatrixInLutAtoBType(h, v.data()); break;
        case 6: A2B0().SetTagBCurveEntriesInLutAtoBType(h, channel, count, v.data()); break;
        case 7: A2B0().SetTagACurveParamInLutAtoBType(h, channel, static_cast<unsigned short>(random() % 5), v.data()); break;
        // v[0] may be NaN, infinite or 1e9, so the gamma passed on may be too.
        default: A2B0().SetTagMCurveGammaInLutAtoBType(h, channel, v[0] * 3); break;
      }
      ASSERT_FALSE(SerialisedImage(h).empty()) << TypeName(type) << ", step " << step;
    }
  }
}

// ---- Why a save failed -----------------------------------------------------------------------

std::string WriteFailure() {
  int bytes = 0;
  EXPECT_EQ(TonixGetWriteFailureSize(&bytes), TONIX_OK);
  std::string text(static_cast<size_t>(bytes), '?');
  EXPECT_EQ(TonixGetWriteFailure(&text[0], bytes), TONIX_OK);
  EXPECT_EQ(text.back(), '\0');
  text.pop_back();
  return text;
}

TEST_F(LutWrites, AFailedSaveSaysWhy) {
  TempDir dir;
  Handle h;
  // The messages end with the system's error text for the failed open.
  EXPECT_EQ(TonixSave(h, dir.Path("missing/out.icc").c_str()), TONIX_ERR_FAILED);
  EXPECT_EQ(WriteFailure(), "cannot open the folder: No such file or directory");
  EXPECT_EQ(TonixSave(h, dir.dir().c_str()), TONIX_ERR_FAILED);
  EXPECT_EQ(WriteFailure(), "the path names something other than a regular file");
  char small[4];
  // Four bytes cannot hold the stored message plus its NUL.
  EXPECT_EQ(TonixGetWriteFailure(small, sizeof small), TONIX_ERR_SMALL_BUFFER);
  // A call refused for its handle never reaches the save, so the previous failure text stays.
  EXPECT_EQ(TonixSave(kNoProfile, dir.Path("x.icc").c_str()), TONIX_ERR_HANDLE);
  EXPECT_EQ(WriteFailure(), "the path names something other than a regular file") << "a refused call leaves it";
  EXPECT_EQ(TonixSave(h, dir.Path("out.icc").c_str()), TONIX_OK);
  // A successful save clears the text to empty.
  EXPECT_EQ(WriteFailure(), "");
  EXPECT_EQ(TonixGetWriteFailure(nullptr, 4), TONIX_ERR_FAILED);
  EXPECT_EQ(TonixGetWriteFailureSize(nullptr), TONIX_ERR_FAILED);
}

// ---- A signature named twice -------------------------------------------------------------

TEST_F(LutWrites, ReplacingATagNamedTwiceLeavesOne) {
  TempDir dir;
  const std::vector<unsigned char> first = Body(Sig("curv"), {0, 0, 0, 1, 0x01, 0x00});   // gamma 1
  const std::vector<unsigned char> second = Body(Sig("curv"), {0, 0, 0, 2, 0, 0, 0xFF, 0xFF});  // a table
  // The tag table names rTRC twice, and gTRC shares the second body, so the replacement has to
  // drop the duplicate entry without disturbing the body gTRC still uses.
  Handle h(ProfileFile(dir, {{Sig("rTRC"), first}, {Sig("rTRC"), second}, {Sig("gTRC"), second}}));
  ASSERT_EQ(TonixSetRedTRCtagGamma(h, 2.2), TONIX_OK);
  int reopened = 0;
  const Image image = SavedImage(h, dir);
  ASSERT_EQ(TonixCreateWithBytes(const_cast<unsigned char*>(image.data()), static_cast<int>(image.size()), &reopened),
            TONIX_OK);
  for (int which : {static_cast<int>(h), reopened}) {
    double gamma = 0;
    ASSERT_EQ(TonixGetRedTRCtagGamma(which, &gamma), TONIX_OK);
    EXPECT_NEAR(gamma, 2.2, 1.0 / 256);
  }
  int rows = 0;
  // The tag count sits right after the 128-byte header, at offset 128, and each entry takes 12
  // bytes starting at 132, its signature first; entry 2, for example, is at 132 + 24 = 156.
  for (uint32_t i = 0; i < Get32(image, 128); ++i) rows += Get32(image, 132 + 12 * size_t{i}) == Sig("rTRC");
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(TagBytes(image, Sig("gTRC")), second) << "the body the other signature names stays";
  // Deleting the signature removes every entry of it.
  Handle twice(ProfileFile(dir, {{Sig("rTRC"), first}, {Sig("rTRC"), second}}, "twice.icc"));
  ASSERT_EQ(TonixDeleteTag(twice, static_cast<int>(Sig("rTRC"))), TONIX_OK);
  int type = 0;
  // After the delete, no entry of the signature is left to answer for it.
  EXPECT_EQ(TonixGetTagTypeByTagSig(twice, static_cast<int>(Sig("rTRC")), &type), TONIX_ERR_NO_TAG);
}

}  // namespace
}  // namespace tonix_test
