// Colour transforms beside Little CMS in one run: pixels per second on the same profiles,
// formats and pixels, the cost of making a transform, two threads against one, and how far
// each side's default path strays from Tonix's exact double-precision path.
//
// The chains: sRGB to colord's AdobeRGB1998.icc (matrix/TRC), and ghostscript's
// default_cmyk.icc to sRGB (lookup tables), relative colorimetric, no black-point
// compensation. sRGB is Tonix's built-in profile; for speed Little CMS uses its own
// (cmsCreate_sRGBProfile), as its users do, and for accuracy the image of Tonix's, so that only
// the paths differ. Little CMS runs with its default flags (its precomputed paths), plus
// cmsFLAGS_COPY_ALPHA where the alpha is carried; its float CMYK is in percent (0..100) where
// Tonix's is 0..1, so its input is the same pixels times 100.
//
// Speed: one thread, a fixed pseudo-random image of 1 Mpx per path, CPU time of the thread per
// conversion; the ratio is Tonix pixels per second / Little CMS pixels per second, that is
// Little CMS time / Tonix time, of the median repetitions. Then:
//   create        making the 8-bit CMYK->RGB transform and closing it. Each iteration takes the
//                 next of 128 pairs of formats (0 to 7 extra channels on either side, the
//                 output reversed or not) on both sides, so that a cache of recent transforms
//                 smaller than that cannot answer; ratio Little CMS time / Tonix time;
//   create again  the same transform made and closed over and over: what a cache hit costs;
//   threads       an 8-bit RGB image of 4 Mpx through the matrix/TRC chain, by the benchmark
//                 thread alone and by two std::threads each given half the rows (wall time).
//
// Accuracy, over a fixed pseudo-random set of pixels and every ramp of one or more colour
// channels together (256 levels each), against the exact path's output in double precision:
//   integer output  the share of colour samples equal to the exact value correctly rounded
//                   (clipped to the range first), and the largest dE2000 between a pixel and
//                   that rounded value, both taken to Lab D50 through the destination
//                   profile's exact path (relative colorimetric); for 8 bits, informative, the
//                   largest dE2000 that rounding alone makes (the rounded exact value against
//                   the exact value itself);
//   float output    the largest error relative to the larger of |exact| and 1 (full scale);
//   device link     for the 16-bit paths, the transform saved as a version 4 device link of
//                   the library's default grid and run by Little CMS (unoptimised), measured
//                   as its integer output is.
// Tonix's figures are its default transform's (each row names the input of its largest error);
// Little CMS's are informative. With --enforce a missed target fails the run.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "tests/support/pixel_samples.h"
#include "tonix.h"

namespace {

using tonix_bench::Image;

constexpr const char* kAdobeRgbPath = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
constexpr const char* kCmykPath = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
constexpr size_t kSide = 1024;        // the speed image: kSide x kSide pixels
constexpr size_t kThreadSide = 2048;  // the threads' image
constexpr size_t kAccuracyRandom = 1u << 20;
constexpr int kIntent = TONIX_INTENT_RELATIVE;

// ---- Pixels --------------------------------------------------------------------------------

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

 private:
  uint64_t state_;
};

using tonix_pixels::Channels;
using tonix_pixels::FullScale;
using tonix_pixels::GetSample;
using tonix_pixels::IsInteger;
using tonix_pixels::PixelSize;
using tonix_pixels::Samples;
using tonix_pixels::SampleSize;

// The same format with its colour channels alone, and the same with `sample` samples.
unsigned ColourOnly(unsigned format, unsigned sample) {
  return TONIX_PIXEL_FORMAT(TONIX_PIXEL_SPACE(format), Channels(format), 0, sample, 0);
}

// Writes a sample of `format` at the fraction f / (2^24 - 1) of full scale (integers truncate
// to their depth: 8 bits take the top 8 bits of f, 16 bits the top 16).
void PutFraction(unsigned format, unsigned char* at, uint32_t f) {
  switch (TONIX_PIXEL_SAMPLE(format)) {
    case TONIX_SAMPLE_8:
      *at = static_cast<unsigned char>(f >> 16);
      break;
    case TONIX_SAMPLE_16: {
      const uint16_t s = static_cast<uint16_t>(f >> 8);
      std::memcpy(at, &s, sizeof s);
      break;
    }
    case TONIX_SAMPLE_FLOAT: {
      const float s = static_cast<float>(f / 16777215.0);
      std::memcpy(at, &s, sizeof s);
      break;
    }
    default: {
      const double s = f / 16777215.0;
      std::memcpy(at, &s, sizeof s);
    }
  }
}

// Every ramp of one or more colour channels together: 256 levels for each non-empty set of
// channels, the others at 0, extra channels at full scale.
size_t RampPixels(unsigned format) { return ((size_t{1} << Channels(format)) - 1) * 256; }

