// The conversion of pixels through a registered transform.
#include "api/transform_entry.h"

void tonix_api::TonixConvertRows(const TonixTransformEntry& entry, const unsigned char* input, size_t inputStride,
                                 unsigned char* output, size_t outputStride, size_t width, size_t rows) {
  const TonixPixelCodec& in = entry.input;
  const TonixPixelCodec& out = entry.output;
  const size_t inBytes = in.Format().PixelBytes(), outBytes = out.Format().PixelBytes();
  const CPxlColourTransform& transform = *entry.transform;
  const int extras = in.Format().extra;
  double values[icMaxStageChannels] = {};
  double extra[kTonixMaxPixelChannels] = {};
  for (size_t y = 0; y < rows; ++y) {
    const unsigned char* from = input + y * inputStride;
    unsigned char* to = output + y * outputStride;
    for (size_t x = 0; x < width; ++x, from += inBytes, to += outBytes) {
      in.Unpack(from, values);
      in.LoadExtras(from, extra);
      transform.Eval(values, values);
      out.Pack(values, to);
      out.StoreExtras(extra, extras, entry.extraFactor, to);
    }
  }
}
