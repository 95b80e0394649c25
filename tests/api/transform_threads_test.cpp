// One image spread over threads: the bytes of every thread count are those of one thread, in
// place and with padded rows too, and the refusals are those of TonixTransformApplyImage.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "api/api_test_util.h"

namespace tonix_test {
namespace {

using Bytes = std::vector<unsigned char>;

// A failed create is recorded with the profile's name, but the handle is still returned, so later
// steps of the test go on running with it.
Handle Builtin(const char* name) {
  Handle h = Handle::Adopt();
  EXPECT_EQ(TonixCreateBuiltinProfile(h.Out(), name), TONIX_OK) << name;
  return h;
}

// Bytes of a fixed pseudo-random sequence; float images hold values in 0..1 instead.
Bytes Noise(size_t count, bool floats) {
  Bytes bytes(count);
  uint32_t state = 12345;
  // A linear congruential step modulo 2^32 with a fixed seed, so every call gives the same bytes;
  // the shift by 8 drops the low bits, which repeat with a short period.
  auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 8; };
  if (!floats) {
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(next());
    return bytes;
  }
  // Only whole floats are written, so a count that is not a multiple of four leaves its last bytes
  // zero; values 0..1000 over 1000 stay in 0.0..1.0, with no NaN or infinity for the float check
  // to refuse.
  for (size_t at = 0; at + sizeof(float) <= count; at += sizeof(float)) {
    const float v = static_cast<float>(next() % 1001) / 1000.0f;
    std::memcpy(&bytes[at], &v, sizeof v);
  }
  return bytes;
}

// Channels plus extra channels, times the sample width; any sample other than 8 bits, 16 bits or
// float counts as 8 bytes. For example, 3 channels, 1 extra and 16 bits give 8 bytes.
constexpr size_t Bpp(unsigned format) {
  return (TONIX_PIXEL_CHANNELS(format) + TONIX_PIXEL_EXTRA(format)) *
         (TONIX_PIXEL_SAMPLE(format) == TONIX_SAMPLE_8    ? 1
          : TONIX_PIXEL_SAMPLE(format) == TONIX_SAMPLE_16 ? 2
          : TONIX_PIXEL_SAMPLE(format) == TONIX_SAMPLE_FLOAT ? 4
                                                             : 8);
}

// Images of two to four parts (the last ones uneven) through 0 (one per core), 2, 3 and 64
// threads.
TEST(TransformThreads, SameBytesAsOneThread) {
  Handle srgb = Builtin("srgb"), p3 = Builtin("display-p3"), lab = Builtin("lab");
  const struct {
    const char* name;
    int from, to;
    unsigned in, out;
    size_t width, rows, inPad, outPad;  // bytes after each row
    bool inPlace;
  } kCases[] = {
      {"padded rows, alpha beyond the input kept", srgb, p3, TONIX_PIXEL_RGB_8, TONIX_PIXEL_RGBA_8, 331, 401, 5, 3, false},
      {"in place", srgb, p3, TONIX_PIXEL_RGBA_16, TONIX_PIXEL_RGBA_16, 1000, 140, 16, 16, true},
      {"float input checked", srgb, lab, TONIX_PIXEL_RGB_FLOAT, TONIX_PIXEL_LAB_DOUBLE, 517, 260, 4, 0, false},
      {"rows longer than a part", p3, srgb, TONIX_PIXEL_RGB_8, TONIX_PIXEL_RGB_8, 65537, 4, 0, 1, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const int chain[] = {c.from, c.to};
    Transform t;
    ASSERT_EQ(TonixTransformCreate(t.Out(), chain, 2, TONIX_INTENT_PERCEPTUAL, 0, c.in, c.out), TONIX_OK);
    // With 3 bytes a pixel, the first case's 331 pixels and 5 padding bytes give a stride of 998.
    const size_t inStride = c.width * Bpp(c.in) + c.inPad, outStride = c.width * Bpp(c.out) + c.outPad;
    // The noise covers the padding too, so a part that read past its rows would change the result.
    const Bytes input = Noise(inStride * c.rows, TONIX_PIXEL_SAMPLE(c.in) == TONIX_SAMPLE_FLOAT);
    // The output starts as a copy of the input when converting in place, and as 0xA5 otherwise;
    // bytes the transform does not write (row padding, a kept alpha) must then stay 0xA5 in both
    // runs.
    Bytes expected = c.inPlace ? input : Bytes(outStride * c.rows, 0xA5);
    // The one-thread reference; in place, `expected` serves as both input and output.
    ASSERT_EQ(TonixTransformApplyImage(t, c.inPlace ? expected.data() : input.data(), inStride, expected.data(),
                                       outStride, c.width, c.rows),
              TONIX_OK);
    for (int threads : {0, 2, 3, 64}) {
      // A fresh buffer for each thread count, so no run sees what an earlier one wrote.
      Bytes output = c.inPlace ? input : Bytes(outStride * c.rows, 0xA5);
      ASSERT_EQ(TonixTransformApplyImageThreads(t, c.inPlace ? output.data() : input.data(), inStride, output.data(),
                                                outStride, c.width, c.rows, threads),
                TONIX_OK);
      // Compared byte for byte, padding included.
      EXPECT_TRUE(output == expected) << threads << " threads";
    }
  }
}

// Each refusal leaves the output as it was, a NaN in the last rows of an image split over
// threads included.
TEST(TransformThreads, RefusalsAsOneThread) {
  Handle srgb = Builtin("srgb");
  const int chain[] = {srgb, srgb};
  Transform t;
  ASSERT_EQ(TonixTransformCreate(t.Out(), chain, 2, TONIX_INTENT_RELATIVE, 0, TONIX_PIXEL_RGBA_FLOAT,
                                 TONIX_PIXEL_RGBA_8),
            TONIX_OK);
  // A float RGBA pixel takes 16 bytes in and 4 bytes out, which is where `in` and `o` come from.
  constexpr size_t kWidth = 512, kRows = 512;
  std::vector<float> input(kWidth * kRows * 4, 0.5f);
  Bytes out(kWidth * kRows * 4, 0x5A);
  // Every refusal below is checked against this copy, so a refusal must write nothing.
  const Bytes untouched = out;
  const size_t in = kWidth * 16, o = kWidth * 4;
  // In the overflow case, two strides of SIZE_MAX / 2 plus one row of 8192 bytes wrap size_t. A
  // zero width with null pointers is not a refusal but a success.
  const struct {
    const char* why;
    int transform;
    const void* input;
    size_t inStride;
    void* output;
    size_t outStride, width, rows;
    int threads, rc;
  } kRefusals[] = {
      {"null input", t, nullptr, in, out.data(), o, kWidth, kRows, 4, TONIX_ERR_FAILED},
      {"null output", t, input.data(), in, nullptr, o, kWidth, kRows, 4, TONIX_ERR_FAILED},
      {"no such transform", kNoProfile, input.data(), in, out.data(), o, kWidth, kRows, 4, TONIX_ERR_HANDLE},
      {"negative threads", t, input.data(), in, out.data(), o, kWidth, kRows, -1, TONIX_ERR_VALUE},
      {"short input row", t, input.data(), in - 1, out.data(), o, kWidth, kRows, 4, TONIX_ERR_VALUE},
      {"short output row", t, input.data(), in, out.data(), o - 1, kWidth, kRows, 4, TONIX_ERR_VALUE},
      {"the span overflows", t, input.data(), SIZE_MAX / 2, out.data(), o, kWidth, 3, 4, TONIX_ERR_VALUE},
      {"nothing to convert", t, nullptr, 0, nullptr, 0, 0, kRows, 4, TONIX_OK},
  };
  for (const auto& r : kRefusals) {
    EXPECT_EQ(TonixTransformApplyImageThreads(r.transform, r.input, r.inStride, r.output, r.outStride, r.width,
                                              r.rows, r.threads),
              r.rc)
        << r.why;
    EXPECT_EQ(out, untouched) << r.why;
  }
  // Index size - 3 is the second channel of the last pixel of the last row, so it lies in the last
  // part. The second loop pass overwrites the NaN at that index, so each call sees one bad value.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    input[input.size() - 3] = bad;
    EXPECT_EQ(TonixTransformApplyImageThreads(t, input.data(), in, out.data(), o, kWidth, kRows, 4), TONIX_ERR_VALUE);
    EXPECT_EQ(out, untouched);
  }
}

}  // namespace
}  // namespace tonix_test
