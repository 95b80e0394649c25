/*
 * Turns a display's calibration, given as JSON text, into a checked Calibration and then into a
 * display profile built by the Tonix library. The text first passes through
 * ParseRefusingDuplicates, which tracks the open objects and arrays so that a repeated key can be
 * refused. Read then walks the value field by field, and every check throws a Fault carrying the
 * dotted path of the field at fault. ParseCalibration turns that Fault, a parser error or an
 * allocation failure into a one-line reason. BuildDisplayProfile fills the 8-bit or 10-bit record
 * through FillDisplayData, depending on table length, and when the library rejects it, WhyRefused
 * repeats each step on a scratch profile to name the part refused.
 */
#include "tools/calibration.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <set>

namespace tonix_tool {

namespace {

using nlohmann::json;

// The steepest gamma a profile's one-entry curve holds (an 8.8 fixed-point number).
constexpr double kMaxGamma = 255.0 + 255.0 / 256.0;
// The brightest luminance the library stores in a 'lumi' tag: it clamps larger values to 32767.
constexpr double kMaxLuminance = 32767.0;
// The parameters g, a, b, ... of each parametric function type.
constexpr size_t kParamCount[5] = {1, 3, 4, 5, 7};
// The channels, as the fields under "curves" name them.
constexpr const char* kChannels[3] = {"red", "green", "blue"};

// The first fault found in the data, as the whole reason.
struct Fault {
  std::string why;
};

// Throwing lets a check nested several calls deep stop the whole read at the first fault without
// every caller testing a result; ParseCalibration is where the Fault is caught.
[[noreturn]] void Refuse(const std::string& why) { throw Fault{why}; }
[[noreturn]] void Refuse(const std::string& path, const std::string& what) {
  throw Fault{"field '" + path + "': " + what};
}

// An empty path stands for the top level, so Join("", "white") gives "white" rather than ".white",
// and Join("curves", "red") gives "curves.red".
std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// Checks that `value` is an object whose keys are all among `allowed`.
void RequireObject(const json& value, const std::string& path, std::initializer_list<const char*> allowed) {
  if (!value.is_object()) {
    if (path.empty()) Refuse("expected an object at the top level");
    Refuse(path, "expected an object");
  }
  // Each key is compared as text with every allowed name, so a misspelt field such as "Whites" is
  // refused instead of being silently ignored.
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* key) { return it.key() == key; })) {
      Refuse(Join(path, it.key()), "unknown field");
    }
  }
}

// The member `key` of an object; null when it is absent and optional.
const json* Member(const json& object, const std::string& path, const char* key, bool required) {
  auto it = object.find(key);
  if (it != object.end()) return &*it;
  // A missing field gets its own wording, "missing field 'curves.red'", rather than the "field
  // '...': ..." form.
  if (required) Refuse("missing field '" + Join(path, key) + "'");
  return nullptr;
}

double Number(const json& value, const std::string& path) {
  if (!value.is_number()) Refuse(path, "expected a number");
  // Integers in the JSON come back as doubles here too, so "gamma": 2 and "gamma": 2.0 read alike.
  double v = value.get<double>();
  // Only finite values pass, so none of the later range checks ever compares against an infinity
  // or NaN.
  if (!std::isfinite(v)) Refuse(path, "expected a finite number");
  return v;
}

double NumberMember(const json& object, const std::string& path, const char* key) {
  return Number(*Member(object, path, key, true), Join(path, key));
}

std::string Text(const json& value, const std::string& path) {
  if (!value.is_string()) Refuse(path, "expected a string");
  const std::string& text = value.get_ref<const std::string&>();
  // The description is later handed to the builder through c_str(), where a 0 character would end
  // the text early.
  if (text.find('\0') != std::string::npos) Refuse(path, "expected a text without 0 characters");
  return text;
}