// `random` pseudo-random pixels of `format` from `seed`, followed by the ramps when `ramps`.
Image MakePixels(unsigned format, size_t random, uint64_t seed, bool ramps) {
  const size_t count = random + (ramps ? RampPixels(format) : 0);
  const size_t sample = SampleSize(format);
  Image pixels(count * PixelSize(format));
  Sequence sequence(seed);
  unsigned char* at = pixels.data();
  for (size_t i = 0; i < random * Samples(format); ++i, at += sample) {
    PutFraction(format, at, static_cast<uint32_t>(sequence.Next() >> 40));
  }
  if (!ramps) return pixels;
  constexpr uint32_t kStep = 0x10101;  // (2^24 - 1) / 255: level 255 is full scale
  for (unsigned set = 1; set < (1u << Channels(format)); ++set) {
    for (uint32_t level = 0; level < 256; ++level) {
      for (unsigned c = 0; c < Samples(format); ++c, at += sample) {
        const bool extra = c >= Channels(format);
        PutFraction(format, at, extra ? 0xFFFFFFu : ((set >> c) & 1u) != 0 ? level * kStep : 0);
      }
    }
  }
  return pixels;
}

// Float CMYK pixels in Little CMS's percent.
Image ToPercent(const Image& floats) {
  Image percent(floats.size());
  for (size_t at = 0; at + 4 <= floats.size(); at += 4) {
    float v = 0;
    std::memcpy(&v, floats.data() + at, 4);
    v *= 100;
    std::memcpy(percent.data() + at, &v, 4);
  }
  return percent;
}

// ---- The paths -----------------------------------------------------------------------------

enum Chain { kMatrixChain, kCmykChain };

// One conversion measured on both sides, with its targets (0: none).
struct Path {
  const char* name;  // of the speed benchmarks, after "tonix/" and "lcms/"
  const char* label;
  Chain chain;
  unsigned in;  // Tonix's formats
  unsigned out;
  cmsUInt32Number lcms_in;  // Little CMS's
  cmsUInt32Number lcms_out;
  cmsUInt32Number lcms_flags;
  double speed;       // Tonix pixels per second / Little CMS's, at least
  double equal;       // % of colour samples equal to the rounded exact value, at least
  double delta_e;     // largest dE2000, at most
  double relative;    // largest relative error of float output, at most
  double link;        // largest dE2000 of the transform's device link run by Little CMS, at most
  const char* work;   // what the precomputed path does per pixel: what bounds its speed
};

constexpr Path kPaths[] = {
    {"rgb8", "8-bit RGB matrix/TRC", kMatrixChain, TONIX_PIXEL_RGB_8, TONIX_PIXEL_RGB_8, TYPE_RGB_8, TYPE_RGB_8, 0, 3,
     99.9, 0.6, 0, 0, "per pixel: 3 table lookups, one 3x3 matrix, 3 log-table curves with linear interpolation, the tie test (pixels within 0.0025 of a code's half run exactly)"},
    {"rgba8", "8-bit RGBA matrix/TRC, alpha", kMatrixChain, TONIX_PIXEL_RGBA_8, TONIX_PIXEL_RGBA_8, TYPE_RGBA_8,
     TYPE_RGBA_8, cmsFLAGS_COPY_ALPHA, 4, 99.9, 0.6, 0, 0, "per pixel: as 8-bit RGB, and the alpha byte copied through a scratch buffer (in place must stay safe)"},
    {"cmyk8", "8-bit CMYK->RGB tables", kCmykChain, TONIX_PIXEL_CMYK_8, TONIX_PIXEL_RGB_8, TYPE_CMYK_8, TYPE_RGB_8, 0,
     3, 99.9, 0.6, 0, 0, "per pixel: 4 table lookups, a 4-input CLUT (two tetrahedral interpolations of 3 outputs), 3 output tables, 2 matrices, 6 log-table curves, the tie test"},
    {"rgb16", "16-bit RGB matrix/TRC", kMatrixChain, TONIX_PIXEL_RGB_16, TONIX_PIXEL_RGB_16, TYPE_RGB_16, TYPE_RGB_16,
     0, 0, 0, 0.05, 0, 0.5, "per pixel: 3 log-table curves on the way in, one matrix, 3 on the way out"},
    {"cmyk16", "16-bit CMYK->RGB tables", kCmykChain, TONIX_PIXEL_CMYK_16, TONIX_PIXEL_RGB_16, TYPE_CMYK_16,
     TYPE_RGB_16, 0, 2, 0, 0.5, 0, 0.5, "per pixel: as 8-bit CMYK with 4 uniform input-table curves in place of the lookups, no tie test"},
    {"rgbfloat", "float RGB matrix/TRC", kMatrixChain, TONIX_PIXEL_RGB_FLOAT, TONIX_PIXEL_RGB_FLOAT, TYPE_RGB_FLT,
     TYPE_RGB_FLT, 0, 10, 0, 0, 1e-5, 0, "per pixel: as 16-bit RGB"},
    {"cmykfloat", "float CMYK->RGB tables", kCmykChain, TONIX_PIXEL_CMYK_FLOAT, TONIX_PIXEL_RGB_FLOAT, TYPE_CMYK_FLT,
     TYPE_RGB_FLT, 0, 10, 0, 0, 1e-5, 0, "per pixel: as 16-bit CMYK"},
};

