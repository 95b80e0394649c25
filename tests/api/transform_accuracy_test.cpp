// Accuracy of the transforms callers get by default (flags 0) against the exact
// double-precision path of the same chain (TONIX_TRANSFORM_EXACT, double output): the targets
// of the precomputed paths over dense inputs, a sweep of every installed profile to and from
// sRGB and Lab, and images with strides or converted in place against packed pixels.
//
// Integer output is measured against the exact value clipped to 0..1 and correctly rounded:
// the share of colour samples equal to it, the largest difference in codes, and the largest
// dE2000 between the two pixels, both taken to Lab D50 through the destination profile's exact
// path (relative colorimetric). Lab output is measured by its dE2000 to the exact Lab. Float
// output is measured by its error relative to the larger of |exact| and 1 (full scale).
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "api/api_test_util.h"
#include "api/corpus.h"
#include "support/pixel_samples.h"

namespace tonix_test {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr const char* kAdobeRgbPath = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
constexpr const char* kCmykPath = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
constexpr double kNoBound = std::numeric_limits<double>::infinity();

// ---- Formats -------------------------------------------------------------------------------

using tonix_pixels::Channels;
using tonix_pixels::Extras;
using tonix_pixels::FullScale;
using tonix_pixels::GetSample;
using tonix_pixels::IsInteger;
using tonix_pixels::PixelSize;
using tonix_pixels::PutSample;
using tonix_pixels::Samples;
using tonix_pixels::SampleSize;

bool IsLab(unsigned format) { return TONIX_PIXEL_SPACE(format) == TONIX_SPACE_LAB; }
// The same space and colour channels, without extras or order flags, in `sample`.
unsigned ColourOnly(unsigned format, unsigned sample) {
  return TONIX_PIXEL_FORMAT(TONIX_PIXEL_SPACE(format), Channels(format), 0, sample, 0);
}

// Where colour channel `c` and extra channel `e` of a pixel start, in bytes.
size_t ColourAt(unsigned format, unsigned c) {
  const unsigned n = Channels(format);
  const unsigned index = (format & TONIX_PIXEL_REVERSED) != 0 ? n - 1 - c : c;
  return ((format & TONIX_PIXEL_EXTRA_FIRST) != 0 ? Extras(format) + index : index) * SampleSize(format);
}
size_t ExtraAt(unsigned format, unsigned e) {
  return ((format & TONIX_PIXEL_EXTRA_FIRST) != 0 ? e : Channels(format) + e) * SampleSize(format);
}

// Writes the fraction `f` of a channel's range: codes 0 to full scale for integers (f in
// 0..1); as float or double, device values are f itself, Lab L is 100 f and a, b 255 f - 128.
void PutFraction(unsigned format, unsigned char* at, bool colour, unsigned channel, double f) {
  if (IsInteger(format)) {
    PutSample(format, at, std::nearbyint(std::clamp(f, 0.0, 1.0) * FullScale(format)));
  } else if (colour && IsLab(format)) {
    PutSample(format, at, channel == 0 ? 100 * f : 255 * f - 128);
  } else {
    PutSample(format, at, f);
  }
}

std::string FormatName(unsigned format) {
  static const char* const kSpaces[] = {"?", "gray", "RGB", "CMYK", "Lab", "XYZ", "device", "index"};
  static const char* const kSamples[] = {"8", "16", "float", "double"};
  std::string name = kSpaces[std::min(TONIX_PIXEL_SPACE(format), 7u)];
  if (Extras(format) != 0) name += "+" + std::to_string(Extras(format));
  if ((format & TONIX_PIXEL_REVERSED) != 0) name += " reversed";
  if ((format & TONIX_PIXEL_EXTRA_FIRST) != 0) name += " extra first";
  return name + " " + kSamples[TONIX_PIXEL_SAMPLE(format)];
}

// ---- Inputs --------------------------------------------------------------------------------

// A fixed sequence of pseudo-random numbers (splitmix64): every run converts the same pixels.
class Sequence {
 public:
  explicit Sequence(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A fraction of full scale: a whole code of integer samples, 24 bits for float and double.
  double Fraction(unsigned format) {
    if (IsInteger(format)) {
      const double scale = FullScale(format);
      return static_cast<double>(Next() % (static_cast<uint64_t>(scale) + 1)) / scale;
    }
    return static_cast<double>(Next() >> 40) / 16777215.0;
  }

 private:
  uint64_t state_;
};

// The levels of the ramps, as fractions of full scale: every code of 8 bits, or a spread with
// every value just above 0 and just below 1 at 16 bits, and for float values just around 0
// and 1 on both sides. `dense` for the targets, a sparser set for the sweep.
std::vector<double> RampLevels(unsigned sample, bool dense) {
  std::vector<double> levels;
  switch (sample) {
    case TONIX_SAMPLE_8:
      for (int k = 0; k < 256; k += dense ? 1 : 17) levels.push_back(k / 255.0);
      break;
    case TONIX_SAMPLE_16: {
      const int edge = dense ? 256 : 4;
      for (int k = 0; k < edge; ++k) levels.push_back(k / 65535.0);
      for (int k = 0; k < 65536; k += dense ? 257 : 4369) levels.push_back(k / 65535.0);
      for (int k = 65536 - edge; k < 65536; ++k) levels.push_back(k / 65535.0);
      break;
    }
    default: {
      const int steps = dense ? 1023 : 15;
      for (int k = 0; k <= steps; ++k) levels.push_back(static_cast<double>(k) / steps);
      for (double d : {1e-7, 1e-6, 1e-5, 1e-4, 1e-3}) levels.insert(levels.end(), {d, 1 - d});
      for (double d : {1e-6, 1e-4, 1e-2}) levels.insert(levels.end(), {-d, 1 + d});
    }
  }
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  return levels;
}

// `random` pseudo-random pixels of `format` from `seed` (extra channels random too), then every
// ramp of one or more colour channels together through `levels`, the others at 0 and the
// extra channels at full scale.
Bytes MakePixels(unsigned format, size_t random, uint64_t seed, const std::vector<double>& levels) {
  const unsigned channels = Channels(format);
  const size_t count = random + ((size_t{1} << channels) - 1) * levels.size();
  Bytes pixels(count * PixelSize(format));
  Sequence sequence(seed);
  unsigned char* at = pixels.data();
  auto put = [&](const std::vector<double>& colour, double extra) {
    for (unsigned c = 0; c < channels; ++c) PutFraction(format, at + ColourAt(format, c), true, c, colour[c]);
    for (unsigned e = 0; e < Extras(format); ++e) PutFraction(format, at + ExtraAt(format, e), false, e, extra);
    at += PixelSize(format);
  };
  std::vector<double> colour(channels);
  for (size_t i = 0; i < random; ++i) {
    for (double& c : colour) c = sequence.Fraction(format);
    put(colour, sequence.Fraction(format));
  }
  for (unsigned set = 1; set < (1u << channels); ++set) {
    for (double level : levels) {
      for (unsigned c = 0; c < channels; ++c) colour[c] = ((set >> c) & 1u) != 0 ? level : 0;
      put(colour, 1);
    }
  }
  return pixels;
}

// ---- The two paths -------------------------------------------------------------------------

struct Chain {
  std::string name;  // for the messages
  int source;
  int destination;
  int intent;
  unsigned in;
  unsigned out;
};

// Makes a transform of the chain with `flags` from `in` to `out`; 0 when it cannot be made.
int Make(const Chain& c, unsigned flags, unsigned out) {
  const int profiles[2] = {c.source, c.destination};
  int t = 0;
  return TonixTransformCreate(&t, profiles, 2, c.intent, flags, c.in, out) == TONIX_OK ? t : 0;
}

// One chain's inputs converted by the default path and by the exact one.
struct Outputs {
  Bytes in;
  size_t count = 0;
  Bytes fast;                 // pixels of the chain's output format
  std::vector<double> exact;  // colour samples, double
};

// Runs both paths on `in`. False when the exact path cannot be made (the chain is skipped);
// a default path that cannot be made where the exact one can, or a failed conversion, fails.
bool Convert(const Chain& c, Bytes in, Outputs& o) {
  Transform exact;
  *exact.Out() = Make(c, TONIX_TRANSFORM_EXACT, ColourOnly(c.out, TONIX_SAMPLE_DOUBLE));
  if (exact == 0) return false;
  Transform fast;
  *fast.Out() = Make(c, 0, c.out);
  if (fast == 0) {
    ADD_FAILURE() << c.name << ": the exact path can be made, the default one cannot";
    return false;
  }
  o.count = in.size() / PixelSize(c.in);
  o.in = std::move(in);
  o.fast.assign(o.count * PixelSize(c.out), 0);
  o.exact.assign(o.count * Channels(c.out), 0);
  const bool ok = TonixTransformApply(exact, o.in.data(), o.exact.data(), o.count) == TONIX_OK &&
                  TonixTransformApply(fast, o.in.data(), o.fast.data(), o.count) == TONIX_OK;
  EXPECT_TRUE(ok) << c.name << ": a conversion failed";
  return ok;
}

// ---- Measures ------------------------------------------------------------------------------

// The largest of one measure and the input pixel where it was found.
struct Worst {
  double value = 0;
  size_t pixel = SIZE_MAX;
  double beside = 0;  // another figure of the same pixel, for the message
  void Take(double v, size_t at, double other = 0) {
    if (v > value) {
      value = v;
      pixel = at;
      beside = other;
    }
  }
};

struct Errors {
  size_t samples = 0;  // colour samples compared as codes
  size_t equal = 0;    // those equal to the rounded exact value
  size_t first_unequal = SIZE_MAX;
  Worst codes;
  Worst delta_e;
  Worst relative;
  size_t extra_changed = SIZE_MAX;  // the first pixel whose extra channels were not carried
  double Share() const { return samples == 0 ? 100 : 100.0 * static_cast<double>(equal) / samples; }
};

double Sample(unsigned format, const Bytes& pixels, size_t i, unsigned c) {
  return GetSample(format, pixels.data() + i * PixelSize(format) + ColourAt(format, c));
}

// The exact value of colour sample `c` of pixel `i` as the output's code.
double RoundedExact(const Chain& chain, const Outputs& o, size_t i, unsigned c) {
  return std::nearbyint(std::clamp(o.exact[i * Channels(chain.out) + c], 0.0, 1.0) * FullScale(chain.out));
}

// Lab D50 of colour-only pixels of `format` through the exact path of `profile`.
std::vector<cmsCIELab> ToLab(int profile, int lab, unsigned format, const Bytes& pixels) {
  const size_t count = pixels.size() / PixelSize(format);
  std::vector<double> values(count * 3);
  Transform t;
  const int chain[2] = {profile, lab};
  EXPECT_EQ(TonixTransformCreate(t.Out(), chain, 2, TONIX_INTENT_RELATIVE, TONIX_TRANSFORM_EXACT, format,
                                 TONIX_PIXEL_LAB_DOUBLE),
            TONIX_OK);
  EXPECT_EQ(TonixTransformApply(t, pixels.data(), values.data(), count), TONIX_OK);
  std::vector<cmsCIELab> result(count);
  for (size_t i = 0; i < count; ++i) result[i] = {values[3 * i], values[3 * i + 1], values[3 * i + 2]};
  return result;
}

// Compares the default path's outputs with the exact ones; `lab` is the built-in Lab profile.
Errors Measure(const Chain& chain, const Outputs& o, int lab) {
  Errors e;
  const unsigned n = Channels(chain.out);
  const bool integer = IsInteger(chain.out);
  // Integer output: the pixels that differ anywhere, colour only, for their dE2000.
  const unsigned colour = ColourOnly(chain.out, TONIX_PIXEL_SAMPLE(chain.out));
  Bytes got_codes;
  Bytes want_codes;
  std::vector<double> exact_values;  // of the same pixels, clipped, for the messages
  std::vector<size_t> where;
  for (size_t i = 0; i < o.count; ++i) {
    if (integer) {
      bool same = true;
      const size_t at = got_codes.size();
      got_codes.resize(at + PixelSize(colour));
      want_codes.resize(at + PixelSize(colour));
      for (unsigned c = 0; c < n; ++c) {
        const double got = Sample(chain.out, o.fast, i, c);
        const double want = RoundedExact(chain, o, i, c);
        PutSample(colour, got_codes.data() + at + ColourAt(colour, c), got);
        PutSample(colour, want_codes.data() + at + ColourAt(colour, c), want);
        e.codes.Take(std::fabs(got - want), i);
        same = same && got == want;
        e.equal += got == want;
      }
      e.samples += n;
      if (same) {
        got_codes.resize(at);
        want_codes.resize(at);
      } else {
        where.push_back(i);
        for (unsigned c = 0; c < n; ++c) exact_values.push_back(std::clamp(o.exact[i * n + c], 0.0, 1.0));
        if (e.first_unequal == SIZE_MAX) e.first_unequal = i;
      }
    } else {
      for (unsigned c = 0; c < n; ++c) {
        const double want = o.exact[i * n + c];
        e.relative.Take(std::fabs(Sample(chain.out, o.fast, i, c) - want) / std::max(std::fabs(want), 1.0), i);
      }
      if (IsLab(chain.out)) {
        const cmsCIELab got = {Sample(chain.out, o.fast, i, 0), Sample(chain.out, o.fast, i, 1),
                               Sample(chain.out, o.fast, i, 2)};
        const cmsCIELab want = {o.exact[i * 3], o.exact[i * 3 + 1], o.exact[i * 3 + 2]};
        e.delta_e.Take(cmsCIE2000DeltaE(&got, &want, 1, 1, 1), i);
      }
    }
    // Extra channels of the same sample type are carried byte for byte.
    if (e.extra_changed == SIZE_MAX && TONIX_PIXEL_SAMPLE(chain.in) == TONIX_PIXEL_SAMPLE(chain.out)) {
      for (unsigned x = 0; x < std::min(Extras(chain.in), Extras(chain.out)); ++x) {
        if (std::memcmp(o.in.data() + i * PixelSize(chain.in) + ExtraAt(chain.in, x),
                        o.fast.data() + i * PixelSize(chain.out) + ExtraAt(chain.out, x), SampleSize(chain.in)) != 0) {
          e.extra_changed = i;
        }
      }
    }
  }
  if (!where.empty()) {
    const std::vector<cmsCIELab> got = ToLab(chain.destination, lab, colour, got_codes);
    const std::vector<cmsCIELab> want = ToLab(chain.destination, lab, colour, want_codes);
    Bytes exact_bytes(exact_values.size() * sizeof(double));
    std::memcpy(exact_bytes.data(), exact_values.data(), exact_bytes.size());
    const std::vector<cmsCIELab> unrounded =
        ToLab(chain.destination, lab, ColourOnly(chain.out, TONIX_SAMPLE_DOUBLE), exact_bytes);
    for (size_t k = 0; k < where.size() && k < got.size() && k < want.size() && k < unrounded.size(); ++k) {
      e.delta_e.Take(cmsCIE2000DeltaE(&got[k], &want[k], 1, 1, 1), where[k],
                     cmsCIE2000DeltaE(&got[k], &unrounded[k], 1, 1, 1));
    }
  }
  return e;
}

// ---- Verdicts ------------------------------------------------------------------------------

// What a chain must meet; unbounded where not given.
struct Bounds {
  double equal = 0;  // % of colour samples equal to the rounded exact value, at least
  double codes = kNoBound;
  double delta_e = kNoBound;
  double relative = kNoBound;
};

std::string Values(const std::vector<double>& values) {
  std::ostringstream text;
  text.precision(9);
  for (size_t k = 0; k < values.size(); ++k) text << (k == 0 ? "(" : ", ") << values[k];
  return text.str() + ")";
}

// Pixel `i`: its input samples, the default path's colour samples and the exact ones (rounded
// to codes for integer output).
std::string Describe(const Chain& chain, const Outputs& o, size_t i) {
  if (i >= o.count) return "no pixel";
  std::vector<double> in;
  std::vector<double> got;
  std::vector<double> want;
  for (unsigned c = 0; c < Channels(chain.in); ++c) in.push_back(Sample(chain.in, o.in, i, c));
  for (unsigned x = 0; x < Extras(chain.in); ++x) {
    in.push_back(GetSample(chain.in, o.in.data() + i * PixelSize(chain.in) + ExtraAt(chain.in, x)));
  }
  for (unsigned c = 0; c < Channels(chain.out); ++c) {
    got.push_back(Sample(chain.out, o.fast, i, c));
    want.push_back(IsInteger(chain.out) ? RoundedExact(chain, o, i, c) : o.exact[i * Channels(chain.out) + c]);
  }
  return "input pixel " + std::to_string(i) + " " + Values(in) + " gives " + Values(got) + ", the exact path " +
         (IsInteger(chain.out) ? "rounded " : "") + Values(want);
}

void ExpectWithin(const Chain& chain, const Outputs& o, const Errors& e, const Bounds& b) {
  EXPECT_GE(e.Share(), b.equal) << chain.name << ": " << e.Share() << " % of the codes equal the rounded exact value"
                                << " (at least " << b.equal << " %); the first that differs: "
                                << Describe(chain, o, e.first_unequal);
  EXPECT_LE(e.codes.value, b.codes) << chain.name << ": " << e.codes.value << " codes off; "
                                    << Describe(chain, o, e.codes.pixel);
  EXPECT_LE(e.delta_e.value, b.delta_e)
      << chain.name << ": dE2000 " << e.delta_e.value
      << (IsInteger(chain.out) ? " to the rounded exact value (" + std::to_string(e.delta_e.beside) + " to the exact one)"
                               : std::string())
      << "; " << Describe(chain, o, e.delta_e.pixel);
  EXPECT_LE(e.relative.value, b.relative) << chain.name << ": relative error " << e.relative.value << "; "
                                          << Describe(chain, o, e.relative.pixel);
  EXPECT_EQ(e.extra_changed, SIZE_MAX) << chain.name << ": extra channels not carried; "
                                       << Describe(chain, o, e.extra_changed);
}

// The profiles of the targets, open for one test.
struct Ends {
  Handle srgb = Handle::Adopt();
  Handle lab = Handle::Adopt();
  Handle adobe{std::string(kAdobeRgbPath)};
  Handle cmyk{std::string(kCmykPath)};
  Ends() {
    EXPECT_EQ(TonixCreateBuiltinProfile(srgb.Out(), "srgb"), TONIX_OK);
    EXPECT_EQ(TonixCreateBuiltinProfile(lab.Out(), "lab"), TONIX_OK);
  }
};

// ---- The targets ---------------------------------------------------------------------------

enum Path { kMatrix, kTables };

struct Target {
  const char* name;
  Path path;  // sRGB to AdobeRGB (matrix/TRC), or default_cmyk to sRGB (lookup tables)
  unsigned in;
  unsigned out;
  Bounds bounds;
};

// 8-bit: almost every code correctly rounded and nothing visible; 16-bit: far below what 8
// bits can show, looser through the CMYK tables; float: what single precision keeps.
const Target kTargets[] = {
    {"rgb8", kMatrix, TONIX_PIXEL_RGB_8, TONIX_PIXEL_RGB_8, {99.9, kNoBound, 0.6, kNoBound}},
    {"rgba8", kMatrix, TONIX_PIXEL_RGBA_8, TONIX_PIXEL_RGBA_8, {99.9, kNoBound, 0.6, kNoBound}},
    {"cmyk8", kTables, TONIX_PIXEL_CMYK_8, TONIX_PIXEL_RGB_8, {99.9, kNoBound, 0.6, kNoBound}},
    {"rgb16", kMatrix, TONIX_PIXEL_RGB_16, TONIX_PIXEL_RGB_16, {0, kNoBound, 0.05, kNoBound}},
    {"cmyk16", kTables, TONIX_PIXEL_CMYK_16, TONIX_PIXEL_RGB_16, {0, kNoBound, 0.5, kNoBound}},
    {"rgbfloat", kMatrix, TONIX_PIXEL_RGB_FLOAT, TONIX_PIXEL_RGB_FLOAT, {0, kNoBound, kNoBound, 1e-5}},
    {"cmykfloat", kTables, TONIX_PIXEL_CMYK_FLOAT, TONIX_PIXEL_RGB_FLOAT, {0, kNoBound, kNoBound, 1e-5}},
};

void PrintTo(const Target& target, std::ostream* os) { *os << target.name; }

constexpr size_t kTargetRandom = 200000;

class TransformAccuracyTargets : public ::testing::TestWithParam<Target> {};

TEST_P(TransformAccuracyTargets, DefaultPathMeetsItsTarget) {
  const Target& target = GetParam();
  Ends ends;
  const Chain chain{std::string(target.path == kMatrix ? "sRGB -> AdobeRGB1998.icc" : "default_cmyk.icc -> sRGB") +
                        ", relative, " + FormatName(target.in) + " -> " + FormatName(target.out),
                    target.path == kMatrix ? int{ends.srgb} : int{ends.cmyk},
                    target.path == kMatrix ? int{ends.adobe} : int{ends.srgb},
                    TONIX_INTENT_RELATIVE,
                    target.in,
                    target.out};
  Outputs o;
  ASSERT_TRUE(Convert(chain,
                      MakePixels(target.in, kTargetRandom, 0x5EED0000u + target.in,
                                 RampLevels(TONIX_PIXEL_SAMPLE(target.in), true)),
                      o))
      << chain.name;
  ExpectWithin(chain, o, Measure(chain, o, ends.lab), target.bounds);
}

INSTANTIATE_TEST_SUITE_P(TransformAccuracy, TransformAccuracyTargets, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

// ---- The sweep -----------------------------------------------------------------------------

// An installed profile the sweep converts to and from: a device profile (not a link, abstract
// or named-colour one) of gray, RGB or CMYK.
struct Swept {
  std::string name;
  Handle handle;
  unsigned space;
};

std::vector<Swept> SweptProfiles() {
  std::vector<Swept> swept;
  for (CorpusProfile& p : InstalledCorpus()) {
    if (p.image.size() < 128) continue;
    const uint32_t kind = Get32(p.image, 12);
    const uint32_t space = Get32(p.image, 16);
    if (kind == 0x6C696E6Bu || kind == 0x61627374u || kind == 0x6E6D636Cu) continue;  // link, abst, nmcl
    const unsigned tonix_space = space == 0x47524159u   ? TONIX_SPACE_GRAY  // 'GRAY'
                                 : space == 0x52474220u ? TONIX_SPACE_RGB   // 'RGB '
                                 : space == 0x434D594Bu ? TONIX_SPACE_CMYK  // 'CMYK'
                                                        : 0;
    if (tonix_space == 0) continue;
    const std::string name = p.name.substr(p.name.find("color/") + 6);
    Handle h(std::move(p.image));
    if (h != 0) swept.push_back({name, std::move(h), tonix_space});  // those that do not open are others' cases
  }
  return swept;
}

unsigned SpaceFormat(unsigned space, unsigned sample) {
  const unsigned channels = space == TONIX_SPACE_GRAY ? 1 : space == TONIX_SPACE_CMYK ? 4 : 3;
  return TONIX_PIXEL_FORMAT(space, channels, 0, sample, 0);
}

// Looser than the targets, for chains no precomputed path was tuned on: 16-bit codes within a
// 64th of full scale (4 codes of 8 bits: a CMYK destination may trade black for colour where
// its tables are steep) and nothing a viewer would call a difference (dE2000 1); float within
// 1e-4 of full scale, Lab within 1e-4 of its units above 1.
const Bounds kSweep16 = {0, 1024, 1.0, kNoBound};
const Bounds kSweepFloat = {0, kNoBound, kNoBound, 1e-4};
constexpr size_t kSweepRandom = 4096;

class TransformAccuracySweep : public ::testing::TestWithParam<unsigned> {};

TEST_P(TransformAccuracySweep, InstalledProfilesToAndFromSrgbAndLab) {
  const unsigned sample = GetParam();
  const bool integer = sample == TONIX_SAMPLE_16;
  Ends ends;
  const std::vector<Swept> profiles = SweptProfiles();
  ASSERT_FALSE(profiles.empty());
  const unsigned rgb = SpaceFormat(TONIX_SPACE_RGB, sample);
  const unsigned lab_in = TONIX_PIXEL_FORMAT(TONIX_SPACE_LAB, 3, 0, sample, 0);
  size_t made = 0;
  uint64_t seed = 0xACC0u;
  for (const Swept& p : profiles) {
    const unsigned own = SpaceFormat(p.space, sample);
    for (int intent : {TONIX_INTENT_RELATIVE, TONIX_INTENT_PERCEPTUAL}) {
      const std::string how = std::string(intent == TONIX_INTENT_PERCEPTUAL ? ", perceptual, " : ", relative, ");
      const Chain chains[] = {
          {p.name + " -> sRGB" + how + FormatName(own) + " -> " + FormatName(rgb), p.handle, ends.srgb, intent, own, rgb},
          {"sRGB -> " + p.name + how + FormatName(rgb) + " -> " + FormatName(own), ends.srgb, p.handle, intent, rgb, own},
          {p.name + " -> Lab" + how + FormatName(own) + " -> Lab double", p.handle, ends.lab, intent, own,
           TONIX_PIXEL_LAB_DOUBLE},
          {"Lab -> " + p.name + how + FormatName(lab_in) + " -> " + FormatName(own), ends.lab, p.handle, intent, lab_in,
           own},
      };
      for (const Chain& chain : chains) {
        Outputs o;
        if (!Convert(chain, MakePixels(chain.in, kSweepRandom, ++seed, RampLevels(sample, false)), o)) continue;
        ++made;
        const Errors e = Measure(chain, o, ends.lab);
        ExpectWithin(chain, o, e, integer ? kSweep16 : kSweepFloat);
      }
    }
  }
  // Every profile makes at least its relative chains.
  EXPECT_GE(made, profiles.size() * 4);
}

INSTANTIATE_TEST_SUITE_P(TransformAccuracy, TransformAccuracySweep, ::testing::Values(TONIX_SAMPLE_16, TONIX_SAMPLE_FLOAT),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                           return std::string(info.param == TONIX_SAMPLE_16 ? "Sixteen" : "Float");
                         });

// ---- Images --------------------------------------------------------------------------------

struct Layout {
  Path path;
  unsigned in;
  unsigned out;
};

constexpr unsigned kExtraFirst = TONIX_PIXEL_EXTRA_FIRST;
constexpr unsigned kReversed = TONIX_PIXEL_REVERSED;
const Layout kLayouts[] = {
    {kMatrix, TONIX_PIXEL_RGBA_8, TONIX_PIXEL_RGBA_8},
    {kMatrix, TONIX_PIXEL_RGBA_8, TONIX_PIXEL_BGRA_8},
    {kMatrix, TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, 1, TONIX_SAMPLE_8, kExtraFirst), TONIX_PIXEL_RGB_8},
    {kMatrix, TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, 2, TONIX_SAMPLE_8, kExtraFirst | kReversed),
     TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, 2, TONIX_SAMPLE_8, kExtraFirst)},
    {kMatrix, TONIX_PIXEL_RGB_16, TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, 0, TONIX_SAMPLE_16, kReversed)},
    {kMatrix, TONIX_PIXEL_RGBA_16, TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, 1, TONIX_SAMPLE_16, kExtraFirst)},
    {kMatrix, TONIX_PIXEL_RGBA_FLOAT, TONIX_PIXEL_RGBA_FLOAT},
    {kMatrix, TONIX_PIXEL_RGB_8, TONIX_PIXEL_RGBA_16},
    {kTables, TONIX_PIXEL_CMYK_8, TONIX_PIXEL_BGRA_8},
    {kTables, TONIX_PIXEL_FORMAT(TONIX_SPACE_CMYK, 4, 1, TONIX_SAMPLE_8, kExtraFirst), TONIX_PIXEL_BGRA_8},
    {kTables, TONIX_PIXEL_FORMAT(TONIX_SPACE_CMYK, 4, 1, TONIX_SAMPLE_16, 0),
     TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, 2, TONIX_SAMPLE_16, kReversed)},
    {kTables, TONIX_PIXEL_CMYK_FLOAT, TONIX_PIXEL_RGBA_FLOAT},
};

