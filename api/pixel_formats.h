// Pixel formats: what the format words of tonix.h describe, and the reading of a pixel's
// samples into values in natural units and the writing of values back into samples.
#pragma once

#include <cstddef>
#include <string>

#include "core/types.h"

namespace tonix_api {

// The most colour channels, and the most extra channels, a pixel has.
constexpr int kTonixMaxPixelChannels = 15;

// A format word taken apart (TONIX_SPACE_*, TONIX_SAMPLE_* and the order flags).
struct TonixPixelFormat {
  unsigned word = 0;
  unsigned space = 0;
  unsigned sample = 0;
  int colour = 0;  // colour channels
  int extra = 0;   // extra channels, copied from input to output
  bool reversed = false;
  bool extraFirst = false;

  size_t SampleBytes() const;
  size_t PixelBytes() const { return SampleBytes() * static_cast<size_t>(colour + extra); }
  bool IsFloat() const;
};

// The format `word` describes into `format`; false, with the reason in `why`, for a word with
// bits no format has, a space or sample type outside the list, a colour channel count outside
// 1 to 15 or other than the space's own (gray 1, RGB, Lab and XYZ 3, CMYK 4, an index 1), or
// XYZ in 8 bits.
bool TonixParsePixelFormat(unsigned word, TonixPixelFormat& format, std::string& why);

// Whether `format` serves the end of a chain in colour space `space` with `channels` values
// (`index`: the chain takes a colour index there); false with the reason in `why`. Gray, RGB,
// CMYK, Lab and XYZ need that very space, a device format any space but Lab and XYZ, an index
// format a chain that takes an index; each needs the chain's channel count.
bool TonixFormatServes(const TonixPixelFormat& format, icColorSpaceSignature space, int channels, bool index,
                       std::string& why);

// Reads and writes the pixels of one format: colour samples as values in natural units
// (device values 0 to 1, Lab as L 0..100 with a and b in their own units, XYZ with the white's
// Y at 1, an index as its number), extra channels as raw sample values.
class TonixPixelCodec {
 public:
  explicit TonixPixelCodec(const TonixPixelFormat& format);

  const TonixPixelFormat& Format() const { return m_format; }

  // The colour values of the pixel at `pixel`.
  void Unpack(const unsigned char* pixel, double* values) const;
  // Writes the colour samples of `values`: integer samples rounded to the nearest code and
  // clipped to the type's range (NaN gives 0), float and double samples as they are.
  void Pack(const double* values, unsigned char* pixel) const;
  // False when a colour sample of the pixel is NaN or infinite (never for integer samples).
  bool Finite(const unsigned char* pixel) const;

  // The raw values of the extra channels.
  void LoadExtras(const unsigned char* pixel, double* raw) const;
  // Writes the first `count` extra channels from the raw values of another format: each
  // scaled by `factor` (ExtraFactor), then stored as Pack stores a sample.
  void StoreExtras(const double* raw, int count, double factor, unsigned char* pixel) const;
  // The factor that turns raw extra values of `from` into this format's: the ratio of the
  // full-scale values (255, 65535, or 1 for float and double); 1 for the same sample type.
  double ExtraFactor(const TonixPixelCodec& from) const;

  // Where colour channel `c` and extra channel `e` start in a pixel, in bytes, and the units
  // of colour channel `c`: value = sample x Scale(c) + Bias(c).
  size_t ColourAt(int c) const { return m_colourAt[c]; }
  size_t ExtraAt(int e) const { return m_extraAt[e]; }
  double Scale(int c) const { return m_scale[c]; }
  double Bias(int c) const { return m_bias[c]; }

 private:
  using Load = double (*)(const unsigned char*);
  using Store = void (*)(double, unsigned char*);

  TonixPixelFormat m_format;
  Load m_load = nullptr;
  Store m_store = nullptr;
  double m_fullScale = 1.0;
  // Where each channel's sample starts in a pixel, in bytes.
  size_t m_colourAt[kTonixMaxPixelChannels] = {};
  size_t m_extraAt[kTonixMaxPixelChannels] = {};
  // value = sample x scale + bias, per colour channel.
  double m_scale[kTonixMaxPixelChannels] = {};
  double m_bias[kTonixMaxPixelChannels] = {};
};

}  // namespace tonix_api
