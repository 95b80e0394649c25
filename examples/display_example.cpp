// Builds a display profile from calibration data (examples/display.json unless another file is
// named), saves it, reopens it and prints what a calibration engineer checks: header, tags,
// white, primaries, black level and curves.
// Usage: tonix_example [OUT.icc] [DATA.json]
#include <cmath>
#include <cstdio>
#include <string>

#include "tonix.h"
#include "tools/calibration.h"

namespace {

// Writes the failing call and its status to stderr and returns 1, so main can hand it straight
// back as the exit status.
int Fail(const char* what, int code) {
  std::fprintf(stderr, "%s failed with code %d\n", what, code);
  return 1;
}

void PrintColour(const char* name, const colour& c) {
  std::printf("  %-6s X %8.3f  Y %8.3f  Z %8.3f   x %.4f  y %.4f\n", name, c.X, c.Y, c.Z, c.x, c.y);
}

// The curve's output at input x (a table is read at its nearest entry).
double CurveAt(const TonixExtTRC& trc, double x) {
  // A table is read at its nearest entry, assuming 256 entries and x between 0 and 1: for x = 0.5,
  // 0.5 * 255 + 0.5 = 128, so entry 128.
  if (trc.type == TONIX_EXT_TRC_TABLE) return trc.curve.table[static_cast<int>(x * 255 + 0.5)];
  if (trc.type == TONIX_EXT_TRC_GAMMA) return std::pow(x, trc.curve.gamma);
  // Curves of any other type give NaN, so their row prints nan rather than a wrong number.
  return NAN;
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "display.icc";
  const char* dataPath = argc > 2 ? argv[2] : TONIX_EXAMPLE_DATA;
  tonix_tool::Calibration measured;
  std::string why;
  if (!tonix_tool::LoadCalibration(dataPath, &measured, &why)) {
    std::fprintf(stderr, "%s: %s\n", dataPath, why.c_str());
    return 1;
  }

  // A handle of 0 means the builder refused the data, and `why` then holds the reason.
  int h = tonix_tool::BuildDisplayProfile(measured, 4, true, true, &why);
  if (h == 0) {
    std::fprintf(stderr, "%s: the builder refused the data: %s\n", dataPath, why.c_str());
    return 1;
  }
  int rc = TonixSave(h, path);
  // The handle is closed before the save status is checked, so it is released whether or not the
  // save worked.
  TonixClose(h);
  if (rc != TONIX_OK) return Fail("TonixSave", rc);

  // Reopening the saved file makes every value printed below come from the disk copy, not from the
  // in-memory profile.
  if ((rc = TonixOpen(path, &h)) != TONIX_OK) return Fail("TonixOpen", rc);
  int size = 0, cls = 0, space = 0, pcs = 0, creator = 0, tags = 0;
  double version = 0;
  icDateTimeNumber when{};
  // There are four buffers because all four TonixSigToStr results go into one printf call, and a
  // shared buffer would print the last signature four times.
  char a[5], b[5], c[5], d[5];
  TonixGetSize(h, &size);
  TonixGetVersion(h, &version);
  TonixGetProfClass(h, &cls);
  TonixGetColorSpace(h, &space);
  TonixGetPCS(h, &pcs);
  TonixGetCreator(h, &creator);
  TonixGetDateTime(h, &when);
  TonixGetNumTag(h, &tags);
  std::printf("saved %s (%d bytes) with Tonix 0x%08X\n", path, size, static_cast<unsigned>(TonixLibVersion()));
  std::printf("  version %.1f, class '%s', colour space '%s', PCS '%s', creator '%s'\n", version, TonixSigToStr(cls, a),
              TonixSigToStr(space, b), TonixSigToStr(pcs, c), TonixSigToStr(creator, d));
  std::printf("  created %04u-%02u-%02u %02u:%02u:%02u UTC\n", when.year, when.month, when.day, when.hours,
              when.minutes, when.seconds);
  char text[256] = {};
  if (TonixV4GetDESCtagByLang(h, 0x656E, 0x5553, text) == TONIX_OK) std::printf("  description \"%s\"\n", text);
  if (TonixV4GetCPRTtagByLang(h, 0x656E, 0x5553, text) == TONIX_OK) std::printf("  copyright   \"%s\"\n", text);
  std::printf("tags (%d):\n", tags);
  for (int i = 0; i < tags; ++i) {
    int sig = 0, type = 0, offset = 0, bytes = 0;
    char name[34], typeName[30];
    TonixGetTagInfo(h, i, &sig, &type, &offset, &bytes);
    std::printf("  %-28s %-30s %5d bytes\n", TonixGetTagSigStr(sig, name), TonixGetTagTypeStr(type, typeName), bytes);
  }

  TonixExtDisplayData read{};
  rc = TonixExtGetDisplayData(h, &read);
  // The profile is closed before the status is checked, so a failed read still releases it.
  TonixClose(h);
  if (rc != TONIX_OK) return Fail("TonixExtGetDisplayData", rc);

  double bR = 0, bG = 0, bB = 0, bY = 0;
  // The black level is worked out from the measured calibration, not from the profile that was
  // read back. bY is black as a fraction of white.
  TonixExtCalcBlackLevel(&bR, &bG, &bB, &bY, measured.red, measured.green, measured.blue, measured.white,
                         measured.black);
  std::printf("white and primaries read back (cd/m2), luminance %.2f cd/m2:\n", read.luminance);
  PrintColour("white", read.white);
  PrintColour("red", read.red);
  PrintColour("green", read.green);
  PrintColour("blue", read.blue);
  // Contrast is 1 / bY: a bY of 0.001 prints 1000:1, and a bY of 0 prints inf.
  std::printf("black level %.3f %% of white (R %.4f %%, G %.4f %%, B %.4f %%), contrast %.0f:1\n", 100 * bY, 100 * bR,
              100 * bG, 100 * bB, bY > 0 ? 1 / bY : INFINITY);
  std::printf("tone curves (output at input 0, 25, 50, 75, 100 %%; effective gamma at 50 %%):\n");
  const char* names[3] = {"red", "green", "blue"};
  const TonixExtTRC* curves[3] = {&read.redTRC, &read.greenTRC, &read.blueTRC};
  for (int i = 0; i < 3; ++i) {
    const TonixExtTRC& t = *curves[i];
    double mid = CurveAt(t, 0.5);
    std::printf("  %-6s %.4f %.4f %.4f %.4f %.4f   gamma %.3f\n", names[i], CurveAt(t, 0), CurveAt(t, 0.25), mid,
                CurveAt(t, 0.75), CurveAt(t, 1), std::log(mid) / std::log(0.5));
  }
  return 0;
}
