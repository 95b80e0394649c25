// The display's black level, a whole display data record moved into a profile or out of it
// in one call, and the creation of a complete display profile.
#include <algorithm>
#include <memory>

#include "display/builder.h"
#include "display/matrixtmp.h"

namespace {

// Derives the black level, plans the white, colorant and curve steps, and only then queues and
// commits their writes. A value refused by any plan therefore leaves the profile unchanged.
template <class Data>
void SetDisplayDataImpl(int profile, const Data& data, TonixExtBlackLevelReflection colorants,
                        TonixExtBlackLevelReflection curves) {
  double blackLevel = 0.0;
  // Only the luminance ratio is asked for: black.Y over white.Y, clamped at zero. If the
  // calculation throws, blackLevel stays 0.0.
  TonixExtCalcBlackLevel(nullptr, nullptr, nullptr, &blackLevel, data.red, data.green, data.blue, data.white,
                         data.black);
  // Every step is computed and checked before the first tag is written.
  WhitePlan white = PlanWhite(data.luminance, data.white);
  ColorantPlan primaries =
      PlanRGB(colorants == TONIX_EXT_BLACK_LEVEL_ON, data.red, data.green, data.blue, data.white, data.black);
  // The same level goes to all three channels, and only when curves is TONIX_EXT_BLACK_LEVEL_ON.
  double bl = curves == TONIX_EXT_BLACK_LEVEL_ON ? blackLevel : 0.0;
  CurvePlan trc[3];
  PlanTRC(trc, data.redTRC, data.greenTRC, data.blueTRC, bl, bl, bl);
  TagWrites writes(profile);
  AddWhiteWrites(writes, white);
  AddColorantWrites(writes, primaries);
  AddCurveWrites(writes, trc);
  writes.Commit();
}

// The getters fill a heap record holding three curve tables, and it is copied to *data only after
// every getter has returned. A raised fault therefore leaves the caller's record untouched.
template <class Data>
void GetDisplayDataImpl(int profile, Data* data) {
  if (data == nullptr) throw_proferror(TONIX_ERR_FAILED);
  std::unique_ptr<Data> local(new Data());
  tonix_display::TonixExtGetTRCImpl(profile, &local->redTRC, &local->greenTRC, &local->blueTRC);
  // Each curve's output at input 0 is its black tone, which GetRGBImpl is given for the channel.
  double tR = GetTRCOutputTone(local->redTRC, 0.0);
  double tG = GetTRCOutputTone(local->greenTRC, 0.0);
  double tB = GetTRCOutputTone(local->blueTRC, 0.0);
  GetRGBImpl(profile, tR, tG, tB, &local->red, &local->green, &local->blue);
  GetWhiteImpl(profile, &local->white, &local->luminance);
  *data = *local;
}

}  // namespace

extern "C" {

// Row i of a is summed, and the largest sum scales all three rows. Each level is then that row
// applied to black's XYZ over white.Y, with negatives clamped to 0. With a the identity, black
// (0.5, 0.5, 0.5) and white.Y 100, each level is 0.005.
TONIX_API void TonixExtCalcBlackLevel(double* bR, double* bG, double* bB, double* bY, colour red, colour green,
                                      colour blue, colour white, colour black) {
  try {
    matrixtmp m = matrixtmp::FromColumns(red, green, blue);
    matrixtmp a = ~m;
    double largest = 0.0;
    for (int i = 0; i < 3; ++i) largest = std::max(largest, a(i, 0) + a(i, 1) + a(i, 2));
    double level[3];
    for (int i = 0; i < 3; ++i) {
      level[i] = 0.0;
      for (int j = 0; j < 3; ++j) {
        const double v[3] = {black.X, black.Y, black.Z};
        level[i] += a(i, j) / largest * (v[j] / white.Y);
      }
      if (level[i] < 0.0) level[i] = 0.0;
    }
    // The outputs are written only after every level is computed, so a throw above leaves all four
    // as they were; null outputs are skipped.
    double* outs[3] = {bR, bG, bB};
    for (int i = 0; i < 3; ++i) {
      if (outs[i] != nullptr) *outs[i] = level[i];
    }
    if (bY != nullptr) {
      double y = black.Y / white.Y;
      *bY = y < 0.0 ? 0.0 : y;
    }
  } catch (...) {
    // Nothing to report through: the outputs are left as they were.
  }
}

TONIX_API int TonixExtSetDisplayData(int profile, TonixExtDisplayData data, TonixExtBlackLevelReflection colorants,
                                     TonixExtBlackLevelReflection curves) {
  return tonix_display::TonixExtGuard(profile, [&] { SetDisplayDataImpl(profile, data, colorants, curves); });
}

TONIX_API int TonixExtGetDisplayData(int profile, TonixExtDisplayData* data) {
  return tonix_display::TonixExtGuard(profile, [&] { GetDisplayDataImpl(profile, data); });
}

TONIX_API int TonixExtGetDisplayData10bit(int profile, TonixExtDisplayData10bit* data) {
  return tonix_display::TonixExtGuard(profile, [&] { GetDisplayDataImpl(profile, data); });
}

// Builds a new profile in this order: description, header, display data, then the video card gamma
// tag. The result is the handle, or 0 with the profile closed once any step fails. No profile lock
// is taken here.
TONIX_API int TonixExtCreateDisplayProfile(int version, const char* description, const char* copyright,
                                           TonixExtBlackLevelReflection colorants, TonixExtBlackLevelReflection curves,
                                           TonixExtDisplayData data) {
  int handle = 0;
  int result = tonix_display::TonixExtGuard([&] {
    throw_proferror(TonixCreate(&handle));
    SetDescImpl(handle, version, description, copyright);
    SetHeaderImpl(handle);
    SetDisplayDataImpl(handle, data, colorants, curves);
    throw_proferror(TonixSetVCGTTagLiner(handle));
  });
  if (result == TONIX_OK) return handle;
  // A handle still 0 means TonixCreate itself failed and there is nothing to close.
  if (handle != 0) TonixClose(handle);
  return 0;
}

}  // extern "C"

// The 10-bit record goes through the same template, so its curves carry 1024 entries instead of
// 256.
TONIX_API int TonixExtSetDisplayData10bit(int profile, TonixExtDisplayData10bit data,
                                          TonixExtBlackLevelReflection colorants, TonixExtBlackLevelReflection curves) {
  return tonix_display::TonixExtGuard(profile, [&] { SetDisplayDataImpl(profile, data, colorants, curves); });
}
