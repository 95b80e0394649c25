// The conversion of pixels through a registered transform: its precomputed path where it has
// one, else the exact chain pixel by pixel.
#include <utility>

#include "api/transform_entry.h"
#include "tonix.h"

using namespace tonix_api;

namespace {

// The layout of `codec`'s pixels for a precomputed path; false for double samples.
bool Layout(const TonixPixelCodec& codec, icFastLayout& layout) {
  // Fills `layout` from the codec's own offsets, scales and biases, so a precomputed path reads
  // and writes the same bytes the exact chain's Unpack and Pack would.
  const TonixPixelFormat& format = codec.Format();
  switch (format.sample) {
    case TONIX_SAMPLE_8:
      layout.sample = icFastLayout::k8;
      break;
    case TONIX_SAMPLE_16:
      layout.sample = icFastLayout::k16;
      break;
    case TONIX_SAMPLE_FLOAT:
      layout.sample = icFastLayout::kFloat;
      break;
    default:
      return false;
  }
  // The range of the channels' values is that of their 16-bit samples.
  TonixPixelFormat sixteen = format;
  sixteen.sample = TONIX_SAMPLE_16;
  const TonixPixelCodec units(sixteen);
  layout.pixelBytes = format.PixelBytes();
  layout.channels = format.colour;
  for (int c = 0; c < format.colour; ++c) {
    layout.at[c] = codec.ColourAt(c);
    layout.scale[c] = codec.Scale(c);
    layout.bias[c] = codec.Bias(c);
    // Low and high are what the 16-bit codec gives raw 0 and raw 65535, as scale times raw plus
    // bias; they bound each channel whatever the real sample size.
    layout.low[c] = units.Bias(c);
    layout.high[c] = 65535.0 * units.Scale(c) + units.Bias(c);
  }
  layout.extras = format.extra;
  for (int e = 0; e < format.extra; ++e) layout.extraAt[e] = codec.ExtraAt(e);
  return true;
}

}  // namespace

// The extraFactor initialiser reads `input` and `output`, so those two must stay declared before
// it in TonixTransformEntry.
TonixTransformEntry::TonixTransformEntry(std::shared_ptr<const CPxlColourTransform> compiled,
                                         const TonixPixelFormat& in, const TonixPixelFormat& out,
                                         int renderingIntent, unsigned transformFlags,
                                         std::vector<TonixChainMember> members)
    : transform(std::move(compiled)),
      input(in),
      output(out),
      extraFactor(output.ExtraFactor(input)),
      intent(renderingIntent),
      flags(transformFlags),
      chain(std::move(members)) {
  icFastLayout from, to;
  // `fast` stays null unless icTransformExact is clear and both sides have a layout; Build may
  // also return null, and either way TonixConvertRows runs the exact chain.
  if ((flags & icTransformExact) == 0 && Layout(input, from) && Layout(output, to)) {
    fast = CPxlFastProgram::Build(transform->Pipeline(), from, to);
  }
}

void tonix_api::TonixConvertRows(const TonixTransformEntry& entry, const unsigned char* input, size_t inputStride,
                                 unsigned char* output, size_t outputStride, size_t width, size_t rows) {
  // The precomputed path takes the whole block of rows in one call, extras included.
  if (entry.fast) {
    entry.fast->Run(input, inputStride, output, outputStride, width, rows, entry.extraFactor);
    return;
  }
  const TonixPixelCodec& in = entry.input;
  const TonixPixelCodec& out = entry.output;
  const size_t inBytes = in.Format().PixelBytes(), outBytes = out.Format().PixelBytes();
  const CPxlColourTransform& transform = *entry.transform;
  const int extras = in.Format().extra;
  // Reused for every pixel; zeroed so channels a format leaves unset hold 0.
  double values[icMaxStageChannels] = {};
  double extra[kTonixMaxPixelChannels] = {};
  for (size_t y = 0; y < rows; ++y) {
    const unsigned char* from = input + y * inputStride;
    unsigned char* to = output + y * outputStride;
    for (size_t x = 0; x < width; ++x, from += inBytes, to += outBytes) {
      // Colour and extras are both read from `from` before anything is written to `to`, which
      // keeps a conversion in place right.
      in.Unpack(from, values);
      in.LoadExtras(from, extra);
      transform.Eval(values, values);
      out.Pack(values, to);
      // The count of extras comes from the input format; each is scaled by extraFactor into the
      // output's units.
      out.StoreExtras(extra, extras, entry.extraFactor, to);
    }
  }
}
