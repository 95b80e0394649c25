// The registered colour transforms, for the exported functions that work on a transform by
// its handle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/pixel_formats.h"
#include "core/types.h"
#include "transform/fast_program.h"
#include "transform/transform.h"

namespace tonix_api {

// What a device link made from a transform records of one profile of its chain: the device
// fields of the header, the technology tag's value (0 without one) and the description text.
struct TonixChainMember {
  icSignature manufacturer = 0;
  icSignature model = 0;
  icUInt64Number attributes = 0;
  icSignature technology = 0;
  std::string description;
};

// A registered transform: the compiled chain, the formats it converts between, the intent it
// was made with and the profiles it was made from. Never changed after it is made, so calls on
// many threads share it without a lock.
struct TonixTransformEntry {
  std::shared_ptr<const CPxlColourTransform> transform;
  TonixPixelCodec input;
  TonixPixelCodec output;
  double extraFactor;  // turns the input's raw extra values into the output's
  int intent;
  unsigned flags;  // icTransformBpc, icTransformExact
  std::vector<TonixChainMember> chain;
  // The precomputed path between the two formats; null where the exact chain runs (asked for
  // with icTransformExact, double samples on either side, or no precomputed path within its
  // tolerance).
  std::shared_ptr<const CPxlFastProgram> fast;

  TonixTransformEntry(std::shared_ptr<const CPxlColourTransform> compiled, const TonixPixelFormat& in,
                      const TonixPixelFormat& out, int renderingIntent, unsigned transformFlags,
                      std::vector<TonixChainMember> members);
};

// Converts `rows` rows of `width` pixels through `entry`, each row `inputStride` and
// `outputStride` bytes after the previous one. The caller has checked the buffers' extent and
// that float input is finite. A pixel is read whole before it is written, so a buffer converted
// in place (equal pixel sizes and strides) comes out right. Rows are independent: parts of one
// image may be converted on several threads at once.
void TonixConvertRows(const TonixTransformEntry& entry, const unsigned char* input, size_t inputStride,
                      unsigned char* output, size_t outputStride, size_t width, size_t rows);

// The transform registered under `handle`, or null. The caller's reference keeps it alive
// through a close on another thread.
std::shared_ptr<const TonixTransformEntry> TonixFindTransform(int handle);

}  // namespace tonix_api
