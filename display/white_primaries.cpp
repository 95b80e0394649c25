// The display's white (adaptation matrix, media white, luminance) and its primaries
// (colorant tags), written from measurements and read back as absolute colours.
#include <cmath>

#include "api/xyz_values.h"
#include "core/colour.h"
#include "core/signatures.h"
#include "display/builder.h"
#include "display/matrixtmp.h"

namespace {

matrixtmp Column(double a, double b, double c) {
  matrixtmp v(3, 1);
  v(0, 0) = a;
  v(1, 0) = b;
  v(2, 0) = c;
  return v;
}

// The inverse of a matrix the builder has to undo; a singular one cannot be undone.
matrixtmp InverseOrRaise(const matrixtmp& m) {
  bool singular = true;
  matrixtmp inverse = m.Inverse(&singular);
  if (singular || !inverse.IsFinite()) throw_proferror(TONIX_ERR_VALUE);
  return inverse;
}

// The matrix that adapts the display's colours to D50: the stored 'chad', else one made from
// the stored 'wtpt' with the Bradford transform, else the identity.
matrixtmp GetChad(int profile, bool* hasChad) {
  double values[9];
  *hasChad = TonixGetCHADtag(profile, values) == TONIX_OK;
  if (*hasChad) return matrixtmp::FromRows(values);
  double w[3];
  if (TonixGetWTPTtag(profile, &w[0], &w[1], &w[2]) != TONIX_OK) return matrixtmp::Identity(3);
  return matrixtmp::FromRows(icBradfordAdaptation(w, icD50).m);
}

// The Y of 'lumi', or nothing when the profile has none.
bool GetLuminance(int profile, double* luminance) {
  return TonixGetLUMItag(profile, nullptr, luminance, nullptr) == TONIX_OK;
}

void SetColour(colour* out, double x, double y, double z) {
  out->X = x;
  out->Y = y;
  out->Z = z;
  double sum = x + y + z;
  out->x = sum != 0.0 ? x / sum : 0.0;
  out->y = sum != 0.0 ? y / sum : 0.0;
}

// One primary back from the adapted colorants r, g, b (columns), the light of the other two
// channels at input 0 put back and scaled by the luminance.
colour CalcSrcXYZ(ColorName channel, const matrixtmp& r, const matrixtmp& g, const matrixtmp& b, double luminance,
                  double tR, double tG, double tB) {
  double wr = channel == kRed ? 1.0 : tR;
  double wg = channel == kGreen ? 1.0 : tG;
  double wb = channel == kBlue ? 1.0 : tB;
  double v[3];
  for (int i = 0; i < 3; ++i) v[i] = luminance * (wr * r(i, 0) + wg * g(i, 0) + wb * b(i, 0));
  colour out{};
  SetColour(&out, v[0], v[1], v[2]);
  return out;
}

// A write of the XYZType tag `sig` through `set`, checked as that setter checks its values.
void AddXYZWrite(TagWrites& writes, icTagSignature sig, int (*set)(int, double, double, double), double x, double y,
                 double z) {
  writes.Add([=](int profile) { return set(profile, x, y, z); },
             [=] { return tonix_api::TonixCheckXYZ(sig, x, y, z); });
}

// The colorant tags of red, green and blue, with their setters.
struct ColorantTag {
  icTagSignature sig;
  int (*set)(int, double, double, double);
};
constexpr ColorantTag kColorantTags[3] = {
    {icSigRedColorantTag, TonixSetRedXYZtag},
    {icSigGreenColorantTag, TonixSetGreenXYZtag},
    {icSigBlueColorantTag, TonixSetBlueXYZtag},
};

}  // namespace

void RequireFinite(std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) throw_proferror(TONIX_ERR_VALUE);
  }
}

void RequireFiniteXYZ(const colour& c) { RequireFinite({c.X, c.Y, c.Z}); }

WhitePlan PlanWhite(double luminance, const colour& white) {
  RequireFinite({luminance});
  RequireFiniteXYZ(white);
  if (white.Y == 0.0) throw_proferror(TONIX_ERR_VALUE);
  WhitePlan plan{};
  plan.luminance = luminance;
  throw_proferror(TonixGetChromaticAdaptationTransformsByBradford(plan.chad, white.X, white.Y, white.Z));
  for (double v : plan.chad) RequireFinite({v});
  return plan;
}

void AddWhiteWrites(TagWrites& writes, const WhitePlan& plan) {
  writes.Add([&plan](int profile) { return TonixSetCHADtag(profile, plan.chad); });
  writes.Add(TonixSetWTPTtagD50);
  if (plan.luminance > 0.0) AddXYZWrite(writes, icSigLuminanceTag, TonixSetLUMItag, 0.0, plan.luminance, 0.0);
}

