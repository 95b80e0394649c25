// The built-in profiles: the spaces people name without a file, made from the library's own
// tag classes.
#pragma once

#include <initializer_list>
#include <memory>

#include "core/profile.h"

namespace tonix_api {

// The copyright text of the profiles the library makes itself.
constexpr const char* kTonixFreeCopyright = "No copyright, use freely";

// Adds `tag` under every signature of `sigs`, one object shared by them all, telling it the
// profile's colour spaces. Throws when a signature is taken already.
void TonixAttachTag(CPxlProfile& profile, std::initializer_list<icTagSignature> sigs, std::unique_ptr<CPxlTag> tag);

// A text tag as a profile of the version holds it: multiLocalizedUnicodeType in US English for
// version 4, textDescriptionType (a `description`) or textType for version 2.
std::unique_ptr<CPxlTag> TonixTextTag(const char* text, bool version4, bool description);

// Stores in the header of a version 4 profile the identifier of the image it writes now;
// leaves older versions alone. Throws when the profile does not serialise.
void TonixIdentifyProfile(CPxlProfile& profile);

// A new profile holding the built-in profile called `name` ("srgb", "display-p3", "rec2020",
// "srgb-linear", "lab", "lab-v2", "xyz"); null for any other name.
std::unique_ptr<CPxlProfile> TonixMakeBuiltinProfile(const char* name);

}  // namespace tonix_api
