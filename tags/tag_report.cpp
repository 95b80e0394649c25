/*
 * Shared helpers for the accounts and checks of tags. A table of colour space signatures gives
 * channel counts, which icCheckChannelCounts compares with a tag's own counts after
 * icTagColorSpaces has found the spaces the tag converts between. icCurveSummary classifies a
 * sampled curve with icCurveMonotonicity and, for an increasing one, estimates its exponent with
 * icEstimateGamma. The text helpers quote strings with escapes and length limits and print 16.16
 * fixed-point values. No function keeps state between calls.
 */
#include "tags/tag_report.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "core/profile.h"
#include "core/signatures.h"

namespace {

// The colour spaces of the format and their channels.
struct SpaceRow {
  icColorSpaceSignature sig;
  int channels;
};
// Searched linearly by icColorSpaceChannels; a signature not listed counts as 0 channels, which
// turns off the channel check for that side.
constexpr SpaceRow kSpaces[] = {
    {icSig('X', 'Y', 'Z', ' '), 3},  {icSig('L', 'a', 'b', ' '), 3},  {icSig('L', 'u', 'v', ' '), 3},
    {icSig('Y', 'C', 'b', 'r'), 3},  {icSig('Y', 'x', 'y', ' '), 3},  {icSig('R', 'G', 'B', ' '), 3},
    {icSig('G', 'R', 'A', 'Y'), 1},  {icSig('H', 'S', 'V', ' '), 3},  {icSig('H', 'L', 'S', ' '), 3},
    {icSig('C', 'M', 'Y', 'K'), 4},  {icSig('C', 'M', 'Y', ' '), 3},  {icSig('2', 'C', 'L', 'R'), 2},
    {icSig('3', 'C', 'L', 'R'), 3},  {icSig('4', 'C', 'L', 'R'), 4},  {icSig('5', 'C', 'L', 'R'), 5},
    {icSig('6', 'C', 'L', 'R'), 6},  {icSig('7', 'C', 'L', 'R'), 7},  {icSig('8', 'C', 'L', 'R'), 8},
    {icSig('9', 'C', 'L', 'R'), 9},  {icSig('A', 'C', 'L', 'R'), 10}, {icSig('B', 'C', 'L', 'R'), 11},
    {icSig('C', 'C', 'L', 'R'), 12}, {icSig('D', 'C', 'L', 'R'), 13}, {icSig('E', 'C', 'L', 'R'), 14},
    {icSig('F', 'C', 'L', 'R'), 15},
};

// Signatures whose first three characters name a family of four: D2B0 to D2B3, B2D0 to B2D3.
bool IsFamily(icTagSignature sig, char a, char b, char c) {
  // Compares the top three bytes and accepts a last byte '0' to '3': 'D2B2' matches, 'D2B4' does
  // not.
  return (sig & 0xFFFFFF00u) == (icSig(a, b, c, '0') & 0xFFFFFF00u) && (sig & 0xFFu) >= '0' && (sig & 0xFFu) <= '3';
}

std::string ChannelText(icColorSpaceSignature space, int channels) {
  return icSigText(space) + " (" + std::to_string(channels) + ")";
}

}  // namespace

int icColorSpaceChannels(icColorSpaceSignature space) {
  for (const SpaceRow& row : kSpaces) {
    if (row.sig == space) return row.channels;
  }
  return 0;
}

