// The samples of pixels by their format words (tonix.h's TONIX_PIXEL_*), as the transform tests
// and the transform benchmark read and write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tonix.h"

namespace tonix_pixels {

inline unsigned Channels(unsigned format) { return TONIX_PIXEL_CHANNELS(format); }
inline unsigned Extras(unsigned format) { return TONIX_PIXEL_EXTRA(format); }
inline unsigned Samples(unsigned format) { return Channels(format) + Extras(format); }
inline size_t SampleSize(unsigned format) {
  constexpr size_t kSizes[] = {1, 2, 4, 8};
  return kSizes[TONIX_PIXEL_SAMPLE(format)];
}
inline size_t PixelSize(unsigned format) { return Samples(format) * SampleSize(format); }
inline bool IsInteger(unsigned format) { return TONIX_PIXEL_SAMPLE(format) <= TONIX_SAMPLE_16; }
// The full-scale value of device samples: 255, 65535, or 1 for float and double.
inline double FullScale(unsigned format) {
  constexpr double kScales[] = {255, 65535, 1, 1};
  return kScales[TONIX_PIXEL_SAMPLE(format)];
}

// A sample as a number: the integer code, or the float or double value.
inline double GetSample(unsigned format, const unsigned char* at) {
  switch (TONIX_PIXEL_SAMPLE(format)) {
    case TONIX_SAMPLE_8:
      return *at;
    case TONIX_SAMPLE_16: {
      uint16_t s = 0;
      std::memcpy(&s, at, sizeof s);
      return s;
    }
    case TONIX_SAMPLE_FLOAT: {
      float s = 0;
      std::memcpy(&s, at, sizeof s);
      return s;
    }
    default: {
      double s = 0;
      std::memcpy(&s, at, sizeof s);
      return s;
    }
  }
}

// Writes `v`: a code for integer samples (already whole and in range), else the value.
inline void PutSample(unsigned format, unsigned char* at, double v) {
  switch (TONIX_PIXEL_SAMPLE(format)) {
    case TONIX_SAMPLE_8:
      *at = static_cast<unsigned char>(v);
      break;
    case TONIX_SAMPLE_16: {
      const auto s = static_cast<uint16_t>(v);
      std::memcpy(at, &s, sizeof s);
      break;
    }
    case TONIX_SAMPLE_FLOAT: {
      const auto s = static_cast<float>(v);
      std::memcpy(at, &s, sizeof s);
      break;
    }
    default:
      std::memcpy(at, &v, sizeof v);
  }
}

}  // namespace tonix_pixels
