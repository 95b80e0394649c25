#include "transform/black_point.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/colour.h"
#include "core/profile.h"
#include "core/signatures.h"
#include "tags/tag_report.h"
#include "transform/connection.h"
#include "transform/profile_pipeline.h"

const double icPerceptualBlack[3] = {0.00336, 0.0034731, 0.00287};

namespace {


// The lightness a darkest colour may have; above it the profile is taken to be wrong there.
constexpr double kMaxBlackL = 50.0;
// The lightness ramp of the destination detection.
constexpr int kRampSteps = 256;

void Zero(double black[3]) { black[0] = black[1] = black[2] = 0.0; }

bool HasNoBlack(const CPxlProfile& profile, int intent) {
  icProfileClassSignature cls = profile.m_Header.deviceClass;
  return cls == icSigLinkClass || cls == icSigAbstractClass || cls == icSigNamedColorClass || intent < icIntentPerceptual ||
         intent > icIntentSaturation;
}

bool IsVersion4(const CPxlProfile& profile) { return (profile.m_Header.version >> 24) >= 4; }

bool IsPerceptualOrSaturation(int intent) { return intent == icIntentPerceptual || intent == icIntentSaturation; }

bool HasTag(const CPxlProfile& profile, icTagSignature sig) { return icFindTag(profile, sig) != nullptr; }

// The matrix/TRC model of RGB or the gray TRC is there (whether or not tables are too).
bool IsMatrixShaper(const CPxlProfile& profile) {
  switch (profile.m_Header.colorSpace) {
    case icSigGrayData:
      return HasTag(profile, icSigGrayTRCTag);
    case icSigRgbData:
      for (icTagSignature sig : {icSigRedColorantTag, icSigGreenColorantTag, icSigBlueColorantTag, icSigRedTRCTag,
                                 icSigGreenTRCTag, icSigBlueTRCTag}) {
        if (!HasTag(profile, sig)) return false;
      }
      return true;
    default:
      return false;
  }
}

// Lookup tables of the intent itself (no fall-back to intent 0) in `direction`.
bool HasTables(const CPxlProfile& profile, icDirection direction, int intent) {
  const char digit = static_cast<char>('0' + intent);
  if (direction == icDirection::kInput) {
    return HasTag(profile, icSig('A', '2', 'B', digit)) || HasTag(profile, icSig('D', '2', 'B', digit));
  }
  return HasTag(profile, icSig('B', '2', 'A', digit)) || HasTag(profile, icSig('B', '2', 'D', digit));
}

bool SupportsIntent(const CPxlProfile& profile, icDirection direction, int intent) {
  return HasTables(profile, direction, intent) || IsMatrixShaper(profile);
}

// The step's PCS value as Lab.
void PcsToLab(const icProfileStep& step, const double* pcs, double lab[3]) {
  if (step.pcs == icSigXYZData) {
    icXyzToLab(pcs, lab);
  } else {
    std::copy(pcs, pcs + 3, lab);
  }
}

void LabToPcs(const icProfileStep& step, const double lab[3], double* pcs) {
  if (step.pcs == icSigXYZData) {
    icLabToXyz(lab, pcs);
  } else {
    std::copy(lab, lab + 3, pcs);
  }
}

// Both directions of a profile, for round trips: to the device by `intent`, back by the
// relative colorimetric intent.
struct RoundTrip {
  icProfileStep toDevice;
  icProfileStep back;

