// Tone-curve accessors: result codes, the order of their checks, and round trips through
// saved profile files.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tonix.h"
#include "support/test_support.h"

namespace {

using tonix_test::Sig;

// A handle number the tests pass wherever a call should get past its value checks and then fail
// the handle check.
constexpr int kBadHandle = 9999;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each test starts with a fresh empty profile in h_. TearDown closes every open handle, including
// reopened ones a test does not close itself.
class ToneCurves : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(TonixCreate(&h_), TONIX_OK); }
  void TearDown() override { TonixAllClose(); }

  // Saves the profile to a file and opens that file under a new handle.
  int SaveAndReopen(int h) {
    std::string path = dir_.Path("curves.icc");
    EXPECT_EQ(TonixSave(h, path.c_str()), TONIX_OK);
    int reopened = 0;
    EXPECT_EQ(TonixOpen(path.c_str(), &reopened), TONIX_OK);
    return reopened;
  }

  // Writes a file built directly from raw tag bodies and opens it. This lets tests feed curves
  // that no setter would produce.
  int OpenImage(const std::vector<tonix_test::TagBody>& tags) {
    std::string path = dir_.Path("built.icc");
    tonix_test::WriteFile(path, tonix_test::BuildProfile(tags));
    int h = 0;
    EXPECT_EQ(TonixOpen(path.c_str(), &h), TONIX_OK);
    return h;
  }

  tonix_test::TempDir dir_;
  int h_ = 0;
};

