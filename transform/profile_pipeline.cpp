/*
 * Builds the pipeline one profile contributes to a chain, for a direction and a rendering intent.
 * icCompileProfileStep validates the header, then tries lookup-table-like tags in a fixed order.
 * It compiles the first one present through TagStep, which checks the tag's type and channel
 * counts and wraps it in PCS encode and decode stages. Only when none is present does it fall back
 * to the RGB matrix/TRC or gray TRC model, assembled from Curves and Colorants. Failures come from
 * small helpers that fill icBuildFailure and return false, so each check can end its caller at
 * once.
 */
#include "transform/profile_pipeline.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/colour.h"
#include "core/profile.h"
#include "core/signatures.h"
#include "tags/curve.h"
#include "tags/tag_report.h"
#include "tags/xyz.h"
#include "transform/basic_stages.h"
#include "transform/curves.h"
#include "transform/tag_compile.h"

namespace {


bool IsPcs(icColorSpaceSignature space) { return space == icSigLabData || space == icSigXYZData; }

// Returns the first entry with this signature and a tag; entries whose tag is null are passed
// over.
const CPxlTag* Find(const CPxlProfile& profile, icTagSignature sig) {
  for (const PxlTagEntry& entry : profile.m_Tags) {
    if (entry.sig == sig && entry.tag != nullptr) return entry.tag;
  }
  return nullptr;
}

// The signature of a family of four ('A2B0' to 'A2B3') for `index`.
icTagSignature Member(const char* family, int index) {
  // The index must be 0 to 3 for the last character to be a digit: 'A2B' with 1 gives 'A2B1'.
  return icSig(family[0], family[1], family[2], static_cast<char>('0' + index));
}

struct Sides {
  icColorSpaceSignature from = 0, to = 0;
};

// The encoding of values of `space` in a tag of `type`; false for values the tag holds as
// they are (device values, and everything in a multi-process tag).
bool EncodingOf(icTagTypeSignature type, icColorSpaceSignature space, icPcsEncoding& encoding) {
  // XYZ takes the XYZ encoding in every table type; Lab takes the legacy encoding only in
  // lut16Type and version 4's in the others.
  if (!IsPcs(space) || type == icSigMultiProcessElementType) return false;
  encoding = space == icSigXYZData ? icPcsXyz : type == icSigLut16Type ? icPcsLabV2 : icPcsLabV4;
  return true;
}

// The pipeline of the lookup-table-like tag `sig` from `sides.from` to `sides.to`, in natural
// units.
bool TagStep(const CPxlTag& tag, icTagSignature sig, Sides sides, CPxlPipeline& pipeline, icBuildFailure& failure) {
  const icTagTypeSignature type = tag.GetType();
  // s0 and s2 are the first and third characters of the signature. 'D2B0' has 'D' and 'B', and
  // 'B2D0' has 'B' and 'D', so both are float tags, while 'A2B0' and 'B2A0' are not. A float tag
  // must be multi-process. The others may be lut8 or lut16, or lutAtoB under an 'A' signature and
  // lutBtoA otherwise.
  const char s0 = static_cast<char>(sig >> 24), s2 = static_cast<char>(sig >> 8);
  const bool floatTag = s2 == 'D' || (s0 == 'D' && s2 == 'B');
  const bool fits = floatTag ? type == icSigMultiProcessElementType
                             : type == icSigLut8Type || type == icSigLut16Type ||
                                   type == (s0 == 'A' ? icSigLutAtoBType : icSigLutBtoAType);
  if (!fits) {
    return icTagFailure(failure, icBuildFailure::kTagType, sig, type,
                        "a tag of type " + icSigText(type) + " cannot serve under this signature");
  }
  CPxlPipeline result;
  // This is the interpolation handed to icCompileTag: trilinear when the tag's input side is Lab,
  // tetrahedral otherwise.
  const icClutInterpolation three =
      sides.from == icSigLabData ? icClutInterpolation::kTrilinear : icClutInterpolation::kTetrahedral;
  if (!icCompileTag(tag, sig, result, failure, three)) return false;
  const int want[2] = {icColorSpaceChannels(sides.from), icColorSpaceChannels(sides.to)};
  if (result.Inputs() != want[0] || result.Outputs() != want[1]) {
    return icTagFailure(failure, icBuildFailure::kFailed, sig, type,
                        "it maps " + std::to_string(result.Inputs()) + " channels to " +
                            std::to_string(result.Outputs()) + ", the header's " + icSigText(sides.from) + " to " +
                            icSigText(sides.to) + " needs " + std::to_string(want[0]) + " to " +
                            std::to_string(want[1]));
  }
  // The compiled tag works on encoded values, so an encode stage in front and a decode stage
  // behind make the pipeline take and give natural units. `pipeline` is replaced only after every
  // check has passed.
  icPcsEncoding encoding = icPcsLabV4;
  if (EncodingOf(type, sides.from, encoding)) result.Prepend(icMakePcsEncodeStage(encoding));
  if (EncodingOf(type, sides.to, encoding)) result.Append(icMakePcsDecodeStage(encoding));
  pipeline = std::move(result);
  return true;
}

bool Missing(icBuildFailure& failure, const std::string& what) {
  failure.kind = icBuildFailure::kNoTag;
  failure.finding = icMakeError(icPlace::kNone, "the profile has no " + what);
  return false;
}

bool WrongType(icBuildFailure& failure, icTagSignature sig, const CPxlTag& tag, const char* want) {
  return icTagFailure(failure, icBuildFailure::kTagType, sig, tag.GetType(),
                      "a tag of type " + icSigText(tag.GetType()) + " where " + want + " belongs");
}

bool ValueFailure(icBuildFailure& failure, icPlace place, const std::string& reason) {
  failure.kind = icBuildFailure::kValue;
  failure.finding = icMakeError(place, reason);
  return false;
}

// The curves under `sigs`, or false with `failure` filled.
bool Curves(const CPxlProfile& profile, std::initializer_list<icTagSignature> sigs, std::vector<icCurvePtr>& curves,
            icBuildFailure& failure) {
  // Every missing signature is gathered before any curve is compiled, so the reason names them all
  // rather than only the first.
  std::string missing;
  for (icTagSignature sig : sigs) {
    if (Find(profile, sig) == nullptr) missing += (missing.empty() ? "" : ", ") + icSigText(sig);
  }
  if (!missing.empty()) return Missing(failure, "tone curve " + missing);
  for (icTagSignature sig : sigs) {
    const CPxlTag& tag = *Find(profile, sig);
    if (tag.GetType() != icSigCurveType && tag.GetType() != icSigParametricCurveType) {
      return WrongType(failure, sig, tag, "a tone curve");
    }
    icCurvePtr curve;
    std::string why;
    // The compiled curves keep the order of `sigs`, which is red, green, blue for the matrix/TRC
    // model.
    if (!icCompileCurve(static_cast<const CPxlCurve&>(tag), curve, why)) {
      return icTagFailure(failure, icBuildFailure::kFailed, sig, tag.GetType(), why);
    }
    curves.push_back(std::move(curve));
  }
  return true;
}

// The colorant matrix: the XYZ of the red, green and blue colorants as its columns.
bool Colorants(const CPxlProfile& profile, icMatrix3& matrix, icBuildFailure& failure) {
  const icTagSignature sigs[3] = {icSigRedColorantTag, icSigGreenColorantTag, icSigBlueColorantTag};
  std::string missing;
  for (icTagSignature sig : sigs) {
    if (Find(profile, sig) == nullptr) missing += (missing.empty() ? "" : ", ") + icSigText(sig);
  }
  if (!missing.empty()) return Missing(failure, "colorant " + missing);
  for (int c = 0; c < 3; ++c) {
    const CPxlTag& tag = *Find(profile, sigs[c]);
    // A tag that is not an XYZ tag, or one with no values, is reported as the wrong type; only its
    // first value is used.
    const auto* xyz = dynamic_cast<const CPxlTagXYZ*>(&tag);
    if (xyz == nullptr || xyz->GetSize() == 0) return WrongType(failure, sigs[c], tag, "an XYZ value");
    const icXYZNumber& v = (*xyz)[0];
    // The values are s15Fixed16 numbers, hence the division by 65536. Colorant c fills column c,
    // so the matrix times linear RGB gives XYZ.
    matrix.m[c] = v.X / 65536.0;
    matrix.m[3 + c] = v.Y / 65536.0;
    matrix.m[6 + c] = v.Z / 65536.0;
  }
  return true;
}

bool RgbShaper(const CPxlProfile& profile, bool input, icColorSpaceSignature pcs, CPxlPipeline& pipeline,
               icBuildFailure& failure) {
  icMatrix3 matrix{};
  std::vector<icCurvePtr> curves;
  if (!Colorants(profile, matrix, failure) ||
      !Curves(profile, {icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag}, curves, failure)) {
    return false;
  }
  CPxlPipeline result;
  // As input, the curves linearise, the matrix gives XYZ, and Lab is reached by a further stage.
  // As output, the same steps run inverted and in reverse order.
  if (input) {
    result.Append(icMakeCurvesStage(curves));
    result.Append(icMakeMatrixStage(matrix));
    if (pcs == icSigLabData) result.Append(icMakeXyzToLabStage());
  } else {
    icMatrix3 inverse{};
    // A singular colorant matrix cannot be inverted for output; the failure is filed against
    // 'rXYZ'.
    if (!matrix.Invert(inverse)) {
      return icTagFailure(failure, icBuildFailure::kFailed, icSigRedColorantTag, icSigXYZType,
                          "the colorants 'rXYZ', 'gXYZ', 'bXYZ' form a matrix without an inverse");
    }
    if (pcs == icSigLabData) result.Append(icMakeLabToXyzStage());
    result.Append(icMakeMatrixStage(inverse));
    result.Append(icMakeInverseCurvesStage(curves));
  }
  pipeline = std::move(result);
  return true;
}

// The gray TRC's value is the PCS's achromatic value: Y (the PCS value Y x D50) for XYZ, L / 100
// (with a = b = 0) for Lab.
bool GrayShaper(const CPxlProfile& profile, bool input, icColorSpaceSignature pcs, CPxlPipeline& pipeline,
                icBuildFailure& failure) {
  std::vector<icCurvePtr> curves;
  if (!Curves(profile, {icSigGrayTRCTag}, curves, failure)) return false;
  const bool lab = pcs == icSigLabData;
  CPxlPipeline result;
  if (input) {
    result.Append(icMakeCurvesStage(curves));
    // One gray value becomes three PCS values. For Lab, L = 100 x gray with a = b = 0, so gray 0.5
    // gives L 50. For XYZ, the gray value scales the D50 white.
    result.Append(lab ? icMakeMatrixStage(3, 1, {100.0, 0.0, 0.0}) : icMakeMatrixStage(3, 1, {icD50[0], icD50[1], icD50[2]}));
  } else {
    // Back to one value, L / 100 for Lab or Y alone for XYZ, before the inverse curve.
    result.Append(icMakeMatrixStage(1, 3, {lab ? 0.01 : 0.0, lab ? 0.0 : 1.0, 0.0}));
    result.Append(icMakeInverseCurvesStage(curves));
  }
  pipeline = std::move(result);
  return true;
}

}  // namespace

