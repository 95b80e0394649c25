// The accounts and checks of the tag classes: each broken body gives exactly its one finding,
// sound bodies give none, and the accounts carry the facts a reader looks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/profile.h"
#include "core/validate.h"
#include "tags/findings.h"
#include "tags/tag_curve.h"
#include "support/tag_io.h"
#include "tags/tag_lut_ab.h"
#include "tags/tag_lut_table.h"
#include "tags/tag_parametric_curve.h"
#include "tags/tag_report.h"
#include "tags/vcgt.h"

namespace {

using tonix_test::Account;
using tonix_test::BodyBuilder;
using tonix_test::Bytes;
using tonix_test::ExpectOnly;
using tonix_test::Findings;
using tonix_test::Header;
using tonix_test::ReadTag;
using tonix_test::Sig;

// Sig packs four characters into one 32-bit signature.
constexpr uint32_t kRGB = Sig("RGB "), kCMYK = Sig("CMYK");

// ---- Bodies ----------------------------------------------------------------------------------

Bytes CurveBody(const std::vector<double>& values, uint32_t reserved = 0) {
  BodyBuilder b("curv", reserved);
  b.U32(static_cast<uint32_t>(values.size()));
  // Values from 0 to 1 are scaled to 16 bits and rounded, so 0.5 becomes 32768 and 1 becomes
  // 65535.
  for (double v : values) b.U16(static_cast<uint16_t>(std::lround(v * 65535)));
  return b;
}

std::vector<double> GammaRamp(double gamma, int count) {
  std::vector<double> values;
  // Inputs run from 0 to 1 in count - 1 steps, so count must be at least 2. Count 1 gives 0 / 0.
  for (int i = 0; i < count; ++i) values.push_back(std::pow(i / (count - 1.0), gamma));
  return values;
}

// This is s15Fixed16: the value times 65536, rounded. Going through int32 keeps negatives in two's
// complement, so -0.5 becomes 0xFFFF8000.
uint32_t Fixed(double v) { return static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 65536))); }

Bytes ParaBody(uint16_t function, std::vector<double> params, uint16_t reserved2 = 0) {
  BodyBuilder b("para");
  b.U16(function).U16(reserved2);
  for (double p : params) b.U32(Fixed(p));
  return b;
}

Bytes FixedArray(std::vector<double> values) {
  BodyBuilder b("sf32");
  for (double v : values) b.U32(Fixed(v));
  return b;
}

Bytes DescBody(const std::string& ascii, bool terminated = true) {
  BodyBuilder b("desc");
  // The count includes the terminator when there is one, so "Display" gives 8.
  b.U32(static_cast<uint32_t>(ascii.size() + (terminated ? 1 : 0))).Text(ascii);
  if (terminated) b.U8s({0});
  // After the ASCII text come an empty Unicode part and an empty ScriptCode part, with 67 zero
  // bytes for the ScriptCode text.
  return b.U32(0).U32(0).U16(0).U8s({0}).Zeros(67);
}

struct Text {
  const char* language;
  const char* country;
  std::string text;
};

Bytes MlucBody(const std::vector<Text>& texts) {
  BodyBuilder b("mluc");
  b.U32(static_cast<uint32_t>(texts.size())).U32(12);
  // The first text follows the 16 bytes of header, record count and record size plus 12 bytes per
  // record, so two records put it at 40. Each later text starts 2 bytes per character further on.
  uint32_t offset = static_cast<uint32_t>(16 + 12 * texts.size());
  for (const Text& t : texts) {
    b.U8s({uint8_t(t.language[0]), uint8_t(t.language[1]), uint8_t(t.country[0]), uint8_t(t.country[1])});
    b.U32(static_cast<uint32_t>(2 * t.text.size())).U32(offset);
    offset += static_cast<uint32_t>(2 * t.text.size());
  }
  for (const Text& t : texts) {
    // Each character becomes one 16-bit unit with a zero high byte, so only 7-bit text comes out
    // right.
    for (char c : t.text) b.U16(static_cast<uint8_t>(c));
  }
  return b;
}

