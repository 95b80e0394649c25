// tonix create-display: a display profile from calibration data in JSON.
#include <cstdio>
#include <memory>
#include <sstream>

#include "tools/calibration.h"
#include "tools/commands.h"

namespace tonix_tool {

namespace {

// Builds a display profile from a JSON file of calibration data and writes it to the path given
// with -o. The command's options land in CreateDisplayOptions. CreateDisplay reads and parses the
// file and passes the result to the profile builder with the chosen version and black-level
// placement. It then saves the profile, warns about curves that could not carry the black level,
// and prints the size. --black-level goes through ParseBlackLevel twice: once as a validator
// during parsing and again when the command runs.
struct CreateDisplayOptions {
  std::string data;
  std::string output;
  int version = 4;
  std::string blackLevel = "none";
};

// "none", or where the black level goes: "colorants", "curves" or both, separated by commas.
bool ParseBlackLevel(const std::string& list, bool* colorants, bool* curves) {
  *colorants = *curves = false;
  if (list == "none") return true;
  // The appended comma lets getline return the last item too: "colorants,curves" yields
  // "colorants" then "curves".
  std::istringstream items(list + ",");
  std::string item;
  int count = 0;
  while (std::getline(items, item, ',')) {
    bool* into = item == "colorants" ? colorants : item == "curves" ? curves : nullptr;
    // An unknown or empty item ("colorants,,curves") or an item given twice ("curves,curves")
    // refuses the whole list.
    if (into == nullptr || *into) return false;
    *into = true;
    ++count;
  }
  return count > 0 && items.eof();
}

int CreateDisplay(const CreateDisplayOptions& options) {
  bool colorants = false, curves = false;
  // The result goes unchecked because the validator already refused any list this would reject,
  // and the default "none" passes.
  ParseBlackLevel(options.blackLevel, &colorants, &curves);
  std::vector<unsigned char> bytes;
  Calibration calibration;
  std::string why;
  if (!ReadWholeFile(options.data, &bytes, &why) ||
      !ParseCalibration(std::string(bytes.begin(), bytes.end()), &calibration, &why)) {
    Fail(options.data, why);
    return kExitFailure;
  }
  Profile profile(BuildDisplayProfile(calibration, options.version, colorants, curves, &why));
  // A handle of 0 means the builder refused the data, with its reason left in why.
  if (profile.get() == 0) {
    Fail(options.data, "the builder refused the data: " + why);
    return kExitFailure;
  }
  if (!SaveProfile(profile.get(), options.output, &why)) {
    Fail(options.output, why);
    return kExitFailure;
  }
  // The warning comes after the save: it describes a profile already written and does not stop the
  // command.
  if (curves) {
    const std::vector<std::string> fields = CurvesWithoutBlackLevel(calibration);
    std::string names;
    for (size_t i = 0; i < fields.size(); ++i) {
      // For red, green and blue this builds "'red', 'green' and 'blue", and the message adds the
      // closing quote; a single field gives "'red" and then "'".
      names += (i == 0 ? "'" : i + 1 == fields.size() ? "' and '" : "', '") + fields[i];
    }
    if (!fields.empty()) {
      // Version 2 has no parametric curves.
      Warn(options.data, "the black level is not in " + names + "': a gamma curve cannot carry it (" +
                             (options.version == 4 ? "a table or a parametric curve can" : "a table can") + ")");
    }
  }
  int size = 0;
  TonixGetSize(profile.get(), &size);
  // The minor number is fixed at 2, so version 4 prints as 4.2 and version 2 as 2.2.
  std::printf("wrote %s (%d bytes, version %d.2)\n", options.output.c_str(), size, options.version);
  return kExitOk;
}

}  // namespace

void AddCreateDisplayCommand(CLI::App& app, int* status) {
  auto options = std::make_shared<CreateDisplayOptions>();
  CLI::App* command = app.add_subcommand("create-display", "Build a display profile from calibration data in JSON");
  command->add_option("DATA", options->data, "Calibration data: primaries, white, black, luminance, curves")
      ->required();
  command->add_option("-o,--output", options->output, "The profile to write")->required();
  command->add_option("--version", options->version, "Profile version 2 (2.2) or 4 (4.2)")
      ->check(CLI::IsMember({2, 4}))
      ->capture_default_str();
  command
      ->add_option("--black-level", options->blackLevel,
                   "Fold the display's black level into the colorants, the curves, both (colorants,curves) or none")
      ->check(CLI::Validator(
          [](std::string& list) {
            bool colorants = false, curves = false;
            return ParseBlackLevel(list, &colorants, &curves)
                       ? std::string()
                       : "expected colorants, curves, colorants,curves or none, got '" + list + "'";
          },
          "LIST"))
      ->capture_default_str();
  command->footer(
      "DATA is a JSON object: \"white\", \"red\", \"green\", \"blue\" and optionally \"black\", each {\"X\", \"Y\", "
      "\"Z\"} or {\"x\", \"y\", \"Y\"} in cd/m2; optionally \"luminance\" (cd/m2, for a 'lumi' tag), "
      "\"description\" and \"copyright\"; and \"curves\" with \"red\", \"green\" and \"blue\", each {\"gamma\": G}, "
      "{\"table\": [256 or 1024 numbers from 0 to 1]} (all tables of one length) or {\"parametric\": {\"type\": 0 to "
      "4, \"params\": [g, a, b, ...]}}. The profile is written only when the whole data is sound.");
  command->callback([options, status] { *status = CreateDisplay(*options); });
}

}  // namespace tonix_tool