  bool Compile(const CPxlProfile& profile, int intent) {
    icBuildFailure failure;
    return icCompileProfileStep(profile, icDirection::kOutput, intent, toDevice, failure) &&
           icCompileProfileStep(profile, icDirection::kInput, icIntentRelative, back, failure) &&
           icIsPcs(toDevice.pcs) && icIsPcs(back.pcs) && toDevice.pipeline.Inputs() == 3 &&
           back.pipeline.Outputs() == 3 && toDevice.pipeline.Outputs() == back.pipeline.Inputs();
  }
  void Eval(const double lab[3], double result[3]) const {
    double values[icMaxStageChannels] = {};
    LabToPcs(toDevice, lab, values);
    toDevice.pipeline.Eval(values, values);
    back.pipeline.Eval(values, values);
    PcsToLab(back, values, result);
  }
};

// Lab with only the lightness kept, limited to a plausible black, as XYZ.
void LightnessOnly(double L, double black[3]) {
  double lab[3] = {std::min(L, kMaxBlackL), 0.0, 0.0};
  icLabToXyz(lab, black);
}

// The darkest device colour turned into Lab by `intent`.
bool DarkestColour(const CPxlProfile& profile, int intent, double black[3]) {
  if (!SupportsIntent(profile, icDirection::kInput, intent)) return false;
  icProfileStep step;
  icBuildFailure failure;
  if (!icCompileProfileStep(profile, icDirection::kInput, intent, step, failure)) return false;
  if (!icIsPcs(step.pcs) || step.pipeline.Outputs() != 3) return false;
  const icColorSpaceSignature space = profile.m_Header.colorSpace;
  if (space != icSigGrayData && space != icSigRgbData && space != icSigCmykData && space != icSigCmyData && space != icSigLabData) return false;
  const double darkest = (space == icSigCmykData || space == icSigCmyData) ? 1.0 : 0.0;
  double values[icMaxStageChannels] = {};
  std::fill(values, values + step.pipeline.Inputs(), darkest);
  step.pipeline.Eval(values, values);
  double lab[3];
  PcsToLab(step, values, lab);
  if (!std::isfinite(lab[0])) return false;
  LightnessOnly(lab[0], black);
  return true;
}

// The darkest black the perceptual tables take (Lab 0, or the perceptual black of version 4
// tables) printed by them and measured back by the colorimetric ones.
bool PerceptualTablesBlack(const CPxlProfile& profile, double black[3]) {
  if (!SupportsIntent(profile, icDirection::kOutput, icIntentPerceptual)) return false;
  RoundTrip trip;
  if (!trip.Compile(profile, icIntentPerceptual)) return false;
  double darkest[3] = {0.0, 0.0, 0.0};
  if (IsVersion4(profile)) icXyzToLab(icPerceptualBlack, darkest);
  double lab[3];
  trip.Eval(darkest, lab);
  if (!std::isfinite(lab[0])) return false;
  LightnessOnly(lab[0], black);
  return true;
}

// The version 4 perceptual black, which matrix/TRC profiles share with their colorimetry.
bool Version4PerceptualBlack(const CPxlProfile& profile, double black[3]) {
  if (IsMatrixShaper(profile)) return DarkestColour(profile, icIntentRelative, black);
  std::copy(icPerceptualBlack, icPerceptualBlack + 3, black);
  return true;
}

bool FindSourceBlack(const CPxlProfile& profile, int intent, double black[3]) {
  if (HasNoBlack(profile, intent)) return false;
  if (IsVersion4(profile) && IsPerceptualOrSaturation(intent)) return Version4PerceptualBlack(profile, black);
  if (intent == icIntentRelative && profile.m_Header.deviceClass == icSigOutputClass &&
      profile.m_Header.colorSpace == icSigCmykData) {
    return PerceptualTablesBlack(profile, black);
  }
  return DarkestColour(profile, intent, black);
}

// The x where the least-squares quadratic through (x[i], y[i]) rises through 0 (the vertex
// when it never reaches 0, the line's root when it is one).
double QuadraticFloor(const std::vector<double>& x, const std::vector<double>& y) {
  // Normal equations of y = a x^2 + b x + c.
  double s[5] = {0, 0, 0, 0, 0}, t[3] = {0, 0, 0};
  for (size_t i = 0; i < x.size(); ++i) {
    double p = 1.0;
    for (int k = 0; k < 5; ++k) {
      s[k] += p;
      if (k < 3) t[k] += p * y[i];
      p *= x[i];
    }
  }
  double m[3][4] = {{s[4], s[3], s[2], t[2]}, {s[3], s[2], s[1], t[1]}, {s[2], s[1], s[0], t[0]}};
  for (int col = 0; col < 3; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 3; ++r) {
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
    }
    if (m[pivot][col] == 0.0) return 0.0;
    std::swap(m[col], m[pivot]);
    for (int r = 0; r < 3; ++r) {
      if (r == col) continue;
      double f = m[r][col] / m[col][col];
      for (int k = col; k < 4; ++k) m[r][k] -= f * m[col][k];
    }
  }
  const double a = m[0][3] / m[0][0], b = m[1][3] / m[1][1], c = m[2][3] / m[2][2];
  if (std::fabs(a) < 1e-10) return b != 0.0 ? -c / b : 0.0;
  const double d = b * b - 4.0 * a * c;
  if (d < 0.0) return -b / (2.0 * a);
  return (-b + std::sqrt(d)) / (2.0 * a);
}

