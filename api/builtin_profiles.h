// The built-in profiles: the spaces people name without a file, made from the library's own
// tag classes.
#pragma once

#include <memory>

#include "core/profile.h"

namespace tonix_api {

// A new profile holding the built-in profile called `name` ("srgb", "display-p3", "rec2020",
// "srgb-linear", "lab", "lab-v2", "xyz"); null for any other name.
std::unique_ptr<CPxlProfile> TonixMakeBuiltinProfile(const char* name);

}  // namespace tonix_api