// {"X", "Y", "Z"} or chromaticity and luminance {"x", "y", "Y"}.
colour Colour(const json& value, const std::string& path) {
  RequireObject(value, path, {"X", "Y", "Z", "x", "y"});
  colour c{};
  c.Y = NumberMember(value, path, "Y");
  // With neither x nor y present, the colour must be given as X, Y, Z; Y is read in both forms, so
  // a missing Y is reported first.
  if (!value.contains("x") && !value.contains("y")) {
    c.X = NumberMember(value, path, "X");
    c.Z = NumberMember(value, path, "Z");
    return c;
  }
  // Mixing the two forms, as in {"X", "y", "Y"}, is refused rather than letting one form override
  // the other.
  if (value.contains("X") || value.contains("Z")) Refuse(path, "expected either X, Y, Z or x, y, Y");
  double x = NumberMember(value, path, "x");
  double y = NumberMember(value, path, "y");
  // y is the divisor of both conversions below.
  if (y == 0.0) Refuse(Join(path, "y"), "must not be 0");
  // For x = 0.3127, y = 0.329 and Y = 1, X = 0.3127 / 0.329 ≈ 0.9505, and Z = (1 − 0.3127 − 0.329)
  // / 0.329 = 0.3583 / 0.329 ≈ 1.0891.
  c.X = x * c.Y / y;
  c.Z = (1.0 - x - y) * c.Y / y;
  // A y that is finite but tiny can still push X or Z out of range, which is why the results are
  // checked again here.
  if (!std::isfinite(c.X) || !std::isfinite(c.Z)) Refuse(path, "gives an X or Z that is not finite");
  return c;
}

