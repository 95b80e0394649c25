// What the accounts (Describe) and checks (Validate) of the tag classes share: the channel
// count of a colour space, the colour spaces a signature's tag maps between, one summary of a
// sampled curve, and quoting of texts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/types.h"
#include "core/validate.h"

class CPxlProfile;

// The channels of a colour space signature ('RGB ' 3, 'CMYK' 4, '6CLR' 6, ...); 0 for a
// signature that is not a colour space of the format.
int icColorSpaceChannels(icColorSpaceSignature space);

// The colour spaces the tag under `sig` maps between in `profile`: data colour space to PCS
// for A2Bx and D2Bx, the reverse for B2Ax and B2Dx, the PCS to one gamut value for 'gamt'.
// False when `profile` is null or the signature has no such role.
bool icTagColorSpaces(icTagSignature sig, const CPxlProfile* profile, icColorSpaceSignature& input,
                      icColorSpaceSignature& output);

// Errors when `inputs` or `outputs` differ from the channels of the colour spaces the tag
// under `sig` maps between (nothing when they are not known).
void icCheckChannelCounts(icTagSignature sig, const CPxlProfile* profile, unsigned inputs, unsigned outputs,
                          icReport& report);

enum class icMonotonicity { kConstant, kIncreasing, kDecreasing, kNotMonotonic };
icMonotonicity icCurveMonotonicity(const float* values, size_t count);
// "increasing", "decreasing", "constant", "not monotonic".
const char* icMonotonicityName(icMonotonicity m);

// The exponent g of y = x^g that fits the values best: least squares of log y over log x at
// the points with 0.2 <= x <= 0.8 and 0 < y < 1 (every interior point when none is there); a
// negative number when there is no such point. The
// values lie evenly spaced over [0, 1], the first at 0; with `skipsZero` the first lies one
// step after 0 (the samples of a sampled segment).
double icEstimateGamma(const float* values, size_t count, bool skipsZero = false);

// One line of account for a curve given by `count` values evenly spaced over [0, 1]:
// "256 entries, 0 to 1, gamma 2.2, increasing" (`unit` null leaves out the count). The gamma
// is that of an increasing curve stretched to run from 0 to 1.
std::string icCurveSummary(const float* values, size_t count, const char* unit = "entries", bool skipsZero = false);

// A warning when the values of a curve are not monotonic; `where` starts the reason.
void icCheckMonotonic(const std::vector<float>& values, icTagSignature sig, const std::string& where,
                      icReport& report);

// `text` in double quotes, control bytes as \xNN, cut after `limit` characters (UTF-8
// sequences kept whole) with "..." and the total length in bytes.
std::string icQuotedText(const std::string& text, size_t limit = 200);

// True when every byte of `text` is 7-bit.
bool icIsAscii(const std::string& text);

// A 16.16 fixed-point number (signed or unsigned, given as its raw integer) as text, to five
// decimals.
std::string icFixedText(double raw);
// "X 0.9642, Y 1, Z 0.8249"
std::string icXYZText(const icXYZNumber& xyz);
