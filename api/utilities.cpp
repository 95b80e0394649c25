// Utilities that need no profile: signatures and two-letter codes as text, the names of tag
// and tag type signatures, the library's copyright notice, and the Bradford chromatic
// adaptation of display measurements to the D50 white.
#include <cstring>

#include "api/registry.h"
#include "core/colour.h"
#include "core/convert.h"
#include "core/tag.h"
#include "core/version.h"

namespace tonix_api {
namespace {

constexpr char kCopyright[] =
    "Copyright (C) The Tonix developers. Tonix colour profile library, version " TONIX_VERSION_TEXT ".";
static_assert(sizeof(kCopyright) == 81, "the notice is 80 characters and a zero byte");

// The four-character text of `sig` into `text` (not null): at most four characters, zero
// bytes filling the rest after a shorter text.
char* SigText(int sig, char* text) {
  char converted[10];
  icGetSigStr(converted, static_cast<icUInt32Number>(sig));
  bool ended = false;
  for (int i = 0; i < 4; ++i) {
    ended = ended || converted[i] == 0;
    text[i] = ended ? 0 : converted[i];
  }
  text[4] = 0;
  return text;
}

// The name that `lookup` of the tag factory gives `sig`, or without one the four-character
// text of `sig`, into `text`.
char* NameOrSig(const char* (CPxlTagCreator::*lookup)(icSignature), int sig, char* text) {
  if (text == nullptr) return nullptr;
  const char* name = nullptr;
  try {
    name = (CPxlTagCreator::GetInstance()->*lookup)(static_cast<icSignature>(sig));
  } catch (...) {  // the factory could not be created: answer with the plain text
  }
  if (name == nullptr) return SigText(sig, text);
  std::strcpy(text, name);
  return text;
}

}  // namespace
}  // namespace tonix_api

extern "C" {

TONIX_API uint32_t TonixStrToSig(const char* text) {
  char first[5] = {};
  for (int i = 0; text != nullptr && i < 4 && text[i] != 0; ++i) first[i] = text[i];
  return icGetSigVal(first);
}

TONIX_API char* TonixSigToStr(int sig, char* text) {
  if (text == nullptr) return nullptr;
  return tonix_api::SigText(sig, text);
}

TONIX_API char* TonixGetTagSigStr(int sig, char* text) {
  return tonix_api::NameOrSig(&CPxlTagCreator::DoGetTagSigName, sig, text);
}

TONIX_API char* TonixGetTagTypeStr(int type, char* text) {
  return tonix_api::NameOrSig(&CPxlTagCreator::DoGetTagTypeSigName, type, text);
}

TONIX_API unsigned short TonixStrToUINT16(const char* text) {
  if (text == nullptr || text[0] == 0 || text[1] == 0) return 0;
  int code = static_cast<signed char>(text[0]) * 256 + static_cast<signed char>(text[1]);
  return static_cast<unsigned short>(code);
}

TONIX_API char* TonixUINT16ToStr(int code, char* text) {
  if (text == nullptr) return nullptr;
  // As the first two bytes of a signature whose last two are zero: a text of up to two
  // characters, or the hexadecimal form when the code is not text.
  char converted[10];
  icGetSigStr(converted, (static_cast<icUInt32Number>(code) & 0xFFFFu) << 16);
  if (std::strlen(converted) > 2) {
    std::strcpy(text, "00");
  } else {
    std::strcpy(text, converted);
  }
  return text;
}

TONIX_API char* TonixGetPxlCopyright(char* text) {
  if (text == nullptr) return nullptr;
  std::memcpy(text, tonix_api::kCopyright, sizeof(tonix_api::kCopyright));
  return text;
}

TONIX_API int TonixMeasuredXYZToAdaptedXYZByBradford(double* x, double* y, double* z, double mx, double my,
                                                     double mz, double bx, double by, double bz, double wx,
                                                     double wy, double wz) {
  return tonix_api::TonixGuard([&] {
    CPxlBradfordToD50 cat(wx, wy, wz);
    float luminance = icNarrowToFloat(wy);
    float relative[3] = {(icNarrowToFloat(mx) - icNarrowToFloat(bx)) / luminance,
                         (icNarrowToFloat(my) - icNarrowToFloat(by)) / luminance,
                         (icNarrowToFloat(mz) - icNarrowToFloat(bz)) / luminance};
    float adapted[3];
    cat.Apply(adapted, relative);
    double* outs[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
      if (outs[i] != nullptr) *outs[i] = adapted[i];
    }
    return TONIX_OK;
  });
}

TONIX_API int TonixGetChromaticAdaptationTransformsByBradford(double* matrix, double wx, double wy, double wz) {
  return tonix_api::TonixGuard([&]() -> int {
    if (matrix == nullptr) return TONIX_ERR_FAILED;
    CPxlBradfordToD50 cat(wx, wy, wz);
    for (int i = 0; i < 9; ++i) matrix[i] = cat.Matrix()[i];
    return TONIX_OK;
  });
}

}  // extern "C"
