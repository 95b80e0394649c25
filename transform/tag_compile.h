// Whole tags compiled into pipelines of stages: the tone curves, the four lookup-table types
// and the multi-process element tag.
#pragma once

#include <string>

#include "core/types.h"
#include "transform/clut_stage.h"
#include "transform/stage.h"
#include "transform/transform.h"

class CPxlTag;

// Fills `failure` with `kind` and an error at the tag `sig` (of `type`, 0 when it does not
// matter) for `reason`. Always false.
bool icTagFailure(icBuildFailure& failure, icBuildFailure::Kind kind, icTagSignature sig, icTagTypeSignature type,
                  std::string reason);

// The pipeline of `tag`, stored under `sig`, in the tag's own units at both ends: a lookup
// table's values 0 to 1 (PCS values as the table encodes them), a multi-process tag's float
// values as they are. The elements run in the order of the format:
//  - curveType, parametricCurveType: the curve (one channel);
//  - lut8Type, lut16Type: the matrix (only for XYZ input, as the profile's reader tells the
//    tag), the input tables, the CLUT, the output tables;
//  - lutAtoBType: A curves, CLUT, M curves, matrix with offsets, B curves;
//  - lutBtoAType: B curves, matrix with offsets, M curves, CLUT, A curves;
//  - multiProcessElementType: its curve set, matrix and CLUT elements; the ACS elements pass
//    values through.
// Absent elements are skipped. False, leaving `pipeline` unchanged, with `failure` kTagType
// for a tag of another type, and kFailed for one whose parts do not connect (channel counts
// that do not meet, or miss the tag's own) or cannot be evaluated (an empty curve slot, a
// CLUT without samples, an element of an unknown type, more than 16 channels). `three`: how
// the tag's CLUTs of three inputs interpolate (trilinearly for a tag indexed by Lab).
bool icCompileTag(const CPxlTag& tag, icTagSignature sig, CPxlPipeline& pipeline, icBuildFailure& failure,
                  icClutInterpolation three = icClutInterpolation::kTetrahedral);