bool icTagColorSpaces(icTagSignature sig, const CPxlProfile* profile, icColorSpaceSignature& input,
                      icColorSpaceSignature& output) {
  if (profile == nullptr) return false;
  const icProfileHeader& h = profile->m_Header;
  icColorSpaceRole role = icColorSpaceRole::kNone;
  if (const icTagSigInfo* row = icFindTagSig(sig)) role = row->role;
  // The family tests run after the table lookup and override whatever role the table gave these
  // signatures.
  if (IsFamily(sig, 'D', '2', 'B')) role = icColorSpaceRole::kDeviceToPcs;
  if (IsFamily(sig, 'B', '2', 'D')) role = icColorSpaceRole::kPcsToDevice;
  switch (role) {
    case icColorSpaceRole::kDeviceToPcs:
      input = h.colorSpace;
      output = h.pcs;
      return true;
    case icColorSpaceRole::kPcsToDevice:
      input = h.pcs;
      output = h.colorSpace;
      return true;
    case icColorSpaceRole::kGamut:
      input = h.pcs;
      // The output is set to the gamut tag signature, which icCheckChannelCounts maps to one
      // channel instead of looking it up.
      output = icSigGamutTag;
      return true;
    default:
      return false;
  }
}

void icCheckChannelCounts(icTagSignature sig, const CPxlProfile* profile, unsigned inputs, unsigned outputs,
                          icReport& report) {
  icColorSpaceSignature input = 0, output = 0;
  if (!icTagColorSpaces(sig, profile, input, output)) return;
  const int want[2] = {icColorSpaceChannels(input), output == icSigGamutTag ? 1 : icColorSpaceChannels(output)};
  const unsigned have[2] = {inputs, outputs};
  const icColorSpaceSignature space[2] = {input, output};
  const char* side[2] = {"input", "output"};
  for (int i = 0; i < 2; ++i) {
    // A side whose space has no known channel count is skipped, as is a side that matches. For
    // example, D2B0 in a 'CMYK' profile with 3 inputs gives one error for the input side naming
    // CMYK and 4.
    if (want[i] == 0 || have[i] == static_cast<unsigned>(want[i])) continue;
    const std::string expected =
        space[i] == icSigGamutTag ? std::string("1 gamut value") : ChannelText(space[i], want[i]);
    icAddTagFinding(report, icSeverity::kError, sig,
                    std::to_string(have[i]) + " " + side[i] + " channels do not fit " + expected);
  }
}

icMonotonicity icCurveMonotonicity(const float* values, size_t count) {
  bool up = false, down = false;
  // Equal neighbours count as neither rise nor fall, so {0, 0.5, 0.5, 1} is increasing; fewer than
  // two values, or all equal, give constant.
  for (size_t i = 1; i < count; ++i) {
    if (values[i] > values[i - 1]) up = true;
    if (values[i] < values[i - 1]) down = true;
  }
  if (up && down) return icMonotonicity::kNotMonotonic;
  if (up) return icMonotonicity::kIncreasing;
  return down ? icMonotonicity::kDecreasing : icMonotonicity::kConstant;
}

const char* icMonotonicityName(icMonotonicity m) {
  switch (m) {
    case icMonotonicity::kIncreasing:
      return "increasing";
    case icMonotonicity::kDecreasing:
      return "decreasing";
    case icMonotonicity::kConstant:
      return "constant";
    case icMonotonicity::kNotMonotonic:
      break;
  }
  return "not monotonic";
}

double icEstimateGamma(const float* values, size_t count, bool skipsZero) {
  if (count < 3) return -1;
  // x = 0 is skipped because its log is undefined: without skipsZero the points are i/(count-1)
  // from i = 1, with it (i+1)/count from i = 0. The last point, x = 1, is left out; its log is 0
  // and adds nothing.
  const size_t first = skipsZero ? 0 : 1;
  const double steps = static_cast<double>(skipsZero ? count : count - 1);
  // The mid-tones decide: a linear toe near 0 would pull the estimate of a curve such as
  // sRGB's far below the exponent people quote for it. Short tables use every interior point.
  for (double margin : {0.2, 0.0}) {
    // A line through the origin in log-log space: g = sum(log x * log y) / sum(log x squared).
    // Five values of x^2 at 0, 0.25, 0.5, 0.75, 1 use the points 0.25, 0.5, 0.75 and give exactly
    // 2.
    double sxy = 0, sxx = 0;
    for (size_t i = first; i + 1 < count; ++i) {
      const double x = static_cast<double>(skipsZero ? i + 1 : i) / steps;
      const double y = values[i];
      if (x < margin || x > 1 - margin || !(y > 0 && y < 1)) continue;
      const double lx = std::log(x), ly = std::log(y);
      sxy += lx * ly;
      sxx += lx * lx;
    }
    // sxx stays 0 when no point passed the filters; then the pass without a margin is tried.
    if (sxx > 0) return sxy / sxx;
  }
  return -1;
}

