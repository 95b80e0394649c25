/*
 * Stateless conversions for the rest of the model: float to s15Fixed16 and back, double narrowed
 * to float, Lab and XYZ scaled in place to the PCS range, a float 3 x 3 product, signatures to
 * text and back, and the UTC clock as a header holds it.
 */
#include "core/convert.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

const icFloatNumber icD50XYZ[3] = {0.9642f, 1.0f, 0.8249f};
const icFloatNumber icD50XYZxx[3] = {96.42f, 100.0f, 82.49f};

icS15Fixed16Number icDtoF(icFloatNumber v) {
  // NaN fails the self-comparison and would pass both range tests, so it is caught first.
  if (v != v) return 0;
  // Below the range the raw value is 0x80000001 (-2147483647 as int32, one above the lowest);
  // above it, 0x7FFF0000, exactly 32767.
  if (v < -32768.0f) return static_cast<icS15Fixed16Number>(0x80000001u);
  if (v > 32767.0f) return 0x7FFF0000;
  // Half away from zero by adding 0.5 to the magnitude and restoring the sign; e.g. 1.5 gives
  // 98304.5, truncated to 98304, and -1/131072 gives -1.
  double magnitude = std::fabs(static_cast<double>(v)) * 65536.0 + 0.5;
  // In range here: |v| <= 32768, so the magnitude is at most 2^31 + 0.5.
  int64_t n = static_cast<int64_t>(magnitude);
  return static_cast<icS15Fixed16Number>(v < 0 ? -n : n);
}

icFloatNumber icFtoD(icS15Fixed16Number n) {
  // The scale is a power of two and exact; rounding comes only from converting n once its
  // magnitude exceeds 2^24.
  return static_cast<float>(n) * (1.0f / 65536.0f);
}

icFloatNumber icNarrowToFloat(double v) {
  // NaN fails both tests and passes through the cast as NaN.
  if (v > FLT_MAX) return std::numeric_limits<float>::infinity();
  if (v < -FLT_MAX) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

void icLabToPcs(icFloatNumber lab[3]) {
  lab[0] = lab[0] / 100.0f;
  // a and b are computed in double and narrowed once; e.g. a = -128 gives 0 and a = 127 gives 1.
  lab[1] = static_cast<float>((static_cast<double>(lab[1]) + 128.0) / 255.0);
  lab[2] = static_cast<float>((static_cast<double>(lab[2]) + 128.0) / 255.0);
}

void icXyzToPcs(icFloatNumber xyz[3]) {
  // e.g. 1 + 32767/32768 = 65535/32768 gives exactly 1.
  for (int i = 0; i < 3; ++i) xyz[i] = static_cast<float>(static_cast<double>(xyz[i]) * 32768.0 / 65535.0);
}

void icMatrixMultiply3x3(icFloatNumber result[9], const icFloatNumber a[9], const icFloatNumber b[9]) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // The three float terms are added left to right, in this fixed order.
      float sum = a[3 * r] * b[c];
      sum = sum + a[3 * r + 1] * b[3 + c];
      sum = sum + a[3 * r + 2] * b[6 + c];
      result[3 * r + c] = sum;
    }
  }
}

char* icGetSigStr(char* buffer, icUInt32Number sig) {
  bool zeroSeen = false;
  bool alarm = false;
  for (int i = 0; i < 4; ++i) {
    unsigned char byte = static_cast<unsigned char>(sig >> (24 - 8 * i));
    if (byte == 0) {
      buffer[i] = 0;
      zeroSeen = true;
    } else if (zeroSeen) {
      buffer[i] = static_cast<char>(byte);
      alarm = true;
    } else if (!std::isprint(byte)) {
      buffer[i] = '?';
      alarm = true;
    } else {
      buffer[i] = static_cast<char>(byte);
    }
  }
  if (alarm) {
    // Eight hex digits, 'h' and the terminator fill exactly 10 bytes, replacing the partial text.
    std::snprintf(buffer, 10, "%08Xh", static_cast<unsigned>(sig));
  } else {
    // A trailing zero byte has already ended the text; e.g. three characters then a zero byte
    // leave buffer[3] as the terminator.
    buffer[4] = 0;
  }
  return buffer;
}

icUInt32Number icGetSigVal(const char* text) {
  if (text == nullptr) return icSigUnknownType;
  size_t length = std::strlen(text);
  if (length == 0 || length > 4) return icSigUnknownType;
  // Blanks for the unused trailing bytes: one character gets three, three get one, four get none;
  // index 0 is never read.
  static const uint32_t kPadding[5] = {0, 0x202020, 0x2020, 0x20, 0};
  uint32_t value = kPadding[length];
  for (size_t i = 0; i < length; ++i) {
    // Each character enters as a signed byte and the terms are added.
    int32_t c = static_cast<signed char>(text[i]);
    value += static_cast<uint32_t>(c) * (uint32_t{1} << (24 - 8 * i));
  }
  return value;
}

icDateTime icCurrentDateTime() {
  icDateTime when{};
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  // gmtime_r is the reentrant POSIX form; when it fails every field stays 0.
  if (gmtime_r(&now, &utc) != nullptr) {
    when.year = static_cast<uint16_t>(utc.tm_year + 1900);
    when.month = static_cast<uint16_t>(utc.tm_mon + 1);
    when.day = static_cast<uint16_t>(utc.tm_mday);
    when.hours = static_cast<uint16_t>(utc.tm_hour);
    when.minutes = static_cast<uint16_t>(utc.tm_min);
    when.seconds = static_cast<uint16_t>(utc.tm_sec);
  }
  return when;
}
