// Builds transforms between the input, read as a profile, and the built-in sRGB and Lab
// profiles, in each intent with and without black-point compensation, and converts a few
// pixels through every one that is made.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace {

using tonix_fuzz::Fail;

uint32_t Sig(const char* text) { return TonixStrToSig(text); }

// The format space and colour channel count of a colour space signature; false for a space
// no format serves.
bool SpaceOf(uint32_t sig, unsigned& space, unsigned& channels) {
  struct Row {
    const char* sig;
    unsigned space, channels;
  };
  static const Row kRows[] = {
      {"GRAY", TONIX_SPACE_GRAY, 1},   {"RGB ", TONIX_SPACE_RGB, 3},    {"CMYK", TONIX_SPACE_CMYK, 4},
      {"Lab ", TONIX_SPACE_LAB, 3},    {"XYZ ", TONIX_SPACE_XYZ, 3},    {"CMY ", TONIX_SPACE_DEVICE, 3},
      {"YCbr", TONIX_SPACE_DEVICE, 3}, {"Yxy ", TONIX_SPACE_DEVICE, 3}, {"Luv ", TONIX_SPACE_DEVICE, 3},
      {"HSV ", TONIX_SPACE_DEVICE, 3}, {"HLS ", TONIX_SPACE_DEVICE, 3},
  };
  for (const Row& row : kRows) {
    if (sig == Sig(row.sig)) {
      space = row.space;
      channels = row.channels;
      return true;
    }
  }
  // 'nCLR': n colour channels, n a hexadecimal digit from 2 to F.
  const unsigned digit = sig >> 24;
  if ((sig & 0xFFFFFFu) == (Sig("2CLR") & 0xFFFFFFu)) {
    channels = digit >= '2' && digit <= '9' ? digit - '0' : digit >= 'A' && digit <= 'F' ? digit - 'A' + 10 : 0;
    space = TONIX_SPACE_DEVICE;
    return channels != 0;
  }
  return false;
}

// Three pixels of `channels` colour values: black, white, and values beyond the range.
std::vector<double> Values(unsigned space, unsigned channels) {
  std::vector<double> values;
  const double full = space == TONIX_SPACE_LAB ? 100.0 : 1.0;
  for (unsigned c = 0; c < channels; ++c) values.push_back(0.0);
  for (unsigned c = 0; c < channels; ++c) values.push_back(c == 0 ? full : 0.0);
  for (unsigned c = 0; c < channels; ++c) values.push_back(c % 2 == 0 ? -3.5 * full : 1e30);
  return values;
}

// The raw samples of `values` in `sample`: floats as they are, integers as codes spread over
// the type's range (the units do not matter here, only that every code path runs).
std::vector<unsigned char> Samples(unsigned sample, const std::vector<double>& values) {
  std::vector<unsigned char> bytes;
  auto put = [&bytes](const auto v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof v);
  };
  for (double v : values) {
    const double unit = v > 1.0 ? 1.0 : v < 0.0 ? 0.0 : v;
    switch (sample) {
      case TONIX_SAMPLE_8:
        put(static_cast<uint8_t>(unit * 255));
        break;
      case TONIX_SAMPLE_16:
        put(static_cast<uint16_t>(unit * 65535));
        break;
      case TONIX_SAMPLE_FLOAT:
        put(static_cast<float>(v));
        break;
      default:
        put(v);
        break;
    }
  }
  return bytes;
}

size_t SampleBytes(unsigned sample) { return sample == 0 ? 1 : sample == 1 ? 2 : sample == 2 ? 4 : 8; }

// One chain's end: the format space, channels and whether it takes an index.
struct End {
  unsigned space = 0, channels = 0;
};

