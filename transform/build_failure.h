// What building a transform takes besides the profiles, and how it says why it refused: the
// rendering intents, the flags, the failure. Kept apart from the transform itself so that the
// steps a transform is built from can report through it.
#pragma once

#include "core/validate.h"

// Rendering intents, numbered as the format numbers them.
enum icTransformIntent : int {
  icIntentPerceptual = 0,
  icIntentRelative = 1,
  icIntentSaturation = 2,
  icIntentAbsolute = 3,
};

// Flags of Build.
constexpr unsigned icTransformBpc = 1u;    // black-point compensation
constexpr unsigned icTransformExact = 2u;  // evaluate the double-precision chain for every pixel

// Why Build refused a chain.
struct icBuildFailure {
  enum Kind {
    kNone,
    kValue,    // no chain of these profiles serves the intent (counts, spaces, classes)
    kNoTag,    // a profile lacks the tags its place in the chain needs
    kTagType,  // such a tag is of a type that cannot serve there
    kFailed,   // a tag that cannot be evaluated as it stands (a CLUT without samples, say)
  };
  Kind kind = kNone;
  // What failed: the tag and the reason, for the caller's read-failure text; a place of
  // kNone when no profile is to blame.
  icFinding finding;
};
