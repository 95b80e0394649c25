// Precomputed programs: what a chain becomes, and that each program follows its exact
// pipeline on the formats of every sample type, over the real-world corpus.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "transform/fast_program.h"
#include "transform/peer_support.h"
#include "transform/transform.h"

namespace tonix_test {
namespace {

const char* const kAdobe = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
const char* const kCmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// The layout of packed pixels of `channels` device channels of `sample`, and `extras` more.
icFastLayout Device(icFastLayout::Sample sample, int channels, int extras = 0) {
  static const size_t kBytes[] = {1, 2, 4};
  static const double kFull[] = {255.0, 65535.0, 1.0};
  icFastLayout layout;
  layout.sample = sample;
  layout.channels = channels;
  layout.extras = extras;
  const size_t bytes = kBytes[sample];
  layout.pixelBytes = bytes * static_cast<size_t>(channels + extras);
  for (int c = 0; c < channels; ++c) {
    layout.at[c] = bytes * static_cast<size_t>(c);
    layout.scale[c] = 1.0 / kFull[sample];
    layout.high[c] = 1.0;
  }
  for (int e = 0; e < extras; ++e) layout.extraAt[e] = bytes * static_cast<size_t>(channels + e);
  return layout;
}

std::shared_ptr<const CPxlColourTransform> Chain(const std::vector<const CPxlProfile*>& profiles, int intent = 1) {
  icBuildFailure failure;
  auto t = CPxlColourTransform::Build(profiles, intent, 0, failure);
  EXPECT_TRUE(t) << failure.finding.reason;
  return t;
}

TEST(FastProgram, ChainsBecomeShortPrograms) {
  TwinProfile srgb = LcmsSrgb();
  auto adobe = OpenImage(ReadFile(kAdobe));
  auto cmyk = OpenImage(ReadFile(kCmyk));
  ASSERT_TRUE(srgb.ours && adobe && cmyk);
  auto matrix = Chain({srgb.ours.get(), adobe.get()});
  auto tables = Chain({cmyk.get(), srgb.ours.get()});
  ASSERT_TRUE(matrix && tables);
  struct Case {
    const CPxlColourTransform* transform;
    icFastLayout::Sample in, out;
    const char* program;
  };
  const Case cases[] = {
      // The input curves folded into the 8-bit tables; one matrix; the output curves as the
      // values where each 8-bit code steps up.
      {matrix.get(), icFastLayout::k8, icFastLayout::k8, "table8 matrix steps8"},
      {matrix.get(), icFastLayout::k8, icFastLayout::k16, "table8 matrix log log log"},
      {matrix.get(), icFastLayout::k16, icFastLayout::k16, "log log log matrix log log log"},
      {matrix.get(), icFastLayout::kFloat, icFastLayout::kFloat, "log log log matrix log log log"},
  };
  for (const Case& c : cases) {
    const int channels = c.transform->InputChannels();
    auto program = CPxlFastProgram::Build(c.transform->Pipeline(), Device(c.in, channels),
                                          Device(c.out, c.transform->OutputChannels()));
    ASSERT_TRUE(program) << c.program;
    EXPECT_EQ(program->Describe(), c.program);
  }
  // The table's input curves folded into the 8-bit tables; its output tables; PCS decoding
  // and Lab to XYZ's first part as one matrix; the CIELAB function; the white, the destination's
  // matrix as one; its output curves as steps of the 8-bit codes.
  auto program = CPxlFastProgram::Build(tables->Pipeline(), Device(icFastLayout::k8, 4), Device(icFastLayout::k8, 3));
  ASSERT_TRUE(program);
  EXPECT_EQ(program->Describe(), "table8 clut table table table matrix log log log matrix steps8");
}

// Pixels of `layout`: the corners of the range, then pseudo-random samples.
std::vector<uint8_t> Pixels(const icFastLayout& layout, size_t count, uint64_t seed) {
  std::vector<uint8_t> pixels(count * layout.pixelBytes);
  uint64_t state = seed;
  for (size_t i = 0; i < count; ++i) {
    for (int c = 0; c < layout.channels; ++c) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      const double unit = i < 16 ? static_cast<double>((i >> c) & 1u) : static_cast<double>(state >> 11) * 0x1p-53;
      uint8_t* at = pixels.data() + i * layout.pixelBytes + layout.at[c];
      if (layout.sample == icFastLayout::k8) {
        *at = static_cast<uint8_t>(unit * 255.0 + 0.5);
      } else if (layout.sample == icFastLayout::k16) {
        const auto v = static_cast<uint16_t>(unit * 65535.0 + 0.5);
        std::memcpy(at, &v, 2);
      } else {
        const auto v = static_cast<float>(unit);
        std::memcpy(at, &v, 4);
      }
    }
  }
  return pixels;
}

double Sample(const icFastLayout& layout, const uint8_t* pixel, int c) {
  const uint8_t* at = pixel + layout.at[c];
  if (layout.sample == icFastLayout::k8) return *at;
  if (layout.sample == icFastLayout::k16) {
    uint16_t v = 0;
    std::memcpy(&v, at, 2);
    return v;
  }
  float v = 0;
  std::memcpy(&v, at, 4);
  return v;
}

// Every corpus profile of a device space in 3 or 4 channels to and from sRGB, every sample
// type: each program is checked, on pixels it was not made with, against the exact pipeline:
// float output within the tolerance, 8-bit output the exact value's code, 16-bit output that
// code or a neighbour.
TEST(FastProgram, CorpusChainsFollowTheirExactPipelines) {
  const TwinProfile srgb = LcmsSrgb();
  std::vector<TwinProfile> corpus = TwinCorpus();
  size_t chains = 0, programs = 0;
  std::string exact;
  for (const TwinProfile& twin : corpus) {
    const icProfileHeader& h = twin.ours->m_Header;
    const bool rgb = h.colorSpace == Sig("RGB "), cmyk = h.colorSpace == Sig("CMYK");
    if (!rgb && !cmyk) continue;
    if (h.deviceClass != Sig("mntr") && h.deviceClass != Sig("prtr") && h.deviceClass != Sig("scnr")) continue;
    for (bool forward : {true, false}) {
      icBuildFailure failure;
      auto t = forward ? CPxlColourTransform::Build({twin.ours.get(), srgb.ours.get()}, 1, 0, failure)
                       : CPxlColourTransform::Build({srgb.ours.get(), twin.ours.get()}, 1, 0, failure);
      if (!t) continue;
      for (auto sample : {icFastLayout::k8, icFastLayout::k16, icFastLayout::kFloat}) {
        const icFastLayout in = Device(sample, t->InputChannels()), out = Device(sample, t->OutputChannels());
        ++chains;
        auto program = CPxlFastProgram::Build(t->Pipeline(), in, out);
        const std::string what = ShortName(twin.name) + (forward ? " -> sRGB" : " <- sRGB") + " sample type " +
                                 std::to_string(sample);
        if (!program) {
          exact += "\n  " + what;
          continue;
        }
        ++programs;
        constexpr size_t kCount = 1000;
        const std::vector<uint8_t> pixels = Pixels(in, kCount, 99 + chains);
        std::vector<uint8_t> result(kCount * out.pixelBytes);
        program->Run(pixels.data(), 0, result.data(), 0, kCount, 1, 1.0);
        for (size_t i = 0; i < kCount; ++i) {
          double values[icMaxStageChannels] = {};
          for (int c = 0; c < in.channels; ++c) values[c] = Sample(in, pixels.data() + i * in.pixelBytes, c) * in.scale[c];
          t->Eval(values, values);
          for (int c = 0; c < out.channels; ++c) {
            const double got = Sample(out, result.data() + i * out.pixelBytes, c);
            if (sample == icFastLayout::kFloat) {
              ASSERT_NEAR(got, values[c], 1e-5 * std::max(1.0, std::fabs(values[c]))) << what << " pixel " << i;
            } else {
              const double full = sample == icFastLayout::k8 ? 255.0 : 65535.0;
              const double want = std::min(std::max(values[c], 0.0), 1.0) * full;
              // 8 bits: the exact value's own code; 16 bits: it or a neighbour.
              if (sample == icFastLayout::k8) {
                ASSERT_EQ(got, std::floor(want + 0.5)) << what << " pixel " << i << " channel " << c;
              } else {
                ASSERT_LE(std::fabs(got - want), 1.0) << what << " pixel " << i << " channel " << c;
              }
            }
          }
        }
      }
    }
  }
  std::printf("%zu of %zu chains have a program; the others run exactly:%s\n", programs, chains, exact.c_str());
  EXPECT_GE(programs * 10, chains * 9);
}

}  // namespace
}  // namespace tonix_test