bool icCompileProfileStep(const CPxlProfile& profile, icDirection direction, int intent, icProfileStep& step,
                          icBuildFailure& failure) {
  const icProfileHeader& header = profile.m_Header;
  const bool input = direction == icDirection::kInput;
  if (intent < 0 || intent > 3) {
    return ValueFailure(failure, icPlace::kNone, "rendering intent " + std::to_string(intent) + " is not one of 0 to 3");
  }
  icProfileStep result;
  result.device = header.colorSpace;
  result.pcs = header.pcs;
  result.profileClass = header.deviceClass;
  result.majorVersion = static_cast<int>(header.version >> 24);
  // Device links and abstract profiles are whole mappings: they serve only as input, and their PCS
  // field may name any of the format's colour spaces.
  const bool whole = header.deviceClass == icSigLinkClass || header.deviceClass == icSigAbstractClass;
  if (header.deviceClass == icSigNamedColorClass) {
    return ValueFailure(failure, icPlace::kHeader, "a named-colour profile maps colour indexes, not colours");
  }
  if (whole && !input) {
    return ValueFailure(failure, icPlace::kHeader,
                        std::string(header.deviceClass == icSigLinkClass ? "a device link" : "an abstract profile") +
                            " serves only as an input step, the whole mapping at once");
  }
  if (icColorSpaceChannels(header.colorSpace) == 0) {
    return ValueFailure(failure, icPlace::kHeader,
                        "the data colour space " + icSigText(header.colorSpace) + " is not one of the format's");
  }
  if (whole ? icColorSpaceChannels(header.pcs) == 0 : !IsPcs(header.pcs)) {
    return ValueFailure(failure, icPlace::kHeader, "the PCS field " + icSigText(header.pcs) + " is not one of " +
                                                       (whole ? "the format's colour spaces" : "'Lab ' and 'XYZ '"));
  }
  // Sides are ordered as the pipeline runs: device to PCS for input, PCS to device for output.
  const Sides sides = input ? Sides{header.colorSpace, header.pcs} : Sides{header.pcs, header.colorSpace};

  // The lookup-table-like tags in the order they are tried.
  std::vector<icTagSignature> order;
  const char* floatFamily = input ? "D2B" : "B2D";
  const char* lutFamily = input ? "A2B" : "B2A";
  // For intent 2 as input the order is D2B2, A2B2, A2B0. For intent 3 it is D2B3, D2B1, A2B1,
  // A2B0. Intent 0 does not list A2B0 twice.
  if (intent == 3) {
    order = {Member(floatFamily, 3), Member(floatFamily, 1), Member(lutFamily, 1), Member(lutFamily, 0)};
  } else {
    order = {Member(floatFamily, intent), Member(lutFamily, intent)};
    if (intent != 0) order.push_back(Member(lutFamily, 0));
  }
  for (icTagSignature sig : order) {
    const CPxlTag* tag = Find(profile, sig);
    if (tag == nullptr) continue;
    // The first present tag decides: if it cannot be compiled, the step fails without trying the
    // later tags in the order.
    if (!TagStep(*tag, sig, sides, result.pipeline, failure)) return false;
    result.tag = sig;
    result.absolute = sig == Member(floatFamily, 3);
    step = std::move(result);
    return true;
  }

  std::string tried;
  for (icTagSignature sig : order) tried += icSigText(sig) + ", ";
  // Each tried signature is followed by a separator. The model branches extend the trailing one,
  // and the last branch trims it.
  bool ok = false;
  if (!whole && header.colorSpace == icSigRgbData) {
    // The model is reported missing only when both 'rXYZ' and 'rTRC' are absent; with either
    // present, RgbShaper reports whichever tags are lacking.
    if (Find(profile, icSigRedColorantTag) == nullptr && Find(profile, icSigRedTRCTag) == nullptr) {
      return Missing(failure, tried + "nor matrix/TRC tags");
    }
    ok = RgbShaper(profile, input, header.pcs, result.pipeline, failure);
    result.tag = icSigRedTRCTag;
  } else if (!whole && header.colorSpace == icSigGrayData) {
    if (Find(profile, icSigGrayTRCTag) == nullptr) return Missing(failure, tried + "nor 'kTRC'");
    ok = GrayShaper(profile, input, header.pcs, result.pipeline, failure);
    result.tag = icSigGrayTRCTag;
  } else {
    tried.resize(tried.size() - 2);
    return Missing(failure, tried);
  }
  if (!ok) return false;
  // `step` is written only on success, with the tag set to 'rTRC' or 'kTRC' for the model.
  result.matrixShaper = true;
  step = std::move(result);
  return true;
}
