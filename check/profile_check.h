// The profile checker and the profile account: what a whole profile holds, and whether it
// keeps the rules of the format.
//
// A check report is the list of findings of core/validate.h, in this order: the header, the
// tag table (with the tags a profile of its class needs and lacks), then each tag in the order
// of the directory.
#pragma once

#include <cstddef>
#include <string>

#include "core/profile.h"
#include "core/validate.h"

// Checks the profile image `data` of `length` bytes: first the bytes themselves (header,
// tag table, layout of the bodies), then, when the image reads as a profile, the tags a
// profile of its class and version needs, the types each signature may carry, every tag's
// own checks and the relations between tags. An image that does not read gives an error
// saying which tag, at which offset, and why, and nothing after it is checked.
icReport icCheckProfileImage(const unsigned char* data, size_t length);

// The account of `profile`: every header field by name, the tag table as it was last read
// or written, then each tag under a heading ("'rTRC' curveType, 14 bytes") with the tag's
// own account indented by two spaces. A tag that shares another's body is listed, not
// described again.
std::string icDescribeProfile(const CPxlProfile& profile);