Bytes XYZBody(int count) {
  BodyBuilder b("XYZ ");
  for (int i = 0; i < count; ++i) b.U32(Fixed(0.9642)).U32(Fixed(1)).U32(Fixed(0.8249));
  return b;
}

Bytes MeasurementBody(uint32_t illuminant) {
  // The fields are observer 1, a 12-byte zero backing, geometry 1, flare 0, then the illuminant
  // under test.
  return BodyBuilder("meas").U32(1).Zeros(12).U32(1).U32(0).U32(illuminant);
}

Bytes NamedBody(uint32_t deviceCoords) {
  BodyBuilder b("ncl2");
  // The fields are vendor 0, one colour and `deviceCoords` device values, followed by 64 zero
  // bytes of prefix and suffix.
  b.U32(0).U32(1).U32(deviceCoords).Zeros(64);
  b.Text("Red").Zeros(29).U16(0x8000).U16(0x8000).U16(0x8000);
  for (uint32_t i = 0; i < deviceCoords; ++i) b.U16(0xFFFF);
  return b;
}

Bytes ChromaticityBody(uint16_t colorants, int channels) {
  BodyBuilder b("chrm");
  // The channel count comes first, then the colorant type that some cases set against it.
  b.U16(static_cast<uint16_t>(channels)).U16(colorants);
  for (int i = 0; i < channels; ++i) b.U32(Fixed(0.3)).U32(Fixed(0.6));
  return b;
}

Bytes ColorantTableBody(int count) {
  BodyBuilder b("clrt");
  b.U32(static_cast<uint32_t>(count));
  for (int i = 0; i < count; ++i) b.Text("Ink").Zeros(29).U16(0).U16(0).U16(0);
  return b;
}

// ---- Checks of bodies -------------------------------------------------------------------------

struct BodyCase {
  const char* name;
  uint32_t sig;
  Bytes body;
  // kNone means the tag must give no finding at all, and then `word` is unused.
  icSeverity severity;  // kNone: no finding at all
  const char* word;
  // The colour spaces the checks see. The cases here give the data space first and the PCS second.
  Header header;
};

class BodyChecks : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyChecks, GiveExactlyTheirFinding) {
  const BodyCase& c = GetParam();
  std::unique_ptr<CPxlTag> tag = ReadTag(c.body);
  ASSERT_TRUE(tag) << c.name;
  // ExpectOnly requires exactly the one finding of this severity for this signature containing
  // `word`, or none for kNone.
  ExpectOnly(Findings(*tag, c.sig, c.header), c.severity, c.sig, c.word);
  std::string text;
  tag->Describe(text);  // every body has an account
  EXPECT_FALSE(text.empty());
  // Each account must end in a newline, even a one-line one.
  EXPECT_EQ(text.back(), '\n');
}

const icSeverity kNone = icSeverity::kNone, kNote = icSeverity::kNote, kWarning = icSeverity::kWarning,
                 kError = icSeverity::kError;
const uint32_t rTRC = Sig("rTRC"), chad = Sig("chad"), desc = Sig("desc"), cprt = Sig("cprt"), wtpt = Sig("wtpt");