ColorantPlan PlanRGB(bool blackLevel, const colour& red, const colour& green, const colour& blue, const colour& white,
                     const colour& black) {
  for (const colour* c : {&red, &green, &blue, &white}) RequireFiniteXYZ(*c);
  if (white.Y == 0.0) throw_proferror(TONIX_ERR_VALUE);
  double k = 0.0;
  if (blackLevel) {
    RequireFiniteXYZ(black);
    k = black.Y / white.Y;
    RequireFinite({k});
    if (k < 0.0) k = 0.0;
  }
  // The measured primaries as columns, each scaled so that the three, each carrying k times
  // the other two, add up to the white.
  matrixtmp m = matrixtmp::FromColumns(red, green, blue);
  double f = 1.0 + 2.0 * k;
  matrixtmp scale = InverseOrRaise(m) * Column(f * white.X, f * white.Y, f * white.Z);
  matrixtmp scaled(m);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) scaled(i, j) *= scale(j, 0);
  }
  // Each primary free of the black level the other two channels add.
  matrixtmp crosstalk(3, 3);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) crosstalk(i, j) = i == j ? 1.0 : k;
  }
  matrixtmp pure = scaled * InverseOrRaise(crosstalk);
  ColorantPlan plan{};
  for (int j = 0; j < 3; ++j) {
    double* xyz = plan.xyz[j];
    throw_proferror(TonixMeasuredXYZToAdaptedXYZByBradford(&xyz[0], &xyz[1], &xyz[2], pure(0, j), pure(1, j),
                                                           pure(2, j), 0.0, 0.0, 0.0, white.X, white.Y, white.Z));
    for (int i = 0; i < 3; ++i) {
      RequireFinite({xyz[i]});
      if (xyz[i] < 0.0) xyz[i] = 0.0;
    }
  }
  return plan;
}

void AddColorantWrites(TagWrites& writes, const ColorantPlan& plan) {
  for (int j = 0; j < 3; ++j) {
    const double* xyz = plan.xyz[j];
    AddXYZWrite(writes, kColorantTags[j].sig, kColorantTags[j].set, xyz[0], xyz[1], xyz[2]);
  }
}

void GetWhiteImpl(int profile, colour* white, double* luminance) {
  if (white == nullptr || luminance == nullptr) throw_proferror(TONIX_ERR_FAILED);
  bool hasChad = false;
  matrixtmp chad = GetChad(profile, &hasChad);
  double scale = 1.0;
  bool hasLuminance = GetLuminance(profile, &scale);
  if (!hasLuminance) scale = 1.0;
  double w[3];
  throw_proferror(TonixGetWTPTtag(profile, &w[0], &w[1], &w[2]));
  matrixtmp v = Column(w[0], w[1], w[2]);
  if (hasChad) v = InverseOrRaise(chad) * v;
  SetColour(white, scale * v(0, 0), scale * v(1, 0), scale * v(2, 0));
  *luminance = hasLuminance ? scale : 0.0;
}

void GetRGBImpl(int profile, double tR, double tG, double tB, colour* red, colour* green, colour* blue) {
  if (red == nullptr || green == nullptr || blue == nullptr) throw_proferror(TONIX_ERR_FAILED);
  double c[3][3];
  throw_proferror(TonixGetRedXYZtag(profile, &c[0][0], &c[0][1], &c[0][2]));
  throw_proferror(TonixGetGreenXYZtag(profile, &c[1][0], &c[1][1], &c[1][2]));
  throw_proferror(TonixGetBlueXYZtag(profile, &c[2][0], &c[2][1], &c[2][2]));
  bool hasChad = false;
  matrixtmp undo = InverseOrRaise(GetChad(profile, &hasChad));
  double scale = 1.0;
  if (!GetLuminance(profile, &scale)) scale = 1.0;
  matrixtmp r = undo * Column(c[0][0], c[0][1], c[0][2]);
  matrixtmp g = undo * Column(c[1][0], c[1][1], c[1][2]);
  matrixtmp b = undo * Column(c[2][0], c[2][1], c[2][2]);
  *red = CalcSrcXYZ(kRed, r, g, b, scale, tR, tG, tB);
  *green = CalcSrcXYZ(kGreen, r, g, b, scale, tR, tG, tB);
  *blue = CalcSrcXYZ(kBlue, r, g, b, scale, tR, tG, tB);
}

extern "C" {

TONIX_API int TonixExtSetWhite(int profile, double luminance, colour white) {
  return tonix_display::TonixExtGuard([&] {
    const WhitePlan plan = PlanWhite(luminance, white);
    TagWrites writes(profile);
    AddWhiteWrites(writes, plan);
    writes.Commit();
  });
}

TONIX_API int TonixExtSetRGB(int profile, unsigned char blackLevel, colour red, colour green, colour blue, colour white,
                             colour black) {
  return tonix_display::TonixExtGuard([&] {
    const ColorantPlan plan = PlanRGB(blackLevel != 0, red, green, blue, white, black);
    TagWrites writes(profile);
    AddColorantWrites(writes, plan);
    writes.Commit();
  });
}

}  // extern "C"

TONIX_API int TonixExtGetWhite(int profile, colour* white, double* luminance) {
  return tonix_display::TonixExtGuard(profile, [&] { GetWhiteImpl(profile, white, luminance); });
}

TONIX_API int TonixExtGetRGB(int profile, double tR, double tG, double tB, colour* red, colour* green, colour* blue) {
  return tonix_display::TonixExtGuard(profile, [&] { GetRGBImpl(profile, tR, tG, tB, red, green, blue); });
}
