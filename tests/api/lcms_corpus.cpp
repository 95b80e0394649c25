// Profiles made with Little CMS for the tag types the installed profiles lack: small profiles
// of the kinds a profiling tool makes, built through the Little CMS interface and saved by it.
// The data at namespace scope is all constant, so the corpus can be made while other files'
// statics are being initialised (as test parameters, say).
//
// Everything in them is fixed but the creation date in the header (bytes 24 to 35): Little
// CMS stamps the current time there when it makes a profile, so that date differs from run to
// run. The profile identifier is left zero.
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "api/corpus.h"
#include "support/lcms_image.h"
#include "support/test_support.h"

namespace tonix_test {
namespace {

constexpr double kVersion2 = 2.4;  // the first version 2 with colorant tables
constexpr double kVersion4 = 4.3;

// ---- Texts ---------------------------------------------------------------------------

struct Localised {
  const char* language;
  const char* country;
  const wchar_t* text;
};

using Texts = std::initializer_list<Localised>;

// Writes `texts` under `sig`: texts of plain ASCII through the ASCII setter, the way most
// tools fill them, the others as wide strings.
bool WriteTexts(cmsHPROFILE profile, cmsTagSignature sig, Texts texts) {
  cmsMLU* mlu = cmsMLUalloc(nullptr, static_cast<cmsUInt32Number>(texts.size()));
  bool ok = mlu != nullptr;
  for (const Localised& t : texts) {
    const std::wstring wide = t.text;
    if (std::all_of(wide.begin(), wide.end(), [](wchar_t c) { return c < 0x80; })) {
      ok = ok && cmsMLUsetASCII(mlu, t.language, t.country, std::string(wide.begin(), wide.end()).c_str());
    } else {
      ok = ok && cmsMLUsetWide(mlu, t.language, t.country, t.text);
    }
  }
  ok = ok && cmsWriteTag(profile, sig, mlu);
  if (mlu != nullptr) cmsMLUfree(mlu);
  return ok;
}

// The texts of a display maker's profile in English, German, French and Japanese.
const Texts kLocalisedDescription = {{"en", "US", L"Tonix test display, studio calibration"},
                                     {"de", "DE", L"Tonix-Testbildschirm, Studiokalibrierung für Prüfdrucke"},
                                     {"fr", "FR", L"Écran d’essai Tonix, étalonnage studio"},
                                     {"ja", "JP", L"Tonix テスト用ディスプレイ（スタジオ校正）"}};
const Texts kLocalisedCopyright = {{"en", "US", L"No copyright, use freely."},
                                   {"de", "DE", L"Gemeinfrei, frei verwendbar für jeden Zweck."},
                                   {"fr", "FR", L"Domaine public – libre d’utilisation."},
                                   {"ja", "JP", L"著作権なし。自由にご利用ください。"}};
const Texts kLocalisedMaker = {{"en", "US", L"Tonix Devices Ltd"},
                               {"de", "DE", L"Tonix Prüfgeräte"},
                               {"fr", "FR", L"Tonix Appareils d’essai"},
                               {"ja", "JP", L"Tonix 試験機器"}};
const Texts kLocalisedModel = {{"en", "US", L"Studio Monitor 27"},
                               {"de", "DE", L"Studiomonitor 27 Zoll, matt"},
                               {"fr", "FR", L"Moniteur de studio 27 pouces, mat"},
                               {"ja", "JP", L"スタジオモニター 27型"}};

// The text of `texts` in `language`.
Localised In(const Texts& texts, const char* language) {
  return *std::find_if(texts.begin(), texts.end(),
                       [language](const Localised& t) { return std::string(t.language) == language; });
}

bool WriteLocalisedTexts(cmsHPROFILE profile) {
  return WriteTexts(profile, cmsSigProfileDescriptionTag, kLocalisedDescription) &&
         WriteTexts(profile, cmsSigCopyrightTag, kLocalisedCopyright) &&
         WriteTexts(profile, cmsSigDeviceMfgDescTag, kLocalisedMaker) &&
         WriteTexts(profile, cmsSigDeviceModelDescTag, kLocalisedModel);
}

// ---- Curves --------------------------------------------------------------------------

// Little CMS numbers the parametric functions from 1: its type n is function n - 1.
cmsToneCurve* Parametric(cmsInt32Number type, std::initializer_list<double> params) {
  const std::vector<double> values(params);
  return cmsBuildParametricToneCurve(nullptr, type, values.data());
}

// The decoding of sRGB, function 3.
cmsToneCurve* SrgbCurve() { return Parametric(4, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045}); }

// A curve sampled at `points` even steps of v^gamma.
cmsToneCurve* Sampled(cmsUInt32Number points, double gamma) {
  std::vector<cmsUInt16Number> table(points);
  for (cmsUInt32Number i = 0; i < points; ++i) {
    table[i] = static_cast<cmsUInt16Number>(std::lround(65535.0 * std::pow(i / (points - 1.0), gamma)));
  }
  return cmsBuildTabulatedToneCurve16(nullptr, points, table.data());
}

// Writes `curve` under `sig` and frees it.
bool WriteCurve(cmsHPROFILE profile, cmsTagSignature sig, cmsToneCurve* curve) {
  const bool ok = curve != nullptr && cmsWriteTag(profile, sig, curve);
  if (curve != nullptr) cmsFreeToneCurve(curve);
  return ok;
}

// A stage of the given curves, which it frees.
cmsStage* CurveStage(std::initializer_list<cmsToneCurve*> curves) {
  std::vector<cmsToneCurve*> list(curves);
  const bool all = std::none_of(list.begin(), list.end(), [](cmsToneCurve* c) { return c == nullptr; });
  cmsStage* stage =
      all ? cmsStageAllocToneCurves(nullptr, static_cast<cmsUInt32Number>(list.size()), list.data()) : nullptr;
  for (cmsToneCurve* curve : list) {
    if (curve != nullptr) cmsFreeToneCurve(curve);
  }
  return stage;
}

// ---- Colorimetry ---------------------------------------------------------------------

// The colorants of a display with the usual HD primaries and a D65 white, adapted to D50:
// the columns give the PCS XYZ of red, green and blue.
const double kDisplayColorants[9] = {0.4361, 0.3851, 0.1431,  //
                                     0.2225, 0.7169, 0.0606,  //
                                     0.0139, 0.0971, 0.7141};

void Invert3(const double m[9], double inverse[9]) {
  const double det =
      m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // The cofactor of (c, r), by cyclic indices.
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      inverse[3 * r + c] = (m[3 * r1 + c1] * m[3 * r2 + c2] - m[3 * r1 + c2] * m[3 * r2 + c1]) / det;
    }
  }
}

