/*
 * Compiles one tag into a pipeline by dispatching on its type. Curve tags become a single
 * one-channel curves stage. The four lookup-table types are walked element by element through the
 * Join helpers, in the order each type stores them. A multi-process tag goes through ElementStage
 * one element at a time. Every helper appends to a pipeline that icCompileTag keeps locally,
 * writes the first failure's reason into `why`, and lets `&&` stop the chain there; only a result
 * whose ends match the tag's own channel counts replaces the caller's pipeline.
 */
#include "transform/tag_compile.h"

#include <utility>
#include <vector>

#include "core/tag.h"
#include "mpe/acs.h"
#include "mpe/clut.h"
#include "mpe/curve_set.h"
#include "mpe/matrix.h"
#include "mpe/tag_mpe.h"
#include "tags/mbb.h"
#include "tags/tag_lut_ab.h"
#include "tags/tag_lut_table.h"
#include "transform/basic_stages.h"
#include "transform/clut_stage.h"
#include "transform/curves.h"

namespace {

// Appends `stage` or says why it does not join.
bool Join(CPxlPipeline& pipeline, const icStagePtr& stage, const std::string& what, std::string& why) {
  // Append refuses a stage whose inputs do not meet the pipeline's outputs and leaves the pipeline
  // as it was; a null stage is reported as having too many channels.
  if (stage && pipeline.Append(stage)) return true;
  why = stage ? what + " of " + std::to_string(stage->Inputs()) + " inputs does not follow " +
                    std::to_string(pipeline.Outputs()) + " channels"
              : what + " has more channels than a pipeline takes";
  return false;
}

// A null set is an absent element and counts as success. Slots are compiled in channel order and
// the first empty or failing one stops the walk, naming its index, e.g. "the A curves: channel 2
// has no curve".
bool JoinCurves(CPxlPipeline& pipeline, const CPxlCurveSet* set, const std::string& name, std::string& why) {
  if (set == nullptr) return true;
  std::vector<icCurvePtr> curves;
  for (size_t i = 0; i < set->size(); ++i) {
    const std::unique_ptr<CPxlCurve>& slot = (*set)[i];
    icCurvePtr curve;
    std::string reason;
    if (!slot) {
      why = name + ": channel " + std::to_string(i) + " has no curve";
      return false;
    }
    if (!icCompileCurve(*slot, curve, reason)) {
      why = name + ": channel " + std::to_string(i) + ": " + reason;
      return false;
    }
    curves.push_back(std::move(curve));
  }
  return Join(pipeline, icMakeCurvesStage(std::move(curves)), name, why);
}

// The 3 x 3 matrix, with its offsets when `offsets` and the matrix uses them, at the
// precision of the s15Fixed16 numbers it is stored as.
icStagePtr MatrixStage(const CPxlMatrix& matrix, bool offsets) {
  // `o` stays empty when offsets are not wanted or the matrix does not use them; entries 9 to 11
  // are the three offsets.
  std::vector<double> m(9), o;
  // ToFixed gives the s15Fixed16 integer, so dividing by 65536 recovers the value: 65536 becomes
  // 1.0 and 32768 becomes 0.5.
  for (int i = 0; i < 9; ++i) m[static_cast<size_t>(i)] = matrix.ToFixed(i) / 65536.0;
  if (offsets && matrix.m_bUseOffsets) {
    for (int i = 9; i < 12; ++i) o.push_back(matrix.ToFixed(i) / 65536.0);
  }
  return icMakeMatrixStage(3, 3, std::move(m), std::move(o));
}

bool JoinClut(CPxlPipeline& pipeline, const CPxlCLUT* clut, icClutInterpolation three, std::string& why) {
  // A null CLUT is skipped. `three` is passed on to pick the interpolation for CLUTs of three
  // inputs.
  if (clut == nullptr) return true;
  icStagePtr stage;
  return icCompileClut(*clut, true, three, stage, why) && Join(pipeline, stage, "the CLUT", why);
}

bool CompileLutTable(const CPxlTagLutTable& lut, icClutInterpolation three, CPxlPipeline& pipeline, std::string& why) {
  // lut8 and lut16 tables have no M curves, so one present here cannot be placed in their element
  // order.
  if (lut.GetCurvesM() != nullptr) {
    why = "M curves, which this type does not have";
    return false;
  }
  // For XYZ input the matrix comes first. It is taken from GetMatrix() when there is one,
  // otherwise from the fixed values in m_XYZMatrix, and it never carries offsets.
  if (lut.InputSpace() == icSigXYZData) {
    CPxlMatrix stored;
    stored.FromFixed(lut.m_XYZMatrix, 9);
    const CPxlMatrix* matrix = lut.GetMatrix() != nullptr ? lut.GetMatrix() : &stored;
    if (!Join(pipeline, MatrixStage(*matrix, false), "the matrix", why)) return false;
  }
  // The B curves serve as the input tables and the A curves as the output tables.
  return JoinCurves(pipeline, lut.GetCurvesB(), "the input tables", why) &&
         JoinClut(pipeline, lut.GetCLUT(), three, why) && JoinCurves(pipeline, lut.GetCurvesA(), "the output tables", why);
}

bool JoinMatrix(CPxlPipeline& pipeline, const CPxlMatrix* matrix, std::string& why) {
  // A null matrix is skipped; present ones keep their offsets when they use them.
  return matrix == nullptr || Join(pipeline, MatrixStage(*matrix, true), "the matrix", why);
}

bool CompileAtoB(const CPxlMBB& lut, icClutInterpolation three, CPxlPipeline& pipeline, std::string& why) {
  // A to B order: A curves, CLUT, M curves, matrix, B curves. The first failing helper has already
  // filled `why`, and the partly built pipeline is discarded by the caller.
  return JoinCurves(pipeline, lut.GetCurvesA(), "the A curves", why) && JoinClut(pipeline, lut.GetCLUT(), three, why) &&
         JoinCurves(pipeline, lut.GetCurvesM(), "the M curves", why) && JoinMatrix(pipeline, lut.GetMatrix(), why) &&
         JoinCurves(pipeline, lut.GetCurvesB(), "the B curves", why);
}

bool CompileBtoA(const CPxlMBB& lut, icClutInterpolation three, CPxlPipeline& pipeline, std::string& why) {
  // B to A runs the same elements in the reverse order.
  return JoinCurves(pipeline, lut.GetCurvesB(), "the B curves", why) && JoinMatrix(pipeline, lut.GetMatrix(), why) &&
         JoinCurves(pipeline, lut.GetCurvesM(), "the M curves", why) && JoinClut(pipeline, lut.GetCLUT(), three, why) &&
         JoinCurves(pipeline, lut.GetCurvesA(), "the A curves", why);
}

// ---- Multi-process elements ----------------------------------------------------------------

bool ElementStage(CPxlMultiProcessElement& element, icClutInterpolation three, icStagePtr& stage, std::string& why) {
  // Cases that `break` share the generic message after the switch; cases that return give their
  // own reason or success.
  const int inputs = element.NumInputChannels(), outputs = element.NumOutputChannels();
  switch (element.GetType()) {
    case icSigCurveSetElemType: {
      auto& set = static_cast<CPxlMpeCurveSet&>(element);
      // The curve set must map n channels to n and hold exactly one entry per channel.
      if (inputs != outputs || set.Entries().size() != static_cast<size_t>(inputs)) break;
      std::vector<icCurvePtr> curves;
      for (int i = 0; i < inputs; ++i) {
        const CPxlCurveSetCurve* curve = set.GetCurve(static_cast<icUInt16Number>(i));
        icCurvePtr compiled;
        // The preset reason is what gets reported when GetCurve gives null.
        std::string reason = "no curve";
        if (curve == nullptr || !icCompileSegmentedCurve(*curve, compiled, reason)) {
          why = "channel " + std::to_string(i) + ": " + reason;
          return false;
        }
        curves.push_back(std::move(compiled));
      }
      stage = icMakeCurvesStage(std::move(curves));
      return true;
    }
    case icSigMatrixElemType: {
      auto& matrix = static_cast<CPxlMpeMatrix&>(element);
      if (matrix.GetMatrix() == nullptr || matrix.GetConstants() == nullptr) break;
      // The matrix has outputs x inputs coefficients followed by one constant per output, e.g. 3
      // inputs and 4 outputs give 12 coefficients and 4 constants.
      const size_t size = static_cast<size_t>(inputs) * static_cast<size_t>(outputs);
      stage = icMakeMatrixStage(outputs, inputs, std::vector<double>(matrix.GetMatrix(), matrix.GetMatrix() + size),
                                std::vector<double>(matrix.GetConstants(), matrix.GetConstants() + outputs));
      return true;
    }
    case icSigCLutElemType: {
      const CPxlCLUT* clut = static_cast<CPxlMpeCLUT&>(element).GetCLUT();
      // The CLUT's own channel counts must equal the element's.
      if (clut == nullptr || clut->GetInputChannels() != inputs || clut->GetOutputChannels() != outputs) break;
      return icCompileClut(*clut, false, three, stage, why);
    }
    case icSigBAcsElemType:
    case icSigEAcsElemType:
      if (inputs != outputs) break;
      // ACS elements yield no stage at all, and CompileMpe skips appending it.
      stage = nullptr;  // values pass through
      return true;
    default:
      why = "it cannot be evaluated";
      return false;
  }
  why = "its content does not fit its channel counts";
  return false;
}

bool CompileMpe(const CPxlTagMultiProcessElement& tag, icClutInterpolation three, CPxlPipeline& pipeline,
                std::string& why) {
  // `channels` follows the count after each element, starting from the tag's inputs. Every
  // element, pass-through ones too, must take exactly that count, e.g. a 3-to-3 tag may hold
  // elements 3→4 then 4→3.
  int channels = tag.NumInputChannels();
  size_t index = 0;
  for (const PxlMpeEntry& entry : tag) {
    const std::string what = "element " + std::to_string(index++);
    if (entry.element == nullptr) {
      why = what + " is missing";
      return false;
    }
    CPxlMultiProcessElement& element = *entry.element;
    const std::string named = what + " (" + icSigText(element.GetType()) + ")";
    if (element.NumInputChannels() != channels) {
      why = named + " of " + std::to_string(element.NumInputChannels()) + " inputs does not follow " +
            std::to_string(channels) + " channels";
      return false;
    }
    icStagePtr stage;
    std::string reason;
    if (!ElementStage(element, three, stage, reason)) {
      why = named + ": " + reason;
      return false;
    }
    // A null stage (an ACS element) appends nothing, but `channels` still advances.
    if (stage && !Join(pipeline, stage, named, why)) return false;
    channels = element.NumOutputChannels();
  }
  // The last element must end in the tag's declared output count.
  if (channels != tag.NumOutputChannels()) {
    why = "the elements end in " + std::to_string(channels) + " channels, not the tag's " +
          std::to_string(tag.NumOutputChannels());
    return false;
  }
  return true;
}

}  // namespace

