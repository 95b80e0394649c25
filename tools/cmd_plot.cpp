// tonix plot
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "tools/commands.h"
#include "tools/plot_svg.h"

namespace tonix_tool {

namespace {

// Tone curves are drawn through the inputs i / 256, so 0.5 is one of them.
constexpr int kCurveSamples = 257;

// The library's getters for one channel's colorant and tone curve.
struct ChannelTags {
  const char* colorant;  // "'rXYZ'"
  const char* curve;     // "'rTRC'"
  int (*getColorant)(int, double*, double*, double*);
  int (*curveInfo)(int, int*, icTagTypeSignature*);
  int (*curveGamma)(int, double*);
  int (*curveEntries)(int, double*);
  int (*curveParams)(int, unsigned short*, double*);
};
#define TONIX_PLOT_CHANNEL(Colour, letter)                                                             \
  {                                                                                                    \
    "'" letter "XYZ'", "'" letter "TRC'", TonixGet##Colour##XYZtag, TonixGet##Colour##TRCtagInfo,      \
        TonixGet##Colour##TRCtagGamma, TonixGet##Colour##TRCtagEntries, TonixGet##Colour##TRCtagParams \
  }
const ChannelTags kChannelTags[kChannels] = {TONIX_PLOT_CHANNEL(Red, "r"), TONIX_PLOT_CHANNEL(Green, "g"),
                                             TONIX_PLOT_CHANNEL(Blue, "b")};
#undef TONIX_PLOT_CHANNEL

constexpr icTagTypeSignature kCurveType = 0x63757276;       // 'curv'
constexpr icTagTypeSignature kParametricType = 0x70617261;  // 'para'

// base^g, 0 where the power is not defined.
double Power(double base, double g) { return base > 0.0 ? std::pow(base, g) : 0.0; }

// Whether x is on the power side (x >= -b/a) of a parametric curve of type 1 or 2.
bool OnPowerSide(double x, double a, double b) { return a != 0.0 ? x >= -b / a : b >= 0.0; }

// A tone curve as stored: identity, gamma, table or parametric function.
struct ToneCurve {
  enum Kind { kIdentity, kGamma, kTable, kParametric } kind = kIdentity;
  double gamma = 1.0;
  std::vector<double> table;
  unsigned short functionType = 0;
  double params[7] = {};  // g, a, b, c, d, e, f

  // The output for input x in [0, 1], clipped to [0, 1].
  double operator()(double x) const {
    double y = x;
    const double g = params[0], a = params[1], b = params[2], c = params[3], d = params[4], e = params[5],
                 f = params[6];
    switch (kind) {
      case kIdentity:
        break;
      case kGamma:
        y = Power(x, gamma);
        break;
      case kTable: {
        double at = x * static_cast<double>(table.size() - 1);
        size_t i = std::min(static_cast<size_t>(std::max(at, 0.0)), table.size() - 2);
        y = table[i] + (at - static_cast<double>(i)) * (table[i + 1] - table[i]);
        break;
      }
      case kParametric:
        switch (functionType) {
          case 0:
            y = Power(x, g);
            break;
          case 1:
            y = OnPowerSide(x, a, b) ? Power(a * x + b, g) : 0.0;
            break;
          case 2:
            y = OnPowerSide(x, a, b) ? Power(a * x + b, g) + c : c;
            break;
          case 3:
            y = x >= d ? Power(a * x + b, g) : c * x;
            break;
          default:
            y = x >= d ? Power(a * x + b, g) + e : c * x + f;
            break;
        }
        break;
    }
    return y > 0.0 ? std::min(y, 1.0) : 0.0;  // also NaN to 0
  }