bool WriteWhite(cmsHPROFILE profile) { return cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ()); }

// The white point and the display colorants of a matrix/shaper profile.
bool WriteColorants(cmsHPROFILE profile) {
  const cmsTagSignature sigs[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
  bool ok = WriteWhite(profile);
  for (int c = 0; c < 3; ++c) {
    const cmsCIEXYZ xyz = {kDisplayColorants[c], kDisplayColorants[3 + c], kDisplayColorants[6 + c]};
    ok = ok && cmsWriteTag(profile, sigs[c], &xyz);
  }
  return ok;
}

// A matrix/shaper profile's tags, with a tone curve per channel.
bool WriteMatrixShaper(cmsHPROFILE profile, cmsToneCurve* red, cmsToneCurve* green, cmsToneCurve* blue) {
  // No short cut: each curve is freed by its write.
  const bool ok = WriteCurve(profile, cmsSigRedTRCTag, red) & WriteCurve(profile, cmsSigGreenTRCTag, green) &
                  WriteCurve(profile, cmsSigBlueTRCTag, blue);
  return ok && WriteColorants(profile);
}

// The measurement and viewing conditions of a profile made in a D50 viewing booth, and the
// time the device was calibrated.
bool WriteConditions(cmsHPROFILE profile) {
  cmsICCMeasurementConditions measurement{};
  measurement.Observer = 1;  // 2 degrees
  measurement.Backing = {0.0, 0.0, 0.0};
  measurement.Geometry = 1;  // 0/45 or 45/0
  measurement.Flare = 0.01;
  measurement.IlluminantType = 1;  // D50
  cmsICCViewingConditions viewing{};
  viewing.IlluminantXYZ = {19.6445, 20.3718, 16.8089};
  viewing.SurroundXYZ = {3.92889, 4.07439, 3.36179};
  viewing.IlluminantType = 1;
  std::tm calibrated{};
  calibrated.tm_year = 2026 - 1900;
  calibrated.tm_mon = 2;  // March
  calibrated.tm_mday = 14;
  calibrated.tm_hour = 9;
  calibrated.tm_min = 26;
  calibrated.tm_sec = 53;
  return cmsWriteTag(profile, cmsSigMeasurementTag, &measurement) &&
         cmsWriteTag(profile, cmsSigViewingConditionsTag, &viewing) &&
         WriteTexts(profile, cmsSigViewingCondDescTag, {{"en", "US", L"D50 booth, 500 lux, 20% surround"}}) &&
         cmsWriteTag(profile, cmsSigCalibrationDateTimeTag, &calibrated);
}

// ---- Pipelines -----------------------------------------------------------------------

cmsStage* MatrixStage(cmsUInt32Number rows, cmsUInt32Number columns, const double* weights,
                      const double* offsets = nullptr) {
  return cmsStageAllocMatrix(nullptr, rows, columns, weights, offsets);
}

cmsStage* Clut16(cmsUInt32Number grid, cmsUInt32Number inputs, cmsUInt32Number outputs, cmsSAMPLER16 sampler) {
  cmsStage* stage = cmsStageAllocCLut16bit(nullptr, grid, inputs, outputs, nullptr);
  if (stage != nullptr && !cmsStageSampleCLut16bit(stage, sampler, nullptr, 0)) {
    cmsStageFree(stage);
    return nullptr;
  }
  return stage;
}

cmsStage* ClutFloat(cmsUInt32Number grid, cmsUInt32Number inputs, cmsUInt32Number outputs, cmsSAMPLERFLOAT sampler) {
  cmsStage* stage = cmsStageAllocCLutFloat(nullptr, grid, inputs, outputs, nullptr);
  if (stage != nullptr && !cmsStageSampleCLutFloat(stage, sampler, nullptr, 0)) {
    cmsStageFree(stage);
    return nullptr;
  }
  return stage;
}

// Writes a pipeline of `stages` under `sig`, and frees them.
bool WritePipeline(cmsHPROFILE profile, cmsTagSignature sig, cmsUInt32Number inputs, cmsUInt32Number outputs,
                   std::initializer_list<cmsStage*> stages) {
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, inputs, outputs);
  bool ok = pipeline != nullptr;
  for (cmsStage* stage : stages) {
    if (stage == nullptr) {
      ok = false;
    } else if (!ok || !cmsPipelineInsertStage(pipeline, cmsAT_END, stage)) {
      cmsStageFree(stage);
      ok = false;
    }
  }
  ok = ok && cmsWriteTag(profile, sig, pipeline);
  if (pipeline != nullptr) cmsPipelineFree(pipeline);
  return ok;
}

double Clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }
double Unit(cmsUInt16Number v) { return v / 65535.0; }
cmsUInt16Number Word(double v) { return static_cast<cmsUInt16Number>(std::lround(65535.0 * Clamp01(v))); }

// A rough ink model: the Lab colour of a CMYK tint on glossy paper.
cmsCIELab InkLab(double c, double m, double y, double k) {
  const double ink = 1.0 - 0.9 * k;
  return {(96.0 - 38.0 * c - 45.0 * m - 8.0 * y + 5.0 * c * m) * ink + 4.0 * k, (70.0 * m - 35.0 * c - 6.0 * y) * ink,
          (85.0 * y - 50.0 * c - 5.0 * m) * ink};
}

// An RGB colour's separation: gray component replaced by black from a quarter of the way.
void Separate(double r, double g, double b, double cmyk[4]) {
  const double c = 1.0 - r, m = 1.0 - g, y = 1.0 - b;
  const double gray = std::min({c, m, y});
  const double k = std::max(0.0, (gray - 0.25) / 0.75);
  cmyk[0] = Clamp01(c - 0.8 * k);
  cmyk[1] = Clamp01(m - 0.8 * k);
  cmyk[2] = Clamp01(y - 0.8 * k);
  cmyk[3] = k;
}

cmsInt32Number SampleInkLab(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  const cmsCIELab lab = InkLab(Unit(in[0]), Unit(in[1]), Unit(in[2]), Unit(in[3]));
  cmsFloat2LabEncoded(out, &lab);
  return 1;
}

