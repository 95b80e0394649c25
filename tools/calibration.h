// Calibration data of a display in the tool's JSON form: read and checked field by field, turned
// into the builder's records and built into a display profile.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tonix.h"

namespace tonix_tool {

// One channel's tone curve as the data gives it.
struct CalibrationCurve {
  enum class Kind { kGamma, kTable, kParametric };
  Kind kind = Kind::kGamma;
  double gamma = 1.0;              // kGamma
  std::vector<double> table;       // kTable: 256 or 1024 entries from 0 to 1
  int funcType = 0;                // kParametric: 0 to 4 ...
  std::array<double, 7> params{};  // ... and g, a, b, c, d, e, f, those the type lacks 0
};

struct Calibration {
  std::string description = "Display profile";
  std::optional<std::string> copyright;  // none: the builder's own notice
  std::optional<double> luminance;       // cd/m^2, up to 32767; none: no 'lumi' tag
  // Only X, Y and Z are set. Black is 0, 0, 0 unless the data gives it.
  colour white{}, black{}, red{}, green{}, blue{};
  std::array<CalibrationCurve, 3> curves;  // red, green, blue

  // The length of the tables (all have one), or 0 when no curve is a table.
  size_t TableEntries() const;
};

// Reads calibration data from JSON text. False with the reason on the first fault, naming the
// field by its dotted path: "field 'curves.red.table': expected 256 or 1024 numbers, got 255",
// "missing field 'white'", "not valid JSON: ...". `*calibration` is set only on success.
bool ParseCalibration(const std::string& json, Calibration* calibration, std::string* why);
// The same from a file; a file that cannot be read gives "cannot open: No such file or directory".
bool LoadCalibration(const std::string& path, Calibration* calibration, std::string* why);

// The builder's records. False with the reason when a table does not have the record's length.
bool ToDisplayData(const Calibration& calibration, TonixExtDisplayData* data, std::string* why);
bool ToDisplayData(const Calibration& calibration, TonixExtDisplayData10bit* data, std::string* why);

// The curves, as fields ("curves.red"), that cannot carry the black level: gamma curves, which
// the builder writes as they are while it folds the level into tables and parametric curves.
// None when the black level (black Y over white Y) is 0, as there is nothing to fold.
std::vector<std::string> CurvesWithoutBlackLevel(const Calibration& calibration);

// A new display profile of version 2 or 4 (2.2 or 4.2) with the black level folded into the
// colorants and the curves as chosen; 1024-entry tables go through the 10-bit records. Returns
// its handle (save and close it), or 0 with the reason, in which case nothing stays registered.
int BuildDisplayProfile(const Calibration& calibration, int version, bool blackInColorants, bool blackInCurves,
                        std::string* why);

}  // namespace tonix_tool
