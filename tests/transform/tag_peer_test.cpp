// Whole-tag evaluation: every lookup-table-like tag of the real-world corpus, and small tags
// made here for the shapes real profiles lack, compiled into a pipeline and evaluated against
// Little CMS's pipeline of the same tag, both in the tag's own units. Then the refusals.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/corpus.h"
#include "core/convert.h"
#include "core/io.h"
#include "core/profile.h"
#include "mpe/acs.h"
#include "mpe/clut.h"
#include "mpe/curve_set.h"
#include "mpe/matrix.h"
#include "mpe/tag_mpe.h"
#include "support/tag_io.h"
#include "support/test_support.h"
#include "tags/tag_curve.h"
#include "tags/tag_lut_ab.h"
#include "tags/tag_lut_table.h"
#include "tags/tag_parametric_curve.h"
#include "tags/text.h"
#include "transform/tag_compile.h"

namespace tonix_test {
namespace {

using Image = std::vector<unsigned char>;

// ---- Tags made here ---------------------------------------------------------------------------

CPxlCurve* Gamma(double gamma) {
  // A curve of a single entry holds a gamma and not a table.
  auto* curve = new CPxlTagCurve(1);
  curve->SetGamma(static_cast<float>(gamma));
  return curve;
}

CPxlCurve* Table(int entries, double gamma) {
  auto* curve = new CPxlTagCurve(entries);
  // Evenly spaced samples of x^gamma from 0 to 1. This needs at least two entries.
  for (int i = 0; i < entries; ++i) curve->GetData()[i] = static_cast<float>(std::pow(i / (entries - 1.0), gamma));
  return curve;
}

CPxlCurve* Parametric(int type, std::vector<double> params) {
  auto* curve = new CPxlTagParametricCurve;
  curve->SetFunctionType(static_cast<icUInt16Number>(type));
  // Each parameter is rounded to float and then converted to s15Fixed16 fixed point.
  for (size_t i = 0; i < params.size(); ++i) curve->GetParams()[i] = icDtoF(static_cast<float>(params[i]));
  return curve;
}

// A curve of each kind in turn, from `kind`.
CPxlCurve* SomeCurve(int kind) {
  // Rotates through a 33-entry table, a gamma of 0.8, the sRGB type 3 curve and a type 4 curve.
  switch (kind % 4) {
    case 0: return Table(33, 1.3);
    case 1: return Gamma(0.8);
    case 2: return Parametric(3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045});
    default: return Parametric(4, {1.8, 0.9, 0.1, 0.5, 0.1, 0.02, 0.01});
  }
}

void FillCurves(CPxlCurveSet* set, int kind) {
  // Each slot takes the next kind, so neighbouring channels get different curves. The A, M and B
  // sets start at kinds 0, 1 and 2, so a given channel also differs from set to set.
  for (auto& slot : *set) slot.reset(SomeCurve(kind++));
}

// A smooth function of the grid position, different for every output.
void FillClut(CPxlCLUT& clut) {
  const int inputs = clut.GetInputChannels(), outputs = clut.GetOutputChannels();
  float* data = clut.GetData();
  // Each point index is split into grid coordinates from the last input backwards, so the last
  // input varies fastest.
  for (icUInt32Number point = 0; point < clut.NumPoints(); ++point) {
    icUInt32Number rest = point;
    double phase = 0;
    for (int i = inputs - 1; i >= 0; --i) {
      const int g = clut.GridPoint(i);
      // max(1, g - 1) keeps an axis of a single point from dividing by zero.
      phase += (rest % g) / std::max(1.0, g - 1.0) * (1.0 + 0.37 * i);
      rest /= g;
    }
    for (int c = 0; c < outputs; ++c) {
      // 0.5 ± 0.45 keeps every sample within [0.05, 0.95].
      data[point * outputs + c] = static_cast<float>(0.5 + 0.45 * std::sin(phase * (1.1 + 0.3 * c) + c));
    }
  }
}

void SetMatrix(CPxlMatrix& matrix, bool offsets) {
  // Nine 3x3 coefficients followed by three offsets. Without offsets only the first nine are
  // passed.
  const double m[12] = {0.9, 0.05, 0.04, 0.02, 0.95, 0.03, -0.01, 0.03, 0.92, 0.01, -0.02, 0.03};
  icS15Fixed16Number fixed[12];
  for (int i = 0; i < 12; ++i) fixed[i] = icDtoF(static_cast<float>(m[i]));
  matrix.FromFixed(fixed, offsets ? 12 : 9);
}

// lutAtoBType or lutBtoAType of every element, `inputs` to `outputs`, with a CLUT of a
// different grid size on each input.
CPxlTag* LutAB(bool atob, int inputs, int outputs) {
  // The lutBtoA class is held through the lutAtoB pointer, so one path fills either kind.
  CPxlTagLutAtoB* lut = atob ? new CPxlTagLutAtoB : new CPxlTagLutBtoA;
  lut->Init(static_cast<icUInt8Number>(inputs), static_cast<icUInt8Number>(outputs));
  icUInt8Number grid[16] = {};
  // Up to four inputs take 9, 8, 7 and 6 points. More inputs alternate 3 and 4, which keeps the
  // grid small: seven inputs hold 3^4 x 4^3 points.
  for (int i = 0; i < inputs; ++i) grid[i] = static_cast<icUInt8Number>(inputs > 4 ? 3 + i % 2 : 9 - i);
  FillClut(*lut->NewCLUT(grid));
  FillCurves(lut->NewCurvesA(), 0);
  FillCurves(lut->NewCurvesM(), 1);
  FillCurves(lut->NewCurvesB(), 2);
  SetMatrix(*lut->NewMatrix(), true);
  return lut;
}

// lut8Type or lut16Type of 3 inputs, with its matrix.
CPxlTag* LutTable(bool eight, int outputs) {
  CPxlTagLutTable* lut = eight ? static_cast<CPxlTagLutTable*>(new CPxlTagLut8) : new CPxlTagLut16;
  lut->Init(3, static_cast<icUInt8Number>(outputs));
  // Tables of 256 entries for lut8 and 1024 for lut16.
  const int entries = eight ? 256 : 1024;
  for (auto& slot : *lut->NewCurvesB()) slot.reset(Table(entries, 0.9));
  for (auto& slot : *lut->NewCurvesA()) slot.reset(Table(entries, 1.1));
  FillClut(*lut->NewCLUT(9));
  CPxlMatrix matrix;
  SetMatrix(matrix, false);
  // Only the 3x3 part goes into the lut's matrix, converted back to fixed point entry by entry.
  for (int i = 0; i < 9; ++i) lut->m_XYZMatrix[i] = matrix.ToFixed(i);
  return lut;
}

CPxlCurveSetCurve* Segmented(int kind) {
  auto* curve = new CPxlSegmentedCurve;
  const float params0[] = {2.2f, 0.9f, 0.1f, 0.02f};
  const float params1[] = {1.0f, 0.25f, 4.0f, 1.0f, 0.05f};
  const float params2[] = {0.5f, 2.0f, 1.0f, -1.0f, 0.1f};
  // Three segments: a formula below 0, eight samples over 0 to 1, and a formula above 1. `kind`
  // picks the low formula and the sampled exponent.
  auto* low = new CPxlFormulaCurveSegment(-icMaxFloat32Number, 0.0f);
  low->SetFunction(kind == 0 ? 1 : 0, kind == 0 ? params1 : params0);
  curve->Insert(low);
  auto* middle = new CPxlSampledCurveSegment(0.0f, 1.0f);
  middle->SetSize(8);
  // The samples are of x^(1.5 + 0.2 kind) at x = 1/8 through 1. The point at 0 itself is not among
  // them.
  for (int i = 0; i < 8; ++i) middle->GetSamples()[i] = static_cast<float>(std::pow((i + 1) / 8.0, 1.5 + kind * 0.2));
  curve->Insert(middle);
  auto* high = new CPxlFormulaCurveSegment(1.0f, icMaxFloat32Number);
  high->SetFunction(2, params2);
  curve->Insert(high);
  return curve;
}

CPxlMultiProcessElement* CurveSet(int channels) {
  auto* set = new CPxlMpeCurveSet(static_cast<icUInt16Number>(channels));
  // Curve i takes kind i % 3, so the channels differ from each other.
  for (int i = 0; i < channels; ++i) set->SetCurve(static_cast<icUInt16Number>(i), Segmented(i % 3));
  return set;
}

// An ACS element of 3 channels, as a file holds it.
CPxlMultiProcessElement* Acs(bool begin) {
  CPxlMpeAcs* element = begin ? static_cast<CPxlMpeAcs*>(new CPxlMpeBAcs) : new CPxlMpeEAcs;
  // The element is read from a serialized body rather than built field by field.
  Bytes body = BodyBuilder(begin ? "bACS" : "eACS").U16(3).U16(3).Text("tnx1");
  CPxlMemIO io;
  io.Attach(body.data(), static_cast<unsigned>(body.size()), false);
  // EXPECT and not ASSERT, since a gtest ASSERT cannot return from a function that returns a
  // value.
  EXPECT_TRUE(element->Read(static_cast<unsigned>(body.size()), &io));
  return element;
}

// A multi-process tag of 3 channels through curves, a 3 x 4 matrix, a 4-input float CLUT
// and curves again; with `acs`, between ACS elements.
CPxlTag* Mpe(bool acs) {
  auto* tag = new CPxlTagMultiProcessElement(3, 3);
  if (acs) tag->Attach(Acs(true));
  tag->Attach(CurveSet(3));
  auto* matrix = new CPxlMpeMatrix;
  // Three inputs to four outputs, which needs twelve coefficients and four constants.
  matrix->SetSize(3, 4);
  for (int i = 0; i < 12; ++i) matrix->GetMatrix()[i] = 0.3f + 0.05f * static_cast<float>(i % 5);
  for (int i = 0; i < 4; ++i) matrix->GetConstants()[i] = -0.05f * static_cast<float>(i);
  tag->Attach(matrix);
  auto* clut = new CPxlCLUT(4, 3, 4);
  // Five grid points on each input.
  clut->Init(5);
  FillClut(*clut);
  auto* element = new CPxlMpeCLUT;
  element->SetCLUT(clut);
  tag->Attach(element);
  tag->Attach(CurveSet(3));
  if (acs) tag->Attach(Acs(false));
  return tag;
}

struct Made {
  const char* what;
  icColorSpaceSignature space, pcs;
  icTagSignature sig;
  // Makes a new tag for the profile built in MadeImage.
  CPxlTag* (*make)();
};

// Shapes the corpus lacks: one to seven inputs, an XYZ PCS at five inputs, five outputs, both
// 16-bit table types with their matrix, and a float multi-process tag.
const Made kMade[] = {
    {"lutAtoB, 1 input", Sig("GRAY"), icSigLabData, Sig("A2B0"), [] { return LutAB(true, 1, 3); }},
    {"lutAtoB, 2 inputs", Sig("2CLR"), icSigLabData, Sig("A2B0"), [] { return LutAB(true, 2, 3); }},
    {"lutAtoB, 4 inputs", Sig("CMYK"), icSigLabData, Sig("A2B0"), [] { return LutAB(true, 4, 3); }},
    {"lutAtoB, 5 inputs", Sig("5CLR"), icSigXYZData, Sig("A2B0"), [] { return LutAB(true, 5, 3); }},
    {"lutAtoB, 7 inputs", Sig("7CLR"), icSigLabData, Sig("A2B0"), [] { return LutAB(true, 7, 3); }},
    {"lutBtoA to 5 outputs", Sig("5CLR"), icSigLabData, Sig("B2A0"), [] { return LutAB(false, 3, 5); }},
    {"lut8 from XYZ, with its matrix", Sig("RGB "), icSigXYZData, Sig("B2A0"), [] { return LutTable(true, 3); }},
    {"lut16 from XYZ, with its matrix", Sig("CMYK"), icSigXYZData, Sig("B2A0"), [] { return LutTable(false, 4); }},
    {"multi-process: curves, matrix, float CLUT, curves", Sig("RGB "), icSigXYZData, Sig("D2B0"),
     [] { return Mpe(false); }},
};

// The image of a profile holding `made`'s tag alone.
Image MadeImage(const Made& made) {
  CPxlProfile profile;
  profile.InitHeader();
  // A scanner-class header with the case's colour space and PCS.
  profile.m_Header.deviceClass = Sig("scnr");
  profile.m_Header.colorSpace = made.space;
  profile.m_Header.pcs = made.pcs;
  CPxlTag* tag = made.make();
  EXPECT_TRUE(profile.AttachTag(made.sig, tag)) << made.what;
  Image image;
  EXPECT_TRUE(SerializePxlProfile(&profile, image)) << made.what;
  return image;
}

// ---- The comparison ---------------------------------------------------------------------------

const char* const kTagNames[] = {"A2B0", "A2B1", "A2B2", "B2A0", "B2A1", "B2A2", "D2B0", "D2B1", "D2B2",
                                 "D2B3", "B2D0", "B2D1", "B2D2", "B2D3", "gamt", "pre0", "pre1", "pre2"};

// Inputs spread over the tag's domain: a grid for few inputs, corners and deterministic points
// for more. Natural Lab runs over L 0..100 and a, b -128..127; everything else over [0, 1].
std::vector<std::vector<double>> Inputs(int n, bool lab) {
  std::vector<std::vector<double>> points;
  // 64, 16, 8 and 4 steps for one to four inputs give grids of 65, 289, 729 and 625 points, each
  // including both ends.
  const int steps = n == 1 ? 64 : n == 2 ? 16 : n == 3 ? 8 : 4;
  if (n <= 4) {
    std::vector<int> at(static_cast<size_t>(n), 0);
    for (;;) {
      std::vector<double> x(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = at[static_cast<size_t>(i)] / double(steps);
      points.push_back(x);
      int i = n;
      while (i > 0 && ++at[static_cast<size_t>(i - 1)] > steps) at[static_cast<size_t>(--i)] = 0;
      if (i == 0) break;
    }
  }
  // Seeded with the input count, so every run draws the same 300 points for a given count.
  Values values(static_cast<uint32_t>(n));
  for (int k = 0; k < 300; ++k) {
    std::vector<double> x(static_cast<size_t>(n));
    for (double& v : x) v = values.Next();
    points.push_back(x);
  }
  if (lab) {
    for (auto& x : points) {
      x[0] *= 100.0;
      // 0..1 maps to -128..127.
      x[1] = x[1] * 255.0 - 128.0;
      x[2] = x[2] * 255.0 - 128.0;
    }
  }
  return points;
}

struct Outcome {
  double worst = 0;        // the largest difference over the tolerance's unit
  std::string failure;     // the first point beyond the tolerance
};

// Little CMS runs a lookup table's CLUT and tables through 16-bit numbers even in floating
// point: it rounds the input of each to 16 bits, interpolates in 16-bit arithmetic and rounds
// the result. Against a double-precision evaluation that costs a few 16-bit steps, times the
// slope of what follows. A multi-process tag it evaluates in single precision throughout.
Outcome Compare(const CPxlPipeline& ours, const cmsPipeline* theirs, bool floatTag, bool lab) {
  Outcome outcome;
  // The arrays below hold 16 channels, the most either side takes.
  const int n = ours.Inputs(), m = ours.Outputs();
  for (const std::vector<double>& x : Inputs(n, lab)) {
    double out[16];
    ours.Eval(x.data(), out);
    float in32[16], out32[16];
    for (int i = 0; i < n; ++i) in32[i] = static_cast<float>(x[static_cast<size_t>(i)]);
    cmsPipelineEvalFloat(in32, out32, theirs);
    // The slope of the pipeline near x, input by input.
    double slope = 0;
    const double h = 1.0 / 65535;
    // For a multi-process tag no slope is measured. Its Lab inputs also lie outside the [0, 1] the
    // steps are clamped to.
    for (int i = 0; i < n && !floatTag; ++i) {
      std::vector<double> up = x, down = x;
      up[static_cast<size_t>(i)] = std::min(1.0, x[static_cast<size_t>(i)] + h);
      down[static_cast<size_t>(i)] = std::max(0.0, x[static_cast<size_t>(i)] - h);
      double a[16], b[16];
      ours.Eval(up.data(), a);
      ours.Eval(down.data(), b);
      for (int c = 0; c < m; ++c) slope = std::max(slope, std::fabs(a[c] - b[c]) / 2);
    }
    for (int c = 0; c < m; ++c) {
      const double tolerance =
          floatTag ? 2e-6 * std::max(1.0, std::fabs(out[c])) : 2e-6 + 3.0 / 65535 + 4 * slope;
      const double d = std::fabs(out[c] - out32[c]);
      // Measured as a fraction of the tolerance, so values above 1 are failures and tags of
      // different units can be compared.
      outcome.worst = std::max(outcome.worst, d / tolerance);
      // Only the first failing point is described, and later ones still raise `worst`.
      if (d > tolerance && outcome.failure.empty()) {
        outcome.failure = "output " + std::to_string(c) + " at (";
        for (int i = 0; i < n; ++i) outcome.failure += (i ? ", " : "") + std::to_string(x[static_cast<size_t>(i)]);
        outcome.failure += "): " + std::to_string(out[c]) + " here, " + std::to_string(out32[c]) + " there";
      }
    }
  }
  return outcome;
}

TEST(TagPeer, EveryLookupTableTagEvaluatesAsLittleCmsDoes) {
  std::vector<CorpusProfile> corpus = Corpus();
  // The profiles made here join the corpus, so their shapes go through the same comparison.
  for (const Made& made : kMade) corpus.push_back({std::string("made: ") + made.what, MadeImage(made), true});
  int compared = 0;
  for (const CorpusProfile& entry : corpus) {
    // A mutable copy for the reader, while Little CMS reads the corpus's own bytes.
    Image image = entry.image;
    CPxlMemIO io;
    io.Attach(image.data(), static_cast<unsigned>(image.size()), false);
    CPxlProfile profile;
    if (!profile.Read(&io)) continue;
    cmsHPROFILE peer = cmsOpenProfileFromMem(entry.image.data(), static_cast<cmsUInt32Number>(entry.image.size()));
    // Little CMS must open every profile that the reader here accepts.
    ASSERT_NE(peer, nullptr) << entry.name;
    for (const char* name : kTagNames) {
      const icTagSignature sig = icSig(name[0], name[1], name[2], name[3]);
      const CPxlTag* tag = profile.FindTag(sig);
      if (tag == nullptr) continue;
      CPxlPipeline ours;
      icBuildFailure failure;
      const bool compiled = icCompileTag(*tag, sig, ours, failure);
      // The pipeline belongs to Little CMS's open profile and is released when the profile is
      // closed.
      const auto* theirs = static_cast<const cmsPipeline*>(cmsReadTag(peer, static_cast<cmsTagSignature>(sig)));
      const std::string where = entry.name + " " + icSigText(sig);
      if (!compiled || theirs == nullptr) {
        // The two sides must agree on whether the tag can be evaluated. Where only one refuses,
        // the failure names the refusal found here.
        EXPECT_EQ(compiled, theirs != nullptr) << where << ": " << icFaultText(failure.finding);
        continue;
      }
      ASSERT_EQ(ours.Inputs(), static_cast<int>(cmsPipelineInputChannels(theirs))) << where;
      ASSERT_EQ(ours.Outputs(), static_cast<int>(cmsPipelineOutputChannels(theirs))) << where;
      const bool floatTag = tag->GetType() == icSigMultiProcessElementType;
      // A multi-process tag from the PCS takes Lab as it is.
      const bool lab = floatTag && name[0] == 'B' && profile.m_Header.pcs == icSigLabData;
      const Outcome outcome = Compare(ours, theirs, floatTag, lab);
      EXPECT_TRUE(outcome.failure.empty()) << where << ": " << outcome.failure;
      // Tags that come within a factor of two of the tolerance are reported even when they pass.
      if (outcome.worst > 0.5) std::printf("%s: %.2f of the tolerance\n", where.c_str(), outcome.worst);
      ++compared;
    }
    cmsCloseProfile(peer);
  }
  std::printf("%d tags compared\n", compared);
  // At least 40 tags must have been compared across the corpus and the made profiles.
  EXPECT_GE(compared, 40);
}

// The matrix of lut8Type and lut16Type applies to XYZ input only. Little CMS applies it to any
// three inputs when it is not the identity, so a table from Lab with a matrix is left out of
// the comparison above; no real profile has one.
TEST(TagCompile, LutTableMatrixAppliesToXyzInputOnly) {
  for (icColorSpaceSignature input : {icSigXYZData, icSigLabData}) {
    std::unique_ptr<CPxlTag> lut(LutTable(false, 3));
    // The same lut16 is compiled with XYZ and then Lab as its input.
    lut->SetColorSpaces(input, Sig("RGB "));
    CPxlPipeline pipeline;
    icBuildFailure failure;
    ASSERT_TRUE(icCompileTag(*lut, Sig("B2A0"), pipeline, failure));
    std::string kinds;
    for (const icStagePtr& stage : pipeline.Stages()) kinds += std::string(stage->Kind()) + " ";
    // Stage kinds are listed in order. The matrix comes first only for XYZ input.
    EXPECT_EQ(kinds, input == icSigXYZData ? "matrix curves clut curves " : "curves clut curves ");
  }
}

// ---- Refusals and lifetime ----------------------------------------------------------------------

TEST(TagCompile, PipelinesOutliveTheirTagsAndAcsElementsPassValuesThrough) {
  std::unique_ptr<CPxlTag> plain(Mpe(false)), acs(Mpe(true)), lut(LutAB(true, 4, 3));
  CPxlPipeline a, b, c;
  icBuildFailure failure;
  ASSERT_TRUE(icCompileTag(*plain, Sig("D2B0"), a, failure));
  ASSERT_TRUE(icCompileTag(*acs, Sig("D2B0"), b, failure));
  ASSERT_TRUE(icCompileTag(*lut, Sig("A2B0"), c, failure));
  const double x[] = {0.2, 0.7, 0.4, 0.9};
  double before[3], after[3], withAcs[3];
  c.Eval(x, before);
  // The tags are destroyed before the pipelines run again, so a pipeline must keep whatever it
  // needs of its tag.
  plain.reset();
  lut.reset();
  c.Eval(x, after);
  a.Eval(x, withAcs);
  // Results must match exactly, bit for bit.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(before[i], after[i]);
  b.Eval(x, after);
  // The ACS elements must leave every value unchanged, so the pipeline with them matches the one
  // without exactly.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(withAcs[i], after[i]);
}

struct Refusal {
  const char* what;
  icBuildFailure::Kind kind;
  CPxlTag* (*make)();
};

const Refusal kRefusals[] = {
    {"a text", icBuildFailure::kTagType, [] { return static_cast<CPxlTag*>(new CPxlTagText); }},
    {"an empty curve slot", icBuildFailure::kFailed,
     [] {
       auto* lut = static_cast<CPxlTagLutAtoB*>(LutAB(true, 3, 3));
       (*lut->GetCurvesM())[1].reset();
       return static_cast<CPxlTag*>(lut);
     }},
    {"a CLUT of outputs the M curves do not take", icBuildFailure::kFailed,
     [] {
       auto* lut = static_cast<CPxlTagLutAtoB*>(LutAB(true, 3, 3));
       // A fourth M curve, while the CLUT gives three outputs.
       lut->GetCurvesM()->emplace_back(Gamma(1.0));
       return static_cast<CPxlTag*>(lut);
     }},
    {"a parametric curve of an unknown function", icBuildFailure::kFailed,
     [] {
       auto* lut = static_cast<CPxlTagLutAtoB*>(LutAB(true, 3, 3));
       (*lut->GetCurvesB())[0].reset(new CPxlTagParametricCurve);
       return static_cast<CPxlTag*>(lut);
     }},
    {"an element of an unknown type", icBuildFailure::kFailed,
     [] {
       auto* tag = new CPxlTagMultiProcessElement(3, 3);
       auto* unknown = new CPxlMpeUnknown;
       unknown->SetType(Sig("futr"));
       // An element of an unrecognised type, with channel counts that otherwise fit.
       unknown->SetChannels(3, 3);
       tag->Attach(unknown);
       return static_cast<CPxlTag*>(tag);
     }},
    {"elements that end in the wrong channel count", icBuildFailure::kFailed,
     [] {
       // The tag declares four outputs, but its only element ends at three.
       auto* tag = new CPxlTagMultiProcessElement(3, 4);
       tag->Attach(CurveSet(3));
       return static_cast<CPxlTag*>(tag);
     }},
    {"a multi-process tag of 17 channels", icBuildFailure::kFailed,
     [] {
       // Seventeen channels, one more than the pipelines take.
       auto* tag = new CPxlTagMultiProcessElement(17, 17);
       tag->Attach(CurveSet(17));
       return static_cast<CPxlTag*>(tag);
     }},
};

TEST(TagCompile, RefusesWhatCannotBeEvaluatedNamingTheTag) {
  for (const Refusal& r : kRefusals) {
    std::unique_ptr<CPxlTag> tag(r.make());
    // The pipeline starts with two inputs and no stages, so a refusal can be seen to leave it as
    // it was.
    CPxlPipeline pipeline(2);
    icBuildFailure failure;
    EXPECT_FALSE(icCompileTag(*tag, Sig("A2B1"), pipeline, failure)) << r.what;
    EXPECT_EQ(failure.kind, r.kind) << r.what;
    // The fault text must name the signature being compiled, in quotes.
    EXPECT_NE(icFaultText(failure.finding).find("'A2B1'"), std::string::npos) << icFaultText(failure.finding);
    EXPECT_TRUE(pipeline.Empty() && pipeline.Inputs() == 2) << r.what << ": the pipeline changed";
  }
}

}  // namespace
}  // namespace tonix_test