cmsInt32Number SampleLabSeparation(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  cmsCIELab lab;
  cmsLabEncoded2Float(&lab, in);
  const double l = lab.L / 100.0;
  double cmyk[4];
  Separate(l + 0.004 * lab.a, l - 0.003 * lab.a + 0.001 * lab.b, l - 0.005 * lab.b, cmyk);
  for (int i = 0; i < 4; ++i) out[i] = Word(cmyk[i]);
  return 1;
}

cmsInt32Number SampleRgbSeparation(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  double cmyk[4];
  Separate(Unit(in[0]), Unit(in[1]), Unit(in[2]), cmyk);
  for (int i = 0; i < 4; ++i) out[i] = Word(cmyk[i]);
  return 1;
}

// A gentle saturation boost of an RGB colour.
cmsInt32Number SampleRgbBoost(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  const double mean = (Unit(in[0]) + Unit(in[1]) + Unit(in[2])) / 3.0;
  for (int i = 0; i < 3; ++i) out[i] = Word(mean + 1.1 * (Unit(in[i]) - mean));
  return 1;
}

// A display's channel crosstalk on linear values, which leaves the gray axis alone.
cmsInt32Number SampleCrosstalk(const cmsFloat32Number in[], cmsFloat32Number out[], void*) {
  for (int i = 0; i < 3; ++i) {
    const float others = in[(i + 1) % 3] + in[(i + 2) % 3];
    out[i] = in[i] + 0.02f * (others - 2.0f * in[i]) * in[i];
  }
  return 1;
}

// ---- Multi-process element curves ----------------------------------------------------

// The open ends of the first and last segments.
constexpr float kFar = 1e22f;

// A segment of a curve: Little CMS's formula types 6, 7 and 8 are the formula functions 0,
// 1 and 2; its type 0 is a sampled segment, whose points run evenly from the segment's start
// to its end.
struct Piece {
  float end;  // where the segment ends; ignored for the last one
  cmsInt32Number type;
  std::vector<double> params;
  std::vector<float> points;
};

cmsToneCurve* Segmented(const std::vector<Piece>& pieces) {
  std::vector<cmsCurveSegment> segments(pieces.size());
  float start = -kFar;
  for (size_t i = 0; i < pieces.size(); ++i) {
    cmsCurveSegment& s = segments[i];
    s = cmsCurveSegment{};
    s.x0 = start;
    s.x1 = i + 1 < pieces.size() ? pieces[i].end : kFar;
    s.Type = pieces[i].type;
    std::copy(pieces[i].params.begin(), pieces[i].params.end(), s.Params);
    s.nGridPoints = static_cast<cmsUInt32Number>(pieces[i].points.size());
    s.SampledPoints = pieces[i].points.empty() ? nullptr : const_cast<float*>(pieces[i].points.data());
    start = s.x1;
  }
  return cmsBuildSegmentedToneCurve(nullptr, static_cast<cmsUInt32Number>(segments.size()), segments.data());
}

std::vector<float> PowerSamples(int steps, double gamma) {
  std::vector<float> points;
  for (int i = 0; i <= steps; ++i) points.push_back(static_cast<float>(std::pow(i / double(steps), gamma)));
  return points;
}

// The identity up to 0.
Piece IdentityBelowZero() { return {0.0f, 6, {1.0, 1.0, 0.0, 0.0}, {}}; }

// Decoding curves of the display, defined past both ends of [0, 1].
cmsStage* DecodingCurves() {
  return CurveStage({
      // x / 12.92 below the knee, ((x + 0.055) / 1.055)^2.4 above it
      Segmented({{0.04045f, 6, {1.0, 1 / 12.92, 0.0, 0.0}, {}}, {0.0f, 6, {2.4, 1 / 1.055, 0.055 / 1.055, 0.0}, {}}}),
      // x^2.2 sampled over [0, 1], straight lines outside
      Segmented({IdentityBelowZero(), {1.0f, 0, {}, PowerSamples(8, 2.2)}, {0.0f, 6, {1.0, 2.2, -1.2, 0.0}, {}}}),
      // x / 8 below 0.1, (1.0138 x - 0.0138)^1.8 above it: continuous, and 1 at 1
      Segmented({{0.1f, 6, {1.0, 0.125, 0.0, 0.0}, {}}, {0.0f, 6, {1.8, 1.0138, -0.0138, 0.0}, {}}}),
  });
}

