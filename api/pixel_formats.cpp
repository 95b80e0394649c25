#include "api/pixel_formats.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/convert.h"
#include "tonix.h"

namespace tonix_api {
namespace {

// Every bit a format word may set.
constexpr unsigned kKnownBits = 0x00FF0000u | TONIX_PIXEL_REVERSED | TONIX_PIXEL_EXTRA_FIRST | 0x300u | 0xFFu;

template <class T>
double LoadSample(const unsigned char* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return static_cast<double>(v);
}

// Integers: to the nearest code, clipped to the type's range, NaN to 0. Floats: as they
// are (beyond the float range an infinity of the value's sign).
template <class T>
void StoreSample(double x, unsigned char* at) {
  T v;
  if constexpr (std::is_same_v<T, double>) {
    v = x;
  } else if constexpr (std::is_same_v<T, float>) {
    v = icNarrowToFloat(x);
  } else {
    constexpr double kMax = std::numeric_limits<T>::max();
    v = !(x > 0.0) ? T{0} : x >= kMax ? std::numeric_limits<T>::max() : static_cast<T>(x + 0.5);
  }
  std::memcpy(at, &v, sizeof v);
}

// The sample types, in TONIX_SAMPLE_* order: bytes, the full-scale value of device values,
// and the access functions.
struct SampleType {
  size_t bytes;
  double fullScale;
  double (*load)(const unsigned char*);
  void (*store)(double, unsigned char*);
  bool isFloat;
};
template <class T>
constexpr SampleType MakeSampleType(double fullScale) {
  return {sizeof(T), fullScale, LoadSample<T>, StoreSample<T>, std::is_floating_point_v<T>};
}
const SampleType kSampleTypes[] = {
    MakeSampleType<uint8_t>(255.0),
    MakeSampleType<uint16_t>(65535.0),
    MakeSampleType<float>(1.0),
    MakeSampleType<double>(1.0),
};

// The colour spaces of the format words, in TONIX_SPACE_* order from 1: the signature they
// need (0: any but Lab and XYZ, or an index) and their colour channel count (0: any).
struct SpaceRow {
  const char* name;
  icColorSpaceSignature sig;
  int channels;
};
const SpaceRow kSpaces[] = {
    {"gray", icSigGrayData, 1},
    {"RGB", icSigRgbData, 3},
    {"CMYK", icSigCmykData, 4},
    {"Lab", icSigLabData, 3},
    {"XYZ", icSigXYZData, 3},
    {"device", 0, 0},
    {"index", 0, 1},
};
const SpaceRow& Space(unsigned space) { return kSpaces[space - 1]; }

std::string SigText(icColorSpaceSignature sig) {
  char text[10];
  return std::string("'") + icGetSigStr(text, sig) + "'";
}

// How a sample of colour channel `channel` in `space` maps to its value: value = sample x
// scale + bias. Floats hold the values themselves; integers hold device values and Lab's L
// over the full scale, Lab's a and b as a + 128 in 8 bits (times 257 in 16), XYZ as X x 32768.
void ChannelUnits(unsigned space, const SampleType& type, int channel, double& scale, double& bias) {
  scale = 1.0;
  bias = 0.0;
  if (type.isFloat || space == TONIX_SPACE_INDEX) return;
  if (space == TONIX_SPACE_LAB) {
    scale = (channel == 0 ? 100.0 : 255.0) / type.fullScale;
    bias = channel == 0 ? 0.0 : -128.0;
  } else if (space == TONIX_SPACE_XYZ) {
    scale = 1.0 / 32768.0;
  } else {
    scale = 1.0 / type.fullScale;
  }
}

}  // namespace

size_t TonixPixelFormat::SampleBytes() const { return kSampleTypes[sample].bytes; }

bool TonixPixelFormat::IsFloat() const { return kSampleTypes[sample].isFloat; }

bool TonixParsePixelFormat(unsigned word, TonixPixelFormat& format, std::string& why) {
  TonixPixelFormat parsed;
  parsed.word = word;
  parsed.space = TONIX_PIXEL_SPACE(word);
  parsed.sample = TONIX_PIXEL_SAMPLE(word);
  parsed.colour = static_cast<int>(TONIX_PIXEL_CHANNELS(word));
  parsed.extra = static_cast<int>(TONIX_PIXEL_EXTRA(word));
  parsed.reversed = (word & TONIX_PIXEL_REVERSED) != 0;
  parsed.extraFirst = (word & TONIX_PIXEL_EXTRA_FIRST) != 0;
  if ((word & ~kKnownBits) != 0) {
    why = "the format sets bits no format has";
    return false;
  }
  if (parsed.space < TONIX_SPACE_GRAY || parsed.space > TONIX_SPACE_INDEX) {
    why = "the format's colour space is none of the list";
    return false;
  }
  const SpaceRow& space = Space(parsed.space);
  if (parsed.colour < 1 || (space.channels != 0 && parsed.colour != space.channels)) {
    why = "a " + std::string(space.name) + " format with " + std::to_string(parsed.colour) + " colour channels";
    return false;
  }
  if (parsed.space == TONIX_SPACE_XYZ && parsed.sample == TONIX_SAMPLE_8) {
    why = "XYZ has no 8-bit encoding";
    return false;
  }
  format = parsed;
  return true;
}

bool TonixFormatServes(const TonixPixelFormat& format, icColorSpaceSignature space, int channels, bool index,
                       std::string& why) {
  const SpaceRow& row = Space(format.space);
  const std::string end = SigText(space) + " with " + std::to_string(channels) + " channels";
  if ((format.space == TONIX_SPACE_INDEX) != index) {
    why = index ? "the chain takes a colour index, the format is not an index format"
                : "an index format, the chain does not take a colour index";
    return false;
  }
  bool fits = row.sig != 0 ? space == row.sig : space != icSigLabData && space != icSigXYZData;
  if (format.space == TONIX_SPACE_INDEX) fits = true;
  if (!fits) {
    why = "a " + std::string(row.name) + " format for the chain's end in " + end;
    return false;
  }
  if (format.colour != channels) {
    why = "a format of " + std::to_string(format.colour) + " colour channels for the chain's end in " + end;
    return false;
  }
  return true;
}

TonixPixelCodec::TonixPixelCodec(const TonixPixelFormat& format) : m_format(format) {
  const SampleType& type = kSampleTypes[format.sample];
  m_load = type.load;
  m_store = type.store;
  m_fullScale = type.fullScale;
  const size_t colourStart = format.extraFirst ? static_cast<size_t>(format.extra) : 0;
  const size_t extraStart = format.extraFirst ? 0 : static_cast<size_t>(format.colour);
  for (int c = 0; c < format.colour; ++c) {
    const int position = format.reversed ? format.colour - 1 - c : c;
    m_colourAt[c] = (colourStart + static_cast<size_t>(position)) * type.bytes;
    ChannelUnits(format.space, type, c, m_scale[c], m_bias[c]);
  }
  for (int e = 0; e < format.extra; ++e) m_extraAt[e] = (extraStart + static_cast<size_t>(e)) * type.bytes;
}

void TonixPixelCodec::Unpack(const unsigned char* pixel, double* values) const {
  for (int c = 0; c < m_format.colour; ++c) values[c] = m_load(pixel + m_colourAt[c]) * m_scale[c] + m_bias[c];
}

void TonixPixelCodec::Pack(const double* values, unsigned char* pixel) const {
  for (int c = 0; c < m_format.colour; ++c) m_store((values[c] - m_bias[c]) / m_scale[c], pixel + m_colourAt[c]);
}

bool TonixPixelCodec::Finite(const unsigned char* pixel) const {
  if (!m_format.IsFloat()) return true;
  for (int c = 0; c < m_format.colour; ++c) {
    if (!std::isfinite(m_load(pixel + m_colourAt[c]))) return false;
  }
  return true;
}

void TonixPixelCodec::LoadExtras(const unsigned char* pixel, double* raw) const {
  for (int e = 0; e < m_format.extra; ++e) raw[e] = m_load(pixel + m_extraAt[e]);
}

void TonixPixelCodec::StoreExtras(const double* raw, int count, double factor, unsigned char* pixel) const {
  for (int e = 0; e < count && e < m_format.extra; ++e) m_store(raw[e] * factor, pixel + m_extraAt[e]);
}

double TonixPixelCodec::ExtraFactor(const TonixPixelCodec& from) const { return m_fullScale / from.m_fullScale; }

}  // namespace tonix_api