bool LcmsPercent(const Path& p) { return TONIX_PIXEL_SPACE(p.in) == TONIX_SPACE_CMYK && !IsInteger(p.in); }

// The profiles, open for the whole run.
struct Profiles {
  int srgb = 0;  // Tonix's handles
  int adobe = 0;
  int cmyk = 0;
  int lab = 0;
  cmsHPROFILE lcms_srgb = nullptr;       // cmsCreate_sRGBProfile
  cmsHPROFILE lcms_tonix_srgb = nullptr;  // the image of Tonix's built-in sRGB
  cmsHPROFILE lcms_adobe = nullptr;
  cmsHPROFILE lcms_cmyk = nullptr;

  bool Open() {
    if (TonixCreateBuiltinProfile(&srgb, "srgb") != TONIX_OK || TonixCreateBuiltinProfile(&lab, "lab") != TONIX_OK ||
        TonixOpen(kAdobeRgbPath, &adobe) != TONIX_OK || TonixOpen(kCmykPath, &cmyk) != TONIX_OK) {
      return false;
    }
    int size = 0;
    if (TonixGetSize(srgb, &size) != TONIX_OK || size <= 0) return false;
    Image image(static_cast<size_t>(size));
    if (TonixGetBytes(srgb, image.data(), size) != TONIX_OK) return false;
    lcms_srgb = cmsCreate_sRGBProfile();
    lcms_tonix_srgb = cmsOpenProfileFromMem(image.data(), static_cast<cmsUInt32Number>(size));
    lcms_adobe = cmsOpenProfileFromFile(kAdobeRgbPath, "r");
    lcms_cmyk = cmsOpenProfileFromFile(kCmykPath, "r");
    return lcms_srgb != nullptr && lcms_tonix_srgb != nullptr && lcms_adobe != nullptr && lcms_cmyk != nullptr;
  }

  ~Profiles() {
    for (cmsHPROFILE p : {lcms_srgb, lcms_tonix_srgb, lcms_adobe, lcms_cmyk}) {
      if (p != nullptr) cmsCloseProfile(p);
    }
    TonixAllClose();
  }

  // The two ends of a chain on each side.
  int TonixSource(Chain c) const { return c == kMatrixChain ? srgb : cmyk; }
  int TonixDestination(Chain c) const { return c == kMatrixChain ? adobe : srgb; }
  cmsHPROFILE LcmsSource(Chain c, bool same_srgb) const {
    return c == kMatrixChain ? (same_srgb ? lcms_tonix_srgb : lcms_srgb) : lcms_cmyk;
  }
  cmsHPROFILE LcmsDestination(Chain c, bool same_srgb) const {
    return c == kMatrixChain ? lcms_adobe : (same_srgb ? lcms_tonix_srgb : lcms_srgb);
  }
};

// A Tonix transform from `source` to `destination`, or 0 (told on standard error).
int TonixMake(int source, int destination, unsigned flags, unsigned in, unsigned out) {
  const int chain[2] = {source, destination};
  int transform = 0;
  if (TonixTransformCreate(&transform, chain, 2, kIntent, flags, in, out) != TONIX_OK) {
    char why[512] = "";
    TonixGetReadFailure(why, sizeof why);
    std::fprintf(stderr, "Tonix cannot make a transform: %s\n", why);
    return 0;
  }
  return transform;
}

cmsHTRANSFORM LcmsMake(cmsHPROFILE source, cmsHPROFILE destination, const Path& p) {
  cmsHTRANSFORM t = cmsCreateTransform(source, p.lcms_in, destination, p.lcms_out, kIntent, p.lcms_flags);
  if (t == nullptr) std::fprintf(stderr, "Little CMS cannot make the transform of %s\n", p.label);
  return t;
}

// ---- Speed ---------------------------------------------------------------------------------

// What one path's speed benchmarks work on, set up before the timing.
struct SpeedWork {
  int tonix = 0;
  cmsHTRANSFORM lcms = nullptr;
  Image in;
  Image lcms_in;
  Image out;
  ~SpeedWork() {
    if (lcms != nullptr) cmsDeleteTransform(lcms);
  }
};

constexpr size_t kPixels = kSide * kSide;

void TonixApply(benchmark::State& state, SpeedWork* w) {
  for (auto _ : state) {
    if (TonixTransformApply(w->tonix, w->in.data(), w->out.data(), kPixels) != TONIX_OK) {
      state.SkipWithError("the conversion failed");
      break;
    }
    benchmark::ClobberMemory();
  }
}

void LcmsApply(benchmark::State& state, SpeedWork* w) {
  for (auto _ : state) {
    cmsDoTransform(w->lcms, w->lcms_in.data(), w->out.data(), static_cast<cmsUInt32Number>(kPixels));
    benchmark::ClobberMemory();
  }
}