// Encoding curves: a logarithm, an exponential and the inverse of the first decoding curve.
cmsStage* EncodingCurves() {
  return CurveStage({
      // log10(9x + 1)
      Segmented({IdentityBelowZero(), {0.0f, 7, {1.0, 1.0, 9.0, 1.0, 0.0}, {}}}),
      // 2^x - 1
      Segmented({IdentityBelowZero(), {0.0f, 8, {1.0, 2.0, 1.0, 0.0, -1.0}, {}}}),
      // 12.92 x below the knee, 1.055 x^(1 / 2.4) - 0.055 above it
      Segmented(
          {{0.0031308f, 6, {1.0, 12.92, 0.0, 0.0}, {}}, {0.0f, 6, {1 / 2.4, std::pow(1.055, 2.4), 0.0, -0.055}, {}}}),
  });
}

// ---- Colorants and named colours -----------------------------------------------------

// The Lab PCS encoding of the profile's version.
void EncodeLab(cmsHPROFILE profile, const cmsCIELab& lab, cmsUInt16Number out[3]) {
  if (cmsGetProfileVersion(profile) < 4.0) {
    cmsFloat2LabEncodedV2(out, &lab);
  } else {
    cmsFloat2LabEncoded(out, &lab);
  }
}

// The process inks of the CMYK profiles, and the order they go down on paper.
struct Ink {
  const char* name;
  cmsCIELab lab;
};
const Ink kInks[] = {{"Cyan", {55.0, -37.0, -50.0}},
                     {"Magenta", {48.0, 74.0, -3.0}},
                     {"Yellow", {89.0, -5.0, 93.0}},
                     {"Black", {16.0, 0.0, 0.0}}};
const cmsUInt8Number kLaydown[] = {3, 0, 1, 2};

bool WriteInks(cmsHPROFILE profile) {
  cmsNAMEDCOLORLIST* table = cmsAllocNamedColorList(nullptr, std::size(kInks), 0, "", "");
  bool ok = table != nullptr;
  for (const Ink& ink : kInks) {
    cmsUInt16Number pcs[3];
    EncodeLab(profile, ink.lab, pcs);
    ok = ok && cmsAppendNamedColor(table, ink.name, pcs, nullptr);
  }
  ok = ok && cmsWriteTag(profile, cmsSigColorantTableTag, table);
  if (table != nullptr) cmsFreeNamedColorList(table);
  cmsUInt8Number order[cmsMAXCHANNELS];
  std::fill(std::begin(order), std::end(order), cmsUInt8Number{0xFF});  // 0xFF ends the order
  std::copy(std::begin(kLaydown), std::end(kLaydown), order);
  return ok && cmsWriteTag(profile, cmsSigColorantOrderTag, order);
}

// A spot colour palette, with the RGB and CMYK device values of each colour.
struct Swatch {
  const char* name;
  cmsCIELab lab;
  double rgb[3];
  double cmyk[4];
};
const Swatch kSwatches[] = {
    {"Warm Red", {52.0, 70.0, 50.0}, {0.97, 0.27, 0.24}, {0.0, 0.85, 0.80, 0.0}},
    {"Ocean Blue", {38.0, 5.0, -45.0}, {0.0, 0.37, 0.63}, {1.0, 0.45, 0.0, 0.10}},
    {"Leaf Green", {62.0, -48.0, 45.0}, {0.30, 0.66, 0.24}, {0.70, 0.0, 0.95, 0.05}},
    {"Sun Yellow", {88.0, 2.0, 85.0}, {1.0, 0.84, 0.0}, {0.0, 0.12, 1.0, 0.0}},
    {"Plum", {35.0, 35.0, -20.0}, {0.49, 0.18, 0.45}, {0.55, 0.90, 0.20, 0.15}},
    {"Warm Gray", {60.0, 2.0, 6.0}, {0.60, 0.57, 0.54}, {0.0, 0.05, 0.12, 0.45}},
};