// The decreasing table gets no finding while 0, 0.6, 0.4, 1 does, so only curves that change
// direction are flagged. In chad_singular the second row is twice the first, so the determinant is
// 0.
INSTANTIATE_TEST_SUITE_P(
    Tags, BodyChecks,
    ::testing::Values(
        BodyCase{"gamma_table", rTRC, CurveBody(GammaRamp(2.2, 256)), kNone, "", {}},
        BodyCase{"decreasing_table", rTRC, CurveBody({1, 0.5, 0}), kNone, "", {}},
        BodyCase{"table_not_monotonic", rTRC, CurveBody({0, 0.6, 0.4, 1}), kWarning, "monotonic", {}},
        BodyCase{"no_entries", rTRC, CurveBody({}), kNote, "identity", {}},
        BodyCase{"reserved_word", rTRC, CurveBody({0, 1}, 7), kWarning, "reserved", {}},
        BodyCase{"para_srgb", rTRC, ParaBody(3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045}), kNone, "", {}},
        BodyCase{"para_unknown_function", rTRC, ParaBody(9, {2.2}), kError, "function type 9", {}},
        BodyCase{"para_not_monotonic", rTRC, ParaBody(4, {1, 1, 0, 1, 0.5, -0.5, 0}), kWarning, "monotonic", {}},
        BodyCase{"para_reserved", rTRC, ParaBody(0, {2.2}, 1), kWarning, "function type", {}},
        BodyCase{"chad_bradford",
                 chad,
                 FixedArray({1.0479, 0.0229, -0.0502, 0.0296, 0.9904, -0.0171, -0.0092, 0.0151, 0.7519}),
                 kNone,
                 "",
                 {}},
        BodyCase{"chad_eight_values", chad, FixedArray({1, 0, 0, 0, 1, 0, 0, 0}), kError, "3x3", {}},
        BodyCase{"chad_singular", chad, FixedArray({1, 2, 3, 2, 4, 6, 0, 0, 1}), kError, "invertible", {}},
        BodyCase{"other_array_any_count", Sig("arts"), FixedArray({1, 2}), kNone, "", {}},
        BodyCase{"desc_ascii", desc, DescBody("Display"), kNone, "", {}},
        BodyCase{"desc_empty", desc, DescBody(""), kWarning, "empty", {}},
        BodyCase{"desc_eight_bit",
                 desc,
                 DescBody("Pr\xFC"
                          "fdruck"),
                 kWarning,
                 "7 bits",
                 {}},
        BodyCase{"desc_unterminated", desc, DescBody("Display", false), kError, "terminating", {}},
        BodyCase{"mluc_english", desc, MlucBody({{"de", "DE", "Anzeige"}, {"en", "US", "Display"}}), kNone, "", {}},
        BodyCase{"mluc_no_record", desc, MlucBody({}), kError, "no text", {}},
        BodyCase{"mluc_no_english", cprt, MlucBody({{"de", "DE", "Gemeinfrei"}}), kWarning, "English", {}},
        BodyCase{"mluc_elsewhere_unchecked", Sig("dscm"), MlucBody({}), kNone, "", {}},
        BodyCase{"text_ascii", cprt, BodyBuilder("text").Text("Public domain").U8s({0}), kNone, "", {}},
        BodyCase{"text_eight_bit",
                 cprt,
                 BodyBuilder("text").Text("Gemeinfrei f\xFCr alle").U8s({0}),
                 kWarning,
                 "7 bits",
                 {}},
        BodyCase{"text_unterminated", cprt, BodyBuilder("text").Text("Public domain"), kError, "terminating", {}},
        BodyCase{
            "date", Sig("calt"), BodyBuilder("dtim").U16(2024).U16(2).U16(29).U16(23).U16(59).U16(59), kNone, "", {}},
        BodyCase{"date_month_13",
                 Sig("calt"),
                 BodyBuilder("dtim").U16(2024).U16(13).U16(1).U16(0).U16(0).U16(0),
                 kWarning,
                 "month",
                 {}},
        BodyCase{"white_point", wtpt, XYZBody(1), kNone, "", {}},
        BodyCase{"white_point_two_values", wtpt, XYZBody(2), kError, "not one", {}},
        BodyCase{"luminance_two_values", Sig("lumi"), XYZBody(2), kError, "not one", {}},
        BodyCase{"xyz_array_elsewhere", Sig("xyzA"), XYZBody(2), kNone, "", {}},
        BodyCase{"measurement", Sig("meas"), MeasurementBody(1), kNone, "", {}},
        BodyCase{"measurement_illuminant_9", Sig("meas"), MeasurementBody(9), kWarning, "illuminant", {}},
        BodyCase{
            "viewing_type_12", Sig("view"), BodyBuilder("view").Zeros(24).U32(12), kWarning, "illuminant type", {}},
        BodyCase{"technology", Sig("tech"), BodyBuilder("sig ").U32(Sig("CRT ")), kNone, "", {}},
        BodyCase{"technology_unknown", Sig("tech"), BodyBuilder("sig ").U32(Sig("zzzz")), kWarning, "technology", {}},
        BodyCase{"named_cmyk", Sig("ncl2"), NamedBody(4), kNone, "", {kCMYK, icSigLabData}},
        BodyCase{"named_without_device", Sig("ncl2"), NamedBody(0), kNone, "", {kCMYK, icSigLabData}},
        BodyCase{"named_three_of_cmyk", Sig("ncl2"), NamedBody(3), kError, "device coordinates", {kCMYK, icSigLabData}},
        BodyCase{"chromaticity_709", Sig("chrm"), ChromaticityBody(1, 3), kNone, "", {}},
        BodyCase{"chromaticity_709_of_four",
                 Sig("chrm"),
                 ChromaticityBody(1, 4),
                 kWarning,
                 "colorant set",
                 {kCMYK, icSigLabData}},
        BodyCase{"chromaticity_two_of_rgb", Sig("chrm"), ChromaticityBody(0, 2), kWarning, "colour space", {}},
        BodyCase{"colorant_order",
                 Sig("clro"),
                 BodyBuilder("clro").U32(4).U8s({3, 2, 1, 0}),
                 kNone,
                 "",
                 {kCMYK, icSigLabData}},
        BodyCase{"colorant_order_three_of_cmyk",
                 Sig("clro"),
                 BodyBuilder("clro").U32(3).U8s({0, 1, 2}),
                 kWarning,
                 "colour space",
                 {kCMYK, icSigLabData}},
        BodyCase{"colorant_order_repeats",
                 Sig("clro"),
                 BodyBuilder("clro").U32(4).U8s({0, 1, 1, 2}),
                 kWarning,
                 "once",
                 {kCMYK, icSigLabData}},
        BodyCase{"colorant_table_three_of_cmyk",
                 Sig("clrt"),
                 ColorantTableBody(3),
                 kWarning,
                 "colour space",
                 {kCMYK, icSigLabData}},
        BodyCase{"unknown_type", Sig("zzzz"), BodyBuilder("zyxw").U32(1), kNote, "not known", {}}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

// ---- Lookup tables ----------------------------------------------------------------------------

// A curve of each slot: the identity unless `values` says otherwise.
void FillCurves(CPxlCurveSet* set, const std::vector<double>& values = {}) {
  // Each slot gets a new curve of values.size() entries and owns it through reset. With no values
  // the curve has no entries, which the curve account reads as the identity.
  for (auto& slot : *set) {
    auto* curve = new CPxlTagCurve(static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) curve->GetData()[i] = static_cast<float>(values[i]);
    slot.reset(curve);
  }
}

enum class Part { kA, kM, kB, kMatrix, kClut };

// A lutAtoBType (or lutBtoAType) of `inputs` and `outputs` channels with the parts listed.
template <class Lut>
std::unique_ptr<Lut> MakeLut(int inputs, int outputs, std::vector<Part> parts, unsigned char grid = 2) {
  auto lut = std::make_unique<Lut>();
  // Init sets the channel counts before any part is made.
  lut->Init(static_cast<icUInt8Number>(inputs), static_cast<icUInt8Number>(outputs));
  for (Part p : parts) {
    switch (p) {
      case Part::kA:
        FillCurves(lut->NewCurvesA());
        break;
      case Part::kM:
        FillCurves(lut->NewCurvesM());
        break;
      case Part::kB:
        FillCurves(lut->NewCurvesB());
        break;
      case Part::kMatrix:
        lut->NewMatrix();
        break;
      case Part::kClut:
        lut->NewCLUT(grid);
        break;
    }
  }
  return lut;
}

// A lut16Type of `inputs` and `outputs`, one grid size, with 256-entry tables.
std::unique_ptr<CPxlTagLut16> MakeLut16(int inputs, int outputs, unsigned char grid = 2) {
  auto lut = std::make_unique<CPxlTagLut16>();
  lut->Init(static_cast<icUInt8Number>(inputs), static_cast<icUInt8Number>(outputs));
  // These are 256-entry identity tables, since GammaRamp with gamma 1 is linear.
  FillCurves(lut->NewCurvesB(), GammaRamp(1, 256));
  FillCurves(lut->NewCurvesA(), GammaRamp(1, 256));
  lut->NewCLUT(grid);
  // 0x10000 is 1.0 in s15Fixed16. Setting elements 0, 4 and 8 of the row-major 3x3 matrix gives
  // the identity.
  for (int i : {0, 4, 8}) lut->m_XYZMatrix[i] = 0x10000;
  return lut;
}

TEST(LutChecks, EachDefectGivesItsFinding) {
  using A2B = CPxlTagLutAtoB;
  using B2A = CPxlTagLutBtoA;
  const uint32_t A2B0 = Sig("A2B0"), B2A0 = Sig("B2A0"), gamt = Sig("gamt");
  const Header cmyk{kCMYK, icSigLabData};
  struct Case {
    const char* name;
    std::unique_ptr<CPxlTag> tag;
    uint32_t sig;
    Header header;
    icSeverity severity;
    const char* word;
  };
  std::vector<Case> cases;
  cases.push_back({"rgb_to_xyz", MakeLut16(3, 3), A2B0, {}, kNone, ""});
  cases.push_back({"cmyk_to_lab", MakeLut<A2B>(4, 3, {Part::kA, Part::kClut, Part::kB}), A2B0, cmyk, kNone, ""});
  cases.push_back({"every_part", MakeLut<A2B>(4, 3, {Part::kA, Part::kClut, Part::kM, Part::kMatrix, Part::kB}), A2B0,
                   cmyk, kNone, ""});
  cases.push_back({"lab_to_cmyk", MakeLut<B2A>(3, 4, {Part::kB, Part::kMatrix, Part::kM, Part::kClut, Part::kA}), B2A0,
                   cmyk, kNone, ""});
  cases.push_back({"curves_only", MakeLut<A2B>(3, 3, {Part::kB}), A2B0, {}, kNone, ""});
  cases.push_back({"gamut", MakeLut<B2A>(3, 1, {Part::kB, Part::kClut, Part::kA}), gamt, cmyk, kNone, ""});
  // The first cases are sound. From here each case differs from a sound one in a single part, and
  // that part's finding is the only one expected.
  cases.push_back({"four_inputs_for_rgb", MakeLut16(4, 3), A2B0, {}, kError, "4 input channels"});
  cases.push_back({"two_outputs_for_xyz", MakeLut16(3, 2), A2B0, {}, kError, "2 output channels"});
  cases.push_back({"three_outputs_for_cmyk", MakeLut<B2A>(3, 3, {Part::kB, Part::kClut, Part::kA}), B2A0, cmyk, kError,
                   "3 output channels"});
  cases.push_back(
      {"gamut_of_two", MakeLut<B2A>(3, 2, {Part::kB, Part::kClut, Part::kA}), gamt, cmyk, kError, "gamut value"});
  cases.push_back({"grid_of_one", MakeLut16(3, 3, 1), A2B0, {}, kError, "a CLUT grid of 1 point on input 0"});
  cases.push_back({"ab_grid_of_one", MakeLut<A2B>(4, 3, {Part::kA, Part::kClut, Part::kB}, 1), A2B0, cmyk, kError,
                   "a CLUT grid of 1 point on input 0"});
  cases.push_back({"no_b_curves", MakeLut<A2B>(4, 3, {Part::kA, Part::kClut}), A2B0, cmyk, kError, "B curves"});
  cases.push_back(
      {"a_curves_without_clut", MakeLut<A2B>(3, 3, {Part::kA, Part::kB}), A2B0, {}, kError, "without a CLUT"});
  cases.push_back(
      {"clut_without_a_curves", MakeLut<A2B>(4, 3, {Part::kClut, Part::kB}), A2B0, cmyk, kError, "without A curves"});
  cases.push_back(
      {"matrix_without_m_curves", MakeLut<A2B>(3, 3, {Part::kMatrix, Part::kB}), A2B0, {}, kError, "without M curves"});
  cases.push_back(
      {"m_curves_without_matrix", MakeLut<B2A>(3, 3, {Part::kB, Part::kM}), B2A0, {}, kError, "without a matrix"});
  cases.push_back({"counts_differ_without_clut", MakeLut<B2A>(3, 4, {Part::kB}), B2A0, cmyk, kError, "must agree"});
  // The matrix works on 3 channels, so a chain of 4 channels through it is an error.
  cases.push_back({"matrix_on_four_channels",
                   MakeLut<B2A>(4, 4, {Part::kB, Part::kMatrix, Part::kM, Part::kClut, Part::kA}), Sig("pre1"), cmyk,
                   kError, "4 channels instead of 3"});
  {
    auto lut = MakeLut16(3, 3);
    // One off-diagonal element makes the matrix other than the identity. That gets a warning with
    // the default header but nothing with XYZ input in the next case.
    lut->m_XYZMatrix[1] = 0x8000;
    cases.push_back({"matrix_with_rgb_input", std::move(lut), A2B0, {}, kWarning, "matrix"});
  }
  {
    auto lut = MakeLut16(3, 3);
    lut->m_XYZMatrix[1] = 0x8000;
    cases.push_back({"matrix_with_xyz_input", std::move(lut), A2B0, {icSigXYZData, icSigLabData}, kNone, ""});
  }
  {
    auto lut = MakeLut16(3, 3);
    lut->m_nReservedByte = 1;
    cases.push_back({"padding_byte", std::move(lut), A2B0, {}, kWarning, "padding"});
  }
  {
    auto lut = MakeLut<A2B>(4, 3, {Part::kA, Part::kClut, Part::kB});
    auto* bent = new CPxlTagCurve(4);
    // The values rise to 0.7 and fall to 0.3, so only A curve 2 is not monotonic. The finding
    // names that index.
    for (int i = 0; i < 4; ++i) bent->GetData()[i] = std::vector<float>{0, 0.7f, 0.3f, 1}[i];
    (*lut->GetCurvesA())[2].reset(bent);
    cases.push_back(
        {"a_curve_not_monotonic", std::move(lut), A2B0, cmyk, kWarning, "A curve 2: curve is not monotonic"});
  }
  {
    auto lut = MakeLut<A2B>(3, 3, {Part::kB});
    auto* para = new CPxlTagParametricCurve;
    para->SetFunctionType(9);
    (*lut->GetCurvesB())[1].reset(para);
    cases.push_back(
        {"b_curve_of_unknown_function", std::move(lut), A2B0, {}, kError, "B curve 1: unknown function type 9"});
  }
  {
    auto lut = MakeLut<A2B>(3, 3, {Part::kB});
    (*lut->GetCurvesB())[0]->m_nReserved = 1;
    cases.push_back({"b_curve_reserved", std::move(lut), A2B0, {}, kWarning, "B curve 0: non-zero reserved bytes"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectOnly(Findings(*c.tag, c.sig, c.header), c.severity, c.sig, c.word);
  }
}

TEST(LutChecks, ChannelCountsNeedTheProfile) {
  // Without a profile nothing says which colour spaces the tag connects.
  icReport report;
  // With a null profile there are no colour spaces to check the channel counts against, so the
  // report stays empty.
  MakeLut16(4, 2)->Validate(Sig("A2B0"), report, nullptr);
  EXPECT_EQ(icReportText(report), "");
}

// ---- Accounts ---------------------------------------------------------------------------------

TEST(TagAccounts, CurvesGiveCountEndsGammaAndDirection) {
  const std::string table = Account(*ReadTag(CurveBody(GammaRamp(2.2, 1024))));
  EXPECT_NE(table.find("1024 entries, 0 to 1, gamma 2.2, increasing"), std::string::npos) << table;
  EXPECT_NE(Account(*ReadTag(CurveBody({1, 0.25, 0}))).find("decreasing"), std::string::npos);
  EXPECT_NE(Account(*ReadTag(CurveBody({0, 0.6, 0.4, 1}))).find("not monotonic"), std::string::npos);
  EXPECT_EQ(Account(*ReadTag(CurveBody({}))), "identity (no entries)\n");
  // 0x0233 read as u8Fixed8 is 2 + 51/256 = 2.19921875.
  EXPECT_EQ(Account(*ReadTag(BodyBuilder("curv").U32(1).U16(0x0233))), "gamma 2.19921875 (one entry)\n");

  const std::string para = Account(*ReadTag(ParaBody(0, {2.2})));
  EXPECT_NE(para.find("function type 0"), std::string::npos) << para;
  EXPECT_NE(para.find("g 2.2"), std::string::npos) << para;
  EXPECT_NE(para.find("gamma 2.2, increasing"), std::string::npos) << para;
  // The mid-tones decide, so the sRGB curve reads as the exponent people quote for it.
  const std::string srgb = Account(*ReadTag(ParaBody(3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045})));
  // The sRGB formula has exponent 2.4, yet its mid-tones fit a power of about 2.1.
  EXPECT_NE(srgb.find("gamma 2.1"), std::string::npos) << srgb;
}

TEST(TagAccounts, GammaEstimateFitsPowerCurves) {
  for (double gamma : {0.45, 1.0, 1.8, 2.2, 2.6}) {
    for (int count : {3, 17, 256, 4096}) {
      std::vector<float> values;
      for (double v : GammaRamp(gamma, count)) values.push_back(static_cast<float>(v));
      EXPECT_NEAR(icEstimateGamma(values.data(), values.size()), gamma, 1e-3) << gamma << " " << count;
    }
  }
  const float flat[] = {0, 1};
  // Two points hold no mid-tone to fit, and the estimate comes back negative.
  EXPECT_LT(icEstimateGamma(flat, 2), 0);
}

TEST(TagAccounts, TextsShowEveryLanguage) {
  const std::string mluc = Account(*ReadTag(MlucBody({{"en", "US", "Display"}, {"de", "DE", "Anzeige"}})));
  EXPECT_EQ(mluc, "2 texts\nen-US: \"Display\"\nde-DE: \"Anzeige\"\n");
  const std::string d = Account(*ReadTag(DescBody("Display")));
  EXPECT_EQ(d, "ASCII: \"Display\"\n");
  const std::string longText(500, 'x');
  const std::string cut = Account(*ReadTag(BodyBuilder("text").Text(longText).U8s({0})));
  // 500 bytes of text are cut to an account under 300 characters, which still gives the full byte
  // count.
  EXPECT_LT(cut.size(), 300u);
  EXPECT_NE(cut.find("(500 bytes)"), std::string::npos);
}

TEST(TagAccounts, LookupTablesShowTheirShape) {
  auto lut = MakeLut16(3, 3, 17);
  const std::string text = Account(*lut);
  // rfind from position 0 returns 0 only when the text starts with this line.
  EXPECT_EQ(text.rfind("3 inputs, 3 outputs\n", 0), 0u) << text;
  for (const char* fact : {"matrix:\n  1 0 0\n", "input tables (3):\n  0: 'curv' 256 entries",
                           "CLUT: grid 17x17x17, 4913 points of 3 outputs, 2-byte samples", "output tables (3):"}) {
    EXPECT_NE(text.find(fact), std::string::npos) << fact << "\n" << text;
  }
  // lutAtoBType in processing order: A curves, CLUT, M curves, matrix, B curves.
  const std::string ab =
      Account(*MakeLut<CPxlTagLutAtoB>(4, 3, {Part::kA, Part::kClut, Part::kM, Part::kMatrix, Part::kB}, 9));
  const size_t a = ab.find("A curves (4)"), clut = ab.find("CLUT: grid 9x9x9x9"), m = ab.find("M curves (3)"),
               matrix = ab.find("matrix:"), b = ab.find("B curves (3)");
  ASSERT_NE(b, std::string::npos) << ab;
  EXPECT_TRUE(a < clut && clut < m && m < matrix && matrix < b) << ab;
}

TEST(TagAccounts, ValuesAreReadable) {
  // x = 0.9642 / 2.7891 = 0.3457 and y = 1 / 2.7891 = 0.3585. Z shows as 0.82491 because 0.8249 *
  // 65536 rounds to 54061, which is 0.824905.
  EXPECT_EQ(Account(*ReadTag(XYZBody(1))), "X 0.9642, Y 1, Z 0.82491 (x 0.3457, y 0.3585)\n");
  EXPECT_EQ(Account(*ReadTag(BodyBuilder("dtim").U16(2024).U16(2).U16(9).U16(8).U16(5).U16(3))),
            "2024-02-09 08:05:03\n");
  EXPECT_EQ(Account(*ReadTag(BodyBuilder("sig ").U32(Sig("CRT ")))), "'CRT '\n");
  EXPECT_EQ(Account(*ReadTag(FixedArray({1, -0.5}))), "2 values: 1 -0.5\n");
}

TEST(TagAccounts, VideoCardGammaShowsEachChannel) {
  EXPECT_EQ(Account(CPxlTagVcgt()),
            "table of 3 channels, 2-byte entries\nred: 256 entries, 0 to 1, gamma 1, increasing\n"
            "green: 256 entries, 0 to 1, gamma 1, increasing\nblue: 256 entries, 0 to 1, gamma 1, increasing\n");
  // A 'vcgt' read from a file stays verbatim and is decoded for its account.
  BodyBuilder table("vcgt");
  // The fields are table type 0, 1 channel, 256 entries and 1-byte entries, followed by the 256
  // entry bytes.
  table.U32(0).U16(1).U16(256).U16(1);
  for (double v : GammaRamp(1 / 2.2, 256)) table.U8s({static_cast<uint8_t>(std::lround(v * 255))});
  std::unique_ptr<CPxlTag> read = ReadTag(table);
  // The 'vcgt' body reads as an unknown tag, yet its account still decodes the table.
  ASSERT_STREQ(read->GetClassName(), "CPxlTagUnknown");
  const std::string text = Account(*read);
  EXPECT_EQ(text.rfind("table of 1 channels, 1-byte entries\nchannel 0: 256 entries, 0 to 1, gamma 0.45", 0), 0u)
      << text;
  BodyBuilder formula("vcgt");
  formula.U32(1);
  // In the formula form, each of the three channels holds a gamma, a minimum and a maximum as
  // fixed values.
  for (int c = 0; c < 3; ++c) formula.U32(Fixed(1.8)).U32(0).U32(Fixed(1));
  EXPECT_NE(Account(*ReadTag(formula)).find("green: gamma 1.8, minimum 0, maximum 1\n"), std::string::npos);
  // Entries the body does not hold are not read.
  EXPECT_NE(Account(*ReadTag(BodyBuilder("vcgt").U32(0).U16(3).U16(256).U16(2).Zeros(100))).find("do not decode"),
            std::string::npos);
}

TEST(TagAccounts, LongTextsAreCutBetweenCharacters) {
  const std::string umlauts = "\xC3\xBC\xC3\xBC\xC3\xBC";  // three characters, six bytes
  // A limit of 2 characters cuts after 4 bytes and never inside a two-byte UTF-8 sequence. The
  // full byte count, 6, follows.
  EXPECT_EQ(icQuotedText(umlauts, 2), "\"\xC3\xBC\xC3\xBC\"... (6 bytes)");
  EXPECT_EQ(icQuotedText(umlauts, 3), "\"" + umlauts + "\"");
  // A quote is escaped with a backslash, and the newline is shown as \x0A.
  EXPECT_EQ(icQuotedText("a\"b\n"), "\"a\\\"b\\x0A\"");
}

}  // namespace
