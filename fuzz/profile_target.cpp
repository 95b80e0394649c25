// Loads arbitrary bytes as a profile, walks everything the getters can read, and checks
// that writing is idempotent.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace {

using tonix_fuzz::Fail;

void WalkHeader(int h) {
  int v;
  double d, x, y, z;
  bool b[4];
  icDateTimeNumber when;
  unsigned char id[16];
  int (*const getters[])(int, int*) = {TonixGetSize,     TonixGetCMMType,      TonixGetProfClass, TonixGetColorSpace,
                                       TonixGetPCS,      TonixGetMagic,        TonixGetPlatform,  TonixGetManufacturer,
                                       TonixGetModel,    TonixGetRenderingIntent, TonixGetCreator};
  for (auto get : getters) {
    if (get(h, &v) != TONIX_OK) Fail("header getter");
  }
  if (TonixGetVersion(h, &d) != TONIX_OK || TonixGetDateTime(h, &when) != TONIX_OK ||
      TonixGetFlags(h, &b[0], &b[1]) != TONIX_OK || TonixGetAttributes(h, &b[0], &b[1], &b[2], &b[3]) != TONIX_OK ||
      TonixGetIlluminantXYZ(h, &x, &y, &z) != TONIX_OK || TonixGetProfileID(h, id) != TONIX_OK) {
    Fail("header getter");
  }
}

// Reads every tag of the directory through the getters that apply to its signature.
void WalkTags(int h) {
  int count = 0;
  if (TonixGetNumTag(h, &count) != TONIX_OK || count < 0) Fail("tag count");
  for (int i = 0; i < count; ++i) {
    int sig = 0, type = 0, offset = 0, size = 0;
    if (TonixGetTagInfo(h, i, &sig, &type, &offset, &size) != TONIX_OK) Fail("tag info");
    int byIndex = 0, bySig = 0;
    if (TonixGetTagTypeByTagIndex(h, i, &byIndex) != TONIX_OK || byIndex != type) Fail("tag type by index");
    if (TonixGetTagTypeByTagSig(h, sig, &bySig) != TONIX_OK) Fail("tag type by signature");
  }
  int sig = 0;
  if (TonixGetTagInfo(h, count, &sig, nullptr, nullptr, nullptr) != TONIX_ERR_NO_TAG) Fail("index past the end");
}

}  // namespace

int TonixFuzzProfile(const uint8_t* data, size_t size) {
  if (size > 1 << 24) return 0;
  std::vector<unsigned char> input(data, data + size);
  int h = 0;
  int rc = TonixCreateWithBytes(input.empty() ? nullptr : input.data(), static_cast<int>(input.size()), &h);
  if (rc == TONIX_OK) {
    WalkHeader(h);
    WalkTags(h);
    std::vector<unsigned char> second = tonix_fuzz::Serialise(h);
    if (!second.empty()) {
      int h2 = 0;
      if (TonixCreateWithBytes(second.data(), static_cast<int>(second.size()), &h2) != TONIX_OK) {
        Fail("a serialised image does not load again");
      }
      WalkTags(h2);
      std::vector<unsigned char> third = tonix_fuzz::Serialise(h2);
      if (third != second) Fail("serialising is not idempotent");
      TonixClose(h2);
    }
  }
  if (TonixClose(h) != TONIX_OK) Fail("close");
  TonixAllClose();  // also keeps the handle numbering from running out over a long run
  return 0;
}
