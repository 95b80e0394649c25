// The profile identifier: an MD5 digest of the whole image with the flags, the rendering
// intent and the identifier itself taken as zero.
#pragma once

#include <cstddef>

#include "core/io.h"
#include "core/types.h"

// Where the identifier sits in the header.
constexpr unsigned kProfileIDOffset = offsetof(icHeaderLayout, profileId);

// True when all 16 bytes are zero (a profile that carries no identifier).
bool icIsZeroProfileID(const icProfileID& id);
// The first version whose header has an identifier; before it the bytes are reserved.
constexpr icUInt32Number kProfileIDVersion = 0x02400000;
// True when the header carries an identifier: version 2.4 or later, and not all zero.
inline bool icHasProfileID(const icProfileHeader& header) {
  return header.version >= kProfileIDVersion && !icIsZeroProfileID(header.profileID);
}

// Digests the `length` bytes of the image at `image`; false when they are fewer than a header.
bool icComputeProfileID(const unsigned char* image, size_t length, icProfileID& id);
// Digests the image held in `stream` from its first byte to its end. False when the stream
// is shorter than a header or cannot be read; the stream's position is then undefined.
bool icComputeProfileID(CPxlIO* stream, icProfileID& id);
