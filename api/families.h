// What the accessor family tables share. A family lists its operations once, each row with the
// internal function it forwards to and the result code it gives for a tag of a type it does not
// take; the exported definitions (and, for some families, the header's prototypes) are made
// from the list.
#pragma once

#include "core/types.h"

#define TONIX_UNPAREN(...) __VA_ARGS__

namespace tonix_api {

// The tag an accessor works on, as its family row names it: the signature, and the result
// code the accessor gives for a tag of a type it does not take.
struct TagTarget {
  icTagSignature sig;
  int wrongType;
};

}  // namespace tonix_api
