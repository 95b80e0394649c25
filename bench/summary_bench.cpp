// Summarising a profile with Tonix (TonixSummaryCreate, a description read,
// TonixSummaryRelease) against Little CMS opening the same file and reading its description
// (cmsOpenProfileFromFile, cmsGetProfileInfoASCII, cmsCloseProfile), on every profile under
// /usr/share/color (or the folders and files named on the command line), in one run.
//
// Prints, per profile, the CPU time of each side (the fastest and the median of the
// repetitions, which run interleaved at random) and the ratio Little CMS / Tonix of each,
// and exits with 1 when a profile misses the target ratio of 3 on the fastest repetitions.
// CPU time (user and system time of the benchmark thread) rather than wall time keeps the
// figures steady on a machine that runs other work.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tonix.h"

namespace {

constexpr double kTargetRatio = 3.0;

bool IsProfile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[40] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  return std::memcmp(head + 36, "acsp", 4) == 0;
}

std::vector<std::string> FindProfiles(const std::vector<std::string>& roots) {
  std::vector<std::string> found;
  for (const std::string& root : roots) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(root, ec)) {
      if (IsProfile(root)) found.push_back(root);
      continue;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec) && IsProfile(it->path())) found.push_back(it->path().string());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Reads the description the way a caller listing profiles would: the version 2 text, or the
// first localized record copied out.
bool TonixDescription(const char* path, char* text, uint32_t capacity) {
  TonixSummary* summary = nullptr;
  if (TonixSummaryCreate(path, &summary) != TONIX_OK) return false;
  bool ok = true;
  if (const char* v2 = TonixSummaryGetV2Desc(summary)) {
    const size_t n = strnlen(v2, capacity - 1);
    std::memcpy(text, v2, n);
    text[n] = '\0';
  } else {
    uint32_t size = capacity;
    ok = TonixSummaryGetV4DescByIndex(summary, 0, nullptr, nullptr, text, &size) == TONIX_OK;
  }
  TonixSummaryRelease(summary);
  return ok;
}

bool LcmsDescription(const char* path, char* text, uint32_t capacity) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(path, "r");
  if (profile == nullptr) return false;
  const cmsUInt32Number n = cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, capacity);
  cmsCloseProfile(profile);
  return n > 0;
}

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

double Min(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// CPU time per iteration of one benchmark.
struct Times {
  double min = 0;
  double median = 0;
};

// Prints as usual and keeps the aggregates for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Aggregate) continue;
      Times& t = times_[run.run_name.function_name];
      if (run.aggregate_name == "min") t.min = run.GetAdjustedCPUTime();
      if (run.aggregate_name == "median") t.median = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  const Times* Find(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() || it->second.min <= 0 || it->second.median <= 0 ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Times> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Defaults that give stable medians in about a minute; flags given on the command line win.
  std::vector<char*> args = {argv[0]};
  std::vector<std::string> defaults = {"--benchmark_repetitions=9", "--benchmark_min_time=0.05",
                                       "--benchmark_enable_random_interleaving=true",
                                       "--benchmark_display_aggregates_only=true"};
  for (std::string& d : defaults) args.push_back(&d[0]);
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  std::vector<std::string> roots(args.begin() + 1, args.begin() + count);
  if (roots.empty()) roots.push_back("/usr/share/color");
  const std::vector<std::string> profiles = FindProfiles(roots);
  if (profiles.empty()) {
    std::fprintf(stderr, "no profiles found\n");
    return 1;
  }
  for (const std::string& path : profiles) {
    benchmark::RegisterBenchmark(("tonix:" + path).c_str(), Summarise<TonixDescription>, path)
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", Min);
    benchmark::RegisterBenchmark(("lcms:" + path).c_str(), Summarise<LcmsDescription>, path)
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", Min);
  }

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-56s %17s %17s %13s\n", "CPU time in microseconds", "tonix min/median", "lcms min/median",
              "ratio min/med");
  double worst = 0;
  bool measured = true;
  for (const std::string& path : profiles) {
    const Times* tonix = reporter.Find("tonix:" + path);
    const Times* lcms = reporter.Find("lcms:" + path);
    if (tonix == nullptr || lcms == nullptr) {
      std::printf("%-56s not measured\n", path.c_str());
      measured = false;
      continue;
    }
    const double ratio = lcms->min / tonix->min;
    std::printf("%-56s %8.2f %8.2f %8.2f %8.2f %6.2f %6.2f%s\n", path.c_str(), tonix->min, tonix->median, lcms->min,
                lcms->median, ratio, lcms->median / tonix->median, ratio < kTargetRatio ? "  below target" : "");
    worst = worst == 0 ? ratio : std::min(worst, ratio);
  }
  const bool met = measured && worst >= kTargetRatio;
  std::printf("\nlowest ratio %.2f (fastest repetitions), target %.1f: %s\n", worst, kTargetRatio,
              met ? "met" : "NOT met");
  return met ? 0 : 1;
}