// The palette with the device values of the profile's colour space, CMYK or RGB.
bool WritePalette(cmsHPROFILE profile, const char* prefix, const char* suffix) {
  const bool cmyk = cmsGetColorSpace(profile) == cmsSigCmykData;
  const cmsUInt32Number channels = cmyk ? 4 : 3;
  cmsNAMEDCOLORLIST* list = cmsAllocNamedColorList(nullptr, std::size(kSwatches), channels, prefix, suffix);
  bool ok = list != nullptr;
  for (const Swatch& swatch : kSwatches) {
    cmsUInt16Number pcs[3], device[cmsMAXCHANNELS] = {};
    EncodeLab(profile, swatch.lab, pcs);
    for (cmsUInt32Number c = 0; c < channels; ++c) device[c] = Word(cmyk ? swatch.cmyk[c] : swatch.rgb[c]);
    ok = ok && cmsAppendNamedColor(list, swatch.name, pcs, device);
  }
  ok = ok && cmsWriteTag(profile, cmsSigNamedColor2Tag, list);
  if (list != nullptr) cmsFreeNamedColorList(list);
  return ok;
}

// ---- Profile sequences ---------------------------------------------------------------

// A profile a device link was made from.
//
// The maker's and each model's name are 17 characters long. Little CMS pads each description
// in a version 2 sequence to four bytes but reads the next one from where the last ended, so
// it reads a version 2 sequence back only when its names are 4k + 1 characters long.
struct Member {
  cmsSignature model;
  cmsUInt64Number attributes;
  cmsTechnologySignature technology;
  cmsUInt8Number idByte;  // fills the member's profile identifier
  const wchar_t* modelName;
  const wchar_t* description;
};

// Writes the sequence description of `members`, and their identifiers too when asked.
bool WriteSequence(cmsHPROFILE profile, std::initializer_list<Member> members, bool withIdentifiers) {
  cmsSEQ* seq = cmsAllocProfileSequenceDescription(nullptr, static_cast<cmsUInt32Number>(members.size()));
  if (seq == nullptr) return false;
  cmsUInt32Number i = 0;
  for (const Member& member : members) {
    cmsPSEQDESC& d = seq->seq[i++];
    d.deviceMfg = Sig("TNXT");
    d.deviceModel = member.model;
    d.attributes = member.attributes;
    d.technology = member.technology;
    std::fill(std::begin(d.ProfileID.ID8), std::end(d.ProfileID.ID8), member.idByte);
    // Little CMS frees these with the sequence.
    d.Manufacturer = cmsMLUalloc(nullptr, 1);
    d.Model = cmsMLUalloc(nullptr, 1);
    d.Description = cmsMLUalloc(nullptr, 2);
    cmsMLUsetWide(d.Manufacturer, "en", "US", In(kLocalisedMaker, "en").text);
    cmsMLUsetWide(d.Model, "en", "US", member.modelName);
    cmsMLUsetWide(d.Description, "en", "US", member.description);
    cmsMLUsetWide(d.Description, "de", "DE", (std::wstring(member.description) + L" (Prüfung)").c_str());
  }
  const bool ok = cmsWriteTag(profile, cmsSigProfileSequenceDescTag, seq) &&
                  (!withIdentifiers || cmsWriteTag(profile, cmsSigProfileSequenceIdTag, seq));
  cmsFreeProfileSequenceDescription(seq);
  return ok;
}

const Member kCameraMember = {Sig("C200"), 0, cmsSigDigitalCamera, 0x1C, L"Field Camera 2000", L"Camera RGB"};
// The display of the localised texts.
Member DisplayMember() {
  return {Sig("M27 "), 0, cmsSigAMDisplay, 0xD5, In(kLocalisedModel, "en").text, L"Studio display"};
}
const Member kPrinterMember = {
    Sig("P100"), cmsMatte, cmsSigInkJetPrinter, 0x9A, L"Proof Printer 100", L"Proof printer, matte paper"};

// ---- The profiles --------------------------------------------------------------------

struct Recipe {
  const char* what;
  double version;
  cmsProfileClassSignature deviceClass;
  cmsColorSpaceSignature space, pcs;
  bool (*fill)(cmsHPROFILE);  // the tags besides the description and copyright
};

const double kNearIdentity[9] = {0.98, 0.01, 0.01, 0.0, 1.0, 0.0, 0.01, -0.02, 1.01};
const double kSmallOffsets[3] = {0.004, 0.0, -0.002};

