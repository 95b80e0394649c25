// The values an XYZType tag takes from its setters, for every caller that must know before it
// sets them (the display profile builder checks all of a call's values before its first write).
#pragma once

#include "core/types.h"

namespace tonix_api {

// TONIX_OK when the setters of the XYZType tag under `sig` accept (x, y, z): finite values, and
// for every tag but the luminance tag X and Z in [-1, 2] and Y in [0, 1]; else TONIX_ERR_VALUE.
int TonixCheckXYZ(icTagSignature sig, double x, double y, double z);

}  // namespace tonix_api