// The pairs of formats the creation cycles through: 0 to 7 extra channels on input and output,
// the output in order or reversed.
constexpr unsigned kCreateKeys = 8 * 8 * 2;
unsigned TonixCreateIn(unsigned key) {
  return TONIX_PIXEL_FORMAT(TONIX_SPACE_CMYK, 4, key % 8, TONIX_SAMPLE_8, 0);
}
unsigned TonixCreateOut(unsigned key) {
  return TONIX_PIXEL_FORMAT(TONIX_SPACE_RGB, 3, key / 8 % 8, TONIX_SAMPLE_8, key / 64 != 0 ? TONIX_PIXEL_REVERSED : 0);
}
cmsUInt32Number LcmsCreateIn(unsigned key) { return TYPE_CMYK_8 | EXTRA_SH(key % 8); }
cmsUInt32Number LcmsCreateOut(unsigned key) { return TYPE_RGB_8 | EXTRA_SH(key / 8 % 8) | DOSWAP_SH(key / 64); }

// Makes the CMYK->RGB transform and closes it; `cycle` takes the next pair of formats each time.
void TonixCreateClose(benchmark::State& state, const Profiles* p, bool cycle) {
  const int chain[2] = {p->cmyk, p->srgb};
  // The cycle goes on from one repetition to the next, so that a repetition of a few
  // iterations cannot meet the keys of the one before in the cache.
  static unsigned next = 0;
  unsigned key = cycle ? next : 0;
  for (auto _ : state) {
    int t = 0;
    if (TonixTransformCreate(&t, chain, 2, kIntent, 0, TonixCreateIn(key), TonixCreateOut(key)) != TONIX_OK) {
      state.SkipWithError("the transform cannot be made");
      break;
    }
    TonixTransformClose(t);
    if (cycle) key = (key + 1) % kCreateKeys;
  }
  if (cycle) next = key;
}

void LcmsCreateClose(benchmark::State& state, const Profiles* p) {
  unsigned key = 0;
  for (auto _ : state) {
    cmsHTRANSFORM t = cmsCreateTransform(p->lcms_cmyk, LcmsCreateIn(key), p->lcms_srgb, LcmsCreateOut(key), kIntent, 0);
    if (t == nullptr) {
      state.SkipWithError("the transform cannot be made");
      break;
    }
    cmsDeleteTransform(t);
    key = (key + 1) % kCreateKeys;
  }
}

// The threads' image through one transform, by `threads` threads (1: the benchmark thread).
void TonixThreads(benchmark::State& state, SpeedWork* w, unsigned threads) {
  const size_t stride = kThreadSide * PixelSize(TONIX_PIXEL_RGB_8);
  for (auto _ : state) {
    bool ok = true;
    if (threads == 1) {
      ok = TonixTransformApplyImage(w->tonix, w->in.data(), stride, w->out.data(), stride, kThreadSide, kThreadSide) ==
           TONIX_OK;
    } else {
      std::vector<std::thread> running;
      std::vector<int> results(threads, TONIX_OK);
      for (unsigned i = 0; i < threads; ++i) {
        const size_t first = kThreadSide * i / threads;
        const size_t rows = kThreadSide * (i + 1) / threads - first;
        running.emplace_back([w, stride, first, rows, &results, i] {
          results[i] = TonixTransformApplyImage(w->tonix, w->in.data() + first * stride, stride,
                                                w->out.data() + first * stride, stride, kThreadSide, rows);
        });
      }
      for (std::thread& t : running) t.join();
      ok = std::all_of(results.begin(), results.end(), [](int r) { return r == TONIX_OK; });
    }
    if (!ok) {
      state.SkipWithError("the conversion failed");
      break;
    }
    benchmark::ClobberMemory();
  }
}

// ---- Accuracy ------------------------------------------------------------------------------

// How far one side's outputs are from the exact values; a figure below 0 was not measured.
struct Error {
  double equal = -1;          // % of colour samples equal to the rounded exact value
  double delta_e = -1;        // largest dE2000
  double relative = -1;       // largest relative error
  size_t worst = SIZE_MAX;    // the input pixel of the largest error, if any
};

// Converts `count` pixels through a Tonix transform into a new buffer of `out` pixels.
bool TonixRun(int transform, const Image& in, size_t count, unsigned out, Image& result) {
  result.assign(count * PixelSize(out), 0);
  return TonixTransformApply(transform, in.data(), result.data(), count) == TONIX_OK;
}

// Lab D50 of `count` colour-only pixels of `format` in the destination's space.
bool ToLab(const Profiles& p, Chain chain, unsigned format, const Image& pixels, size_t count,
           std::vector<cmsCIELab>& lab) {
  const int t = TonixMake(p.TonixDestination(chain), p.lab, TONIX_TRANSFORM_EXACT, format, TONIX_PIXEL_LAB_DOUBLE);
  std::vector<double> values(count * 3);
  const bool ok = t != 0 && TonixTransformApply(t, pixels.data(), values.data(), count) == TONIX_OK;
  TonixTransformClose(t);
  lab.resize(count);
  for (size_t i = 0; i < count; ++i) lab[i] = {values[3 * i], values[3 * i + 1], values[3 * i + 2]};
  return ok;
}

