// Calibration data of an example monitor, as a calibration tool would have measured it:
// colours in cd/m^2 and one 256-entry tone curve per channel.
#pragma once

#include <cmath>

#include "tonix.h"

inline colour ExampleColour(double x, double y, double z) {
  colour c{};
  c.X = x;
  c.Y = y;
  c.Z = z;
  return c;
}

// A 256-entry tone curve that follows a power law with a slight dip in the mid-tones.
inline TonixExtTRC ExampleCurve(double gamma) {
  TonixExtTRC trc{};
  trc.type = TONIX_EXT_TRC_TABLE;
  for (int i = 0; i < 256; ++i) {
    double x = i / 255.0;
    trc.curve.table[i] = std::pow(x, gamma) * (1.0 - 0.02 * x * (1.0 - x));
  }
  return trc;
}

inline TonixExtDisplayData ExampleDisplayData() {
  TonixExtDisplayData data{};
  data.luminance = 160.0;
  data.white = ExampleColour(152.1, 160.0, 174.2);
  data.black = ExampleColour(0.21, 0.22, 0.27);
  data.red = ExampleColour(66.2, 34.1, 3.3);
  data.green = ExampleColour(55.9, 113.5, 19.0);
  data.blue = ExampleColour(29.4, 12.5, 151.4);
  data.redTRC = ExampleCurve(2.20);
  data.greenTRC = ExampleCurve(2.18);
  data.blueTRC = ExampleCurve(2.25);
  return data;
}
