// Calibration data of an example monitor, as a calibration tool would have measured it
// (colours in cd/m^2, one 256-entry tone curve per channel), read from examples/display.json.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "tonix.h"
#include "tools/calibration.h"

inline colour ExampleColour(double x, double y, double z) {
  colour c{};
  c.X = x;
  c.Y = y;
  c.Z = z;
  return c;
}

// The example data as the builder's record; throws when the file does not give one.
inline TonixExtDisplayData ExampleDisplayData() {
  tonix_tool::Calibration calibration;
  auto data = std::make_unique<TonixExtDisplayData>();
  std::string why;
  if (!tonix_tool::LoadCalibration(TONIX_EXAMPLE_DATA, &calibration, &why) ||
      !tonix_tool::ToDisplayData(calibration, data.get(), &why)) {
    throw std::runtime_error(TONIX_EXAMPLE_DATA ": " + why);
  }
  return *data;
}