// The exact values rounded to the output's codes, clipped first: colour channels only.
Image RoundedExact(const std::vector<double>& exact, unsigned out, size_t count) {
  const unsigned format = ColourOnly(out, TONIX_PIXEL_SAMPLE(out));
  const size_t sample = SampleSize(format);
  Image codes(count * PixelSize(format));
  for (size_t i = 0; i < exact.size(); ++i) {
    const auto code = static_cast<uint16_t>(std::nearbyint(std::clamp(exact[i], 0.0, 1.0) * FullScale(out)));
    if (sample == 1) {
      codes[i] = static_cast<unsigned char>(code);
    } else {
      std::memcpy(codes.data() + i * sample, &code, sample);
    }
  }
  return codes;
}

// Compares `candidate` (pixels of `out`) with the exact values; for integer output `rounded`
// holds the rounded exact values, colour only.
bool Compare(const Profiles& p, const Path& path, const Image& candidate, const std::vector<double>& exact,
             const Image& rounded, size_t count, Error& error) {
  const unsigned channels = Channels(path.out);
  const size_t sample = SampleSize(path.out);
  if (!IsInteger(path.out)) {
    error.relative = 0;
    for (size_t i = 0; i < count; ++i) {
      for (unsigned c = 0; c < channels; ++c) {
        const double e = exact[i * channels + c];
        const double v = GetSample(path.out, candidate.data() + i * PixelSize(path.out) + c * sample);
        const double relative = std::fabs(v - e) / std::max(std::fabs(e), 1.0);
        if (relative > error.relative) {
          error.relative = relative;
          if (relative > 0) error.worst = i;
        }
      }
    }
    return true;
  }
  // The pixels that differ anywhere, colour only, for their dE2000.
  const unsigned colour = ColourOnly(path.out, TONIX_PIXEL_SAMPLE(path.out));
  const size_t size = PixelSize(colour);
  Image differing;
  Image references;
  std::vector<size_t> where;
  size_t equal = 0;
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* got = candidate.data() + i * PixelSize(path.out);
    const unsigned char* want = rounded.data() + i * size;
    size_t same = 0;
    for (unsigned c = 0; c < channels; ++c) same += std::memcmp(got + c * sample, want + c * sample, sample) == 0;
    equal += same;
    if (same == channels) continue;
    differing.insert(differing.end(), got, got + size);
    where.push_back(i);
    references.insert(references.end(), want, want + size);
  }
  error.equal = 100.0 * static_cast<double>(equal) / static_cast<double>(count * channels);
  error.delta_e = 0;
  const size_t n = differing.size() / size;
  if (n == 0) return true;
  std::vector<cmsCIELab> got;
  std::vector<cmsCIELab> want;
  if (!ToLab(p, path.chain, colour, differing, n, got) || !ToLab(p, path.chain, colour, references, n, want)) {
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    const double delta_e = cmsCIE2000DeltaE(&got[i], &want[i], 1, 1, 1);
    if (delta_e > error.delta_e) {
      error.delta_e = delta_e;
      error.worst = where[i];
    }
  }
  return true;
}

// The largest dE2000 that rounding the exact values to 8 bits makes.
bool RoundingAlone(const Profiles& p, const Path& path, const std::vector<double>& exact, const Image& rounded,
                   size_t count, double& delta_e) {
  std::vector<double> clipped(exact.size());
  for (size_t i = 0; i < exact.size(); ++i) clipped[i] = std::clamp(exact[i], 0.0, 1.0);
  Image bytes(clipped.size() * sizeof(double));
  std::memcpy(bytes.data(), clipped.data(), bytes.size());
  std::vector<cmsCIELab> got;
  std::vector<cmsCIELab> want;
  if (!ToLab(p, path.chain, ColourOnly(path.out, TONIX_PIXEL_SAMPLE(path.out)), rounded, count, got) ||
      !ToLab(p, path.chain, ColourOnly(path.out, TONIX_SAMPLE_DOUBLE), bytes, count, want)) {
    return false;
  }
  delta_e = 0;
  for (size_t i = 0; i < count; ++i) delta_e = std::max(delta_e, cmsCIE2000DeltaE(&got[i], &want[i], 1, 1, 1));
  return true;
}

struct Accuracy {
  Image in;
  Error tonix;
  Error lcms;
  Error link;
  double rounding = -1;  // dE2000 of rounding alone (8-bit output)
  size_t count = 0;
  bool ok = false;
};

// The device link of `transform` run by Little CMS, unoptimised, in the path's formats.
bool RunLink(int transform, const Path& path, const Image& in, size_t count, Image& out) {
  int link = 0;
  int size = 0;
  if (TonixTransformToDeviceLink(transform, 4, 0, &link) != TONIX_OK || TonixGetSize(link, &size) != TONIX_OK) {
    return false;
  }
  Image image(static_cast<size_t>(size));
  const bool saved = TonixGetBytes(link, image.data(), size) == TONIX_OK;
  TonixClose(link);
  cmsHPROFILE profile = saved ? cmsOpenProfileFromMem(image.data(), static_cast<cmsUInt32Number>(size)) : nullptr;
  if (profile == nullptr) return false;
  cmsHTRANSFORM t = cmsCreateTransform(profile, path.lcms_in, nullptr, path.lcms_out, kIntent, cmsFLAGS_NOOPTIMIZE);
  cmsCloseProfile(profile);
  if (t == nullptr) return false;
  out.assign(count * PixelSize(path.out), 0);
  cmsDoTransform(t, in.data(), out.data(), static_cast<cmsUInt32Number>(count));
  cmsDeleteTransform(t);
  return true;
}

