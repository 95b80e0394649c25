// Black points for black-point compensation, found the way colour engines have agreed to find
// them: the darkest colour a profile reaches, and for a destination the black its tables
// actually print, found from a round trip of a lightness ramp. Every black point is XYZ
// relative to D50 (the white's Y at 1).
#pragma once

class CPxlProfile;

// The black that version 4 perceptual and saturation tables of lookup-table profiles map to.
extern const double icPerceptualBlack[3];

// The black of `profile` as the source of a connection, for `intent`:
//  - none for device links, abstract and named-colour profiles and the absolute intent;
//  - version 4, perceptual or saturation: the perceptual black, or for a matrix/TRC profile
//    the darkest colour by the relative colorimetric intent;
//  - an output profile in CMYK with the relative colorimetric intent: the darkest black of
//    the perceptual tables (Lab 0; for version 4 tables the perceptual black) sent to the
//    device by them and back by the colorimetric ones (full ink is rarely what a printer
//    prints);
//  - otherwise the darkest device colour (0 in every channel of gray, RGB and Lab, full ink
//    for CMYK and CMY; other spaces have none) turned into Lab by the intent.
// The last two keep only the lightness (a = b = 0) and limit it to 50. False, with black
// zero, when there is none (also when the profile has no tables for the intent or they do not
// compile).
bool icSourceBlackPoint(const CPxlProfile& profile, int intent, double black[3]);

// The black of `profile` as the destination of a connection. For gray, RGB and CMYK profiles
// with lookup tables for the intent (other than the version 4 perceptual and saturation
// cases above): a lightness ramp sent to the device by the intent and back by the relative
// colorimetric intent; where the ramp comes back nearly straight (relative colorimetric
// only) the source black, otherwise the lightness where a quadratic fitted to the dark end of
// the ramp meets the floor. Every other profile: its source black. False, with black zero,
// when there is none.
bool icDestinationBlackPoint(const CPxlProfile& profile, int intent, double black[3]);
