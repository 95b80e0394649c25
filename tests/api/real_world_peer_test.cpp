// Little CMS, an independent reader, against the images Tonix writes: every corpus profile
// that Tonix opens is saved by Tonix and read by Little CMS, tag by tag, and the values
// Little CMS reads agree with those Tonix reads, in the original and in the saved image.
// The profiles Tonix makes itself (templates, display profiles, lookup-table tags made
// through the accessors) open and read in Little CMS too.
//
// Tolerances follow the encodings: s15Fixed16 values within 1/65536, u8Fixed8 gammas within
// 1/256, 16-bit curve samples and CLUT values within one step of their range (1/65535 of
// it), 8-bit ones within 1/255 of it. Curves that Little CMS evaluates as functions (gammas,
// parametric curves) are compared in single precision, within 1e-4 (Little CMS evaluates
// pipeline stages in float). Little CMS evaluates the lookup tables of an original and of
// Tonix's image of it to the same floats.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "api/api_test_util.h"
#include "api/corpus.h"
#include "api/lut_function_table.h"
#include "example_display.h"

using tonix_api::TonixLutFunctions;
using tonix_api::TonixLutFunctionTable;

namespace tonix_test {
namespace {

using Image = std::vector<unsigned char>;

std::string SigText(uint32_t sig) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>(sig >> (24 - 8 * i));
  return s;
}

// A profile as Little CMS reads it from memory, closed at the end.
class LcmsProfile {
 public:
  explicit LcmsProfile(const Image& image)
      : p_(image.empty() ? nullptr : cmsOpenProfileFromMem(image.data(), static_cast<cmsUInt32Number>(image.size()))) {}
  ~LcmsProfile() {
    if (p_ != nullptr) cmsCloseProfile(p_);
  }
  LcmsProfile(const LcmsProfile&) = delete;
  LcmsProfile& operator=(const LcmsProfile&) = delete;
  operator cmsHPROFILE() const { return p_; }

 private:
  cmsHPROFILE p_;
};

// The tag signatures and types of an image's directory.
std::vector<std::pair<uint32_t, uint32_t>> Directory(const Image& image) {
  std::vector<std::pair<uint32_t, uint32_t>> tags;
  for (uint32_t i = 0; i < Get32(image, 128); ++i) {
    const size_t row = 132 + 12 * size_t{i};
    const uint32_t offset = Get32(image, row + 4);
    tags.emplace_back(Get32(image, row), offset + 4 <= image.size() ? Get32(image, offset) : 0);
  }
  return tags;
}

// Every tag of `image` that Little CMS reads: with `original`, the tags it reads there.
void ExpectLittleCmsReadsEveryTag(const Image& image, const Image* original) {
  LcmsProfile ours(image);
  ASSERT_NE(static_cast<cmsHPROFILE>(ours), nullptr) << "Little CMS does not open the image";
  LcmsProfile theirs(original != nullptr ? *original : Image{});
  for (const auto& [sig, type] : Directory(image)) {
    const auto tag = static_cast<cmsTagSignature>(sig);
    if (original != nullptr && cmsReadTag(theirs, tag) == nullptr) continue;
    if (cmsReadTag(ours, tag) != nullptr) continue;
    ADD_FAILURE() << "Little CMS does not read '" << SigText(sig) << "' of type '" << SigText(type) << "'";
  }
}

// ---- Colorimetric tags -----------------------------------------------------------------

struct XYZTag {
  uint32_t sig;
  int (*get)(int, double*, double*, double*);
};
const XYZTag kXYZTags[] = {{Sig("rXYZ"), TonixGetRedXYZtag},
                           {Sig("gXYZ"), TonixGetGreenXYZtag},
                           {Sig("bXYZ"), TonixGetBlueXYZtag},
                           {Sig("wtpt"), TonixGetWTPTtag},
                           {Sig("bkpt"), TonixGetBKPTtag}};

void ExpectSameXYZ(int h, cmsHPROFILE p) {
  for (const XYZTag& tag : kXYZTags) {
    SCOPED_TRACE(SigText(tag.sig));
    double xyz[3];
    const bool tonix = tag.get(h, &xyz[0], &xyz[1], &xyz[2]) == TONIX_OK;
    const auto* lcms = static_cast<const cmsCIEXYZ*>(cmsReadTag(p, static_cast<cmsTagSignature>(tag.sig)));
    ASSERT_EQ(tonix, lcms != nullptr);
    if (!tonix) continue;
    EXPECT_NEAR(xyz[0], lcms->X, 1.0 / 65536);
    EXPECT_NEAR(xyz[1], lcms->Y, 1.0 / 65536);
    EXPECT_NEAR(xyz[2], lcms->Z, 1.0 / 65536);
  }
}

// ---- Curves ------------------------------------------------------------------------------

// A curve as Tonix reports it: identity, gamma, table or parametric function.
struct Curve {
  uint32_t type = 0;
  int count = 0;
  std::vector<double> values;  // the gamma, the samples or the parameters
  unsigned short function = 0;

