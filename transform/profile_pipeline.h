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
};

// The step of `profile` in `direction` for `intent` (0 to 3; absolute colorimetry takes the
// relative colorimetric tags, the chain scales by the media white). The tag is chosen as the
// format prescribes: 'D2Bx'/'B2Dx' where present, then 'A2Bx'/'B2Ax' for the intent or the
// intent-0 tag, then the matrix/TRC model for RGB or the gray TRC for gray. False with
// `failure` filled when the profile cannot serve.
bool icCompileProfileStep(const CPxlProfile& profile, icDirection direction, int intent, icProfileStep& step,
                          icBuildFailure& failure);