const Recipe kRecipes[] = {
    {"v4 CMYK output: lutAtoB and lutBtoA with every element, colorant table and order", kVersion4, cmsSigOutputClass,
     cmsSigCmykData, cmsSigLabData,
     [](cmsHPROFILE p) {
       return WriteWhite(p) &&
              WritePipeline(p, cmsSigAToB0Tag, 4, 3,
                            {CurveStage({Sampled(17, 0.8), Sampled(17, 0.85), Sampled(17, 0.9), Sampled(17, 0.75)}),
                             Clut16(5, 4, 3, SampleInkLab),
                             CurveStage({Parametric(1, {1.05}), Parametric(1, {1.0}), Parametric(1, {1.0})}),
                             MatrixStage(3, 3, kNearIdentity, kSmallOffsets),
                             CurveStage({Parametric(1, {1.0}), Sampled(2, 1.0), Parametric(1, {1.0})})}) &&
              WritePipeline(p, cmsSigBToA0Tag, 3, 4,
                            {CurveStage({Parametric(1, {1.0}), Parametric(1, {1.0}), Parametric(1, {1.0})}),
                             MatrixStage(3, 3, kNearIdentity, kSmallOffsets),
                             CurveStage({Parametric(1, {0.95}), Sampled(9, 1.0), Parametric(1, {1.0})}),
                             Clut16(7, 3, 4, SampleLabSeparation),
                             CurveStage({Sampled(17, 1.25), Sampled(17, 1.2), Sampled(17, 1.1), Sampled(17, 1.3)})}) &&
              WriteInks(p);
     }},
    {"v4 RGB display: multi-process elements with segmented curves, matrices and float CLUTs", kVersion4,
     cmsSigDisplayClass, cmsSigRgbData, cmsSigXYZData,
     [](cmsHPROFILE p) {
       double toRgb[9];
       Invert3(kDisplayColorants, toRgb);
       return WriteMatrixShaper(p, SrgbCurve(), Parametric(1, {2.2}), Parametric(1, {1.8})) &&
              WritePipeline(
                  p, cmsSigDToB0Tag, 3, 3,
                  {DecodingCurves(), ClutFloat(5, 3, 3, SampleCrosstalk), MatrixStage(3, 3, kDisplayColorants)}) &&
              WritePipeline(
                  p, cmsSigBToD0Tag, 3, 3,
                  {MatrixStage(3, 3, toRgb, kSmallOffsets), ClutFloat(3, 3, 3, SampleCrosstalk), EncodingCurves()});
     }},
    {"v4 RGB input: lutAtoB of curves, matrix and curves", kVersion4, cmsSigInputClass, cmsSigRgbData, cmsSigXYZData,
     [](cmsHPROFILE p) {
       // XYZ runs over [0, 2) in the table, so the matrix halves the colorants.
       double weights[9];
       for (int i = 0; i < 9; ++i) weights[i] = kDisplayColorants[i] * 32768.0 / 65535.0;
       return WriteWhite(p) &&
              WritePipeline(p, cmsSigAToB0Tag, 3, 3,
                            {CurveStage({Parametric(1, {2.2}), Parametric(1, {2.2}), Parametric(1, {2.2})}),
                             MatrixStage(3, 3, weights, kSmallOffsets),
                             CurveStage({Sampled(2, 1.0), Sampled(2, 1.0), Sampled(2, 1.0)})});
     }},
    {"v2 named colours: CMYK palette, colorant table and order", kVersion2, cmsSigNamedColorClass, cmsSigCmykData,
     cmsSigLabData, [](cmsHPROFILE p) { return WriteWhite(p) && WritePalette(p, "TNX ", " C") && WriteInks(p); }},
    {"v4 named colours: RGB palette", kVersion4, cmsSigNamedColorClass, cmsSigRgbData, cmsSigLabData,
     [](cmsHPROFILE p) { return WriteWhite(p) && WritePalette(p, "Screen ", ""); }},
    {"v4 RGB to CMYK device link: lutAtoB of curves and CLUT, profile sequence description and identifier", kVersion4,
     cmsSigLinkClass, cmsSigRgbData, cmsSigCmykData,
     [](cmsHPROFILE p) {
       return WritePipeline(p, cmsSigAToB0Tag, 3, 4,
                            {CurveStage({Parametric(1, {1.0}), Parametric(1, {1.0}), Parametric(1, {1.0})}),
                             Clut16(5, 3, 4, SampleRgbSeparation),
                             CurveStage({Sampled(9, 1.1), Sampled(9, 1.1), Sampled(9, 1.05), Sampled(9, 1.2)})}) &&
              WriteSequence(p, {DisplayMember(), kPrinterMember}, true);
     }},
    {"v2 RGB device link: profile sequence description", kVersion2, cmsSigLinkClass, cmsSigRgbData, cmsSigRgbData,
     [](cmsHPROFILE p) {
       return WritePipeline(
                  p, cmsSigAToB0Tag, 3, 3,
                  {CurveStage({Sampled(9, 1.0), Sampled(9, 1.0), Sampled(9, 1.0)}), Clut16(5, 3, 3, SampleRgbBoost),
                   CurveStage({Sampled(9, 1.0), Sampled(9, 1.0), Sampled(9, 1.0)})}) &&
              WriteSequence(p, {kCameraMember, DisplayMember()}, false);
     }},
    {"v4 RGB display: parametric functions 0, 1 and 2; texts in four languages; measurement, viewing "
     "conditions, calibration date",
     kVersion4, cmsSigDisplayClass, cmsSigRgbData, cmsSigXYZData,
     [](cmsHPROFILE p) {
       return WriteMatrixShaper(p, Parametric(1, {2.2}), Parametric(2, {2.2, 1.05, -0.05}),
                                Parametric(3, {2.4, 0.99, -0.01, 0.01})) &&
              WriteLocalisedTexts(p) && WriteConditions(p);
     }},
    {"v2 RGB display: German and Japanese texts as version 2 types; measurement, viewing conditions, calibration "
     "date",
     kVersion2, cmsSigDisplayClass, cmsSigRgbData, cmsSigXYZData,
     [](cmsHPROFILE p) {
       // A version 2 text holds one language. Little CMS writes the text in the Unicode part,
       // and its characters cut to their low bytes in the ASCII part: Latin-1 for German.
       return WriteMatrixShaper(p, Sampled(256, 2.2), Sampled(256, 2.2), Sampled(256, 2.2)) &&
              WriteTexts(p, cmsSigProfileDescriptionTag, {In(kLocalisedDescription, "de")}) &&
              WriteTexts(p, cmsSigCopyrightTag, {In(kLocalisedCopyright, "de")}) &&
              WriteTexts(p, cmsSigDeviceMfgDescTag, {In(kLocalisedMaker, "en")}) &&
              WriteTexts(p, cmsSigDeviceModelDescTag, {In(kLocalisedModel, "ja")}) && WriteConditions(p);
     }},
    {"v4 RGB display: parametric functions 3 and 4", kVersion4, cmsSigDisplayClass, cmsSigRgbData, cmsSigXYZData,
     [](cmsHPROFILE p) {
       return WriteMatrixShaper(p, SrgbCurve(), SrgbCurve(),
                                Parametric(5, {2.2, 0.95, 0.05, 0.08, 0.05, 0.002, 0.001}));
     }},
    {"v4 gray display: parametric function 3", kVersion4, cmsSigDisplayClass, cmsSigGrayData, cmsSigXYZData,
     [](cmsHPROFILE p) {
       return WriteWhite(p) &&
              WriteCurve(p, cmsSigGrayTRCTag, Parametric(4, {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081}));
     }},
};