std::string Element(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

std::vector<double> Numbers(const json& value, const std::string& path) {
  std::vector<double> numbers;
  numbers.reserve(value.size());
  // Callers check is_array first, and each element is named by its index, e.g.
  // "curves.red.table[3]".
  for (size_t i = 0; i < value.size(); ++i) numbers.push_back(Number(value[i], Element(path, i)));
  return numbers;
}

CalibrationCurve Curve(const json& value, const std::string& path) {
  RequireObject(value, path, {"gamma", "table", "parametric"});
  // Together with RequireObject, this demands exactly one key: {} and {"gamma": 2.2, "table":
  // [...]} are both refused.
  if (value.size() != 1) Refuse(path, "expected one of 'gamma', 'table' or 'parametric'");
  CalibrationCurve curve;
  if (const json* gamma = Member(value, path, "gamma", false)) {
    const std::string at = Join(path, "gamma");
    curve.kind = CalibrationCurve::Kind::kGamma;
    curve.gamma = Number(*gamma, at);
    // A gamma of 256 or more, or below 0, cannot be held in the 8.8 number.
    if (curve.gamma < 0.0 || curve.gamma > kMaxGamma) Refuse(at, "expected a number from 0 to 255.99609375");
  } else if (const json* table = Member(value, path, "table", false)) {
    const std::string at = Join(path, "table");
    curve.kind = CalibrationCurve::Kind::kTable;
    if (!table->is_array()) Refuse(at, "expected an array of 256 or 1024 numbers");
    // The two lengths are those of the two record types; TableEntries later chooses the record by
    // this length.
    if (table->size() != 256 && table->size() != 1024) {
      Refuse(at, "expected 256 or 1024 numbers, got " + std::to_string(table->size()));
    }
    curve.table = Numbers(*table, at);
    for (size_t i = 0; i < curve.table.size(); ++i) {
      if (curve.table[i] < 0.0 || curve.table[i] > 1.0) Refuse(Element(at, i), "expected a number from 0 to 1");
    }
  } else {
    const std::string at = Join(path, "parametric");
    // Size 1 and the allowed keys leave "parametric" as the only possibility here, so at() finds
    // it.
    const json& parametric = value.at("parametric");
    RequireObject(parametric, at, {"type", "params"});
    double type = NumberMember(parametric, at, "type");
    // Type 2.5, -1 and 5 are all refused; the integral check comes before the cast, so the cast
    // below cannot truncate.
    if (type != std::floor(type) || type < 0 || type > 4) Refuse(Join(at, "type"), "expected 0, 1, 2, 3 or 4");
    curve.kind = CalibrationCurve::Kind::kParametric;
    curve.funcType = static_cast<int>(type);
    const std::string paramsAt = Join(at, "params");
    const json& params = *Member(parametric, at, "params", true);
    // For example, type 0 takes only g (1 number), while type 4 takes g, a, b, c, d, e, f (7
    // numbers).
    const size_t count = kParamCount[curve.funcType];
    if (!params.is_array() || params.size() != count) {
      // For type 0 with three numbers this reads "expected 1 number for type 0, got 3"; for a
      // non-array it leaves off the ", got" part.
      Refuse(paramsAt, "expected " + std::to_string(count) + (count == 1 ? " number" : " numbers") + " for type " +
                           std::to_string(curve.funcType) +
                           (params.is_array() ? ", got " + std::to_string(params.size()) : ""));
    }
    std::vector<double> numbers = Numbers(params, paramsAt);
    // At most 7 numbers are copied, so params keeps zeros in the slots the type does not use.
    std::copy(numbers.begin(), numbers.end(), curve.params.begin());
  }
  return curve;
}

Calibration Read(const json& root) {
  RequireObject(root, "",
                {"description", "copyright", "luminance", "white", "black", "red", "green", "blue", "curves"});
  Calibration calibration;
  // When the description is absent, the default from the header stays in place.
  if (const json* text = Member(root, "", "description", false)) calibration.description = Text(*text, "description");
  if (const json* text = Member(root, "", "copyright", false)) calibration.copyright = Text(*text, "copyright");
  if (const json* luminance = Member(root, "", "luminance", false)) {
    calibration.luminance = Number(*luminance, "luminance");
    // 0 and negative values are refused, as is anything above the 'lumi' limit.
    if (*calibration.luminance <= 0.0 || *calibration.luminance > kMaxLuminance) {
      Refuse("luminance", "expected a number greater than 0 and at most 32767");
    }
  }
  // A required Member either returns a non-null pointer or throws, so dereferencing it is always
  // valid.
  calibration.white = Colour(*Member(root, "", "white", true), "white");
  if (const json* black = Member(root, "", "black", false)) calibration.black = Colour(*black, "black");
  calibration.red = Colour(*Member(root, "", "red", true), "red");
  calibration.green = Colour(*Member(root, "", "green", true), "green");
  calibration.blue = Colour(*Member(root, "", "blue", true), "blue");

  const json& curves = *Member(root, "", "curves", true);
  RequireObject(curves, "curves", {kChannels[0], kChannels[1], kChannels[2]});
  // Tables must all have the length of the first one: red with 256 entries and blue with 1024 is
  // refused at 'curves.blue.table', and the reason names 'curves.red.table'.
  int first = -1;  // the first curve given as a table
  for (int i = 0; i < 3; ++i) {
    const std::string path = Join("curves", kChannels[i]);
    // The curve is stored first and then inspected through the reference, so its table is compared
    // in the place where it now lives.
    CalibrationCurve& curve = calibration.curves[i] = Curve(*Member(curves, "curves", kChannels[i], true), path);
    if (curve.kind != CalibrationCurve::Kind::kTable) continue;
    if (first < 0) {
      first = i;
    } else if (curve.table.size() != calibration.curves[first].table.size()) {
      Refuse(Join(path, "table"), "expected " + std::to_string(calibration.curves[first].table.size()) +
                                      " numbers as in 'curves." + kChannels[first] + ".table', got " +
                                      std::to_string(curve.table.size()));
    }
  }
  return calibration;
}

// The JSON text as a value, refusing a key given twice in one object, which the parser would
// otherwise take the last of without a word.
json ParseRefusingDuplicates(const std::string& text) {
  // The objects and arrays open at the point the parser has reached, outermost first.
  struct Level {
    std::string path;
    bool array = false;
    size_t elements = 0;         // array: the elements begun so far
    std::set<std::string> keys;  // object: the keys seen so far ...
    std::string key;             // ... and the last of them
  };
  // One entry for each object or array the parser is inside, so a key can be checked against only
  // its own object.
  std::vector<Level> levels;
  // The path of the element the parser begins now.
  auto here = [&levels]() -> std::string {
    if (levels.empty()) return "";
    Level& parent = levels.back();
    // Each call consumes one child slot of the parent: in an array it advances the index, so the
    // third value under "curves.red.table" is "curves.red.table[2]"; in an object it uses the key
    // just read.
    return parent.array ? Element(parent.path, parent.elements++) : Join(parent.path, parent.key);
  };
  // Returning true keeps every value. A Fault thrown inside the callback leaves json::parse and
  // reaches ParseCalibration.
  return json::parse(text, [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start: {
        Level level;
        level.path = here();
        level.array = event == json::parse_event_t::array_start;
        levels.push_back(std::move(level));
        break;
      }
      case json::parse_event_t::key: {
        Level& object = levels.back();
        object.key = parsed.get<std::string>();
        // insert fails only when the key is already in this object's set, so the same key in two
        // different objects is allowed.
        if (!object.keys.insert(object.key).second) Refuse(Join(object.path, object.key), "given more than once");
        break;
      }
      case json::parse_event_t::value:
        // A value still takes its slot in the parent, so that the sibling after it gets the right
        // index.
        here();
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        // A closing bracket discards that level's key set, so the next sibling object starts with
        // an empty set.
        levels.pop_back();
        break;
    }
    return true;
  });
}

