// Built-in placeholder display profiles of version 4.2 and 2.2, filled through the same
// exported functions callers use.
#include "api/registry.h"

namespace {

// Runs every step on a new profile; the steps' own results are not checked, since none can
// fail on a fresh handle other than for want of memory.
int CreateVelaProfile(int* handle, bool version4) {
  return TonixGuard([&]() -> int {
    if (handle == nullptr) return TONIX_ERR_FAILED;
    int h = 0;
    int created = TonixCreate(&h);
    if (created != TONIX_OK) return created;
    const int vela = static_cast<int>(TonixStrToSig("Vela"));
    const int msft = static_cast<int>(TonixStrToSig("MSFT"));
    TonixSetCMMType(h, msft);
    TonixSetVersion(h, version4 ? 4.2 : 2.2);
    TonixSetProfClass(h, static_cast<int>(TonixStrToSig("mntr")));
    TonixSetColorSpace(h, static_cast<int>(TonixStrToSig("RGB ")));
    TonixSetPCS(h, static_cast<int>(TonixStrToSig("XYZ ")));
    TonixSetCurrentDateTime(h);
    TonixSetPlatform(h, msft);
    TonixSetFlags(h, false, false);
    TonixSetManufacturer(h, vela);
    TonixSetModel(h, 0);
    TonixSetAttributes(h, false, false, false, false);
    TonixSetRenderingIntent(h, 0);
    TonixSetCreator(h, vela);
    if (version4) {
      TonixV4SetDESCtag(h, 0x656E, 0x5553, "V4 Vela PXL Profile");
    } else {
      TonixV2SetDESCtag(h, "V2 Vela PXL Profile");
    }
    TonixSetRedXYZtag(h, 0.1, 0.1, 0.1);
    TonixSetGreenXYZtag(h, 0.2, 0.2, 0.2);
    TonixSetBlueXYZtag(h, 0.3, 0.3, 0.3);
    TonixSetRedTRCtagGamma(h, 2.2);
    TonixSetGreenTRCtagGamma(h, 2.2);
    TonixSetBlueTRCtagGamma(h, 2.2);
    TonixSetWTPTtag(h, 1.0, 1.0, 1.0);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    TonixSetCHADtag(h, identity);
    char notice[81];
    TonixGetPxlCopyright(notice);
    if (version4) {
      TonixV4SetCPRTtag(h, 0x656E, 0x5553, notice);
    } else {
      TonixV2SetCPRTtag(h, notice);
    }
    TonixSetLUMItag(h, 0.0, 0.95, 0.0);
    *handle = h;
    return TONIX_OK;
  });
}

}  // namespace

extern "C" {

TONIX_API int TonixV4CreateVelaProfile(int* handle) { return CreateVelaProfile(handle, true); }

TONIX_API int TonixV2CreateVelaProfile(int* handle) { return CreateVelaProfile(handle, false); }

}  // extern "C"
