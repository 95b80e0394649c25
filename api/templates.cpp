// Built-in placeholder display profiles of version 4.2 and 2.2, filled through the same
// exported functions callers use.
#include "api/registry.h"

namespace {

// Fills a new profile step by step. None of the steps can fail on a fresh handle other than
// for want of memory; if one does, the profile is closed again and its code returned, so the
// caller gets a complete profile or none.
int CreateVelaProfile(int* handle, bool version4) {
  return tonix_api::TonixGuard([&]() -> int {
    if (handle == nullptr) return TONIX_ERR_FAILED;
    int h = 0;
    int created = TonixCreate(&h);
    if (created != TONIX_OK) return created;
    const int vela = static_cast<int>(TonixStrToSig("Vela"));
    const int msft = static_cast<int>(TonixStrToSig("MSFT"));
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    char notice[81];
    TonixGetPxlCopyright(notice);
    // Every step runs, in this order (a braced list is evaluated left to right); a failed
    // one leaves a profile that is closed below.
    const int results[] = {
        TonixSetCMMType(h, msft),
        TonixSetVersion(h, version4 ? 4.2 : 2.2),
        TonixSetProfClass(h, static_cast<int>(TonixStrToSig("mntr"))),
        TonixSetColorSpace(h, static_cast<int>(TonixStrToSig("RGB "))),
        TonixSetPCS(h, static_cast<int>(TonixStrToSig("XYZ "))),
        TonixSetCurrentDateTime(h),
        TonixSetPlatform(h, msft),
        TonixSetFlags(h, false, false),
        TonixSetManufacturer(h, vela),
        TonixSetModel(h, 0),
        TonixSetAttributes(h, false, false, false, false),
        TonixSetRenderingIntent(h, 0),
        TonixSetCreator(h, vela),
        version4 ? TonixV4SetDESCtag(h, 0x656E, 0x5553, "V4 Vela PXL Profile")
                 : TonixV2SetDESCtag(h, "V2 Vela PXL Profile"),
        TonixSetRedXYZtag(h, 0.1, 0.1, 0.1),
        TonixSetGreenXYZtag(h, 0.2, 0.2, 0.2),
        TonixSetBlueXYZtag(h, 0.3, 0.3, 0.3),
        TonixSetRedTRCtagGamma(h, 2.2),
        TonixSetGreenTRCtagGamma(h, 2.2),
        TonixSetBlueTRCtagGamma(h, 2.2),
        TonixSetWTPTtagD50(h),  // the D50 white a display profile carries
        TonixSetCHADtag(h, identity),
        version4 ? TonixV4SetCPRTtag(h, 0x656E, 0x5553, notice) : TonixV2SetCPRTtag(h, notice),
        TonixSetLUMItag(h, 0.0, 0.95, 0.0),
    };
    for (int rc : results) {
      if (rc != TONIX_OK) {
        TonixClose(h);
        return rc;
      }
    }
    *handle = h;
    return TONIX_OK;
  });
}

}  // namespace

extern "C" {

TONIX_API int TonixV4CreateVelaProfile(int* handle) { return CreateVelaProfile(handle, true); }

TONIX_API int TonixV2CreateVelaProfile(int* handle) { return CreateVelaProfile(handle, false); }

}  // extern "C"
