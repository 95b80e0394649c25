// Opening a profile from memory and serialising it again, Tonix against Little CMS, on every
// profile under /usr/share/color (or the folders and files named on the command line) that
// holds a lookup table: a tag of type 'mft1', 'mft2', 'mAB ' or 'mBA '.
//
// Two measurements per profile and side, each starting from a copy of the file in memory:
//   reserialise  Tonix: TonixCreateWithBytes, TonixGetSize, TonixGetBytes, TonixClose.
//                Little CMS: cmsOpenProfileFromMem, cmsReadTag of every tag, the size query
//                and the write of cmsSaveProfileToMem, cmsCloseProfile.
//   open         The same without the serialising.
// Little CMS reads every tag before writing, as a caller that edits a profile would.
//
// Prints, per profile, the CPU time of each side (fastest and median repetition) and the
// ratio Little CMS / Tonix of each, then the median ratio over the profiles. The target is a
// ratio of at least 10 for every profile on the fastest repetitions of reserialise; whether
// each profile meets it is printed, and the exit status reflects it only with --enforce. A
// profile Little CMS cannot serialise has nothing to be compared with and is left out.
// How the times are taken: bench_support.h.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "tonix.h"
#include "work.h"

namespace {

constexpr double kTargetRatio = 10.0;

using tonix_bench::HoldsLookupTable;
using tonix_bench::Image;
using tonix_bench::LcmsReserialise;
using tonix_bench::ReadFile;

// Each side's work on one copy of the file, writing into `out` (kept between iterations and
// grown as needed, so neither side pays for the caller's allocation). False on any failure.
bool TonixReserialise(Image& image, Image& out) {
  int h = 0;
  bool ok = TonixCreateWithBytes(image.data(), static_cast<int>(image.size()), &h) == TONIX_OK;
  int size = 0;
  ok = ok && TonixGetSize(h, &size) == TONIX_OK && size > 0;
  if (ok && out.size() < static_cast<size_t>(size)) out.resize(static_cast<size_t>(size));
  // The size held is the one read; an image laid out anew may need more (an odd size gets
  // padded), which the size tells after a write that did not fit.
  int result = ok ? TonixGetBytes(h, out.data(), static_cast<int>(out.size())) : TONIX_ERR_FAILED;
  if (ok && result == TONIX_ERR_FAILED && TonixGetSize(h, &size) == TONIX_OK &&
      static_cast<size_t>(size) > out.size()) {
    out.resize(static_cast<size_t>(size));
    result = TonixGetBytes(h, out.data(), static_cast<int>(out.size()));
  }
  TonixClose(h);
  return result == TONIX_OK;
}

bool TonixOpenOnly(Image& image, Image&) { return tonix_bench::TonixParse(image); }

bool LcmsOpenOnly(Image& image, Image&) { return tonix_bench::LcmsParse(image); }

template <bool (*Work)(Image&, Image&)>
void Measure(benchmark::State& state, const Image& file) {
  Image image = file;
  Image out;
  for (auto _ : state) {
    if (!Work(image, out)) {
      state.SkipWithError("the profile could not be opened or serialised");
      break;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Handles are never reused until every profile is closed: start the numbering again.
  TonixAllClose();
}

struct Measurement {
  const char* title;
  const char* tonix;
  const char* lcms;
  double target;  // 0: none
};

constexpr Measurement kReserialise = {"open, then serialise again",
                                      "tonix-reserialise:", "lcms-reserialise:", kTargetRatio};
constexpr Measurement kOpen = {"open only", "tonix-open:", "lcms-open:", 0};

// Prints the table of one measurement and its median ratios; returns its ratios.
tonix_bench::Ratios Report(const tonix_bench::RatioReporter& reporter, const std::vector<std::string>& profiles,
                           const Measurement& m) {
  std::printf("\n== %s ==", m.title);
  const tonix_bench::Ratios ratios = tonix_bench::PrintRatioTable(reporter, profiles, m.tonix, m.lcms, m.target);
  std::printf("median ratio over %zu profiles: %.2f (fastest repetitions), %.2f (median repetitions)\n",
              ratios.fastest.size(), tonix_bench::Median(ratios.fastest), tonix_bench::Median(ratios.median));
  return ratios;
}

}  // namespace

int main(int argc, char** argv) {
  bool enforce = false;
  const std::vector<char*> args = tonix_bench::TakeSwitches(argc, argv, {{"--enforce", &enforce}});
  const std::vector<std::string> roots = tonix_bench::InitializeWithDefaults(args);
  const std::vector<std::string> all = tonix_bench::FindProfiles(roots);

  std::vector<std::string> profiles;
  std::vector<Image> files;
  for (const std::string& path : all) {
    Image file = ReadFile(path);
    if (!HoldsLookupTable(file)) continue;
    profiles.push_back(path);
    files.push_back(std::move(file));
  }
  if (profiles.empty()) {
    std::fprintf(stderr, "no lookup-table profiles found (among %zu profiles)\n", all.size());
    return 1;
  }
  std::printf("%zu lookup-table profiles among %zu profiles\n", profiles.size(), all.size());
  for (size_t i = 0; i < profiles.size(); ++i) {
    tonix_bench::Register(kReserialise.tonix + profiles[i], Measure<TonixReserialise>, files[i]);
    tonix_bench::Register(kReserialise.lcms + profiles[i], Measure<LcmsReserialise>, files[i]);
    tonix_bench::Register(kOpen.tonix + profiles[i], Measure<TonixOpenOnly>, files[i]);
    tonix_bench::Register(kOpen.lcms + profiles[i], Measure<LcmsOpenOnly>, files[i]);
  }

  tonix_bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const tonix_bench::Ratios reserialise = Report(reporter, profiles, kReserialise);
  Report(reporter, profiles, kOpen);

  // A profile Little CMS cannot serialise gives nothing to compare with and is left out of
  // the target; one only Tonix fails on misses it.
  size_t compared = reserialise.fastest.size();
  size_t missed = reserialise.below;
  std::string without_lcms;
  std::string unmeasured;
  for (const std::string& path : profiles) {
    const bool tonix = reporter.Find(kReserialise.tonix + path) != nullptr;
    const bool lcms = reporter.Find(kReserialise.lcms + path) != nullptr;
    if (tonix && !lcms) without_lcms += "\n  " + path;
    if (!tonix && !lcms) unmeasured += "\n  " + path;
    if (!tonix && lcms) {
      ++compared;
      ++missed;
    }
  }
  const bool met = compared > 0 && missed == 0;
  std::printf("\nopen and serialise again, target ratio %.0f: %zu of %zu profiles meet it, lowest ratio %.2f: %s%s\n",
              kTargetRatio, compared - missed, compared, tonix_bench::Min(reserialise.fastest), met ? "met" : "NOT met",
              enforce ? "" : " (not enforced; --enforce makes a miss fail the run)");
  if (!without_lcms.empty()) {
    std::printf("left out, no Little CMS time (see the errors above):%s\n", without_lcms.c_str());
  }
  if (!unmeasured.empty()) std::printf("left out, measured on neither side:%s\n", unmeasured.c_str());
  return enforce && !met ? 1 : 0;
}