  double operator()(double x) const {
    if (type == Sig("curv")) {
      if (count == 0) return x;
      if (count == 1) return std::pow(x, values[0]);
      const double at = x * (count - 1);
      const size_t i = std::min(static_cast<size_t>(at), static_cast<size_t>(count - 2));
      return values[i] + (at - static_cast<double>(i)) * (values[i + 1] - values[i]);
    }
    const double* p = values.data();
    const double g = p[0];
    switch (function) {
      case 0:
        return std::pow(x, g);
      case 1:
        return x >= -p[2] / p[1] ? std::pow(p[1] * x + p[2], g) : 0;
      case 2:
        return x >= -p[2] / p[1] ? std::pow(p[1] * x + p[2], g) + p[3] : p[3];
      case 3:
        return x >= p[4] ? std::pow(p[1] * x + p[2], g) : p[3] * x;
      default:
        return x >= p[4] ? std::pow(p[1] * x + p[2], g) + p[5] : p[3] * x + p[6];
    }
  }
};

// The curve behind one set of Tonix getters; false when there is none of a known type.
template <typename Info, typename Entries, typename Params>
bool ReadCurve(Curve& curve, Info info, Entries entries, Params params) {
  icTagTypeSignature type{};
  if (info(&curve.count, &type) != TONIX_OK) return false;
  curve.type = static_cast<uint32_t>(type);
  if (curve.type == Sig("curv")) {
    curve.values.assign(static_cast<size_t>(curve.count), 0.0);
    return curve.count == 0 || entries(curve.values.data()) == TONIX_OK;
  }
  curve.values.assign(7, 0.0);
  return params(&curve.function, curve.values.data()) == TONIX_OK;
}

// Tonix's curve against Little CMS's: a table sample by sample, a gamma or parametric
// function by its parameters and by value.
void ExpectSameCurve(const Curve& curve, const cmsToneCurve* lcms) {
  if (curve.type == Sig("curv") && curve.count >= 2) {
    ASSERT_EQ(cmsGetToneCurveEstimatedTableEntries(lcms), static_cast<cmsUInt32Number>(curve.count));
    const cmsUInt16Number* table = cmsGetToneCurveEstimatedTable(lcms);
    for (int i = 0; i < curve.count; ++i) {
      ASSERT_NEAR(curve.values[static_cast<size_t>(i)], table[i] / 65535.0, 1.0 / 65535) << "sample " << i;
    }
    return;
  }
  if (curve.type == Sig("curv") && curve.count == 1) {
    EXPECT_NEAR(curve.values[0], cmsEstimateGamma(lcms, 1e-3), 1.0 / 256);
  }
  if (curve.type == Sig("para")) {
    ASSERT_EQ(cmsGetToneCurveParametricType(lcms), curve.function + 1);
    const cmsFloat64Number* params = cmsGetToneCurveParams(lcms);
    for (size_t i = 0; i < 7 && curve.values[i] != 0; ++i) EXPECT_NEAR(curve.values[i], params[i], 1.0 / 65536);
  }
  for (double x : {0.0, 0.1, 0.25, 0.5, 0.75, 1.0}) {
    EXPECT_NEAR(curve(x), cmsEvalToneCurveFloat(lcms, static_cast<cmsFloat32Number>(x)), 1e-4) << "at " << x;
  }
}

struct ToneCurveTag {
  uint32_t sig;
  int (*info)(int, int*, icTagTypeSignature*);
  int (*entries)(int, double*);
  int (*params)(int, unsigned short*, double*);
};
const ToneCurveTag kToneCurveTags[] = {
    {Sig("rTRC"), TonixGetRedTRCtagInfo, TonixGetRedTRCtagEntries, TonixGetRedTRCtagParams},
    {Sig("gTRC"), TonixGetGreenTRCtagInfo, TonixGetGreenTRCtagEntries, TonixGetGreenTRCtagParams},
    {Sig("bTRC"), TonixGetBlueTRCtagInfo, TonixGetBlueTRCtagEntries, TonixGetBlueTRCtagParams}};

void ExpectSameToneCurves(int h, cmsHPROFILE p) {
  for (const ToneCurveTag& tag : kToneCurveTags) {
    SCOPED_TRACE(SigText(tag.sig));
    Curve curve;
    const bool tonix = ReadCurve(
        curve, [&](int* count, icTagTypeSignature* type) { return tag.info(h, count, type); },
        [&](double* values) { return tag.entries(h, values); },
        [&](unsigned short* function, double* params) { return tag.params(h, function, params); });
    const auto* lcms = static_cast<const cmsToneCurve*>(cmsReadTag(p, static_cast<cmsTagSignature>(tag.sig)));
    ASSERT_EQ(tonix, lcms != nullptr);
    if (tonix) ExpectSameCurve(curve, lcms);
  }
}

// ---- Texts -------------------------------------------------------------------------------

std::string Utf8(const std::wstring& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<uint32_t>(text[i]);
    // A character outside the Basic Multilingual Plane may come as its two UTF-16 halves.
    const uint32_t next = i + 1 < text.size() ? static_cast<uint32_t>(text[i + 1]) : 0;
    if (c >= 0xD800 && c < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A text tag: the getters of its version 2 type and of its localised records.
struct TextTag {
  uint32_t sig;
  uint32_t plainType;  // 0: no version 2 form
  int (*plainSize)(int, int*);
  int (*plain)(int, char*);
  int (*records)(int, int*);
  int (*recordSize)(int, int, int*);
  int (*record)(int, int, uint16_t*, uint16_t*, char*);
};
const TextTag kTextTags[] = {
    {Sig("desc"), Sig("desc"), TonixV2GetDESCtagSize, TonixV2GetDESCtag, TonixV4GetNumDESCtag,
     TonixV4GetDESCtagSizeByIndex, TonixV4GetDESCtagByIndex},
    {Sig("cprt"), Sig("text"), TonixV2GetCPRTtagSize, TonixV2GetCPRTtag, TonixV4GetNumCPRTtag,
     TonixV4GetCPRTtagSizeByIndex, TonixV4GetCPRTtagByIndex},
    {Sig("dscm"), 0, nullptr, nullptr, TonixGetNumDSCMtag, TonixGetDSCMtagSizeByIndex, TonixGetDSCMtagByIndex}};

std::string Codes(uint16_t code) {
  return code == 0 ? std::string(2, '\0') : std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

void ExpectSameTexts(int h, cmsHPROFILE p) {
  for (const TextTag& tag : kTextTags) {
    SCOPED_TRACE(SigText(tag.sig));
    int type = 0;
    if (TonixGetTagTypeByTagSig(h, static_cast<int>(tag.sig), &type) != TONIX_OK) continue;
    const auto* mlu = static_cast<const cmsMLU*>(cmsReadTag(p, static_cast<cmsTagSignature>(tag.sig)));
    if (static_cast<uint32_t>(type) == tag.plainType) {
      ASSERT_NE(mlu, nullptr);
      int size = 0;
      ASSERT_EQ(tag.plainSize(h, &size), TONIX_OK);
      std::vector<char> text(static_cast<size_t>(size));
      ASSERT_EQ(tag.plain(h, text.data()), TONIX_OK);
      std::vector<char> lcms(cmsMLUgetASCII(mlu, cmsNoLanguage, cmsNoCountry, nullptr, 0) + 1, '\0');
      cmsMLUgetASCII(mlu, cmsNoLanguage, cmsNoCountry, lcms.data(), static_cast<cmsUInt32Number>(lcms.size()));
      EXPECT_STREQ(text.data(), lcms.data());
      continue;
    }
    if (static_cast<uint32_t>(type) != Sig("mluc")) continue;
    ASSERT_NE(mlu, nullptr);
    int count = 0;
    ASSERT_EQ(tag.records(h, &count), TONIX_OK);
    ASSERT_EQ(static_cast<cmsUInt32Number>(count), cmsMLUtranslationsCount(mlu));
    std::vector<std::string> seen;
    for (int i = 0; i < count; ++i) {
      uint16_t language = 0, country = 0;
      int size = 0;
      ASSERT_EQ(tag.recordSize(h, i, &size), TONIX_OK);
      std::vector<char> text(static_cast<size_t>(size));
      ASSERT_EQ(tag.record(h, i, &language, &country, text.data()), TONIX_OK);
      char lang[3] = {}, ctry[3] = {};
      ASSERT_TRUE(cmsMLUtranslationsCodes(mlu, static_cast<cmsUInt32Number>(i), lang, ctry));
      EXPECT_EQ(Codes(language), std::string(lang, 2)) << "record " << i;
      EXPECT_EQ(Codes(country), std::string(ctry, 2)) << "record " << i;
      // Little CMS looks a text up by its codes, and finds the first record that has them.
      const std::string codes = std::string(lang, 2) + std::string(ctry, 2);
      if (std::find(seen.begin(), seen.end(), codes) != seen.end()) continue;
      seen.push_back(codes);
      std::wstring wide(cmsMLUgetWide(mlu, lang, ctry, nullptr, 0) / sizeof(wchar_t) + 1, L'\0');
      cmsMLUgetWide(mlu, lang, ctry, wide.data(), static_cast<cmsUInt32Number>(wide.size() * sizeof(wchar_t)));
      wide.resize(std::wcslen(wide.c_str()));
      EXPECT_EQ(std::string(text.data()), Utf8(wide)) << "record " << i;
    }
  }
}

// ---- Lookup tables -------------------------------------------------------------------------

// The getters of one curve slot of a lookup-table tag.
struct Slot {
  int (*info)(int, int, int*, icTagTypeSignature*);
  int (*entries)(int, int, double*);
  int (*params)(int, int, unsigned short*, double*);
};

Slot SlotOf(const TonixLutFunctions& f, char slot) {
  if (slot == 'A') {
    return {f.GetTagACurveInfoInLutAtoBType, f.GetTagACurveEntriesInLutAtoBType, f.GetTagACurveParamsInLutAtoBType};
  }
  if (slot == 'M') {
    return {f.GetTagMCurveInfoInLutAtoBType, f.GetTagMCurveEntriesInLutAtoBType, f.GetTagMCurveParamsInLutAtoBType};
  }
  return {f.GetTagBCurveInfoInLutAtoBType, f.GetTagBCurveEntriesInLutAtoBType, f.GetTagBCurveParamsInLutAtoBType};
}

// The curve slots in the order a colour passes them: lut8 and lut16 tags hold their input
// tables as B curves and their output tables as A curves.
const char* SlotOrder(uint32_t type) {
  if (type == Sig("mAB ")) return "AMB";
  return "BMA";
}

// A CLUT value as Tonix decodes it from the 16-bit value Little CMS holds (8-bit values
// are held times 257).
// XYZ has no 8-bit encoding: Tonix takes the byte as a fraction of 255, where Little CMS
// takes it as the high byte of the 16-bit encoding (twice as large), so for lut8Type the
// byte itself is compared.
double Decode(uint32_t type, uint32_t space, cmsUInt32Number channel, cmsUInt16Number raw) {
  if (space == Sig("XYZ ") && channel < 3 && type != Sig("mft1")) return raw / 32768.0;
  if (space != Sig("Lab ") || channel >= 3) return raw / 65535.0;
  if (type == Sig("mft2")) return channel == 0 ? raw * 100.0 / 65280 : raw / 256.0 - 128;
  return channel == 0 ? raw * 100.0 / 65535 : raw * 255.0 / 65535 - 128;
}

// One unit of the encoding in the decoded range of a CLUT value.
double Step(uint32_t type, uint32_t space, cmsUInt32Number channel) {
  const double unit = type == Sig("mft1") ? 1.0 / 255 : 1.0 / 65535;
  if (space == Sig("XYZ ") && channel < 3 && type != Sig("mft1")) return unit * 2;
  if (space == Sig("Lab ") && channel < 3) return unit * (channel == 0 ? 100 : 255);
  return unit;
}

struct Sampled {
  cmsUInt32Number outputs;
  std::vector<cmsUInt16Number> values;
};

int Collect(const cmsUInt16Number[], cmsUInt16Number out[], void* cargo) {
  auto* sampled = static_cast<Sampled*>(cargo);
  sampled->values.insert(sampled->values.end(), out, out + sampled->outputs);
  return 1;
}

// Evaluates one stage of Little CMS alone at `in`.
std::vector<float> EvalStage(const cmsStage* stage, const std::vector<float>& in) {
  cmsPipeline* alone = cmsPipelineAlloc(nullptr, cmsStageInputChannels(stage), cmsStageOutputChannels(stage));
  cmsPipelineInsertStage(alone, cmsAT_END, cmsStageDup(const_cast<cmsStage*>(stage)));
  std::vector<float> out(cmsStageOutputChannels(stage));
  cmsPipelineEvalFloat(in.data(), out.data(), alone);
  cmsPipelineFree(alone);
  return out;
}

// Tonix's lookup-table tags against Little CMS's pipelines: the CLUT at every grid point and
// every curve of every slot, stage by stage.
void ExpectSameLookupTables(int h, cmsHPROFILE p) {
  for (const TonixLutFunctions& f : TonixLutFunctionTable) {
    SCOPED_TRACE(f.word);
    int inputs = 0, grid[16] = {}, total = 0, outputs = 0;
    icTagTypeSignature tagType{};
    const bool tonix = f.GetTagInfo(h, &inputs, grid, &total, &outputs, &tagType) == TONIX_OK;
    const auto* pipeline = static_cast<const cmsPipeline*>(cmsReadTag(p, static_cast<cmsTagSignature>(f.sig)));
    ASSERT_EQ(tonix, pipeline != nullptr);
    if (!tonix) continue;
    const auto type = static_cast<uint32_t>(tagType);
    ASSERT_EQ(cmsPipelineInputChannels(pipeline), static_cast<cmsUInt32Number>(inputs));
    ASSERT_EQ(cmsPipelineOutputChannels(pipeline), static_cast<cmsUInt32Number>(outputs));

    std::vector<const cmsStage*> curveStages;
    const cmsStage* clut = nullptr;
    const cmsStage* matrix = nullptr;
    for (const cmsStage* s = cmsPipelineGetPtrToFirstStage(pipeline); s != nullptr; s = cmsStageNext(s)) {
      if (cmsStageType(s) == cmsSigCurveSetElemType) curveStages.push_back(s);
      if (cmsStageType(s) == cmsSigCLutElemType) clut = s;
      if (cmsStageType(s) == cmsSigMatrixElemType) matrix = s;
    }

    ASSERT_EQ(clut != nullptr, total > 0);
    if (clut != nullptr) {
      Sampled sampled{cmsStageOutputChannels(clut), {}};
      ASSERT_TRUE(cmsStageSampleCLut16bit(const_cast<cmsStage*>(clut), Collect, &sampled, SAMPLER_INSPECT));
      std::vector<double> values(static_cast<size_t>(total) * static_cast<size_t>(outputs));
      icColorSpaceSignature space{};
      ASSERT_EQ(f.GetTagCLUTEntriesInLutType(h, &space, values.data()), TONIX_OK);
      ASSERT_EQ(sampled.values.size(), values.size());
      for (size_t i = 0; i < values.size(); ++i) {
        const auto c = static_cast<cmsUInt32Number>(i % static_cast<size_t>(outputs));
        const auto s = static_cast<uint32_t>(space);
        ASSERT_NEAR(values[i], Decode(type, s, c, sampled.values[i]), Step(type, s, c))
            << "grid point " << i / static_cast<size_t>(outputs) << " output " << c << " in " << SigText(s);
      }
    }

    // A matrix (with offsets in lutAtoBType and lutBtoAType) maps 0 to the offsets and each
    // unit vector to a column plus the offsets. Little CMS leaves out an identity matrix of
    // lut8Type and lut16Type.
    if (matrix != nullptr) {
      ASSERT_EQ(cmsStageInputChannels(matrix), 3u);
      const bool lutType = type == Sig("mft1") || type == Sig("mft2");
      double m[12] = {};
      ASSERT_EQ(lutType ? f.GetTagMatrixInLutType(h, m) : f.GetTagMatrixInLutAtoBType(h, m), TONIX_OK);
      for (int column = -1; column < 3; ++column) {
        std::vector<float> unit(3, 0.0f);
        if (column >= 0) unit[static_cast<size_t>(column)] = 1.0f;
        const std::vector<float> lcms = EvalStage(matrix, unit);
        for (int row = 0; row < 3; ++row) {
          const double expected = (column >= 0 ? m[3 * row + column] : 0.0) + (lutType ? 0.0 : m[9 + row]);
          EXPECT_NEAR(expected, lcms[static_cast<size_t>(row)], 1.0 / 65536) << "row " << row << " column " << column;
        }
      }
    }

    std::vector<std::pair<char, int>> slots;  // the slots that hold curves, and their channels
    for (const char* slot = SlotOrder(type); *slot != '\0'; ++slot) {
      int count = 0;
      icTagTypeSignature curveType{};
      if (SlotOf(f, *slot).info(h, 0, &count, &curveType) == TONIX_OK) slots.emplace_back(*slot, 0);
    }
    ASSERT_EQ(slots.size(), curveStages.size());
    for (size_t k = 0; k < slots.size(); ++k) {
      const Slot slot = SlotOf(f, slots[k].first);
      SCOPED_TRACE(std::string("curves ") + slots[k].first);
      const cmsUInt32Number channels = cmsStageInputChannels(curveStages[k]);
      std::vector<Curve> curves(channels);
      for (cmsUInt32Number c = 0; c < channels; ++c) {
        const int ch = static_cast<int>(c);
        ASSERT_TRUE(ReadCurve(
            curves[c], [&](int* count, icTagTypeSignature* t) { return slot.info(h, ch, count, t); },
            [&](double* v) { return slot.entries(h, ch, v); },
            [&](unsigned short* fn, double* v) { return slot.params(h, ch, fn, v); }))
            << "channel " << c;
      }
      // Tables are compared at their nodes, where Little CMS gives the sample itself; functions
      // at a few points.
      std::vector<float> xs{0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f};
      for (const Curve& curve : curves) {
        for (int i = 0; curve.type == Sig("curv") && i < curve.count && curve.count >= 2; ++i) {
          xs.push_back(static_cast<float>(i) / static_cast<float>(curve.count - 1));
        }
      }
      for (float x : xs) {
        const std::vector<float> lcms = EvalStage(curveStages[k], std::vector<float>(channels, x));
        for (cmsUInt32Number c = 0; c < channels; ++c) {
          const Curve& curve = curves[c];
          const bool table = curve.type == Sig("curv") && curve.count >= 2;
          const double nodes = table ? (curve.count - 1) * static_cast<double>(x) : 0;
          if (table && std::fabs(nodes - std::round(nodes)) > 1e-4) continue;
          const double tolerance = table ? (type == Sig("mft1") ? 1.0 / 255 : 1.0 / 65535) + 1e-6 : 1e-4;
          ASSERT_NEAR(curve(x), lcms[c], tolerance) << "channel " << c << " at " << x;
        }
      }
    }
  }
}

// Little CMS evaluates the lookup tables of the original and of Tonix's image alike, at
// inputs spread over the whole input range.
void ExpectSamePipelines(cmsHPROFILE original, cmsHPROFILE saved) {
  for (const TonixLutFunctions& f : TonixLutFunctionTable) {
    const auto* a = static_cast<const cmsPipeline*>(cmsReadTag(original, static_cast<cmsTagSignature>(f.sig)));
    const auto* b = static_cast<const cmsPipeline*>(cmsReadTag(saved, static_cast<cmsTagSignature>(f.sig)));
    if (a == nullptr && b == nullptr) continue;
    SCOPED_TRACE(f.word);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    ASSERT_EQ(cmsPipelineInputChannels(a), cmsPipelineInputChannels(b));
    ASSERT_EQ(cmsPipelineOutputChannels(a), cmsPipelineOutputChannels(b));
    for (unsigned point = 0; point < 97; ++point) {
      float in[cmsMAXCHANNELS] = {}, outA[cmsMAXCHANNELS] = {}, outB[cmsMAXCHANNELS] = {};
      for (cmsUInt32Number c = 0; c < cmsPipelineInputChannels(a); ++c) {
        in[c] = static_cast<float>((point * (7 + 4 * c) + 3 * c) % 97) / 96.0f;
      }
      cmsPipelineEvalFloat(in, outA, a);
      cmsPipelineEvalFloat(in, outB, b);
      for (cmsUInt32Number c = 0; c < cmsPipelineOutputChannels(a); ++c) {
        ASSERT_EQ(outA[c], outB[c]) << "output " << c << " at point " << point;
      }
    }
  }
}

void ExpectSameValues(int h, cmsHPROFILE p) {
  ExpectSameXYZ(h, p);
  ExpectSameToneCurves(h, p);
  ExpectSameTexts(h, p);
  ExpectSameLookupTables(h, p);
}

// ---- The corpus ----------------------------------------------------------------------------

TEST(RealWorldPeer, LittleCmsReadsTonixImagesOfTheCorpusAsItReadsTheOriginals) {
  int checked = 0;
  for (const CorpusProfile& profile : Corpus()) {
    SCOPED_TRACE(profile.name);
    Handle original(profile.image);
    if (original == 0) continue;
    const Image saved = SerialisedImage(original);
    ASSERT_FALSE(saved.empty());
    ++checked;
    ExpectLittleCmsReadsEveryTag(saved, &profile.image);

    LcmsProfile lcmsOriginal(profile.image), lcmsSaved(saved);
    ASSERT_NE(static_cast<cmsHPROFILE>(lcmsOriginal), nullptr);
    ASSERT_NE(static_cast<cmsHPROFILE>(lcmsSaved), nullptr);
    Handle reopened(saved);
    ASSERT_NE(reopened, 0);
    {
      SCOPED_TRACE("original");
      ExpectSameValues(original, lcmsOriginal);
    }
    {
      SCOPED_TRACE("saved");
      ExpectSameValues(reopened, lcmsSaved);
    }
    ExpectSamePipelines(lcmsOriginal, lcmsSaved);
  }
  EXPECT_GT(checked, 0);
}

// ---- Profiles Tonix makes ------------------------------------------------------------------

struct Made {
  const char* name;
  int (*make)();
};

int Template(int (*create)(int*)) {
  int h = 0;
  return create(&h) == 0 ? h : 0;
}

int Display(int version) {
  return TonixExtCreateDisplayProfile(version, "Example monitor", "No copyright", TONIX_EXT_BLACK_LEVEL_ON,
                                      TONIX_EXT_BLACK_LEVEL_ON, ExampleDisplayData());
}

const Made kMade[] = {
    {"version 4 template", [] { return Template(TonixV4CreateVelaProfile); }},
    {"version 2 template", [] { return Template(TonixV2CreateVelaProfile); }},
    {"version 4 display profile", [] { return Display(TONIX_EXT_VERSION_4_2); }},
    {"version 2 display profile", [] { return Display(TONIX_EXT_VERSION_2_2); }},
};

TEST(RealWorldPeer, ProfilesTonixMakesOpenInLittleCms) {
  for (const Made& made : kMade) {
    SCOPED_TRACE(made.name);
    const int h = made.make();
    ASSERT_GT(h, 0);
    const Image image = SerialisedImage(h);
    TonixClose(h);
    ExpectLittleCmsReadsEveryTag(image, nullptr);
    // Values are compared as saved: a gamma, say, is stored in steps of 1/256.
    LcmsProfile lcms(image);
    Handle saved(image);
    ASSERT_NE(saved, 0);
    ASSERT_NE(static_cast<cmsHPROFILE>(lcms), nullptr);
    ExpectSameValues(saved, lcms);
  }
}

// A value in [0, 1] that differs from entry to entry and from output to output.
double Pattern(size_t entry, size_t output) { return static_cast<double>((entry * 37 + output * 11) % 97) / 96; }

// Every lookup-table tag in every type it can have, made through the accessors: CLUT values
// set, and curves of each kind in every slot the type has.
TEST(RealWorldPeer, LookupTablesMadeThroughTheAccessorsReadInLittleCms) {
  for (const TonixLutFunctions& f : TonixLutFunctionTable) {
    const bool gamut = f.sig == icSigGamutTag;
    const bool toPcs = std::string(f.word).rfind("AToB", 0) == 0;
    const uint32_t own = toPcs ? Sig("mAB ") : Sig("mBA ");
    for (uint32_t type : {Sig("mft1"), Sig("mft2"), own}) {
      for (icColorSpaceSignature pcs : {icSigLabData, icSigXYZData}) {
        SCOPED_TRACE(std::string(f.word) + " as " + SigText(type) + " with PCS " + SigText(pcs));
        Handle h;
        ASSERT_EQ(TonixSetVersion(h, type == own ? 4.2 : 2.1), TONIX_OK);
        ASSERT_EQ(TonixSetProfClass(h, static_cast<int>(Sig("prtr"))), TONIX_OK);
        ASSERT_EQ(TonixSetColorSpace(h, static_cast<int>(Sig("RGB "))), TONIX_OK);
        ASSERT_EQ(TonixSetPCS(h, static_cast<int>(pcs)), TONIX_OK);
        ASSERT_EQ(TonixSetWTPTtagD50(h), TONIX_OK);
        const int inputs = 3, outputs = gamut ? 1 : 3;
        const int grid[3] = {3, 4, 2};
        ASSERT_EQ(f.SetTagBasic(h, inputs, grid, outputs, static_cast<icTagTypeSignature>(type), 2), TONIX_OK);

        int in = 0, points[16] = {}, total = 0, out = 0;
        icTagTypeSignature got{};
        ASSERT_EQ(f.GetTagInfo(h, &in, points, &total, &out, &got), TONIX_OK);
        std::vector<double> values(static_cast<size_t>(total) * static_cast<size_t>(outputs));
        icColorSpaceSignature space{};
        ASSERT_EQ(f.GetTagCLUTEntriesInLutType(h, &space, values.data()), TONIX_OK);
        for (size_t i = 0; i < values.size(); ++i) {
          const size_t c = i % static_cast<size_t>(outputs);
          double v = Pattern(i / static_cast<size_t>(outputs), c);
          if (space == icSigLabData && outputs == 3) v = c == 0 ? 100 * v : 255 * v - 128;
          values[i] = v;
        }
        ASSERT_EQ(f.SetTagCLUTEntriesInLutType(h, space, values.data()), TONIX_OK);

        const double para[7] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045, 0, 0};
        const double table[5] = {0, 0.2, 0.45, 0.7, 1};
        if (type == own) {
          // The curves of a slot, one kind per channel: gamma, parametric, table.
          const auto setCurves = [&](int channels, auto gamma, auto param, auto entries) {
            for (int c = 0; c < channels; ++c) {
              const int rc = c % 3 == 0   ? gamma(h, c, 1.8)
                             : c % 3 == 1 ? param(h, c, 3, para)
                                          : entries(h, c, 5, table);
              ASSERT_EQ(rc, TONIX_OK) << "channel " << c;
            }
          };
          setCurves(toPcs ? inputs : outputs, f.SetTagACurveGammaInLutAtoBType, f.SetTagACurveParamInLutAtoBType,
                    f.SetTagACurveEntriesInLutAtoBType);
          if (!gamut) {
            setCurves(3, f.SetTagMCurveGammaInLutAtoBType, f.SetTagMCurveParamInLutAtoBType,
                      f.SetTagMCurveEntriesInLutAtoBType);
            const double matrix[12] = {0.5, 0.25, 0.125, -0.2, 1.1, 0.1, 0.05, -0.3, 0.9, 0.01, -0.02, 0.03};
            ASSERT_EQ(f.SetTagMatrixInLutAtoBType(h, matrix), TONIX_OK);
          }
          setCurves(toPcs ? outputs : inputs, f.SetTagBCurveGammaInLutAtoBType, f.SetTagBCurveParamInLutAtoBType,
                    f.SetTagBCurveEntriesInLutAtoBType);
        } else {
          std::vector<double> input(type == Sig("mft1") ? 256 : 5), output(input.size());
          for (size_t i = 0; i < input.size(); ++i) {
            const double x = static_cast<double>(i) / static_cast<double>(input.size() - 1);
            input[i] = x * x;
            output[i] = std::sqrt(x);
          }
          const int n = static_cast<int>(input.size());
          for (int c = 0; c < inputs; ++c) ASSERT_EQ(f.SetTagInputChannelInLutType(h, c, n, input.data()), TONIX_OK);
          for (int c = 0; c < outputs; ++c) ASSERT_EQ(f.SetTagOutputChannelInLutType(h, c, n, output.data()), TONIX_OK);
          // The matrix applies to XYZ input only.
          if (!toPcs && pcs == icSigXYZData) {
            const double matrix[9] = {0.9, 0.05, 0.02, 0.1, 0.8, 0.1, 0.0, 0.05, 0.95};
            ASSERT_EQ(f.SetTagMatrixInLutType(h, matrix), TONIX_OK);
          }
        }

        const Image image = SerialisedImage(h);
        ASSERT_FALSE(image.empty());
        ExpectLittleCmsReadsEveryTag(image, nullptr);
        LcmsProfile lcms(image);
        ASSERT_NE(static_cast<cmsHPROFILE>(lcms), nullptr);
        Handle saved(image);
        ASSERT_NE(saved, 0);
        ExpectSameLookupTables(saved, lcms);
      }
    }
  }
}

}  // namespace
}  // namespace tonix_test