Accuracy MeasureAccuracy(const Profiles& p, const Path& path, uint64_t seed) {
  Accuracy a;
  a.in = MakePixels(path.in, kAccuracyRandom, seed, true);
  const Image& in = a.in;
  a.count = in.size() / PixelSize(path.in);
  const unsigned exact_format = ColourOnly(path.out, TONIX_SAMPLE_DOUBLE);
  const int exact = TonixMake(p.TonixSource(path.chain), p.TonixDestination(path.chain), TONIX_TRANSFORM_EXACT,
                              path.in, exact_format);
  const int fast = TonixMake(p.TonixSource(path.chain), p.TonixDestination(path.chain), 0, path.in, path.out);
  cmsHTRANSFORM lcms = LcmsMake(p.LcmsSource(path.chain, true), p.LcmsDestination(path.chain, true), path);
  Image exact_bytes;
  Image tonix_out;
  bool ok = exact != 0 && fast != 0 && lcms != nullptr && TonixRun(exact, in, a.count, exact_format, exact_bytes) &&
            TonixRun(fast, in, a.count, path.out, tonix_out);
  if (ok) {
    std::vector<double> values(exact_bytes.size() / sizeof(double));
    std::memcpy(values.data(), exact_bytes.data(), exact_bytes.size());
    const Image rounded = IsInteger(path.out) ? RoundedExact(values, path.out, a.count) : Image();
    Image lcms_out(a.count * PixelSize(path.out));
    cmsDoTransform(lcms, LcmsPercent(path) ? ToPercent(in).data() : in.data(), lcms_out.data(),
                   static_cast<cmsUInt32Number>(a.count));
    ok = Compare(p, path, tonix_out, values, rounded, a.count, a.tonix) &&
         Compare(p, path, lcms_out, values, rounded, a.count, a.lcms) &&
         (TONIX_PIXEL_SAMPLE(path.out) != TONIX_SAMPLE_8 || RoundingAlone(p, path, values, rounded, a.count, a.rounding));
    Image link_out;
    ok = ok && (path.link <= 0 ||
                (RunLink(fast, path, in, a.count, link_out) && Compare(p, path, link_out, values, rounded, a.count, a.link)));
  }
  TonixTransformClose(exact);
  TonixTransformClose(fast);
  if (lcms != nullptr) cmsDeleteTransform(lcms);
  a.ok = ok;
  return a;
}

// ---- The report ----------------------------------------------------------------------------

struct Miss {
  std::string what;
  std::string bound;
};

class Report {
 public:
  explicit Report(const tonix_bench::RatioReporter& reporter) : reporter_(reporter) {}

  void Speed() {
    std::printf("\n== Speed, one thread, %zu x %zu pixels: Mpx per second (CPU time, fastest / median repetition) ==\n",
                kSide, kSide);
    std::printf("%-30s %17s %17s %13s  %s\n", "path", "Tonix", "Little CMS", "ratio min/med", "target (median)");
    for (const Path& path : kPaths) {
      if (path.speed <= 0) continue;
      const tonix_bench::Times* t = reporter_.Find(std::string("tonix/") + path.name);
      const tonix_bench::Times* l = reporter_.Find(std::string("lcms/") + path.name);
      if (t == nullptr || l == nullptr) {
        std::printf("%-30s not measured\n", path.label);
        Missed(std::string(path.label) + ": not measured", "a side failed");
        continue;
      }
      const double ratio = l->median / t->median;
      std::printf("%-30s %8.2f %8.2f %8.2f %8.2f %6.3g %6.3g  >= %-4g %s\n", path.label, Rate(t->min), Rate(t->median),
                  Rate(l->min), Rate(l->median), l->min / t->min, ratio, path.speed, Verdict(ratio >= path.speed));
      if (ratio < path.speed) Missed(Text("%s: %.3g (target >= %g)", path.label, ratio, path.speed), path.work);
    }
  }

