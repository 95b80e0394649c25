// What the benchmarks that set Tonix beside Little CMS share: finding the profiles to use,
// the default Google Benchmark flags, registering a measurement, collecting the CPU times of
// the repetitions and printing the ratio table.
//
// CPU time (user and system time of the benchmark thread) rather than wall time keeps the
// figures steady on a machine that runs other work. Each measurement runs in repetitions
// interleaved at random with every other, and is reported by its fastest and its median
// repetition.
#ifndef TONIX_BENCH_SUPPORT_H
#define TONIX_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tonix_bench {

using Image = std::vector<unsigned char>;

inline Image ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Image(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline uint32_t BigEndian32(const Image& image, size_t at) {
  return static_cast<uint32_t>(image[at]) << 24 | static_cast<uint32_t>(image[at + 1]) << 16 |
         static_cast<uint32_t>(image[at + 2]) << 8 | static_cast<uint32_t>(image[at + 3]);
}

// Whether a tag of the tag table has one of the lookup-table types ('mft1', 'mft2', 'mAB ',
// 'mBA '). Reads the table directly so that what gets measured does not depend on either
// side's reader.
inline bool HoldsLookupTable(const Image& image) {
  constexpr uint32_t kTypes[] = {0x6D667431, 0x6D667432, 0x6D414220, 0x6D424120};
  if (image.size() < 132) return false;
  const uint32_t count = BigEndian32(image, 128);
  for (size_t entry = 132, i = 0; i < count && entry + 12 <= image.size(); entry += 12, ++i) {
    const uint32_t offset = BigEndian32(image, entry + 4);
    if (offset > image.size() - 4) continue;
    const uint32_t type = BigEndian32(image, offset);
    for (uint32_t lut : kTypes) {
      if (type == lut) return true;
    }
  }
  return false;
}

inline bool IsProfile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[40] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  return std::memcmp(head + 36, "acsp", 4) == 0;
}

// Every profile among `roots` (files, or folders searched recursively), sorted by path.
inline std::vector<std::string> FindProfiles(const std::vector<std::string>& roots) {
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

// Flags that give stable medians in about a minute for a few hundred measurements.
inline std::vector<std::string> DefaultFlags() {
  return {"--benchmark_repetitions=9", "--benchmark_min_time=0.05", "--benchmark_enable_random_interleaving=true",
          "--benchmark_display_aggregates_only=true"};
}

// The program's arguments without the switches of `switches` (the first argument, the
// program's name, stays first); each switch given sets its flag.
inline std::vector<char*> TakeSwitches(int argc, char** argv,
                                       std::initializer_list<std::pair<const char*, bool*>> switches) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    bool taken = false;
    for (const auto& s : switches) {
      if (i > 0 && std::strcmp(argv[i], s.first) == 0) taken = *s.second = true;
    }
    if (!taken) args.push_back(argv[i]);
  }
  return args;
}

// Initialises Google Benchmark with `defaults` (flags in `args` win) and returns the
// arguments it left: the folders and files of profiles to use, /usr/share/color when there
// are none. `args` starts with the program name.
inline std::vector<std::string> InitializeWithDefaults(std::vector<char*> args,
                                                       std::vector<std::string> defaults = DefaultFlags()) {
  static std::vector<std::string> kept;
  kept = std::move(defaults);
  std::vector<char*> all = {args.at(0)};
  for (std::string& d : kept) all.push_back(&d[0]);
  all.insert(all.end(), args.begin() + 1, args.end());
  int count = static_cast<int>(all.size());
  benchmark::Initialize(&count, all.data());

  std::vector<std::string> roots(all.begin() + 1, all.begin() + count);
  if (roots.empty()) roots.push_back("/usr/share/color");
  return roots;
}

inline double Min(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t mid = v.size() / 2;
  return v.size() % 2 == 1 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

// Registers one measurement, reported in microseconds with its fastest repetition.
template <class Function, class... Args>
void Register(const std::string& name, Function&& function, Args&&... args) {
  benchmark::RegisterBenchmark(name.c_str(), std::forward<Function>(function), std::forward<Args>(args)...)
      ->Unit(benchmark::kMicrosecond)
      ->ComputeStatistics("min", Min);
}

// CPU time per iteration of one benchmark, and the wall time (for work spread over threads,
// which the CPU time of the benchmark thread does not see).
struct Times {
  double min = 0;
  double median = 0;
  double wall_min = 0;
  double wall_median = 0;
};

// Prints as usual (only the machine's description when `quiet`) and keeps the aggregates for
// the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(bool quiet = false) : quiet_(quiet) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Aggregate) continue;
      Times& t = times_[run.run_name.function_name];
      if (run.aggregate_name == "min") {
        t.min = run.GetAdjustedCPUTime();
        t.wall_min = run.GetAdjustedRealTime();
      }
      if (run.aggregate_name == "median") {
        t.median = run.GetAdjustedCPUTime();
        t.wall_median = run.GetAdjustedRealTime();
      }
    }
    if (!quiet_) ConsoleReporter::ReportRuns(runs);
  }

  const Times* Find(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() || it->second.min <= 0 || it->second.median <= 0 ? nullptr : &it->second;
  }

  // The same when only the wall times count.
  const Times* FindWall(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() || it->second.wall_min <= 0 || it->second.wall_median <= 0 ? nullptr : &it->second;
  }

 private:
  bool quiet_;
  std::map<std::string, Times> times_;
};

// The ratios Little CMS / Tonix of the profiles that were measured on both sides.
struct Ratios {
  std::vector<double> fastest;  // of the fastest repetitions
  std::vector<double> median;   // of the median repetitions
  size_t below = 0;             // profiles whose fastest ratio misses the target
  bool measured = true;         // false when a profile lacks either side's times
};

// Prints one row per profile: the CPU times of the measurements named `tonix` + path and
// `lcms` + path, and their ratios; a profile whose fastest ratio is below `target` is marked
// (a target of 0 marks none).
inline Ratios PrintRatioTable(const RatioReporter& reporter, const std::vector<std::string>& profiles,
                              const std::string& tonix, const std::string& lcms, double target) {
  std::printf("\n%-56s %17s %17s %13s\n", "CPU time in microseconds", "tonix min/median", "lcms min/median",
              "ratio min/med");
  Ratios ratios;
  for (const std::string& path : profiles) {
    const Times* t = reporter.Find(tonix + path);
    const Times* l = reporter.Find(lcms + path);
    if (t == nullptr || l == nullptr) {
      std::printf("%-56s not measured\n", path.c_str());
      ratios.measured = false;
      continue;
    }
    const double ratio = l->min / t->min;
    const bool below = ratio < target;
    std::printf("%-56s %8.2f %8.2f %8.2f %8.2f %6.2f %6.2f%s\n", path.c_str(), t->min, t->median, l->min, l->median,
                ratio, l->median / t->median, below ? "  below target" : "");
    ratios.fastest.push_back(ratio);
    ratios.median.push_back(l->median / t->median);
    if (below) ++ratios.below;
  }
  return ratios;
}

}  // namespace tonix_bench

#endif  // TONIX_BENCH_SUPPORT_H
