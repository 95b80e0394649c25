// Loads arbitrary bytes as a profile, walks everything the getters can read, and checks
// that writing is idempotent.
#include <cstring>
#include <vector>

#include "api/lut_function_table.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

using tonix_api::TonixLutFunctions;
using tonix_api::TonixLutFunctionTable;

namespace {

using tonix_fuzz::Fail;

void WalkHeader(int h) {
  int v;
  double d, x, y, z;
  bool b[4];
  icDateTimeNumber when;
  unsigned char id[16];
  int (*const getters[])(int, int*) = {TonixGetSize,  TonixGetCMMType,         TonixGetProfClass, TonixGetColorSpace,
                                       TonixGetPCS,   TonixGetMagic,           TonixGetPlatform,  TonixGetManufacturer,
                                       TonixGetModel, TonixGetRenderingIntent, TonixGetCreator};
  for (auto get : getters) {
    if (get(h, &v) != TONIX_OK) Fail("header getter");
  }
  if (TonixGetVersion(h, &d) != TONIX_OK || TonixGetDateTime(h, &when) != TONIX_OK ||
      TonixGetFlags(h, &b[0], &b[1]) != TONIX_OK || TonixGetAttributes(h, &b[0], &b[1], &b[2], &b[3]) != TONIX_OK ||
      TonixGetIlluminantXYZ(h, &x, &y, &z) != TONIX_OK || TonixGetProfileID(h, id) != TONIX_OK) {
    Fail("header getter");
  }
}

// Room for any text a getter can return from this input: at most three UTF-8 bytes per
// byte of the profile, and a terminator.
std::vector<char> TextRoom(size_t inputSize) { return std::vector<char>(3 * inputSize + 16, 0); }

void CheckTerminated(const std::vector<char>& text) {
  if (text.back() != 0) Fail("text runs to the end of its room");
}

void WalkTexts(int h, size_t inputSize) {
  std::vector<char> text = TextRoom(inputSize);
  TonixV2GetDESCtag(h, text.data());
  TonixV2GetCPRTtag(h, text.data());
  CheckTerminated(text);
  struct Family {
    int (*count)(int, int*);
    int (*byIndex)(int, int, uint16_t*, uint16_t*, char*);
    int (*byLang)(int, uint16_t, uint16_t, char*);
  } families[] = {{TonixV4GetNumDESCtag, TonixV4GetDESCtagByIndex, TonixV4GetDESCtagByLang},
                  {TonixV4GetNumCPRTtag, TonixV4GetCPRTtagByIndex, TonixV4GetCPRTtagByLang},
                  {TonixGetNumDSCMtag, TonixGetDSCMtagByIndex, nullptr}};
  for (const Family& f : families) {
    int count = 0;
    if (f.count(h, &count) != TONIX_OK) continue;
    for (int i = 0; i <= count && i < 64; ++i) {
      uint16_t language = 0, country = 0;
      int rc = f.byIndex(h, i, &language, &country, text.data());
      if ((rc == TONIX_OK) != (i < count)) Fail("localised text index against the count");
      if (rc == TONIX_OK && f.byLang != nullptr) f.byLang(h, language, country, text.data());
      CheckTerminated(text);
    }
  }
}

// The metadata dictionary: every name, and the value found by it, each into a buffer of the
// size its query gives (on the heap, so that the sanitizer sees a write past it); one byte less
// is refused.
void WalkMeta(int h) {
  int count = 0;
  if (TonixGetMetaCount(h, &count) != TONIX_OK) return;
  if (count < 0) Fail("negative dictionary count");
  for (int i = 0; i <= count && i < 64; ++i) {
    int bytes = 0;
    const int rc = TonixGetMetaNameSize(h, i, &bytes);
    if ((rc == TONIX_OK) != (i < count)) Fail("dictionary index against the count");
    if (rc != TONIX_OK) continue;
    if (bytes < 1) Fail("dictionary name size");
    std::vector<char> name(static_cast<size_t>(bytes));
    if (TonixGetMetaName(h, i, name.data(), bytes) != TONIX_OK || name.back() != 0) Fail("name of its size");
    std::vector<char> less(static_cast<size_t>(bytes > 1 ? bytes - 1 : 1));
    if (TonixGetMetaName(h, i, less.data(), bytes - 1) != TONIX_ERR_SMALL_BUFFER) Fail("name one byte short");
    if (TonixGetMetaValueSize(h, name.data(), &bytes) != TONIX_OK) continue;  // a name cut at a 0 character
    std::vector<char> value(static_cast<size_t>(bytes));
    if (TonixGetMetaValue(h, name.data(), value.data(), bytes) != TONIX_OK || value.back() != 0) {
      Fail("value of its size");
    }
  }
}

void WalkColorimetry(int h) {
  double x, y, z, matrix[9];
  int (*const getters[])(int, double*, double*, double*) = {TonixGetRedXYZtag, TonixGetGreenXYZtag, TonixGetBlueXYZtag,
                                                            TonixGetWTPTtag,   TonixGetBKPTtag,     TonixGetLUMItag};
  for (auto get : getters) get(h, &x, &y, &z);
  TonixGetCHADtag(h, matrix);
}

// The three tone curves, every getter that applies: entries into an array sized from what
// Info reports, parameters into the seven the header documents (on the heap, so that the
// sanitizer sees a write past them).
void WalkToneCurves(int h) {
  struct Channel {
    int (*info)(int, int*, icTagTypeSignature*);
    int (*gamma)(int, double*);
    int (*entries)(int, double*);
    int (*entry)(int, int, double*);
    int (*params)(int, unsigned short*, double*);
    int (*param)(int, int, unsigned short*, double*);
  } channels[] = {
      {TonixGetRedTRCtagInfo, TonixGetRedTRCtagGamma, TonixGetRedTRCtagEntries, TonixGetRedTRCtagEntry,
       TonixGetRedTRCtagParams, TonixGetRedTRCtagParam},
      {TonixGetGreenTRCtagInfo, TonixGetGreenTRCtagGamma, TonixGetGreenTRCtagEntries, TonixGetGreenTRCtagEntry,
       TonixGetGreenTRCtagParams, TonixGetGreenTRCtagParam},
      {TonixGetBlueTRCtagInfo, TonixGetBlueTRCtagGamma, TonixGetBlueTRCtagEntries, TonixGetBlueTRCtagEntry,
       TonixGetBlueTRCtagParams, TonixGetBlueTRCtagParam},
  };
  for (const Channel& c : channels) {
    int count = 0;
    icTagTypeSignature type = 0;
    if (c.info(h, &count, &type) != TONIX_OK) continue;
    if (count < 0) Fail("negative curve count");
    std::vector<double> values(static_cast<size_t>(count) + 1);
    std::vector<double> params(7);
    double value;
    unsigned short functionType;
    c.gamma(h, &value);
    c.entries(h, values.data());
    c.params(h, &functionType, params.data());
    for (int i : {0, count - 1, count, -1}) {
      c.entry(h, i, &value);
      c.param(h, i, &functionType, &value);
    }
  }
}

// Every getter of the seven lookup-table words, each array exactly as large as the header
// documents it (on the heap, so that the sanitizer sees a write past it): one entry holds
// the output count of values, a curve's entries the count Info reports, parameters 7.
void WalkLookupTables(int h) {
  constexpr uint64_t kMaxValues = uint64_t{1} << 20;
  for (const TonixLutFunctions& f : TonixLutFunctionTable) {
    int inputs = 0, grid[16] = {}, total = 0, outputs = 0;
    icTagTypeSignature type = 0;
    if (f.GetTagInfo(h, &inputs, grid, &total, &outputs, &type) != TONIX_OK) continue;
    if (inputs < 0 || inputs > 16 || total < 0 || outputs < 0) Fail("lookup-table info out of range");
    icColorSpaceSignature space = 0;
    std::vector<double> entry(static_cast<size_t>(outputs) + (outputs == 0 ? 1 : 0));
    for (int e : {0, total - 1, total, -1}) {
      f.GetTagCLUTEntryInLutType(h, e, &space, entry.data());
      f.GetTagCLUTEntryInLutAtoBType(h, e, &space, entry.data());
    }
    const uint64_t all = uint64_t(total) * uint64_t(outputs);
    if (all > 0 && all <= kMaxValues) {
      std::vector<double> values(static_cast<size_t>(all));
      f.GetTagCLUTEntriesInLutType(h, &space, values.data());
      f.GetTagCLUTEntriesInLutAtoBType(h, &space, values.data());
    }
    for (int channel = -1; channel <= 16; ++channel) {
      using Num = int (*)(int, int, int*);
      using All = int (*)(int, int, double*);
      using One = int (*)(int, int, int, double*);
      struct Side {
        Num num;
        All all;
        One one;
      } sides[] = {{f.GetTagNumInputChannelEntriesInLutType, f.GetTagInputChannelEntriesInLutType,
                    f.GetTagInputChannelEntryInLutType},
                   {f.GetTagNumOutputChannelEntriesInLutType, f.GetTagOutputChannelEntriesInLutType,
                    f.GetTagOutputChannelEntryInLutType}};
      for (const Side& side : sides) {
        int count = 0;
        if (side.num(h, channel, &count) != TONIX_OK) continue;
        if (count < 0) Fail("negative table entry count");
        std::vector<double> table(static_cast<size_t>(count) + 1);
        side.all(h, channel, table.data());
        double value = 0;
        for (int e : {0, count - 1, count}) side.one(h, channel, e, &value);
      }
    }
    std::vector<double> matrix(9), matrix12(12);
    f.GetTagMatrixInLutType(h, matrix.data());
    f.GetTagMatrixInLutAtoBType(h, matrix12.data());
    struct Slot {
      int (*info)(int, int, int*, icTagTypeSignature*);
      int (*gamma)(int, int, double*);
      int (*entries)(int, int, double*);
      int (*entry)(int, int, int, double*);
      int (*params)(int, int, unsigned short*, double*);
      int (*param)(int, int, int, unsigned short*, double*);
    } slots[] = {
        {f.GetTagACurveInfoInLutAtoBType, f.GetTagACurveGammaInLutAtoBType, f.GetTagACurveEntriesInLutAtoBType,
         f.GetTagACurveEntryInLutAtoBType, f.GetTagACurveParamsInLutAtoBType, f.GetTagACurveParamInLutAtoBType},
        {f.GetTagMCurveInfoInLutAtoBType, f.GetTagMCurveGammaInLutAtoBType, f.GetTagMCurveEntriesInLutAtoBType,
         f.GetTagMCurveEntryInLutAtoBType, f.GetTagMCurveParamsInLutAtoBType, f.GetTagMCurveParamInLutAtoBType},
        {f.GetTagBCurveInfoInLutAtoBType, f.GetTagBCurveGammaInLutAtoBType, f.GetTagBCurveEntriesInLutAtoBType,
         f.GetTagBCurveEntryInLutAtoBType, f.GetTagBCurveParamsInLutAtoBType, f.GetTagBCurveParamInLutAtoBType},
    };
    for (const Slot& slot : slots) {
      for (int channel = -1; channel <= 16; ++channel) {
        int count = 0;
        icTagTypeSignature curveType = 0;
        if (slot.info(h, channel, &count, &curveType) != TONIX_OK) continue;
        if (count < 0) Fail("negative curve count");
        std::vector<double> values(static_cast<size_t>(count) + 1), params(7);
        double value = 0;
        unsigned short functionType = 0;
        slot.gamma(h, channel, &value);
        slot.entries(h, channel, values.data());
        slot.params(h, channel, &functionType, params.data());
        for (int i : {0, count - 1, count, -1}) {
          slot.entry(h, channel, i, &value);
          slot.param(h, channel, i, &functionType, &value);
        }
      }
    }
  }
}

// Reads every tag of the directory through the getters that apply to its signature.
void WalkTags(int h) {
  int count = 0;
  if (TonixGetNumTag(h, &count) != TONIX_OK || count < 0) Fail("tag count");
  for (int i = 0; i < count; ++i) {
    int sig = 0, type = 0, offset = 0, size = 0;
    if (TonixGetTagInfo(h, i, &sig, &type, &offset, &size) != TONIX_OK) Fail("tag info");
    int byIndex = 0, bySig = 0;
    if (TonixGetTagTypeByTagIndex(h, i, &byIndex) != TONIX_OK || byIndex != type) Fail("tag type by index");
    if (TonixGetTagTypeByTagSig(h, sig, &bySig) != TONIX_OK) Fail("tag type by signature");
  }
  int sig = 0;
  if (TonixGetTagInfo(h, count, &sig, nullptr, nullptr, nullptr) != TONIX_ERR_NO_TAG) Fail("index past the end");
}

// The display builder's getters, which read colorants, white and curves back into records.
void WalkDisplay(int h) {
  static TonixExtDisplayData data;
  static TonixExtDisplayData10bit data10;
  static TonixExtTRC trc[3];
  static TonixExtTRC10bit trc10[3];
  colour c[3];
  double luminance = 0;
  TonixExtGetDisplayData(h, &data);
  TonixExtGetDisplayData10bit(h, &data10);
  TonixExtGetWhite(h, &c[0], &luminance);
  TonixExtGetRGB(h, 0.01, 0.02, 0.03, &c[0], &c[1], &c[2]);
  TonixExtGetTRC(h, &trc[0], &trc[1], &trc[2]);
  TonixExtGetTRC10bit(h, &trc10[0], &trc10[1], &trc10[2]);
}

// Each report that can be made fits the size its query gives, exactly.
template <class Size, class Get>
void CheckReport(Size size, Get get, const char* what) {
  int bytes = 0;
  if (size(&bytes) != TONIX_OK) return;  // an image that cannot be laid out again
  if (bytes < 1) Fail(what);
  std::vector<char> text(static_cast<size_t>(bytes));
  if (get(text.data(), bytes) != TONIX_OK || std::strlen(text.data()) + 1 != text.size()) Fail(what);
}

// The account and both checks of a profile that read, the check of any image, and the
// reason a refused image gives.
void WalkReports(int h, bool read, const std::vector<unsigned char>& input) {
  if (read) {
    CheckReport([h](int* n) { return TonixGetDescribeSize(h, n); },
                [h](char* t, int n) { return TonixDescribe(h, t, n); }, "describe");
    CheckReport([h](int* n) { return TonixGetValidateSize(h, n); },
                [h](char* t, int n) { return TonixValidate(h, t, n, nullptr); }, "validate");
  } else {
    int bytes = 0;
    if (TonixGetReadFailureSize(&bytes) != TONIX_OK || bytes < 2) Fail("a refused image says why");
  }
  if (input.empty()) return;
  const int length = static_cast<int>(input.size());
  CheckReport([&](int* n) { return TonixGetValidateBytesSize(input.data(), length, n); },
              [&](char* t, int n) { return TonixValidateBytes(input.data(), length, t, n, nullptr); },
              "validate bytes");
}

}  // namespace

