// Where the steps of a chain meet in the PCS: the conversion between Lab and XYZ, the scaling
// by the media whites of the absolute colorimetric intent, and the affine maps of black-point
// compensation. Every map here works on XYZ relative to D50 with the white's Y at 1.
#pragma once

#include "core/types.h"
#include "transform/stage.h"

class CPxlProfile;
class CPxlTag;

// True for the two PCS spaces, 'Lab ' and 'XYZ '.
bool icIsPcs(icColorSpaceSignature space);

// The tag under `sig` in `profile`, or null; the profile is only looked at.
const CPxlTag* icFindTag(const CPxlProfile& profile, icTagSignature sig);

// The media white that the absolute colorimetric intent scales by, XYZ with Y near 1:
//  - a version 2 display profile: D50 (its colours are taken as adapted to D50 already);
//  - a profile with 'chad': the adaptation undone, chad^-1 x 'wtpt';
//  - otherwise 'wtpt' as stored;
//  - D50 when 'wtpt' is missing, of another type, or not a usable white (Y not positive),
//    or 'chad' does not invert.
void icMediaWhite(const CPxlProfile& profile, double white[3]);

// A map of XYZ, each channel on its own: out[c] = scale[c] x in[c] + offset[c].
struct icXyzAffine {
  double scale[3] = {1.0, 1.0, 1.0};
  double offset[3] = {0.0, 0.0, 0.0};

  bool IsIdentity() const;
  // This map, then `next`.
  icXyzAffine Then(const icXyzAffine& next) const;
  void Apply(const double in[3], double out[3]) const;
};

// XYZ relative to the white `from` made relative to the white `to`: scale[c] = from[c] / to[c]
// (the absolute intent between a source of white `from` and a destination of white `to`).
icXyzAffine icWhiteScale(const double from[3], const double to[3]);

// Black-point compensation: the map that takes `sourceBlack` to `destinationBlack` and keeps
// the D50 white, channel by channel. The identity when a source black channel reaches the
// white's (nothing sensible maps it).
icXyzAffine icBlackPointMap(const double sourceBlack[3], const double destinationBlack[3]);

// Stages from one PCS to another through `map`: nothing when the spaces are equal and the map
// is the identity, otherwise Lab to XYZ (when `from` is Lab), the map, XYZ to Lab (when `to`
// is Lab). False, changing nothing, when a space is not a PCS or `pipeline` does not end in
// three channels.
bool icAppendPcsConnection(CPxlPipeline& pipeline, icColorSpaceSignature from, icColorSpaceSignature to,
                           const icXyzAffine& map);