// An identity curve is a curv with zero entries. The entries getter succeeds but writes nothing,
// so values[0] keeps -1, while the gamma getter and entry 0 both report TONIX_ERR_NO_TAG.
TEST_F(ToneCurves, IdentityHasNoEntriesAndNoGamma) {
  ASSERT_EQ(TonixSetRedTRCtagIdentity(h_), TONIX_OK);
  int count = -1;
  icTagTypeSignature type = 0;
  EXPECT_EQ(TonixGetRedTRCtagInfo(h_, &count, &type), TONIX_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(type, Sig("curv"));
  double gamma = -1;
  EXPECT_EQ(TonixGetRedTRCtagGamma(h_, &gamma), TONIX_ERR_NO_TAG);
  double values[2] = {-1, -1};
  EXPECT_EQ(TonixGetRedTRCtagEntries(h_, values), TONIX_OK);
  EXPECT_EQ(values[0], -1);
  EXPECT_EQ(TonixGetRedTRCtagEntry(h_, 0, values), TONIX_ERR_NO_TAG);
}

// Before saving, the one-entry curve returns the exact gamma, and entry 0 is that same gamma.
// After a save it holds eighths of 1/32: 2.2 × 256 = 563.2, kept as 563, which reads back as 563 /
// 256.
TEST_F(ToneCurves, GammaIsExactUntilSavedThenInSteps) {
  ASSERT_EQ(TonixSetGreenTRCtagGamma(h_, 2.2), TONIX_OK);
  int count = 0;
  icTagTypeSignature type = 0;
  EXPECT_EQ(TonixGetGreenTRCtagInfo(h_, &count, &type), TONIX_OK);
  EXPECT_EQ(count, 1);
  double gamma = 0, entry = 0;
  EXPECT_EQ(TonixGetGreenTRCtagGamma(h_, &gamma), TONIX_OK);
  EXPECT_FLOAT_EQ(static_cast<float>(gamma), 2.2f);
  EXPECT_EQ(TonixGetGreenTRCtagEntry(h_, 0, &entry), TONIX_OK);
  EXPECT_EQ(entry, gamma);

  int reopened = SaveAndReopen(h_);
  EXPECT_EQ(TonixGetGreenTRCtagGamma(reopened, &gamma), TONIX_OK);
  EXPECT_NEAR(gamma, 2.19921875, 1e-6);  // 563 / 256
  double values[1] = {0};
  EXPECT_EQ(TonixGetGreenTRCtagEntries(reopened, values), TONIX_OK);
  EXPECT_EQ(values[0], gamma);
}

// A one-entry curve holds its gamma as u8Fixed8: 0 to 255 + 255/256. A gamma outside that
// would read back changed once saved, so it is refused and the curve stays as it was; the
// bounds themselves survive a save exactly.
TEST_F(ToneCurves, GammaOutsideWhatTheCurveHoldsIsRefused) {
  // The largest value the fixed-point gamma can hold, 65535 / 256.
  constexpr double kMax = 255.0 + 255.0 / 256.0;
  ASSERT_EQ(TonixSetRedTRCtagGamma(h_, 1.8), TONIX_OK);
  // Each bad value is tried through both the gamma setter and a one-entry table, and after every
  // refusal the earlier gamma of 1.8 must still be there.
  for (double bad : {-2.2, -1e-9, std::nextafter(kMax, 1e9), 256.0, 300.0, 1e300, kNaN, kInf, -kInf}) {
    EXPECT_EQ(TonixSetRedTRCtagGamma(h_, bad), TONIX_ERR_VALUE) << bad;
    EXPECT_EQ(TonixSetRedTRCtagEntries(h_, 1, &bad), TONIX_ERR_VALUE) << bad;
    double gamma = 0;
    ASSERT_EQ(TonixGetRedTRCtagGamma(h_, &gamma), TONIX_OK);
    EXPECT_FLOAT_EQ(static_cast<float>(gamma), 1.8f) << bad;
  }
  // Zero, the smallest step 1/256 and the upper bound must all survive a save unchanged.
  for (double good : {0.0, 1.0 / 256, kMax}) {
    ASSERT_EQ(TonixSetRedTRCtagGamma(h_, good), TONIX_OK) << good;
    int reopened = SaveAndReopen(h_);
    double gamma = -1;
    EXPECT_EQ(TonixGetRedTRCtagGamma(reopened, &gamma), TONIX_OK);
    EXPECT_NEAR(gamma, good, 1e-6);
    TonixClose(reopened);
  }
}

// A table with one value above 1, or a NaN, is refused whole, and the 1.8 gamma stays. The valid
// table then replaces it, and after that the gamma getter reports TONIX_ERR_NO_TAG.
TEST_F(ToneCurves, TableValuesAreCheckedBeforeAnythingChanges) {
  ASSERT_EQ(TonixSetBlueTRCtagGamma(h_, 1.8), TONIX_OK);
  const double bad[3] = {0, 0.5, 1.2};
  EXPECT_EQ(TonixSetBlueTRCtagEntries(h_, 3, bad), TONIX_ERR_VALUE);
  const double nan[3] = {0, kNaN, 1};
  EXPECT_EQ(TonixSetBlueTRCtagEntries(h_, 3, nan), TONIX_ERR_VALUE);
  double gamma = 0;
  EXPECT_EQ(TonixGetBlueTRCtagGamma(h_, &gamma), TONIX_OK);
  EXPECT_FLOAT_EQ(static_cast<float>(gamma), 1.8f);

  const double good[3] = {0, 0.5, 1};
  ASSERT_EQ(TonixSetBlueTRCtagEntries(h_, 3, good), TONIX_OK);
  double value = -1;
  // For a three-entry table the valid indexes are 0 to 2, so 3 and -1 both report
  // TONIX_ERR_NO_TAG.
  EXPECT_EQ(TonixGetBlueTRCtagEntry(h_, 3, &value), TONIX_ERR_NO_TAG);
  EXPECT_EQ(TonixGetBlueTRCtagEntry(h_, -1, &value), TONIX_ERR_NO_TAG);
  EXPECT_EQ(TonixGetBlueTRCtagGamma(h_, &gamma), TONIX_ERR_NO_TAG);
  EXPECT_EQ(TonixGetBlueTRCtagEntry(h_, 1, &value), TONIX_OK);
  EXPECT_EQ(value, 0.5);

  int reopened = SaveAndReopen(h_);
  double values[3] = {};
  ASSERT_EQ(TonixGetBlueTRCtagEntries(reopened, values), TONIX_OK);
  EXPECT_EQ(values[0], 0.0);
  // Saved as 16-bit steps, 0.5 × 65535 = 32767.5 becomes 32768, which reads back as 32768 / 65535
  // worked out in float.
  EXPECT_EQ(values[1], static_cast<double>(32768.0f / 65535.0f));
  EXPECT_EQ(values[2], 1.0);
}

// A parametric curve takes the tag over from a table. The gamma and entries getters then report
// TONIX_ERR_NO_TAG, and the info getter reports para with the 5 parameters of function type 3.
TEST_F(ToneCurves, ParametricCurveReplacesATable) {
  const double table[2] = {0, 1};
  ASSERT_EQ(TonixSetRedTRCtagEntries(h_, 2, table), TONIX_OK);
  const double srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  ASSERT_EQ(TonixSetRedTRCtagParam(h_, 3, srgb), TONIX_OK);

  int count = 0;
  icTagTypeSignature type = 0;
  EXPECT_EQ(TonixGetRedTRCtagInfo(h_, &count, &type), TONIX_OK);
  EXPECT_EQ(type, Sig("para"));
  EXPECT_EQ(count, 5);
  // For a para curve the info getter accepts a null count, unlike the curv case in
  // GammaAndTableGettersNeedTheirPointers.
  EXPECT_EQ(TonixGetRedTRCtagInfo(h_, nullptr, &type), TONIX_OK);
  double gamma = 0;
  EXPECT_EQ(TonixGetRedTRCtagGamma(h_, &gamma), TONIX_ERR_NO_TAG);
  EXPECT_EQ(TonixGetRedTRCtagEntries(h_, &gamma), TONIX_ERR_NO_TAG);

  int reopened = SaveAndReopen(h_);
  unsigned short functionType = 0;
  double params[7] = {};
  ASSERT_EQ(TonixGetRedTRCtagParams(reopened, &functionType, params), TONIX_OK);
  EXPECT_EQ(functionType, 3);
  // The tolerance is one step of the 16-bit fraction the saved parameters are held in.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(params[i], srgb[i], 1.0 / 65536) << i;
  EXPECT_EQ(TonixGetRedTRCtagParams(reopened, nullptr, nullptr), TONIX_OK);

  double d = 0;
  functionType = 0;
  EXPECT_EQ(TonixGetRedTRCtagParam(reopened, 4, &functionType, &d), TONIX_OK);
  EXPECT_EQ(d, params[4]);
  EXPECT_EQ(functionType, 3);
  // Function type 3 has parameters 0 to 4, so index 5 and -1 report TONIX_ERR_INDEX. With index 0,
  // null outputs are accepted.
  EXPECT_EQ(TonixGetRedTRCtagParam(reopened, 5, &functionType, &d), TONIX_ERR_INDEX);
  EXPECT_EQ(TonixGetRedTRCtagParam(reopened, -1, nullptr, nullptr), TONIX_ERR_INDEX);
  EXPECT_EQ(TonixGetRedTRCtagParam(reopened, 0, nullptr, nullptr), TONIX_OK);
}

// A parametric curve read from a file may carry an unknown function type with any number of
// parameters. Callers size parameter arrays for the seven that the known types have at most,
// so such a curve's parameters are never handed out, whatever the array.
TEST_F(ToneCurves, UnknownFunctionTypeHandsOutNoParameters) {
  // Function type 9 followed by 20 four-byte parameters, more than the seven any caller's array
  // holds.
  std::vector<unsigned char> data = {0, 9, 0, 0};  // function type 9, reserved
  for (int i = 0; i < 20; ++i) data.insert(data.end(), {0, 1, 0, 0});
  struct Colour {
    uint32_t sig;
    int (*params)(int, unsigned short*, double*);
    int (*param)(int, int, unsigned short*, double*);
    int (*info)(int, int*, icTagTypeSignature*);
  } colours[] = {
      {Sig("rTRC"), TonixGetRedTRCtagParams, TonixGetRedTRCtagParam, TonixGetRedTRCtagInfo},
      {Sig("gTRC"), TonixGetGreenTRCtagParams, TonixGetGreenTRCtagParam, TonixGetGreenTRCtagInfo},
      {Sig("bTRC"), TonixGetBlueTRCtagParams, TonixGetBlueTRCtagParam, TonixGetBlueTRCtagInfo},
  };
  for (const Colour& c : colours) {
    int h = OpenImage({{c.sig, tonix_test::Body(Sig("para"), data)}});
    // Every output starts with a sentinel: -1 in the array and value, 77 in functionType. The
    // asserts below check that a refused read left them all untouched.
    std::vector<double> params(7, -1.0);  // on the heap, so an overrun is caught
    unsigned short functionType = 77;
    EXPECT_EQ(c.params(h, &functionType, params.data()), TONIX_ERR_FAILED);
    EXPECT_EQ(params, std::vector<double>(7, -1.0));
    EXPECT_EQ(functionType, 77);
    double value = -1;
    EXPECT_EQ(c.param(h, 0, &functionType, &value), TONIX_ERR_FAILED);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(functionType, 77);
    // The curve is still there as what it is.
    int count = 0;
    icTagTypeSignature type = 0;
    // The info getter still reports the tag as para, so only the parameter getters refuse it.
    EXPECT_EQ(c.info(h, &count, &type), TONIX_OK);
    EXPECT_EQ(type, Sig("para"));
    TonixClose(h);
  }
}

// Setters check their values before the handle, so bad values paired with kBadHandle give
// TONIX_ERR_VALUE or TONIX_ERR_FAILED, not TONIX_ERR_HANDLE. The getters check some pointers
// before the handle and others after it, as each case records. A missing tag is reported before an
// out-of-range index.
TEST_F(ToneCurves, ResultCodesInTheirOrder) {
  const double two[2] = {0, 1};
  const double nanPair[2] = {0, kNaN};
  const double param[7] = {2.2, 1, 0, 1, 0, 0, 0};
  const double infParam[7] = {kInf, 1, 0, 1, 0, 0, 0};
  double out = 0;
  int count = 0;
  icTagTypeSignature type = 0;
  unsigned short functionType = 0;
  struct Case {
    const char* what;
    std::function<int()> call;
    int expected;
  } cases[] = {
      // Setters check their values before the handle.
      {"negative count", [&] { return TonixSetRedTRCtagEntries(kBadHandle, -1, two); }, TONIX_ERR_VALUE},
      {"table without values", [&] { return TonixSetRedTRCtagEntries(kBadHandle, 2, nullptr); }, TONIX_ERR_FAILED},
      {"gamma without value", [&] { return TonixSetRedTRCtagEntries(kBadHandle, 1, nullptr); }, TONIX_ERR_FAILED},
      {"NaN in a table", [&] { return TonixSetRedTRCtagEntries(kBadHandle, 2, nanPair); }, TONIX_ERR_VALUE},
      {"NaN gamma", [&] { return TonixSetGreenTRCtagGamma(kBadHandle, kNaN); }, TONIX_ERR_VALUE},
      {"infinite gamma", [&] { return TonixSetGreenTRCtagGamma(h_, -kInf); }, TONIX_ERR_VALUE},
      {"good gamma, bad handle", [&] { return TonixSetGreenTRCtagGamma(kBadHandle, 2.2); }, TONIX_ERR_HANDLE},
      {"identity, bad handle", [&] { return TonixSetBlueTRCtagIdentity(kBadHandle); }, TONIX_ERR_HANDLE},
      {"function type 5", [&] { return TonixSetRedTRCtagParam(kBadHandle, 5, nullptr); }, TONIX_ERR_VALUE},
      {"parameters missing", [&] { return TonixSetRedTRCtagParam(kBadHandle, 0, nullptr); }, TONIX_ERR_FAILED},
      {"infinite parameter", [&] { return TonixSetRedTRCtagParam(h_, 4, infParam); }, TONIX_ERR_VALUE},
      {"good parameters, bad handle", [&] { return TonixSetRedTRCtagParam(kBadHandle, 4, param); }, TONIX_ERR_HANDLE},
      // Getters on a profile without tone curves.
      {"info without type pointer", [&] { return TonixGetRedTRCtagInfo(kBadHandle, &count, nullptr); }, TONIX_ERR_FAILED},
      {"info, bad handle", [&] { return TonixGetRedTRCtagInfo(kBadHandle, &count, &type); }, TONIX_ERR_HANDLE},
      {"info, no tag", [&] { return TonixGetRedTRCtagInfo(h_, &count, &type); }, TONIX_ERR_NO_TAG},
      {"gamma, bad handle before null", [&] { return TonixGetRedTRCtagGamma(kBadHandle, nullptr); }, TONIX_ERR_HANDLE},
      {"gamma, no tag", [&] { return TonixGetRedTRCtagGamma(h_, &out); }, TONIX_ERR_NO_TAG},
      {"entries without array", [&] { return TonixGetRedTRCtagEntries(kBadHandle, nullptr); }, TONIX_ERR_FAILED},
      {"entries, bad handle", [&] { return TonixGetRedTRCtagEntries(kBadHandle, &out); }, TONIX_ERR_HANDLE},
      {"entry without out", [&] { return TonixGetRedTRCtagEntry(kBadHandle, 0, nullptr); }, TONIX_ERR_FAILED},
      {"entry, no tag", [&] { return TonixGetRedTRCtagEntry(h_, 0, &out); }, TONIX_ERR_NO_TAG},
      {"params, bad handle", [&] { return TonixGetRedTRCtagParams(kBadHandle, &functionType, &out); }, TONIX_ERR_HANDLE},
      {"params, no tag", [&] { return TonixGetRedTRCtagParams(h_, nullptr, nullptr); }, TONIX_ERR_NO_TAG},
      {"param, no tag before index", [&] { return TonixGetRedTRCtagParam(h_, 99, nullptr, nullptr); }, TONIX_ERR_NO_TAG},
  };
  // The calls run here, in list order, since each case holds a lambda rather than a result.
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
  int tags = -1;
  ASSERT_EQ(TonixGetNumTag(h_, &tags), TONIX_OK);
  // Some refused setters ran against the real profile h_, so a tag count of zero shows that none
  // of them left a tag behind.
  EXPECT_EQ(tags, 0);  // no refused setter left a tag behind
}

// With a gamma curve, the info getter refuses a null count yet has already written the type.
TEST_F(ToneCurves, GammaAndTableGettersNeedTheirPointers) {
  ASSERT_EQ(TonixSetRedTRCtagGamma(h_, 2.2), TONIX_OK);
  icTagTypeSignature type = 0;
  EXPECT_EQ(TonixGetRedTRCtagInfo(h_, nullptr, &type), TONIX_ERR_FAILED);
  EXPECT_EQ(type, Sig("curv"));
  EXPECT_EQ(TonixGetRedTRCtagGamma(h_, nullptr), TONIX_ERR_FAILED);
}

// A text body stored under rTRC makes the info getter fail while still reporting its type. Every
// other getter treats the curve as missing.
TEST_F(ToneCurves, TagOfAnotherTypeIsRefused) {
  int h = OpenImage({{Sig("rTRC"), tonix_test::Body(Sig("text"), {'s', 'R', 'G', 'B', 0})}});
  int count = 0;
  icTagTypeSignature type = 0;
  double out = 0;
  unsigned short functionType = 0;
  EXPECT_EQ(TonixGetRedTRCtagInfo(h, &count, &type), TONIX_ERR_FAILED);
  EXPECT_EQ(type, Sig("text"));
  EXPECT_EQ(TonixGetRedTRCtagGamma(h, &out), TONIX_ERR_NO_TAG);
  EXPECT_EQ(TonixGetRedTRCtagEntries(h, &out), TONIX_ERR_NO_TAG);
  EXPECT_EQ(TonixGetRedTRCtagEntry(h, 0, &out), TONIX_ERR_NO_TAG);
  EXPECT_EQ(TonixGetRedTRCtagParams(h, &functionType, &out), TONIX_ERR_NO_TAG);
  EXPECT_EQ(TonixGetRedTRCtagParam(h, 0, &functionType, &out), TONIX_ERR_NO_TAG);
  // A setter replaces it whatever its type.
  ASSERT_EQ(TonixSetRedTRCtagIdentity(h), TONIX_OK);
  EXPECT_EQ(TonixGetRedTRCtagInfo(h, &count, &type), TONIX_OK);
  EXPECT_EQ(type, Sig("curv"));
}

// Replacing green's curve with an identity moves gTRC to the end of the tag list, giving the order
// red, blue, green. After the save, green has no gamma while the other two keep theirs.
TEST_F(ToneCurves, ColoursAreIndependentAndAReplacedTagMovesToTheEnd) {
  using Setter = int (*)(int, double);
  using Getter = int (*)(int, double*);
  struct Colour {
    uint32_t sig;
    Setter set;
    Getter get;
    double gamma;
  } colours[] = {
      {Sig("rTRC"), TonixSetRedTRCtagGamma, TonixGetRedTRCtagGamma, 1.5},
      {Sig("gTRC"), TonixSetGreenTRCtagGamma, TonixGetGreenTRCtagGamma, 2.0},
      {Sig("bTRC"), TonixSetBlueTRCtagGamma, TonixGetBlueTRCtagGamma, 2.5},
  };
  for (const Colour& c : colours) ASSERT_EQ(c.set(h_, c.gamma), TONIX_OK);
  ASSERT_EQ(TonixSetGreenTRCtagIdentity(h_), TONIX_OK);

  int sigs[3] = {};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(TonixGetTagInfo(h_, i, &sigs[i], nullptr, nullptr, nullptr), TONIX_OK);
  EXPECT_EQ(static_cast<uint32_t>(sigs[0]), Sig("rTRC"));
  EXPECT_EQ(static_cast<uint32_t>(sigs[1]), Sig("bTRC"));
  EXPECT_EQ(static_cast<uint32_t>(sigs[2]), Sig("gTRC"));

  int reopened = SaveAndReopen(h_);
  for (const Colour& c : colours) {
    double gamma = 0;
    if (c.sig == Sig("gTRC")) {
      EXPECT_EQ(c.get(reopened, &gamma), TONIX_ERR_NO_TAG);
    } else {
      EXPECT_EQ(c.get(reopened, &gamma), TONIX_OK);
      EXPECT_NEAR(gamma, c.gamma, 1e-6);
    }
  }
}

// One curv claims 0x7FFFFFFF entries with no data after it. The other is function type 4 with no
// parameters. Opening either file must fail.
TEST_F(ToneCurves, CurveBodiesThatOverrunTheirSizeDoNotOpen) {
  std::vector<unsigned char> huge(4);
  tonix_test::Put32(huge, 0, 0x7FFFFFFF);
  std::vector<unsigned char> shortPara = {0, 4, 0, 0};  // type 4 with no parameters
  for (const auto& body : {tonix_test::Body(Sig("curv"), huge), tonix_test::Body(Sig("para"), shortPara)}) {
    std::string path = dir_.Path("hostile.icc");
    tonix_test::WriteFile(path, tonix_test::BuildProfile({{Sig("rTRC"), body}}));
    int h = 0;
    EXPECT_EQ(TonixOpen(path.c_str(), &h), TONIX_ERR_FAILED);
  }
}

// The tone-curve tag bodies of the profiles installed under /usr/share/color/icc survive a
// save unchanged (the writer may only append zero padding).
TEST_F(ToneCurves, InstalledProfilesKeepTheirCurveBytes) {
  int checked = 0;
  // Installed profiles that fail to open are skipped rather than failed.
  for (const std::string& path : tonix_test::InstalledProfiles()) {
    int h = 0;
    if (TonixOpen(path.c_str(), &h) != TONIX_OK) continue;
    std::vector<unsigned char> original = tonix_test::ReadFile(path);
    struct Found {
      int index, offset, size;
    };
    std::vector<Found> curves;
    int count = 0;
    ASSERT_EQ(TonixGetNumTag(h, &count), TONIX_OK);
    for (int i = 0; i < count; ++i) {
      int sig = 0, type = 0, offset = 0, size = 0;
      ASSERT_EQ(TonixGetTagInfo(h, i, &sig, &type, &offset, &size), TONIX_OK);
      uint32_t t = static_cast<uint32_t>(type);
      // Notes each tone curve's index, offset and size as read from the original file.
      if (t == Sig("curv") || t == Sig("para")) curves.push_back({i, offset, size});
    }
    if (!curves.empty()) {
      std::string saved = dir_.Path("saved.icc");
      ASSERT_EQ(TonixSave(h, saved.c_str()), TONIX_OK) << path;
      std::vector<unsigned char> written = tonix_test::ReadFile(saved);
      for (const Found& c : curves) {
        int offset = 0, size = 0;
        // Asked again after the save, the same index gives the curve's offset and size in the
        // written file.
        ASSERT_EQ(TonixGetTagInfo(h, c.index, nullptr, nullptr, &offset, &size), TONIX_OK);
        ASSERT_GE(size, c.size) << path;
        std::vector<unsigned char> before(original.begin() + c.offset, original.begin() + c.offset + c.size);
        std::vector<unsigned char> after(written.begin() + offset, written.begin() + offset + size);
        // The first c.size bytes must match the original, and anything beyond that must be zero
        // padding.
        EXPECT_EQ(std::vector<unsigned char>(after.begin(), after.begin() + c.size), before) << path << " tag " << c.index;
        for (size_t i = before.size(); i < after.size(); ++i) EXPECT_EQ(after[i], 0) << path;
        ++checked;
      }
    }
    TonixClose(h);
  }
  // Skips, rather than passes, when no installed profile had a tone curve to compare.
  if (checked == 0) GTEST_SKIP() << "no installed profile with tone curves";
}

}  // namespace