int TonixFuzzProfile(const uint8_t* data, size_t size) {
  if (size > 1 << 24) return 0;
  std::vector<unsigned char> input(data, data + size);
  int h = 0;
  int rc = TonixCreateWithBytes(input.empty() ? nullptr : input.data(), static_cast<int>(input.size()), &h);
  WalkReports(h, rc == TONIX_OK, input);
  if (rc == TONIX_OK) {
    WalkHeader(h);
    WalkTags(h);
    WalkTexts(h, size);
    WalkMeta(h);
    WalkColorimetry(h);
    WalkToneCurves(h);
    WalkLookupTables(h);
    WalkDisplay(h);
    std::vector<unsigned char> second = tonix_fuzz::Serialise(h);
    if (!second.empty()) {
      int h2 = 0;
      if (TonixCreateWithBytes(second.data(), static_cast<int>(second.size()), &h2) != TONIX_OK) {
        Fail("a serialised image does not load again");
      }
      WalkTags(h2);
      std::vector<unsigned char> third = tonix_fuzz::Serialise(h2);
      if (third != second) Fail("serialising is not idempotent");
      TonixClose(h2);
    }
  }
  if (TonixClose(h) != TONIX_OK) Fail("close");
  TonixAllClose();  // also keeps the handle numbering from running out over a long run
  return 0;
}