  void Create() {
    std::printf("\n== Making the 8-bit CMYK->RGB transform (CPU time, milliseconds, fastest / median) ==\n");
    const tonix_bench::Times* t = reporter_.Find("tonix/create");
    const tonix_bench::Times* l = reporter_.Find("lcms/create");
    const tonix_bench::Times* again = reporter_.Find("tonix/create-again");
    if (t == nullptr || l == nullptr || again == nullptr) {
      std::printf("not measured\n");
      Missed("making a transform: not measured", "a side failed");
      return;
    }
    const double ratio = l->median / t->median;
    std::printf("%-30s Tonix %8.3f %8.3f  Little CMS %8.3f %8.3f  Little CMS / Tonix %6.3g  >= 1  %s\n", "create",
                t->min / 1000, t->median / 1000, l->min / 1000, l->median / 1000, ratio, Verdict(ratio >= 1));
    if (ratio < 1) {
      Missed(Text("making a transform: Little CMS / Tonix %.3g (target >= 1)", ratio),
             "building the chain from the profiles' tags and its precomputed program: log tables sampled and checked against "
             "the exact curves, and the program checked against the exact chain on 2048 pixels");
    }
    const double ms = again->median / 1000;
    std::printf("%-30s Tonix %8.3f %8.3f  %43s  < 0.1 ms  %s\n", "create again (cache hit)", again->min / 1000, ms,
                "", Verdict(ms < 0.1));
    if (ms >= 0.1) {
      Missed(Text("making the same transform again: %.3g ms (target < 0.1 ms)", ms),
             "a hit still locks the chain's profiles, looks up the cache and registers a handle; a profile touched by "
             "any other call since is saved and hashed again");
    }
  }

  void Threads() {
    std::printf("\n== %zu x %zu pixels, 8-bit RGB matrix/TRC (wall time, milliseconds, fastest / median) ==\n",
                kThreadSide, kThreadSide);
    const tonix_bench::Times* one = reporter_.FindWall("tonix/threads:1");
    const tonix_bench::Times* two = reporter_.FindWall("tonix/threads:2");
    if (one == nullptr || two == nullptr) {
      std::printf("not measured\n");
      Missed("two threads: not measured", "the conversion failed");
      return;
    }
    const double ratio = one->wall_median / two->wall_median;
    std::printf("%-30s one %8.1f %8.1f  two %8.1f %8.1f  one / two %6.3g  >= 1.8  %s\n", "threads", one->wall_min / 1000,
                one->wall_median / 1000, two->wall_min / 1000, two->wall_median / 1000, ratio, Verdict(ratio >= 1.8));
    // What bounds the scaling, which is about the one over the other: the cores the two
    // threads got (their CPU time over the wall time), and the CPU time they took against
    // one thread's (work done twice, or cores that slow each other down).
    const double cores = two->median / two->wall_median;
    const double extra = two->median / one->median;
    std::printf("%-30s the two threads ran on %.2f cores on average and took %.2f times the CPU time of one\n", "",
                cores, extra);
    if (ratio < 1.8) {
      Missed(Text("two threads: %.3g times one (target >= 1.8)", ratio),
             Text("the cores the threads got, %.2f on average (other work shares the machine), over the CPU time they "
                  "took, %.2f times one thread's",
                  cores, extra));
    }
  }

  void AccuracyHeader(size_t random) {
    std::printf("\n== Accuracy against the exact path: %zu pseudo-random pixels and the ramps ==\n", random);
    std::printf("%-28s %-11s %8s %12s %10s %11s  %-26s %s\n", "path", "side", "pixels", "equal codes", "max dE2000",
                "max rel err", "target", "worst input");
  }

  void AccuracyRows(const Path& path, const Accuracy& a) {
    if (!a.ok) {
      std::printf("%-30s not measured\n", path.label);
      Missed(std::string(path.label) + " accuracy: not measured", "a conversion failed");
      return;
    }
    std::string target;
    bool met = true;
    if (path.equal > 0) {
      target += Text(">= %g %% ", path.equal);
      met = met && a.tonix.equal >= path.equal;
    }
    if (path.delta_e > 0) {
      target += Text("<= %g dE ", path.delta_e);
      met = met && a.tonix.delta_e <= path.delta_e;
    }
    if (path.relative > 0) {
      target += Text("<= %g ", path.relative);
      met = met && a.tonix.relative <= path.relative;
    }
    Row(path, a, path.label, "Tonix", a.tonix, (target + Verdict(met)).c_str());
    Row(path, a, "", "Little CMS", a.lcms, "(informative)");
    if (path.link > 0) {
      const bool link_met = a.link.delta_e <= path.link;
      Row(path, a, "", "device link", a.link, Text("<= %g dE %s", path.link, Verdict(link_met)).c_str());
      if (!link_met) {
        Missed(Text("%s device link: %.3g dE (target <= %g)", path.label, a.link.delta_e, path.link),
               "the link's grid of the default size, linear between its points, and its 4096-entry curves, "
               "linear between their entries (the row names the worst input)");
      }
    }
    if (a.rounding >= 0) {
      std::printf("%-28s %-11s %8s %12s %10.3g %11s  %s\n", "", "rounding", "", "", a.rounding, "",
                  "(the rounded exact value against the exact value)");
    }
    if (!met) {
      Missed(Text("%s accuracy (target %s)", path.label, target.c_str()),
             "single-precision evaluation of the program: outputs that stray beyond its tolerance where the check "
             "made when the transform was built did not look");
    }
  }

  const std::vector<Miss>& misses() const { return misses_; }

 private:
  template <class... Args>
  static std::string Text(const char* format, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
  }
  static const char* Verdict(bool met) { return met ? "met" : "MISSED"; }
  // Mpx per second from microseconds per image.
  static double Rate(double us) { return static_cast<double>(kPixels) / us; }

