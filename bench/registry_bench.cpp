// What the handle registry costs a caller on one thread: opening a small profile from memory
// and closing it through the exported interface (registering it under a handle, the locks,
// the shared ownership) against reading the same bytes into a profile object directly, on
// every profile under /usr/share/color without a lookup table (or the folders and files named
// on the command line). Prints, per profile, the CPU time of each (fastest and median
// repetition) and the overhead of the interface in percent, then the median overhead; the
// target is under 2 %. How the times are taken: bench_support.h.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/io.h"
#include "core/profile.h"
#include "tonix.h"

namespace {

using tonix_bench::Image;

constexpr double kTargetPercent = 2.0;
constexpr const char* kInterface = "interface:";
constexpr const char* kDirect = "direct:";

void Interface(benchmark::State& state, const Image& file) {
  Image image = file;
  for (auto _ : state) {
    int h = 0;
    if (TonixCreateWithBytes(image.data(), static_cast<int>(image.size()), &h) != TONIX_OK) {
      state.SkipWithError("the profile does not open");
      break;
    }
    TonixClose(h);
  }
  // Handles are never reused until every profile is closed: start the numbering again.
  TonixAllClose();
}

void Direct(benchmark::State& state, const Image& file) {
  Image image = file;
  for (auto _ : state) {
    CPxlProfile profile;
    profile.InitHeader();
    CPxlMemIO stream;
    stream.Attach(image.data(), static_cast<unsigned>(image.size()), false);
    if (!profile.Read(&stream)) {
      state.SkipWithError("the profile does not open");
      break;
    }
    benchmark::DoNotOptimize(&profile);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> roots = tonix_bench::InitializeWithDefaults({argv, argv + argc});
  std::vector<std::string> profiles;
  std::vector<Image> files;
  for (const std::string& path : tonix_bench::FindProfiles(roots)) {
    Image file = tonix_bench::ReadFile(path);
    if (tonix_bench::HoldsLookupTable(file)) continue;
    profiles.push_back(path);
    files.push_back(std::move(file));
  }
  if (profiles.empty()) {
    std::fprintf(stderr, "no small profiles found\n");
    return 1;
  }
  for (size_t i = 0; i < profiles.size(); ++i) {
    tonix_bench::Register(kInterface + profiles[i], Interface, files[i]);
    tonix_bench::Register(kDirect + profiles[i], Direct, files[i]);
  }
  tonix_bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-56s %17s %17s %15s\n", "CPU time in microseconds", "interface min/med", "direct min/med",
              "overhead % min/med");
  std::vector<double> fastest, median;
  for (const std::string& path : profiles) {
    const tonix_bench::Times* api = reporter.Find(kInterface + path);
    const tonix_bench::Times* direct = reporter.Find(kDirect + path);
    if (api == nullptr || direct == nullptr) {
      std::printf("%-56s not measured\n", path.c_str());
      continue;
    }
    fastest.push_back(100 * (api->min / direct->min - 1));
    median.push_back(100 * (api->median / direct->median - 1));
    std::printf("%-56s %8.2f %8.2f %8.2f %8.2f %7.2f %7.2f\n", path.c_str(), api->min, api->median, direct->min,
                direct->median, fastest.back(), median.back());
  }
  const double overhead = tonix_bench::Median(fastest);
  std::printf(
      "median overhead of the interface over %zu small profiles: %.2f %% (fastest), %.2f %% (median); "
      "target under %.0f %%: %s\n",
      fastest.size(), overhead, tonix_bench::Median(median), kTargetPercent,
      overhead < kTargetPercent ? "met" : "missed");
  return 0;
}
