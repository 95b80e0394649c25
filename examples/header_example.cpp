// Creates a display profile skeleton, sets its header, saves it and prints the header back.
#include <cstdio>

#include "tonix.h"

namespace {

// Writes the signature's bytes most significant first, using shifts 24, 16, 8 and 0, then a
// terminating zero, so `text` needs room for five chars.
const char* SigText(int sig, char text[5]) {
  for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((static_cast<unsigned>(sig) >> (24 - 8 * i)) & 0xFF);
  text[4] = 0;
  return text;
}

int Fail(const char* what, int code) {
  std::fprintf(stderr, "%s failed with code %d\n", what, code);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "example.icc";
  int h = 0;
  // On success TonixCreate stores the new profile's handle in h, and every later call uses that
  // handle.
  int rc = TonixCreate(&h);
  if (rc != TONIX_OK) return Fail("TonixCreate", rc);
  TonixSetVersion(h, 2.1);
  TonixSetProfClass(h, 0x6D6E7472);   // 'mntr'
  TonixSetColorSpace(h, 0x52474220);  // 'RGB '
  TonixSetPCS(h, 0x58595A20);         // 'XYZ '
  TonixSetRenderingIntent(h, 0);
  TonixSetCurrentDateTime(h);
  if ((rc = TonixSave(h, path)) != TONIX_OK) return Fail("TonixSave", rc);
  TonixClose(h);

  // The header is read back from the saved file, so what prints is what was written.
  if ((rc = TonixOpen(path, &h)) != TONIX_OK) return Fail("TonixOpen", rc);
  int size = 0, cls = 0, space = 0, pcs = 0, cmm = 0, tags = 0;
  double version = 0, x = 0, y = 0, z = 0;
  icDateTimeNumber when{};
  // There are four buffers because all four SigText results are passed to the same printf call.
  char a[5], b[5], c[5], d[5];
  TonixGetSize(h, &size);
  TonixGetVersion(h, &version);
  TonixGetCMMType(h, &cmm);
  TonixGetProfClass(h, &cls);
  TonixGetColorSpace(h, &space);
  TonixGetPCS(h, &pcs);
  TonixGetDateTime(h, &when);
  // The illuminant is never set here, so this prints whatever the library wrote into the header.
  TonixGetIlluminantXYZ(h, &x, &y, &z);
  TonixGetNumTag(h, &tags);
  std::printf("saved %s (%d bytes), library version 0x%08X\n", path, size, static_cast<unsigned>(TonixLibVersion()));
  std::printf("  version     %.2f\n  CMM         '%s'\n  class       '%s'\n  colour      '%s'\n  PCS         '%s'\n",
              version, SigText(cmm, a), SigText(cls, b), SigText(space, c), SigText(pcs, d));
  std::printf("  created     %04u-%02u-%02u %02u:%02u:%02u UTC\n", when.year, when.month, when.day, when.hours,
              when.minutes, when.seconds);
  std::printf("  illuminant  X %.6f Y %.6f Z %.6f\n  tags        %d\n", x, y, z, tags);
  TonixClose(h);
  return 0;
}
