// Multi-process element tags evaluated as pipelines: the segments of a curve set's curves, a
// chain of elements run in order, the refusal of a chain that does not connect, and the
// evaluation of tags Little CMS made, element by element and whole, against Little CMS's own.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/profile.h"
#include "mpe/clut.h"
#include "mpe/curve_set.h"
#include "mpe/matrix.h"
#include "mpe/tag_mpe.h"
#include "support/lcms_mpe.h"
#include "support/test_support.h"
#include "transform/curves.h"
#include "transform/tag_compile.h"

namespace tonix_test {
namespace {

// One segment: a formula of function type `formula` with its parameters (none: a formula
// segment without them), or, for `formula` -1, samples.
struct Piece {
  int formula;
  std::vector<float> values;
};

// A segmented curve split at `breaks` into `pieces`.
CPxlSegmentedCurve* Segmented(const std::vector<float>& breaks, const std::vector<Piece>& pieces) {
  auto* curve = new CPxlSegmentedCurve;
  for (size_t j = 0; j < pieces.size(); ++j) {
    const float start = j == 0 ? -icMaxFloat32Number : breaks[j - 1];
    const float end = j + 1 == pieces.size() ? icMaxFloat32Number : breaks[j];
    const Piece& piece = pieces[j];
    if (piece.formula >= 0) {
      auto* formula = new CPxlFormulaCurveSegment(start, end);
      if (!piece.values.empty()) {
        EXPECT_TRUE(formula->SetFunction(static_cast<icUInt16Number>(piece.formula), piece.values.data()));
      }
      curve->Insert(formula);
    } else {
      auto* sampled = new CPxlSampledCurveSegment(start, end);
      EXPECT_TRUE(sampled->SetSize(static_cast<icUInt32Number>(piece.values.size())));
      std::copy(piece.values.begin(), piece.values.end(), sampled->GetSamples());
      curve->Insert(sampled);
    }
  }
  return curve;
}

// x squared on the whole line, one formula segment.
CPxlSegmentedCurve* Square() { return Segmented({}, {{0, {2, 1, 0, 0}}}); }

// Evaluation follows the formulas of the three function types; a sampled segment starts at
// the previous segment's value and interpolates linearly between its samples.
TEST(SegmentedCurve, EvaluatesItsSegments) {
  const Piece line{0, {1, 1, 0, 0}};
  const std::vector<Piece> linearThenSampled = {line, {-1, {0.5f, 1, 3, 4}}, line};
  struct Case {
    const char* why;
    std::vector<float> breaks;
    std::vector<Piece> pieces;
    double in, out;
  } cases[] = {
      {"type 0: (a x + b)^g + c", {}, {{0, {2, 3, 1, 0.5f}}}, 1, 16.5},
      {"type 0 with a negative base gives c", {}, {{0, {2.2f, 1, 0, 0.25f}}}, -1, 0.25},
      {"type 1: a log10(b x^g + c) + d", {}, {{1, {2, 2, 1, 1, 0.5f}}}, 3, 2.5},
      {"type 1 without a real logarithm gives d", {}, {{1, {1, 2, -1, 0, 0.5f}}}, 1, 0.5},
      {"type 2: a b^(c x + d) + e", {}, {{2, {2, 10, 1, -1, 1}}}, 2, 21},
      {"a sampled segment between samples", {0, 1}, linearThenSampled, 0.625, 2},
      {"a sampled segment from the previous segment's end", {0, 1}, linearThenSampled, 0.125, 0.25},
      {"the break point belongs to the segment it ends", {0, 1}, linearThenSampled, 0, 0},
      {"the last segment beyond the last break", {0, 1}, linearThenSampled, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::unique_ptr<CPxlSegmentedCurve> curve(Segmented(c.breaks, c.pieces));
    icCurvePtr compiled;
    std::string why;
    ASSERT_TRUE(icCompileSegmentedCurve(*curve, compiled, why)) << why;
    EXPECT_NEAR(compiled->Eval(c.in), c.out, 1e-6);
  }
}

TEST(SegmentedCurve, RefusesCurvesWithoutAFormulaToEvaluate) {
  struct Case {
    const char* why;
    std::vector<Piece> pieces;
    const char* reason;
  } cases[] = {
      {"no segments", {}, "without segments"},
      {"a formula segment without its parameters", {{0, {}}}, "segment 0: a formula of type 0"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CPxlSegmentedCurve> curve(Segmented({}, c.pieces));
    icCurvePtr compiled;
    std::string why;
    EXPECT_FALSE(icCompileSegmentedCurve(*curve, compiled, why)) << c.why;
    EXPECT_FALSE(compiled) << c.why;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.why << ": " << why;
  }
}

// Squares (one curve shared by the three channels), then doubles and shifts (+0.5, 0, -0.5),
// then a 2-point CLUT whose samples count up: output c at grid corner (i, j, k) is
// 4 (4i + 2j + k) + c, so between its corners the table is 16 x + 8 y + 4 z + c.
CPxlTagMultiProcessElement* Chain(icUInt16Number inputs) {
  auto* tag = new CPxlTagMultiProcessElement(inputs, 4);
  auto* squares = new CPxlMpeCurveSet(3);
  CPxlSegmentedCurve* square = Square();
  for (icUInt16Number i = 0; i < 3; ++i) EXPECT_TRUE(squares->SetCurve(i, square));
  tag->Attach(squares);
  auto* matrix = new CPxlMpeMatrix;
  EXPECT_TRUE(matrix->SetSize(3, 3));
  const float weights[9] = {2, 0, 0, 0, 2, 0, 0, 0, 2}, constants[3] = {0.5f, 0, -0.5f};
  std::copy(weights, weights + 9, matrix->GetMatrix());
  std::copy(constants, constants + 3, matrix->GetConstants());
  tag->Attach(matrix);
  auto* table = new CPxlCLUT(3, 4, 4);
  EXPECT_TRUE(table->Init(2));
  for (icUInt32Number i = 0; i < table->NumSamples(); ++i) table->GetData()[i] = static_cast<float>(i);
  auto* clut = new CPxlMpeCLUT;
  clut->SetCLUT(table);
  tag->Attach(clut);
  return tag;
}

// The elements run in order; the CLUT clamps its inputs to [0, 1] and leaves its outputs as
// they are, far above 1 here.
TEST(MpeCompile, ChainRunsInOrder) {
  std::unique_ptr<CPxlTagMultiProcessElement> tag(Chain(3));
  for (icClutInterpolation three : {icClutInterpolation::kTetrahedral, icClutInterpolation::kTrilinear}) {
    CPxlPipeline pipeline;
    icBuildFailure failure;
    ASSERT_TRUE(icCompileTag(*tag, Sig("D2B0"), pipeline, failure, three)) << icFaultText(failure.finding);
    const double points[][3] = {{0.5, 0.6, 0.7}, {0.9, 0.1, 0.2}};
    for (const auto& in : points) {
      double out[4];
      pipeline.Eval(in, out);
      double clut[3];
      for (int i = 0; i < 3; ++i) clut[i] = std::min(1.0, std::max(0.0, 2 * in[i] * in[i] + 0.5 * (1 - i)));
      for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(out[c], 16 * clut[0] + 8 * clut[1] + 4 * clut[2] + c, 1e-12) << in[0] << " output " << c;
      }
    }
  }
}

// Elements whose channels do not meet the tag's at the end, and elements of an unknown type,
// are refused in tests/transform/tag_peer_test.cpp; here the first element does not take the
// tag's inputs.
TEST(MpeCompile, RefusesAChainThatDoesNotTakeTheTagsInputs) {
  std::unique_ptr<CPxlTagMultiProcessElement> tag(Chain(4));
  CPxlPipeline pipeline;
  icBuildFailure failure;
  EXPECT_FALSE(icCompileTag(*tag, Sig("D2B0"), pipeline, failure));
  EXPECT_EQ(failure.kind, icBuildFailure::kFailed);
  const std::string text = icFaultText(failure.finding);
  EXPECT_NE(text.find("element 0 ('cvst') of 3 inputs does not follow 4 channels"), std::string::npos) << text;
}

// ---- Against Little CMS ------------------------------------------------------------------------

// Within 1e-4, relative to Little CMS's value where that exceeds 1.
bool Close(double ours, float theirs) {
  return SameFloat(static_cast<float>(ours), theirs) ||
         std::fabs(ours - theirs) <= 1e-4 * std::max(1.0, std::fabs(static_cast<double>(theirs)));
}

// Outputs of one part of the chain that disagree: how many, and the first few.
struct Disagreements {
  explicit Disagreements(std::string name) : part(std::move(name)) {}

  std::string part;
  int count = 0;
  std::string first;

  void Check(const std::vector<float>& in, const std::vector<double>& ours, const std::vector<float>& theirs) {
    for (size_t c = 0; c < theirs.size(); ++c) {
      if (Close(ours[c], theirs[c])) continue;
      if (count++ < 5) {
        std::ostringstream line;
        line.precision(9);
        line << "\n  in " << FloatsText(in) << " output " << c << ": Little CMS " << theirs[c] << ", Tonix " << ours[c];
        first += line.str();
      }
    }
  }
};

std::vector<double> Eval(const CPxlPipeline& pipeline, const std::vector<float>& in) {
  const std::vector<double> x(in.begin(), in.end());
  std::vector<double> out(static_cast<size_t>(pipeline.Outputs()));
  pipeline.Eval(x.data(), out.data());
  return out;
}

// Little CMS interpolates a CLUT of three inputs tetrahedrally, so the tags compile that way
// here. Each element, compiled as a tag of its own, gets the values Little CMS's previous stage
// gave, so a disagreement names the element it lies in; the whole chain is checked from the
// tag's own inputs, inside and outside [0, 1].
TEST(MpePeer, EvaluationAgreesWithLittleCms) {
  for (const LcmsMpeCase& peer : kLcmsMpeCases) {
    SCOPED_TRACE(peer.name);
    const LcmsMpeImage made = MakeLcmsMpeImage(peer);
    std::unique_ptr<CPxlProfile> profile = ReadPxlProfile(made.image);
    ASSERT_NE(profile, nullptr);
    const LcmsProfile original = OpenLcms(made.image);
    ASSERT_NE(original, nullptr);
    for (const LcmsMpeTag& tagCase : peer.tags) {
      SCOPED_TRACE(SigText(tagCase.sig));
      const auto sig = static_cast<icTagSignature>(tagCase.sig);
      auto* tag = dynamic_cast<CPxlTagMultiProcessElement*>(profile->FindTag(sig));
      const cmsPipeline* pipeline = ReadLcmsPipeline(original, tagCase.sig);
      ASSERT_NE(tag, nullptr);
      ASSERT_NE(pipeline, nullptr);
      CPxlPipeline whole;
      icBuildFailure failure;
      ASSERT_TRUE(icCompileTag(*tag, sig, whole, failure)) << icFaultText(failure.finding);

      // Each stage of Little CMS's pipeline on its own, beside the element it was read into.
      std::vector<LcmsPipeline> single;
      std::vector<CPxlPipeline> elements;
      std::vector<Disagreements> parts;
      auto entry = tag->begin();
      for (cmsStage* s = cmsPipelineGetPtrToFirstStage(pipeline); s != nullptr; s = cmsStageNext(s), ++entry) {
        ASSERT_NE(entry, tag->end());
        single.emplace_back(cmsPipelineAlloc(nullptr, cmsStageInputChannels(s), cmsStageOutputChannels(s)));
        cmsPipelineInsertStage(single.back().get(), cmsAT_END, cmsStageDup(s));
        const CPxlMultiProcessElement& element = *entry->element;
        CPxlTagMultiProcessElement alone(element.NumInputChannels(), element.NumOutputChannels());
        alone.Attach(element.NewCopy());
        elements.emplace_back();
        ASSERT_TRUE(icCompileTag(alone, sig, elements.back(), failure)) << icFaultText(failure.finding);
        parts.emplace_back("element " + std::to_string(elements.size() - 1) + " (" + element.GetClassName() + ")");
      }
      parts.emplace_back("the whole tag");

      for (const std::vector<float>& in : LcmsMpeInputs(tag->NumInputChannels())) {
        std::vector<float> value = in;
        for (size_t k = 0; k < single.size(); ++k) {
          const std::vector<float> theirs = EvalLcms(single[k].get(), value);
          parts[k].Check(value, Eval(elements[k], value), theirs);
          value = theirs;
        }
        parts.back().Check(in, Eval(whole, in), EvalLcms(pipeline, in));
      }
      for (const Disagreements& part : parts) {
        EXPECT_EQ(part.count, 0) << part.part << ":" << part.first;
      }
    }
  }
}

}  // namespace
}  // namespace tonix_test