// An image of odd width, rows padded, converted by the default path with strides and in place
// (where the pixel sizes allow) gives the bytes of the same pixels converted packed, and of
// each pixel converted alone.
TEST(TransformAccuracyImages, StridesAndInPlaceMatchPackedPixels) {
  constexpr size_t kWidth = 37;
  constexpr size_t kRows = 5;
  constexpr unsigned char kFill = 0xC3;
  Ends ends;
  for (const Layout& l : kLayouts) {
    const std::string name = std::string(l.path == kMatrix ? "sRGB -> AdobeRGB1998.icc, " : "default_cmyk.icc -> sRGB, ") +
                             FormatName(l.in) + " -> " + FormatName(l.out);
    Transform t;
    const int chain[2] = {l.path == kMatrix ? int{ends.srgb} : int{ends.cmyk},
                          l.path == kMatrix ? int{ends.adobe} : int{ends.srgb}};
    ASSERT_EQ(TonixTransformCreate(t.Out(), chain, 2, TONIX_INTENT_RELATIVE, 0, l.in, l.out), TONIX_OK) << name;
    const size_t in_size = PixelSize(l.in);
    const size_t out_size = PixelSize(l.out);
    const size_t count = kWidth * kRows;
    const Bytes pixels = MakePixels(l.in, count, 0x1A6Eu + l.in, {});
    Bytes packed(count * out_size, kFill);
    ASSERT_EQ(TonixTransformApply(t, pixels.data(), packed.data(), count), TONIX_OK) << name;

    // Each pixel alone.
    for (size_t i = 0; i < count; ++i) {
      Bytes alone(out_size, kFill);
      ASSERT_EQ(TonixTransformApply(t, pixels.data() + i * in_size, alone.data(), 1), TONIX_OK) << name;
      ASSERT_TRUE(std::equal(alone.begin(), alone.end(), packed.begin() + i * out_size))
          << name << ": pixel " << i << " converted alone differs from the same pixel in a row";
    }

    // Padded rows: the padding a few samples long, kept aligned to the sample size.
    const size_t in_stride = kWidth * in_size + 3 * SampleSize(l.in);
    const size_t out_stride = kWidth * out_size + 5 * SampleSize(l.out);
    Bytes in_image(kRows * in_stride, 0x5A);
    for (size_t r = 0; r < kRows; ++r) {
      std::copy_n(pixels.begin() + r * kWidth * in_size, kWidth * in_size, in_image.begin() + r * in_stride);
    }
    Bytes out_image(kRows * out_stride, kFill);
    ASSERT_EQ(TonixTransformApplyImage(t, in_image.data(), in_stride, out_image.data(), out_stride, kWidth, kRows),
              TONIX_OK)
        << name;
    for (size_t r = 0; r < kRows; ++r) {
      const auto row = out_image.begin() + r * out_stride;
      EXPECT_TRUE(std::equal(row, row + kWidth * out_size, packed.begin() + r * kWidth * out_size))
          << name << ": row " << r << " with strides differs from the packed pixels";
      EXPECT_TRUE(std::all_of(row + kWidth * out_size, row + out_stride, [](unsigned char b) { return b == kFill; }))
          << name << ": the padding after row " << r << " was written";
    }

    // In place: the same pixel size, and no extra channel of the output beyond the input's
    // (those keep what the buffer held).
    if (in_size != out_size || Extras(l.out) > Extras(l.in)) continue;
    Bytes flat = pixels;
    ASSERT_EQ(TonixTransformApply(t, flat.data(), flat.data(), count), TONIX_OK) << name;
    EXPECT_EQ(flat, packed) << name << ": converted in place";
    Bytes image = in_image;
    ASSERT_EQ(TonixTransformApplyImage(t, image.data(), in_stride, image.data(), in_stride, kWidth, kRows), TONIX_OK)
        << name;
    for (size_t r = 0; r < kRows; ++r) {
      const auto row = image.begin() + r * in_stride;
      EXPECT_TRUE(std::equal(row, row + kWidth * out_size, packed.begin() + r * kWidth * out_size))
          << name << ": row " << r << " converted in place with strides differs from the packed pixels";
      EXPECT_TRUE(std::all_of(row + kWidth * in_size, row + in_stride, [](unsigned char b) { return b == 0x5A; }))
          << name << ": the padding after row " << r << " was written in place";
    }
  }
}

}  // namespace
}  // namespace tonix_test