std::vector<unsigned char> Make(const Recipe& recipe) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  if (profile == nullptr) return {};
  cmsSetProfileVersion(profile, recipe.version);
  cmsSetDeviceClass(profile, recipe.deviceClass);
  cmsSetColorSpace(profile, recipe.space);
  cmsSetPCS(profile, recipe.pcs);
  cmsSetHeaderRenderingIntent(profile, INTENT_PERCEPTUAL);
  cmsSetHeaderManufacturer(profile, Sig("TNXT"));
  cmsSetHeaderModel(profile, Sig("T001"));
  const std::string what = recipe.what;
  const bool ok = WriteTexts(profile, cmsSigProfileDescriptionTag,
                             {{"en", "US", std::wstring(what.begin(), what.end()).c_str()}}) &&
                  WriteTexts(profile, cmsSigCopyrightTag, {In(kLocalisedCopyright, "en")}) && recipe.fill(profile);
  std::vector<unsigned char> image = ok ? LittleCmsImage(profile) : std::vector<unsigned char>{};
  cmsCloseProfile(profile);
  return image;
}

}  // namespace

std::vector<CorpusProfile> LittleCmsCorpus() {
  std::vector<CorpusProfile> corpus;
  for (const Recipe& recipe : kRecipes) corpus.push_back({std::string("lcms:") + recipe.what, Make(recipe), true});
  return corpus;
}

}  // namespace tonix_test