bool FindDestinationBlack(const CPxlProfile& profile, int intent, double black[3]) {
  if (HasNoBlack(profile, intent)) return false;
  if (IsVersion4(profile) && IsPerceptualOrSaturation(intent)) return Version4PerceptualBlack(profile, black);
  const icColorSpaceSignature space = profile.m_Header.colorSpace;
  if (!HasTables(profile, icDirection::kOutput, intent) || (space != icSigGrayData && space != icSigRgbData && space != icSigCmykData)) {
    return FindSourceBlack(profile, intent, black);
  }
  double initial[3] = {0.0, 0.0, 0.0};  // Lab
  if (intent == icIntentRelative) {
    double xyz[3];
    if (!FindSourceBlack(profile, intent, xyz)) return false;
    icXyzToLab(xyz, initial);
  }
  RoundTrip trip;
  if (!trip.Compile(profile, intent)) return false;

  std::vector<double> in(kRampSteps), out(kRampSteps);
  for (int i = 0; i < kRampSteps; ++i) {
    double lab[3] = {i * 100.0 / (kRampSteps - 1), std::clamp(initial[1], -50.0, 50.0),
                     std::clamp(initial[2], -50.0, 50.0)};
    double back[3];
    trip.Eval(lab, back);
    in[i] = lab[0];
    out[i] = back[0];
  }
  // Monotone from the white down: a dip in the shadows is no darker black.
  for (int i = kRampSteps - 2; i > 0; --i) out[i] = std::min(out[i], out[i + 1]);
  const double low = out[0], high = out[kRampSteps - 1];
  if (!(low < high)) return false;

  if (intent == icIntentRelative) {
    // Where the ramp comes back nearly unchanged above its dark fifth, the profile's black
    // is the one it reaches.
    bool straight = true;
    for (int i = 0; i < kRampSteps; ++i) {
      if (in[i] > low + 0.2 * (high - low) && !(std::fabs(in[i] - out[i]) < 4.0)) straight = false;
    }
    if (straight) {
      icLabToXyz(initial, black);
      return true;
    }
  }
  // The dark end of the normalised ramp, where it turns from the floor into the line.
  const double from = intent == icIntentRelative ? 0.1 : 0.03;
  const double to = intent == icIntentRelative ? 0.5 : 0.25;
  std::vector<double> x, y;
  for (int i = 0; i < kRampSteps; ++i) {
    double v = (out[i] - low) / (high - low);
    if (v >= from && v < to) {
      x.push_back(in[i]);
      y.push_back(v);
    }
  }
  if (x.size() < 3) return false;
  double lab[3] = {std::max(0.0, QuadraticFloor(x, y)), initial[1], initial[2]};
  if (!std::isfinite(lab[0])) return false;
  icLabToXyz(lab, black);
  return true;
}

}  // namespace

bool icSourceBlackPoint(const CPxlProfile& profile, int intent, double black[3]) {
  double found[3] = {0.0, 0.0, 0.0};
  bool ok = FindSourceBlack(profile, intent, found);
  if (!ok) Zero(found);
  std::copy(found, found + 3, black);
  return ok;
}

bool icDestinationBlackPoint(const CPxlProfile& profile, int intent, double black[3]) {
  double found[3] = {0.0, 0.0, 0.0};
  bool ok = FindDestinationBlack(profile, intent, found);
  if (!ok) Zero(found);
  std::copy(found, found + 3, black);
  return ok;
}
