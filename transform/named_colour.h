// Named-colour profiles in a chain: a colour's number to its PCS value or to its device
// coordinates, from the profile's 'ncl2' tag.
#pragma once

#include "core/types.h"
#include "transform/build_failure.h"
#include "transform/stage.h"

class CPxlProfile;

// What a named-colour profile gives for an index.
struct icNamedColourStep {
  icStagePtr stage;                 // one input, the index; the PCS or the device coordinates
  icColorSpaceSignature space = 0;  // what the stage gives: the header's PCS or data colour space
};

// The step of the named-colour profile `profile`: to the PCS when `toDevice` is false or the
// colours have no device coordinates, to the device coordinates otherwise. The 16-bit PCS
// coordinates are read in the profile's encoding: Lab of version 2 in the legacy encoding, Lab
// of version 4 in version 4's, XYZ as u1.15; device coordinates in a Lab or XYZ data colour
// space the same way, other device coordinates as values 0 to 1.
//
// The index is rounded to the nearest integer; an index outside the list (or not a number)
// gives what the encoded value 0 means in every coordinate: Lab 0, -128, -128, XYZ 0,
// device values 0.
//
// False, with `failure` filled, when there is no 'ncl2' tag of that type, the PCS is not Lab
// or XYZ, or the device coordinates do not fit the data colour space.
bool icCompileNamedColourStep(const CPxlProfile& profile, bool toDevice, icNamedColourStep& step,
                              icBuildFailure& failure);
