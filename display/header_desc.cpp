// The builder's display header preset and its description and copyright texts.
#include <ctime>
#include <string>

#include "display/builder.h"

namespace {

// Language and country pairs for the version 4 localized texts.
constexpr uint16_t kEnglish = 0x656E;   // 'en'
constexpr uint16_t kUS = 0x5553;        // 'US'
constexpr uint16_t kJapanese = 0x6A61;  // 'ja'
constexpr uint16_t kJapan = 0x4A50;     // 'JP'

// The copyright a profile gets when the caller gives none: names the current UTC year.
std::string DefaultCopyright() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  // When gmtime_r fails, the year falls back to 1970.
  int year = gmtime_r(&now, &utc) != nullptr ? utc.tm_year + 1900 : 1970;
  return "Copyright (C) " + std::to_string(year) + " The Tonix developers";
}

}  // namespace

// Each setter raises as soon as it fails, so the fields set before it stay set; unlike the
// description step, this one is not all-or-nothing.
void SetHeaderImpl(int profile) {
  const int vela = static_cast<int>(TonixStrToSig("Vela"));
  throw_proferror(TonixSetCMMType(profile, 0));
  throw_proferror(TonixSetPlatform(profile, 0));
  throw_proferror(TonixSetProfClass(profile, static_cast<int>(TonixStrToSig("mntr"))));
  throw_proferror(TonixSetColorSpace(profile, static_cast<int>(TonixStrToSig("RGB "))));
  throw_proferror(TonixSetPCS(profile, static_cast<int>(TonixStrToSig("XYZ "))));
  throw_proferror(TonixSetCurrentDateTime(profile));
  throw_proferror(TonixSetFlags(profile, false, false));
  throw_proferror(TonixSetManufacturer(profile, vela));
  throw_proferror(TonixSetModel(profile, 0));
  throw_proferror(TonixSetAttributes(profile, false, false, false, false));
  throw_proferror(TonixSetRenderingIntent(profile, 0));
  throw_proferror(TonixSetCreator(profile, vela));
}

void SetDescImpl(int profile, int version, const char* description, const char* copyright) {
  const std::string text = copyright != nullptr ? std::string(copyright) : DefaultCopyright();
  const char* notice = text.c_str();
  // The text setters refuse a missing text before they look the profile up.
  const TagWrites::Check described = [description] { return description != nullptr ? TONIX_OK : TONIX_ERR_FAILED; };
  TagWrites writes(profile);
  // An unknown version raises TONIX_ERR_VALUE before anything is queued. Version 4.2 writes the
  // same description twice, under English/US and Japanese/Japan.
  switch (version) {
    case TONIX_EXT_VERSION_2_2:
      writes.Add([](int h) { return TonixSetVersion(h, 2.2); });
      writes.Add([description](int h) { return TonixV2SetDESCtag(h, description); }, described);
      writes.Add([notice](int h) { return TonixV2SetCPRTtag(h, notice); });
      break;
    case TONIX_EXT_VERSION_4_2:
      writes.Add([](int h) { return TonixSetVersion(h, 4.2); });
      writes.Add([description](int h) { return TonixV4SetDESCtag(h, kEnglish, kUS, description); }, described);
      writes.Add([description](int h) { return TonixV4SetDESCtag(h, kJapanese, kJapan, description); }, described);
      writes.Add([notice](int h) { return TonixV4SetCPRTtag(h, kEnglish, kUS, notice); });
      break;
    default:
      throw_proferror(TONIX_ERR_VALUE);
  }
  writes.Commit();
}

extern "C" {

TONIX_API int TonixExtSetHeader(int profile) {
  return tonix_display::TonixExtGuard(profile, [&] { SetHeaderImpl(profile); });
}

TONIX_API int TonixExtSetDesc(int profile, int version, const char* description, const char* copyright) {
  return tonix_display::TonixExtGuard(profile, [&] { SetDescImpl(profile, version, description, copyright); });
}

}  // extern "C"