// Makes the transform from `in` to `out` through `chain`, and converts through it: the three
// pixels, the same in an image of two rows with padding, and a NaN, which is refused without
// writing anything.
void Exercise(const std::vector<int>& chain, int intent, unsigned flags, End in, End out, unsigned inSample,
              unsigned outSample) {
  if (in.space == TONIX_SPACE_XYZ && inSample == TONIX_SAMPLE_8) inSample = TONIX_SAMPLE_16;
  if (out.space == TONIX_SPACE_XYZ && outSample == TONIX_SAMPLE_8) outSample = TONIX_SAMPLE_16;
  const unsigned inFormat = TONIX_PIXEL_FORMAT(in.space, in.channels, 1, inSample, 0);
  const unsigned outFormat = TONIX_PIXEL_FORMAT(out.space, out.channels, 1, outSample, TONIX_PIXEL_REVERSED);
  int t = 0;
  const int rc =
      TonixTransformCreate(&t, chain.data(), static_cast<int>(chain.size()), intent, flags, inFormat, outFormat);
  if (rc != TONIX_OK) {
    int bytes = 0;
    if (TonixGetReadFailureSize(&bytes) != TONIX_OK || bytes < 2) Fail("a refused transform says why");
    if (t != 0) Fail("a refused transform issued a handle");
    return;
  }
  // Colour values with one extra channel after each pixel.
  std::vector<double> values;
  const std::vector<double> colour =
      in.space == TONIX_SPACE_INDEX ? std::vector<double>{0, 1, 65535} : Values(in.space, in.channels);
  for (size_t i = 0; i < colour.size(); ++i) {
    values.push_back(colour[i]);
    if ((i + 1) % in.channels == 0) values.push_back(0.5);
  }
  const std::vector<unsigned char> input = Samples(inSample, values);
  const size_t inPixel = SampleBytes(inSample) * (in.channels + 1),
               outPixel = SampleBytes(outSample) * (out.channels + 1);
  std::vector<unsigned char> output(3 * outPixel + 16, 0x77);
  if (TonixTransformApply(t, input.data(), output.data(), 3) != TONIX_OK) Fail("finite pixels convert");
  if (output[3 * outPixel] != 0x77) Fail("a conversion wrote past its pixels");
  if (TonixTransformApplyImage(t, input.data(), inPixel, output.data(), outPixel + 5, 1, 3) != TONIX_OK) {
    Fail("an image of padded rows converts");
  }
  if (inSample >= TONIX_SAMPLE_FLOAT) {
    std::vector<double> bad = values;
    bad[bad.size() - 2] = std::numeric_limits<double>::quiet_NaN();
    const std::vector<unsigned char> nan = Samples(inSample, bad);
    const std::vector<unsigned char> before = output;
    if (TonixTransformApply(t, nan.data(), output.data(), 3) != TONIX_ERR_VALUE || output != before) {
      Fail("a NaN sample is refused and nothing is written");
    }
  }
  if (TonixTransformClose(t) != TONIX_OK) Fail("a transform closes");
}

}  // namespace

int TonixFuzzTransform(const uint8_t* data, size_t size) {
  std::vector<unsigned char> image(data, data + size);
  int fuzzed = 0, srgb = 0, lab = 0;
  if (TonixCreateBuiltinProfile(&srgb, "srgb") != TONIX_OK || TonixCreateBuiltinProfile(&lab, "lab") != TONIX_OK) {
    Fail("the built-in profiles are made");
  }
  const int read = TonixCreateWithBytes(image.data(), static_cast<int>(image.size()), &fuzzed);
  int profileClass = 0, space = 0, pcs = 0;
  End device;
  if (read == TONIX_OK && TonixGetProfClass(fuzzed, &profileClass) == TONIX_OK &&
      TonixGetColorSpace(fuzzed, &space) == TONIX_OK && TonixGetPCS(fuzzed, &pcs) == TONIX_OK &&
      SpaceOf(static_cast<uint32_t>(space), device.space, device.channels)) {
    const uint32_t cls = static_cast<uint32_t>(profileClass);
    // A device link or abstract profile ends in the space its PCS field names, as does any
    // other profile alone; a named-colour profile starts with an index and ends, alone, in
    // its device space.
    End first = device, last = device, alone;
    if (!SpaceOf(static_cast<uint32_t>(pcs), alone.space, alone.channels)) alone = End{};
    if (cls == Sig("link") || cls == Sig("abst")) last = alone;
    if (cls == Sig("nmcl")) {
      first = End{TONIX_SPACE_INDEX, 1};
      alone = device;
    }
    const End rgb{TONIX_SPACE_RGB, 3}, labEnd{TONIX_SPACE_LAB, 3};
    struct Chain {
      std::vector<int> profiles;
      End in, out;
    };
    const Chain chains[] = {
        {{fuzzed}, first, alone},    {{fuzzed, srgb}, first, rgb},  {{fuzzed, lab}, first, labEnd},
        {{srgb, fuzzed}, rgb, last}, {{lab, fuzzed}, labEnd, last},
    };
    for (const Chain& chain : chains) {
      if (chain.in.space == 0 || chain.out.space == 0) continue;
      for (int intent = 0; intent < 4; ++intent) {
        for (unsigned bpc = 0; bpc < 2; ++bpc) {
          // Every sample type on each side over the eight runs of a chain. Three runs take the
          // precomputed path (8 to 8 bits, 16 to 16, 8 bits to float), whose making is the
          // costly part of a create; the others the exact chain.
          const unsigned sample = static_cast<unsigned>(intent * 2) + bpc;
          const bool precomputed = sample == 0 || sample == 1 || sample == 4;
          const unsigned flags = (bpc != 0 ? TONIX_TRANSFORM_BPC : 0u) | (precomputed ? 0u : TONIX_TRANSFORM_EXACT);
          Exercise(chain.profiles, intent, flags, chain.in, chain.out, sample % 4, (sample / 2 + bpc) % 4);
        }
      }
    }
  }
  for (int h : {fuzzed, srgb, lab}) {
    if (h > 0) TonixClose(h);
  }
  return 0;
}