// A reason on one line: control characters (from a key or the parser's excerpt) become '?'.
std::string OneLine(std::string text) {
  // A key holding, for example, a newline is echoed as '?', so the reason stays on one line.
  std::replace_if(
      text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
  return text;
}

template <class Data>
bool FillDisplayData(const Calibration& calibration, Data* data, std::string* why) {
  // The element count of the record's own table array, which lets one template serve both record
  // types.
  constexpr size_t kEntries = sizeof(data->redTRC.curve.table) / sizeof(double);
  const size_t entries = calibration.TableEntries();
  // When no curve is a table (entries is 0), either record fits.
  if (entries != 0 && entries != kEntries) {
    *why = "the tables have " + std::to_string(entries) + " entries, the record " + std::to_string(kEntries);
    return false;
  }
  // Zeroing first leaves every field that is not set below at 0, such as a gamma curve's table or
  // the unused parameters.
  std::memset(static_cast<void*>(data), 0, sizeof *data);
  // An absent luminance is passed as 0.
  data->luminance = calibration.luminance.value_or(0.0);
  data->white = calibration.white;
  data->black = calibration.black;
  data->red = calibration.red;
  data->green = calibration.green;
  data->blue = calibration.blue;
  // Pointers in red, green, blue order, so that index i matches calibration.curves[i].
  decltype(data->redTRC)* trc[3] = {&data->redTRC, &data->greenTRC, &data->blueTRC};
  for (int i = 0; i < 3; ++i) {
    const CalibrationCurve& curve = calibration.curves[i];
    switch (curve.kind) {
      case CalibrationCurve::Kind::kGamma:
        trc[i]->type = TONIX_EXT_TRC_GAMMA;
        trc[i]->curve.gamma = curve.gamma;
        break;
      case CalibrationCurve::Kind::kTable:
        trc[i]->type = TONIX_EXT_TRC_TABLE;
        // The table's length equals kEntries, as checked above, so the copy fills the array
        // exactly.
        std::copy(curve.table.begin(), curve.table.end(), trc[i]->curve.table);
        break;
      case CalibrationCurve::Kind::kParametric:
        trc[i]->type = TONIX_EXT_TRC_PARAMETRIC;
        trc[i]->curve.param.funcType = curve.funcType;
        // All 7 parameters are copied; those the type lacks are 0.
        std::copy(curve.params.begin(), curve.params.end(), trc[i]->curve.param.params);
        break;
    }
  }
  return true;
}

int SetCurves(int profile, const TonixExtDisplayData& data, double black) {
  // The same black level is applied to all three channels.
  return TonixExtSetTRC(profile, data.redTRC, data.greenTRC, data.blueTRC, black, black, black);
}
int SetCurves(int profile, const TonixExtDisplayData10bit& data, double black) {
  return TonixExtSetTRC10bit(profile, data.redTRC, data.greenTRC, data.blueTRC, black, black, black);
}

// Which part of `data` the builder refuses, found by handing each part to it on a scratch profile.
template <class Data>
std::string WhyRefused(const Data& data, bool blackInColorants, bool blackInCurves) {
  int scratch = 0;
  if (TonixCreate(&scratch) != TONIX_OK) return "no profile could be created";
  double black = 0.0;
  if (blackInCurves) {
    // Only the level is requested here; it is computed only when it is to be folded into the
    // curves, and otherwise stays 0.
    TonixExtCalcBlackLevel(nullptr, nullptr, nullptr, &black, data.red, data.green, data.blue, data.white, data.black);
  }
  std::string why = "it made no profile";
  // The steps run in the order the builder takes them, and each is tried only after the earlier
  // ones succeed, so the first one refused is the one named.
  if (TonixExtSetWhite(scratch, data.luminance, data.white) != TONIX_OK) {
    why = "it cannot use the white";
  } else if (TonixExtSetRGB(scratch, blackInColorants ? 1 : 0, data.red, data.green, data.blue, data.white,
                            data.black) != TONIX_OK) {
    why = "it cannot use the primaries (are they linearly dependent?)";
  } else if (SetCurves(scratch, data, black) != TONIX_OK) {
    why = blackInCurves ? "it cannot fold the black level into the tone curves" : "it cannot use the tone curves";
  }
  // The scratch profile is closed whatever the outcome, so nothing stays registered.
  TonixClose(scratch);
  return why;
}

}  // namespace

// Returns the first table's length; Read has already made all table lengths equal.
size_t Calibration::TableEntries() const {
  for (const CalibrationCurve& curve : curves) {
    if (curve.kind == CalibrationCurve::Kind::kTable) return curve.table.size();
  }
  return 0;
}