bool icTagFailure(icBuildFailure& failure, icBuildFailure::Kind kind, icTagSignature sig, icTagTypeSignature type,
                  std::string reason) {
  failure.kind = kind;
  // The finding is reset first so no field from an earlier failure carries over.
  failure.finding = icFinding{};
  failure.finding.severity = icSeverity::kError;
  failure.finding.place = icPlace::kTag;
  failure.finding.sig = sig;
  failure.finding.type = type;
  failure.finding.reason = std::move(reason);
  return false;
}

bool icCompileTag(const CPxlTag& tag, icTagSignature sig, CPxlPipeline& pipeline, icBuildFailure& failure,
                  icClutInterpolation three) {
  const icTagTypeSignature type = tag.GetType();
  // The work goes into `result`, so on any failure the caller's `pipeline` is left unchanged;
  // `inputs` and `outputs` hold the tag's declared counts.
  CPxlPipeline result;
  std::string why;
  bool ok = false;
  int inputs = 0, outputs = 0;
  switch (type) {
    case icSigCurveType:
    case icSigParametricCurveType: {
      icCurvePtr curve;
      ok = icCompileCurve(static_cast<const CPxlCurve&>(tag), curve, why) && result.Append(icMakeCurvesStage({curve}));
      inputs = outputs = 1;
      break;
    }
    case icSigLut8Type:
    case icSigLut16Type:
    case icSigLutAtoBType:
    case icSigLutBtoAType: {
      const auto& lut = static_cast<const CPxlMBB&>(tag);
      inputs = lut.InputChannels();
      outputs = lut.OutputChannels();
      if (type == icSigLutAtoBType) {
        ok = CompileAtoB(lut, three, result, why);
      } else if (type == icSigLutBtoAType) {
        ok = CompileBtoA(lut, three, result, why);
      } else {
        ok = CompileLutTable(static_cast<const CPxlTagLutTable&>(tag), three, result, why);
      }
      break;
    }
    case icSigMultiProcessElementType: {
      const auto& mpe = static_cast<const CPxlTagMultiProcessElement&>(tag);
      inputs = mpe.NumInputChannels();
      outputs = mpe.NumOutputChannels();
      ok = CompileMpe(mpe, three, result, why);
      break;
    }
    default:
      return icTagFailure(failure, icBuildFailure::kTagType, sig, type,
                          "a tag of type " + icSigText(type) + " cannot be evaluated as a transform");
  }
  // Success with no stages happens when every element was absent or pass-through, e.g. a lutAtoB
  // holding none, or a multi-process tag of only ACS elements. That is accepted as a pass-through
  // pipeline only when the counts are equal and between 1 and 16, e.g. 3 to 3 gives
  // CPxlPipeline(3).
  if (ok && result.Empty()) {
    // Nothing but pass-through elements: the tag's values as they are.
    ok = inputs == outputs && inputs >= 1 && inputs <= icMaxStageChannels;
    result = CPxlPipeline(inputs);
    if (!ok) why = "no elements to take " + std::to_string(inputs) + " channels to " + std::to_string(outputs);
  } else if (ok && (result.Inputs() != inputs || result.Outputs() != outputs)) {
    ok = false;
    why = "its elements take " + std::to_string(result.Inputs()) + " channels to " + std::to_string(result.Outputs()) +
          ", not the tag's " + std::to_string(inputs) + " to " + std::to_string(outputs);
  }
  if (!ok) return icTagFailure(failure, icBuildFailure::kFailed, sig, type, why);
  pipeline = std::move(result);
  return true;
}
