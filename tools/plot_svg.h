// The picture `tonix plot` draws: a CIE 1931 xy chromaticity diagram with a display's primaries
// and white beside its three tone curves, as a standalone SVG image.
#pragma once

#include <string>
#include <vector>

namespace tonix_tool {

// Red, green and blue, in this order everywhere; their names name the image's elements
// ("primary-red", "trc-red").
constexpr int kChannels = 3;
extern const char* const kChannelNames[kChannels];

// `v` with a fixed number of decimals, never "-0.00".
std::string Fixed(double v, int decimals);

struct Chromaticity {
  double x = 0.0;
  double y = 0.0;
};

// One channel's tone curve: outputs for the inputs i / (samples - 1), and its legend text.
// A curve without samples is listed in the legend but not drawn.
struct CurvePlot {
  std::vector<double> samples;
  std::string label;
};

struct PlotInput {
  std::string title;
  Chromaticity primaries[kChannels];  // finite
  bool hasWhite = false;
  Chromaticity white;  // finite when hasWhite
  CurvePlot curves[kChannels];
  std::vector<std::string> notes;  // caption lines
};

// The image as UTF-8 text. Texts may hold any bytes: XML's special characters are escaped and
// what is not a character XML allows (bytes that are not UTF-8, control characters) becomes
// U+FFFD.
std::string PlotSvg(const PlotInput& input);

}  // namespace tonix_tool