bool ParseCalibration(const std::string& text, Calibration* calibration, std::string* why) {
  try {
    *calibration = Read(ParseRefusingDuplicates(text));
    return true;
  } catch (const Fault& fault) {
    *why = OneLine(fault.why);
  } catch (const json::exception& e) {
    // The parser's message without its "[json.exception.parse_error.101] " prefix.
    std::string message = e.what();
    if (!message.empty() && message[0] == '[') message.erase(0, std::min(message.size(), message.find("] ") + 2));
    *why = OneLine("not valid JSON: " + message);
  } catch (const std::bad_alloc&) {
    *why = "out of memory";
  }
  return false;
}

bool LoadCalibration(const std::string& path, Calibration* calibration, std::string* why) {
  // Binary mode passes the bytes through unchanged, so the JSON parser sees exactly what the file
  // holds.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *why = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  std::string text;
  char chunk[65536];
  // fread returns 0 both at end of file and on error; ferror below tells the two apart.
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
  // errno is captured before fclose, which could otherwise overwrite it.
  const int error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (error != 0) {
    *why = std::string("cannot read: ") + std::strerror(error);
    return false;
  }
  return ParseCalibration(text, calibration, why);
}

bool ToDisplayData(const Calibration& calibration, TonixExtDisplayData* data, std::string* why) {
  return FillDisplayData(calibration, data, why);
}

bool ToDisplayData(const Calibration& calibration, TonixExtDisplayData10bit* data, std::string* why) {
  return FillDisplayData(calibration, data, why);
}

std::vector<std::string> CurvesWithoutBlackLevel(const Calibration& calibration) {
  double level = 0.0;
  TonixExtCalcBlackLevel(nullptr, nullptr, nullptr, &level, calibration.red, calibration.green, calibration.blue,
                         calibration.white, calibration.black);
  std::vector<std::string> fields;
  // A zero level fails the loop test at once, so the list is empty in that case.
  for (int i = 0; i < 3 && level > 0.0; ++i) {
    if (calibration.curves[i].kind == CalibrationCurve::Kind::kGamma) fields.push_back(Join("curves", kChannels[i]));
  }
  return fields;
}

int BuildDisplayProfile(const Calibration& calibration, int version, bool blackInColorants, bool blackInCurves,
                        std::string* why) {
  // Any version other than 2 or 4 maps to 0, which is refused below.
  const int code = version == 2 ? TONIX_EXT_VERSION_2_2 : version == 4 ? TONIX_EXT_VERSION_4_2 : 0;
  if (code == 0) {
    *why = "version " + std::to_string(version) + " is neither 2 nor 4";
    return 0;
  }
  const TonixExtBlackLevelReflection colorants =
      blackInColorants ? TONIX_EXT_BLACK_LEVEL_ON : TONIX_EXT_BLACK_LEVEL_OFF;
  const TonixExtBlackLevelReflection curves = blackInCurves ? TONIX_EXT_BLACK_LEVEL_ON : TONIX_EXT_BLACK_LEVEL_OFF;
  const char* description = calibration.description.c_str();
  const char* copyright = calibration.copyright ? calibration.copyright->c_str() : nullptr;
  try {
    // 1024-entry tables need the 10-bit record, so the steps are taken one by one with
    // TonixExtSetDisplayData10bit.
    if (calibration.TableEntries() == 1024) {
      // The steps TonixExtCreateDisplayProfile takes, with the 10-bit record.
      auto data = std::make_unique<TonixExtDisplayData10bit>();
      if (!ToDisplayData(calibration, data.get(), why)) return 0;
      int handle = 0;
      int rc = TonixCreate(&handle);
      // Each step runs only while rc is still TONIX_OK, so the first failure skips the rest.
      if (rc == TONIX_OK) rc = TonixExtSetDesc(handle, code, description, copyright);
      if (rc == TONIX_OK) rc = TonixExtSetHeader(handle);
      if (rc == TONIX_OK) rc = TonixExtSetDisplayData10bit(handle, *data, colorants, curves);
      if (rc == TONIX_OK) rc = TonixSetVCGTTagLiner(handle);
      if (rc == TONIX_OK) return handle;
      // A handle that was created is closed on failure, so a 0 return leaves nothing registered.
      if (handle != 0) TonixClose(handle);
      *why = WhyRefused(*data, blackInColorants, blackInCurves);
      return 0;
    }
    auto data = std::make_unique<TonixExtDisplayData>();
    if (!ToDisplayData(calibration, data.get(), why)) return 0;
    int handle = TonixExtCreateDisplayProfile(code, description, copyright, colorants, curves, *data);
    // The single call does not say which part failed, so WhyRefused replays the parts to find out.
    if (handle == 0) *why = WhyRefused(*data, blackInColorants, blackInCurves);
    return handle;
  } catch (const std::bad_alloc&) {
    *why = "out of memory";
    return 0;
  }
}

}  // namespace tonix_tool