std::string icCurveSummary(const float* values, size_t count, const char* unit, bool skipsZero) {
  std::string text;
  if (unit != nullptr) text = std::to_string(count) + " " + unit;
  // With no values only the count is left, or an empty string when unit is null.
  if (count == 0) return text;
  char line[96];
  std::snprintf(line, sizeof line, "%s%.4g to %.4g", text.empty() ? "" : ", ", static_cast<double>(values[0]),
                static_cast<double>(values[count - 1]));
  text += line;
  const icMonotonicity m = icCurveMonotonicity(values, count);
  double gamma = -1;
  if (m == icMonotonicity::kIncreasing) {
    // The exponent of the curve stretched to run from 0 to 1: a ramp that ends short of 1
    // (a video card table of a dimmed channel) keeps its shape's exponent.
    const double low = skipsZero ? 0.0 : values[0], high = values[count - 1];
    std::vector<float> stretched(values, values + count);
    // With skipsZero the first sample lies one step past 0, so the origin, not the first value, is
    // the low end. A ramp from 0 to 0.8 of shape x^2.2 is divided by 0.8 and still reports 2.2.
    for (float& v : stretched) v = static_cast<float>((v - low) / (high - low));
    gamma = icEstimateGamma(stretched.data(), count, skipsZero);
  }
  // Only a fit that found points is shown; -1 marks none.
  if (gamma > 0) {
    std::snprintf(line, sizeof line, ", gamma %.3g", gamma);
    text += line;
  }
  return text + ", " + icMonotonicityName(m);
}

void icCheckMonotonic(const std::vector<float>& values, icTagSignature sig, const std::string& where,
                      icReport& report) {
  if (icCurveMonotonicity(values.data(), values.size()) == icMonotonicity::kNotMonotonic) {
    icAddTagFinding(report, icSeverity::kWarning, sig, where + "curve is not monotonic");
  }
}

std::string icQuotedText(const std::string& text, size_t limit) {
  std::string quoted = "\"";
  size_t shown = 0, i = 0;
  // shown++ == limit breaks at the lead byte of character limit + 1, so exactly limit characters
  // are kept: "héllo" with limit 2 gives "hé" followed by "... (6 bytes)".
  for (; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A character is its first byte and the continuation bytes after it; the cut falls
    // before a first byte.
    if ((c & 0xC0) != 0x80 && shown++ == limit) break;
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      quoted += escaped;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  quoted += '"';
  // i stops short of the end only after a break, so the suffix appears only for cut text.
  if (i < text.size()) quoted += "... (" + std::to_string(text.size()) + " bytes)";
  return quoted;
}

bool icIsAscii(const std::string& text) {
  for (char c : text) {
    // Bytes are compared unsigned because char may be signed.
    if (static_cast<unsigned char>(c) > 0x7F) return false;
  }
  return true;
}

// The raw integer is divided by 65536 and rounded to five decimals: 65536 gives 1, 32768 gives
// 0.5, and 1 gives 0.00002.
std::string icFixedText(double value) {
  // Five decimals hold every step of 1/65536 to within rounding.
  return icNumberText(std::round(value / 65536.0 * 1e5) / 1e5);
}

std::string icXYZText(const icXYZNumber& xyz) {
  // Each component is the raw fixed-point value, printed through icFixedText.
  return "X " + icFixedText(xyz.X) + ", Y " + icFixedText(xyz.Y) + ", Z " + icFixedText(xyz.Z);
}
