// Summarising a profile with Tonix (TonixSummaryCreate, a description read,
// TonixSummaryRelease) against Little CMS opening the same file and reading its description
// (cmsOpenProfileFromFile, cmsGetProfileInfoASCII, cmsCloseProfile), on every profile under
// /usr/share/color (or the folders and files named on the command line), in one run.
//
// Prints, per profile, the CPU time of each side (the fastest and the median of the
// repetitions, which run interleaved at random) and the ratio Little CMS / Tonix of each,
// and exits with 1 when a profile misses the target ratio of 3 on the fastest repetitions.
// How the times are taken: bench_support.h.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "work.h"

namespace {

constexpr double kTargetRatio = 3.0;

using tonix_bench::LcmsDescription;
using tonix_bench::TonixDescription;

template <bool (*Describe)(const char*, char*, uint32_t)>
void Summarise(benchmark::State& state, const std::string& path) {
  char text[4096];
  for (auto _ : state) {
    if (!Describe(path.c_str(), text, sizeof text)) {
      state.SkipWithError("the description could not be read");
      break;
    }
    benchmark::DoNotOptimize(text);
    benchmark::ClobberMemory();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> roots = tonix_bench::InitializeWithDefaults({argv, argv + argc});
  const std::vector<std::string> profiles = tonix_bench::FindProfiles(roots);
  if (profiles.empty()) {
    std::fprintf(stderr, "no profiles found\n");
    return 1;
  }
  for (const std::string& path : profiles) {
    tonix_bench::Register("tonix:" + path, Summarise<TonixDescription>, path);
    tonix_bench::Register("lcms:" + path, Summarise<LcmsDescription>, path);
  }

  tonix_bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const tonix_bench::Ratios ratios = tonix_bench::PrintRatioTable(reporter, profiles, "tonix:", "lcms:", kTargetRatio);
  const double worst = tonix_bench::Min(ratios.fastest);
  const bool met = ratios.measured && worst >= kTargetRatio;
  std::printf("\nlowest ratio %.2f (fastest repetitions), target %.1f: %s\n", worst, kTargetRatio,
              met ? "met" : "NOT met");
  return met ? 0 : 1;
}