  std::string Describe() const {
    switch (kind) {
      case kIdentity:
        return "identity";
      case kGamma:
        return "gamma " + Fixed(gamma, 2);
      case kTable:
        return "table of " + std::to_string(table.size()) + " entries";
      case kParametric:
        return "parametric type " + std::to_string(functionType) + ", g " + Fixed(params[0], 2);
    }
    return "";
  }
};

// The channel's tone curve; false with a caption note when it is missing or unreadable.
bool ReadCurve(int profile, int channel, ToneCurve* curve, std::string* note) {
  const ChannelTags& tags = kChannelTags[channel];
  int count = 0;
  icTagTypeSignature type = 0;
  int rc = tags.curveInfo(profile, &count, &type);
  if (rc == TONIX_ERR_NO_TAG) {
    *note = std::string("No ") + tags.curve + ": the " + kChannelNames[channel] + " tone curve is not drawn.";
    return false;
  }
  bool read = false;
  if (rc == TONIX_OK && type == kCurveType && count == 0) {
    curve->kind = ToneCurve::kIdentity;
    read = true;
  } else if (rc == TONIX_OK && type == kCurveType && count == 1) {
    curve->kind = ToneCurve::kGamma;
    read = tags.curveGamma(profile, &curve->gamma) == TONIX_OK && std::isfinite(curve->gamma);
  } else if (rc == TONIX_OK && type == kCurveType && count > 1) {
    curve->kind = ToneCurve::kTable;
    curve->table.resize(static_cast<size_t>(count));
    read = tags.curveEntries(profile, curve->table.data()) == TONIX_OK;
  } else if (rc == TONIX_OK && type == kParametricType) {
    curve->kind = ToneCurve::kParametric;
    read = tags.curveParams(profile, &curve->functionType, curve->params) == TONIX_OK && curve->functionType <= 4;
  }
  if (!read) {
    std::string what =
        type == kCurveType || type == kParametricType ? "does not read" : "is a '" + SigText(type) + "' tag";
    *note = std::string(tags.curve) + " " + what + ": the " + kChannelNames[channel] + " tone curve is not drawn.";
  }
  return read;
}

CurvePlot PlotCurve(int profile, int channel, std::vector<std::string>* notes) {
  CurvePlot plot;
  ToneCurve curve;
  std::string note;
  if (!ReadCurve(profile, channel, &curve, &note)) {
    notes->push_back(note);
    plot.label = std::string(kChannelNames[channel]) + ": not drawn";
    return plot;
  }
  for (int i = 0; i < kCurveSamples; ++i) plot.samples.push_back(curve(i / double(kCurveSamples - 1)));
  plot.label = std::string(kChannelNames[channel]) + ": " + curve.Describe();
  // The gamma a pure power curve through the curve's output at half input would have.
  // A pure gamma curve says its exponent already.
  const bool pureGamma =
      curve.kind == ToneCurve::kGamma || (curve.kind == ToneCurve::kParametric && curve.functionType == 0);
  double half = curve(0.5);
  if (!pureGamma && half > 0.0 && half < 1.0)
    plot.label += ", gamma \xE2\x89\x88 " + Fixed(std::log(half) / std::log(0.5), 2) + " at 50 %";
  return plot;
}

// The inverse of a 3x3 matrix given row by row; false when it has none.
bool Invert(const double m[9], double inverse[9]) {
  double cofactor[9] = {
      m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
      m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
      m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3],
  };
  double det = m[0] * cofactor[0] + m[1] * cofactor[3] + m[2] * cofactor[6];
  if (!std::isfinite(det) || std::fabs(det) < 1e-9) return false;
  for (int i = 0; i < 9; ++i) {
    inverse[i] = cofactor[i] / det;
    if (!std::isfinite(inverse[i])) return false;
  }
  return true;
}

// xy of an XYZ colour, undoing the adaptation `undo` (row by row) when it is given; false for
// a colour without chromaticity (X + Y + Z = 0).
bool ToChromaticity(const double xyz[3], const double* undo, Chromaticity* c) {
  double v[3] = {xyz[0], xyz[1], xyz[2]};
  if (undo != nullptr) {
    for (int i = 0; i < 3; ++i) v[i] = undo[3 * i] * xyz[0] + undo[3 * i + 1] * xyz[1] + undo[3 * i + 2] * xyz[2];
  }
  double sum = v[0] + v[1] + v[2];
  if (!std::isfinite(sum) || std::fabs(sum) < 1e-9) return false;
  c->x = v[0] / sum;
  c->y = v[1] / sum;
  return std::isfinite(c->x) && std::isfinite(c->y);
}

// Whether a white has the chromaticity of D50, within what the encodings of 'wtpt' keep.
bool IsD50(const Chromaticity& c) {
  constexpr double kD50[3] = {0.9642, 1.0, 0.8249};
  Chromaticity d50;
  ToChromaticity(kD50, nullptr, &d50);
  return std::fabs(c.x - d50.x) < 1e-3 && std::fabs(c.y - d50.y) < 1e-3;
}

// The profile's description: its first localised record, else its version 2 text.
std::string Description(int h) {
  std::string text;
  if (ReadLibraryText([h](int* bytes) { return TonixV4GetDESCtagSizeByIndex(h, 0, bytes); },
                      [h](char* buffer, int) { return TonixV4GetDESCtagByIndex(h, 0, nullptr, nullptr, buffer); },
                      &text) &&
      !text.empty()) {
    return text;
  }
  if (ReadLibraryText([h](int* bytes) { return TonixV2GetDESCtagSize(h, bytes); },
                      [h](char* buffer, int) { return TonixV2GetDESCtag(h, buffer); }, &text)) {
    return text;
  }
  return "";
}

int Plot(const std::string& file, const std::string& output) {
  Profile profile;
  std::string why;
  if (!OpenProfile(file, &profile, &why)) {
    Fail(file, why);
    return kExitFailure;
  }
  const int h = profile.get();

  double colorants[kChannels][3];
  std::string missing;
  for (int i = 0; i < kChannels; ++i) {
    int rc = kChannelTags[i].getColorant(h, &colorants[i][0], &colorants[i][1], &colorants[i][2]);
    if (rc == TONIX_ERR_NO_TAG) {
      missing += (missing.empty() ? "" : ", ") + std::string(kChannelTags[i].colorant);
    } else if (rc != TONIX_OK) {
      Fail(file, std::string("cannot plot: the colorant ") + kChannelTags[i].colorant + " does not read");
      return kExitFailure;
    }
  }
  if (!missing.empty()) {
    Fail(file, "cannot plot: no colorant tag " + missing +
                   " (only a profile with red, green and blue colorants has primaries to plot)");
    return kExitFailure;
  }

  PlotInput input;
  input.title = Description(h);
  if (input.title.empty()) input.title = file;
  input.notes.push_back("File: " + file);
  // The adaptation to D50 the colorants carry: 'chad' when it reads; without one, a 'wtpt' that
  // is not D50 is the display's own white (as version 2 profiles store it), and the colorants
  // were adapted from it.
  double white[3];
  int whiteRc = TonixGetWTPTtag(h, &white[0], &white[1], &white[2]);
  Chromaticity storedWhite;
  bool whiteReads = whiteRc == TONIX_OK && ToChromaticity(white, nullptr, &storedWhite);
  bool whiteIsD50 = whiteReads && IsD50(storedWhite);
  double adaptation[9], undo[9];
  int chadRc = TonixGetCHADtag(h, adaptation);
  bool fromChad = chadRc == TONIX_OK && Invert(adaptation, undo);
  bool fromWhite =
      !fromChad && whiteReads && !whiteIsD50 &&
      TonixGetChromaticAdaptationTransformsByBradford(adaptation, white[0], white[1], white[2]) == TONIX_OK &&
      Invert(adaptation, undo);
  bool adapted = fromChad || fromWhite;
  if (fromChad) {
    input.notes.push_back(whiteIsD50
                              ? "Primaries and white are the display's own: the adaptation to D50 in 'chad' is undone."
                              : "Primaries are the display's own: the adaptation to D50 in 'chad' is undone; the "
                                "white is 'wtpt' as stored.");
  } else if (fromWhite) {
    input.notes.push_back(
        "Without a usable 'chad', the primaries are adapted back from D50 to the display's white in 'wtpt' "
        "(Bradford).");
  } else {
    std::string why = chadRc == TONIX_ERR_NO_TAG ? "No 'chad'"
                      : chadRc == TONIX_OK       ? "'chad' has no inverse"
                                                 : "'chad' does not read";
    input.notes.push_back(why + ": primaries and white are drawn as stored (the colorants adapted to D50).");
  }
  for (int i = 0; i < kChannels; ++i) {
    if (!ToChromaticity(colorants[i], adapted ? undo : nullptr, &input.primaries[i])) {
      Fail(file, std::string("cannot plot: the colorant ") + kChannelTags[i].colorant +
                     " has X + Y + Z = 0, no chromaticity");
      return kExitFailure;
    }
  }
  // A D50 'wtpt' is the display's white adapted like the colorants; any other is the white itself.
  input.hasWhite = whiteReads && ToChromaticity(white, fromChad && whiteIsD50 ? undo : nullptr, &input.white);
  if (!input.hasWhite) {
    input.notes.push_back(whiteRc == TONIX_ERR_NO_TAG ? "No 'wtpt': the white point is not drawn."
                                                      : "'wtpt' has no chromaticity: the white point is not drawn.");
  }
  for (int i = 0; i < kChannels; ++i) input.curves[i] = PlotCurve(h, i, &input.notes);

  if (!WriteText(output, PlotSvg(input), &why)) {
    Fail(output, why);
    return kExitFailure;
  }
  if (output != "-") std::printf("wrote %s\n", output.c_str());
  return kExitOk;
}

}  // namespace

void AddPlotCommand(CLI::App& app, int* status) {
  struct Options {
    std::string file;
    std::string output;
  };
  auto options = std::make_shared<Options>();
  CLI::App* command =
      app.add_subcommand("plot", "Draw a display profile's primaries, white and tone curves as an SVG image");
  command->add_option("FILE", options->file, "The profile: an RGB profile with colorant tags")->required();
  command->add_option("-o,--output", options->output, "The SVG image to write (- for standard output)")->required();
  command->footer(
      "The diagram shows the spectral locus, sRGB dashed for reference, and the profile's primaries and white,\n"
      "with the adaptation to D50 undone ('chad', or without one a 'wtpt' other than D50). Each primary is\n"
      "an element id=\"primary-red\" (green, blue) and the white id=\"white\", their chromaticities in data-x\n"
      "and data-y.");
  command->callback([options, status] { *status = Plot(options->file, options->output); });
}

}  // namespace tonix_tool