  static void Row(const Path& path, const Accuracy& a, const char* label, const char* side, const Error& e,
                  const char* target) {
    auto figure = [](double v, const char* format) { return v < 0 ? std::string("-") : Text(format, v); };
    std::string worst;
    if (e.worst != SIZE_MAX) {
      const unsigned char* pixel = a.in.data() + e.worst * PixelSize(path.in);
      for (unsigned c = 0; c < Channels(path.in); ++c) {
        worst += Text(c == 0 ? "%.6g" : " %.6g", GetSample(path.in, pixel + c * SampleSize(path.in)));
      }
    }
    std::printf("%-28s %-11s %8zu %12s %10s %11s  %-26s %s\n", label, side, a.count, figure(e.equal, "%.3f %%").c_str(),
                figure(e.delta_e, "%.3g").c_str(), figure(e.relative, "%.3g").c_str(), target, worst.c_str());
  }

  void Missed(std::string what, std::string bound) { misses_.push_back({std::move(what), std::move(bound)}); }

  const tonix_bench::RatioReporter& reporter_;
  std::vector<Miss> misses_;
};

// Defaults that keep the whole run within about two minutes on two cores while the exact
// chain is what runs; each repetition of a slow conversion is a single iteration.
std::vector<std::string> TransformFlags() {
  return {"--benchmark_repetitions=5", "--benchmark_min_time=0.1", "--benchmark_enable_random_interleaving=true",
          "--benchmark_display_aggregates_only=true"};
}

}  // namespace

int main(int argc, char** argv) {
  bool enforce = false;
  const std::vector<char*> args = tonix_bench::TakeSwitches(argc, argv, {{"--enforce", &enforce}});
  tonix_bench::InitializeWithDefaults(args, TransformFlags());

  Profiles profiles;
  if (!profiles.Open()) {
    std::fprintf(stderr, "cannot open the profiles (%s, %s, the built-in sRGB)\n", kAdobeRgbPath, kCmykPath);
    return 1;
  }

  // Speed: one transform per side and path, the same pixels for both.
  std::vector<std::unique_ptr<SpeedWork>> work;
  uint64_t seed = 1;
  for (const Path& path : kPaths) {
    if (path.speed <= 0) continue;
    auto w = std::make_unique<SpeedWork>();
    w->tonix = TonixMake(profiles.TonixSource(path.chain), profiles.TonixDestination(path.chain), 0, path.in, path.out);
    w->lcms = LcmsMake(profiles.LcmsSource(path.chain, false), profiles.LcmsDestination(path.chain, false), path);
    if (w->tonix == 0 || w->lcms == nullptr) return 1;
    w->in = MakePixels(path.in, kPixels, seed++, false);
    w->lcms_in = LcmsPercent(path) ? ToPercent(w->in) : w->in;
    w->out.assign(kPixels * PixelSize(path.out), 0);
    tonix_bench::Register(std::string("tonix/") + path.name, TonixApply, w.get());
    tonix_bench::Register(std::string("lcms/") + path.name, LcmsApply, w.get());
    work.push_back(std::move(w));
  }
  tonix_bench::Register("tonix/create", TonixCreateClose, &profiles, true);
  tonix_bench::Register("tonix/create-again", TonixCreateClose, &profiles, false);
  tonix_bench::Register("lcms/create", LcmsCreateClose, &profiles);

  auto threads = std::make_unique<SpeedWork>();
  threads->tonix = TonixMake(profiles.srgb, profiles.adobe, 0, TONIX_PIXEL_RGB_8, TONIX_PIXEL_RGB_8);
  if (threads->tonix == 0) return 1;
  threads->in = MakePixels(TONIX_PIXEL_RGB_8, kThreadSide * kThreadSide, seed++, false);
  threads->out.assign(threads->in.size(), 0);
  for (unsigned n : {1u, 2u}) {
    benchmark::RegisterBenchmark(("tonix/threads:" + std::to_string(n)).c_str(), TonixThreads, threads.get(), n)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime()
        ->ComputeStatistics("min", tonix_bench::Min);
  }

  std::printf("measuring the speed of %zu paths, making a transform, and two threads...\n", work.size());
  std::fflush(stdout);
  tonix_bench::RatioReporter reporter(true);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  Report report(reporter);
  report.Speed();
  report.Create();
  report.Threads();
  report.AccuracyHeader(kAccuracyRandom);
  for (const Path& path : kPaths) report.AccuracyRows(path, MeasureAccuracy(profiles, path, seed++));

  if (report.misses().empty()) {
    std::printf("\nEvery target met.\n");
  } else {
    std::printf("\nTargets missed, with what bounds each:\n");
    for (const Miss& m : report.misses()) std::printf("  %s\n    bound: %s\n", m.what.c_str(), m.bound.c_str());
  }
  if (!enforce && !report.misses().empty()) std::printf("(not enforced; --enforce makes a miss fail the run)\n");
  return enforce && !report.misses().empty() ? 1 : 0;
}
