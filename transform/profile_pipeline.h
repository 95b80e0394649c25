// One profile's part in a chain: the pipeline the format prescribes for a direction and a
// rendering intent, in natural units at both ends.
#pragma once

#include "core/types.h"
#include "transform/stage.h"
#include "transform/transform.h"

class CPxlProfile;

// Input: device to PCS (the A2B side); output: PCS to device (the B2A side). A device link
// and an abstract profile serve only as input: their pipeline is their whole mapping.
enum class icDirection { kInput, kOutput };

struct icProfileStep {
  // Device side and PCS side in natural units: device values 0..1, Lab as L 0..100 with a and
  // b in their own units, XYZ with the PCS white's Y at 1 (relative colorimetry: the media
  // white maps to D50). For kInput the pipeline maps the device side to the PCS side, for
  // kOutput the other way.
  CPxlPipeline pipeline;
  icColorSpaceSignature device = 0;  // the header's data colour space
  icColorSpaceSignature pcs = 0;     // 'Lab ' or 'XYZ ' (a device link: the output space)
  icProfileClassSignature profileClass = 0;
  int majorVersion = 0;
  // The tag the pipeline comes from ('D2B0', 'A2B1', ..., 'rTRC' for the matrix/TRC model,
  // 'kTRC' for gray), for reasons and tests.
  icTagSignature tag = 0;
  bool matrixShaper = false;  // from the matrix/TRC or gray TRC model
  // The tag is the absolute colorimetric one ('D2B3', 'B2D3'): the chain must not scale this
  // step by the media white again.
  bool absolute = false;
};

// The step of `profile` in `direction` for `intent` (0 to 3; absolute colorimetry takes the
// relative colorimetric tags, the chain scales by the media white). The tag is chosen as the
// format prescribes, the first present of:
//  - 'D2Bx'/'B2Dx' for the intent; for absolute colorimetry 'D2B3'/'B2D3' (then `absolute`
//    is set), else the relative colorimetric 'D2B1'/'B2D1';
//  - 'A2Bx'/'B2Ax' for the intent (absolute colorimetry: x = 1), then the intent-0 tag;
//  - the matrix/TRC model for RGB ('rXYZ', 'gXYZ', 'bXYZ' as the matrix's columns, 'rTRC',
//    'gTRC', 'bTRC'; as output the inverse matrix, then the inverse curves), or the gray TRC
//    for gray ('kTRC': its value is the PCS's achromatic value, Y for XYZ (the PCS value
//    Y x D50), L / 100 for Lab (a = b = 0); as output the inverse curve of Y or L / 100).
// A device link or an abstract profile chooses among 'D2Bx' and 'A2Bx' the same way. Lookup
// tables encode PCS values (and Lab or XYZ device values) as the format says for their type:
// lut16Type Lab in the legacy encoding, lut8Type, lutAtoBType and lutBtoAType Lab in version
// 4's, XYZ as u1.15; the pipeline decodes them. Multi-process tags work in natural units
// already. False with `failure` filled when the profile cannot serve: kValue for an intent
// outside 0 to 3, a class or colour space without a step in this direction (a device link or
// abstract profile as output, a named-colour profile); kNoTag when none of those tags is
// there (the reason names what is missing); kTagType for a tag of a type that cannot serve
// under its signature; kFailed for a tag that cannot be evaluated or whose channel counts
// miss the header's colour spaces.
bool icCompileProfileStep(const CPxlProfile& profile, icDirection direction, int intent, icProfileStep& step,
                          icBuildFailure& failure);
