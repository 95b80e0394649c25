// The whole performance picture in one run: Tonix beside Little CMS and beside the floors of
// the hardware and the system calls, on every profile under /usr/share/color (or the folders
// and files named on the command line), grouped as
//   small  matrix/curve profiles: no tag of a lookup-table type;
//   large  lookup-table profiles of 100 KB and more;
//   all    every profile.
//
// Measurements per profile, each the CPU time of one file:
//   floor              memcpy of the bytes into a buffer, then a byte swap of every 32-bit word;
//   parse              Tonix: TonixCreateWithBytes, TonixClose.
//                      Little CMS: cmsOpenProfileFromMem, cmsReadTag of every tag, cmsCloseProfile;
//   re-serialise       the same, serialising before the close: TonixGetBytes into a buffer of
//                      the size found by a first call before the timing; cmsSaveProfileToMem,
//                      the size query then the write;
//   summary            Tonix: TonixSummaryCreate, the description, TonixSummaryRelease.
//                      Little CMS: cmsOpenProfileFromFile, cmsGetProfileInfoASCII, cmsCloseProfile.
//                      Both on copies of the files in a folder on tmpfs;
//   system calls       open, one pread of 4 KiB, close, on the same copies.
// and, in a child process per profile, the peak resident set of opening the largest profile
// (and of every large one) beyond what the process held with the file read, against the
// file's size.
//
// Prints the ratios of the medians per group against their targets, the profile that bounds
// each ratio, and the profiles left out of a comparison because one side could not do the
// work. --verbose adds Google Benchmark's output and a table per profile; --enforce makes a
// missed target fail the run. How the times are taken: bench_support.h.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <lcms2.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "tonix.h"
#include "work.h"

namespace {

using tonix_bench::Image;

constexpr size_t kLargeSize = 100 * 1000;
constexpr const char* kDefaultRoot = "/usr/share/color/";

struct Profile {
  std::string path;  // as found
  std::string copy;  // its copy on tmpfs
  Image bytes;
  bool lut = false;
};

// ---- The work measured ---------------------------------------------------------------------

// What one measurement works on, set up before the timing.
struct Scratch {
  Image image;  // a copy of the file
  Image out;    // room for the serialised image or the floor's copy; starts at the file's size
  const char* copy;
  char text[4096];
};

bool Floor(Scratch& s) {
  const size_t size = s.image.size();
  std::memcpy(s.out.data(), s.image.data(), size);
  unsigned char* bytes = s.out.data();
  for (size_t at = 0; at + 4 <= size; at += 4) {
    uint32_t word;
    std::memcpy(&word, bytes + at, 4);
    word = __builtin_bswap32(word);
    std::memcpy(bytes + at, &word, 4);
  }
  return true;
}

bool TonixParse(Scratch& s) { return tonix_bench::TonixParse(s.image); }

bool LcmsParse(Scratch& s) { return tonix_bench::LcmsParse(s.image); }

// Serialises into `out`; when the image needs more room than `out` has (which the untimed
// first call finds), grows it to the size the profile tells and writes again.
bool TonixReserialise(Scratch& s) {
  int h = 0;
  const bool opened = TonixCreateWithBytes(s.image.data(), static_cast<int>(s.image.size()), &h) == TONIX_OK;
  int result = opened ? TonixGetBytes(h, s.out.data(), static_cast<int>(s.out.size())) : TONIX_ERR_FAILED;
  int size = 0;
  if (opened && result == TONIX_ERR_FAILED && TonixGetSize(h, &size) == TONIX_OK &&
      static_cast<size_t>(size) > s.out.size()) {
    s.out.resize(static_cast<size_t>(size));
    result = TonixGetBytes(h, s.out.data(), static_cast<int>(s.out.size()));
  }
  TonixClose(h);
  return result == TONIX_OK;
}

bool LcmsReserialise(Scratch& s) { return tonix_bench::LcmsReserialise(s.image, s.out); }

bool TonixSummary(Scratch& s) { return tonix_bench::TonixDescription(s.copy, s.text, sizeof s.text); }

bool LcmsSummary(Scratch& s) { return tonix_bench::LcmsDescription(s.copy, s.text, sizeof s.text); }

bool SystemCalls(Scratch& s) {
  const int fd = open(s.copy, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t n = pread(fd, s.text, sizeof s.text, 0);
  close(fd);
  return n > 0;
}

using Work = bool (*)(Scratch&);

enum Id {
  kFloor,
  kTonixParse,
  kLcmsParse,
  kTonixReserialise,
  kLcmsReserialise,
  kTonixSummary,
  kLcmsSummary,
  kSyscalls
};

struct Measurement {
  const char* name;  // of the benchmark, before ":" and the path
  Work work;
  const char* failure;  // why a profile is left out when the work fails
};

// In the order of Id.
constexpr Measurement kMeasurements[] = {
    {"floor", Floor, "the floor failed"},
    {"tonix-parse", TonixParse, "Tonix cannot open"},
    {"lcms-parse", LcmsParse, "Little CMS cannot open"},
    {"tonix-reserialise", TonixReserialise, "Tonix cannot serialise again"},
    {"lcms-reserialise", LcmsReserialise, "Little CMS cannot serialise again"},
    {"tonix-summary", TonixSummary, "Tonix cannot summarise (or finds no description)"},
    {"lcms-summary", LcmsSummary, "Little CMS cannot read the description"},
    {"syscalls", SystemCalls, "the file cannot be read"},
};

std::string BenchmarkName(Id id, const Profile& p) { return std::string(kMeasurements[id].name) + ":" + p.path; }

// The benchmarks whose work failed, by name.
std::set<std::string>& Failed() {
  static std::set<std::string> failed;
  return failed;
}

template <size_t I>
void Measure(benchmark::State& state, const Profile* p) {
  constexpr Work work = kMeasurements[I].work;
  Scratch s{p->bytes, Image(p->bytes.size()), p->copy.c_str(), {}};
  // An untimed first call finds failures and sizes the buffers.
  bool ok = work(s);
  if (ok) {
    for (auto _ : state) {
      if (!work(s)) {
        ok = false;
        break;
      }
      benchmark::DoNotOptimize(s.out.data());
      benchmark::DoNotOptimize(s.text);
      benchmark::ClobberMemory();
    }
  }
  if (!ok) {
    state.SkipWithError("failed");
    Failed().insert(BenchmarkName(static_cast<Id>(I), *p));
  }
  // Handles are never reused until every profile is closed: start the numbering again.
  TonixAllClose();
}

template <size_t... I>
void RegisterAll(const std::vector<Profile>& profiles, std::index_sequence<I...>) {
  for (const Profile& p : profiles) {
    (tonix_bench::Register(BenchmarkName(static_cast<Id>(I), p), Measure<I>, &p), ...);
  }
}

// ---- The copies on tmpfs -------------------------------------------------------------------

// A folder under /dev/shm holding copies of the profiles; removed at exit, and on SIGINT or
// SIGTERM (with system calls only, from paths made in advance).
class TmpfsCopies {
 public:
  bool Make(std::vector<Profile>& profiles) {
    char folder[] = "/dev/shm/tonix-suite-XXXXXX";
    if (mkdtemp(folder) == nullptr) return false;
    folder_ = folder;
    for (size_t i = 0; i < profiles.size(); ++i) {
      Profile& p = profiles[i];
      p.copy = folder_ + "/" + std::to_string(i) + "-" + std::filesystem::path(p.path).filename().string();
      files_.push_back(p.copy);
      std::ofstream out(p.copy, std::ios::binary);
      if (!out.write(reinterpret_cast<const char*>(p.bytes.data()), static_cast<std::streamsize>(p.bytes.size())) ||
          !out.flush()) {
        return false;
      }
    }
    instance_ = this;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    return true;
  }

  ~TmpfsCopies() { Remove(); }

 private:
  void Remove() {
    for (const std::string& f : files_) unlink(f.c_str());
    if (!folder_.empty()) rmdir(folder_.c_str());
  }

  static void OnSignal(int sig) {
    if (instance_ != nullptr) instance_->Remove();
    _exit(128 + sig);
  }

  static inline TmpfsCopies* instance_ = nullptr;
  std::string folder_;
  std::vector<std::string> files_;
};

// ---- Peak resident set ---------------------------------------------------------------------

// The peak resident set of this process in KiB (VmHWM), or -1.
long PeakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Makes the peak resident set the current one.
bool ResetPeak() {
  const int fd = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, "5", 1) == 1;
  close(fd);
  return ok;
}

// Opens the image and keeps it open until `done`.
using Open = void* (*)(Image&);
using Done = void (*)(void*);

void* TonixOpenImage(Image& image) {
  int h = 0;
  if (TonixCreateWithBytes(image.data(), static_cast<int>(image.size()), &h) != TONIX_OK) {
    TonixClose(h);
    return nullptr;
  }
  return reinterpret_cast<void*>(static_cast<intptr_t>(h));
}
void TonixCloseImage(void* h) { TonixClose(static_cast<int>(reinterpret_cast<intptr_t>(h))); }

void* LcmsOpenImage(Image& image) {
  cmsHPROFILE profile = cmsOpenProfileFromMem(image.data(), static_cast<cmsUInt32Number>(image.size()));
  if (profile != nullptr) tonix_bench::LcmsReadEveryTag(profile);
  return profile;
}
void LcmsCloseImage(void* profile) { cmsCloseProfile(profile); }

// Bytes of peak resident set beyond the process's with the file in memory, or -1. In a
// child: the file is read, opened and closed once (so that code and one-time state are
// resident), the freed memory is handed back, and the peak is reset before the measured open.
double PeakBytesOfOpening(const Profile& p, Open open_image, Done done) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (child == 0) {
    close(fds[0]);
    long result[2] = {-1, -1};
    Image image = tonix_bench::ReadFile(p.path);
    if (void* warm = open_image(image)) {
      done(warm);
      malloc_trim(0);
      if (ResetPeak()) {
        result[0] = PeakKiB();
        void* h = open_image(image);
        result[1] = h != nullptr ? PeakKiB() : -1;
        if (h != nullptr) done(h);
      }
    }
    const bool sent = write(fds[1], result, sizeof result) == static_cast<ssize_t>(sizeof result);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  long result[2] = {-1, -1};
  const bool got = read(fds[0], result, sizeof result) == static_cast<ssize_t>(sizeof result);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!got || result[0] < 0 || result[1] < 0) return -1;
  return static_cast<double>(result[1] - result[0]) * 1024;
}

// ---- The report ----------------------------------------------------------------------------

std::string Short(const std::string& path) {
  const size_t n = std::strlen(kDefaultRoot);
  return path.compare(0, n, kDefaultRoot) == 0 ? path.substr(n) : path;
}

struct Group {
  const char* name;
  bool (*holds)(const Profile&);
};

constexpr Group kGroups[] = {
    {"small", [](const Profile& p) { return !p.lut; }},
    {"large", [](const Profile& p) { return p.lut && p.bytes.size() >= kLargeSize; }},
    {"all", [](const Profile&) { return true; }},
};
constexpr size_t kGroupCount = sizeof kGroups / sizeof kGroups[0];

// A ratio of two measurements and its bound per group (0: none), in the order of kGroups.
struct RatioRow {
  const char* label;
  Id numerator;
  Id denominator;
  double target[kGroupCount];
};

constexpr RatioRow kRows[] = {
    {"parse: Tonix / floor", kTonixParse, kFloor, {5, 3, 0}},
    {"parse: Tonix / Little CMS", kTonixParse, kLcmsParse, {0.05, 0.05, 0.05}},
    {"re-serialise: Tonix / floor", kTonixReserialise, kFloor, {10, 5, 0}},
    {"re-serialise: Tonix / Little CMS", kTonixReserialise, kLcmsReserialise, {0, 0, 0}},
    {"summary: Tonix / system calls", kTonixSummary, kSyscalls, {1.25, 1.25, 1.25}},
    {"summary: Tonix / Little CMS", kTonixSummary, kLcmsSummary, {0.33, 0.33, 0.33}},
};

constexpr double kMemoryTarget = 3;

// A missed target and the profile that bounds it.
struct Miss {
  std::string what;
  std::string worst;
};

class Report {
 public:
  Report(const tonix_bench::RatioReporter& reporter, const std::vector<Profile>& profiles)
      : reporter_(reporter), profiles_(profiles) {}

  // Median CPU time of one file, or nullptr when the work failed.
  const double* Time(Id id, const Profile& p) const {
    const tonix_bench::Times* t = reporter_.Find(BenchmarkName(id, p));
    return t == nullptr ? nullptr : &t->median;
  }

  void PrintProfiles() const {
    std::printf("\n== CPU time per file in microseconds (median repetition) and ratios, per profile ==\n");
    std::printf("%-44s %7s %-5s", "profile", "KB", "group");
    for (const Measurement& m : kMeasurements) std::printf(" %9.9s", m.name);
    std::printf(" %7s %7s %7s %7s\n", "parse/f", "reser/f", "summ/sc", "summ/lc");
    for (const Profile& p : profiles_) {
      bool measured = false;
      for (size_t id = 0; id < std::size(kMeasurements); ++id) {
        const std::string name = BenchmarkName(static_cast<Id>(id), p);
        measured = measured || reporter_.Find(name) != nullptr || Failed().count(name) != 0;
      }
      if (!measured) continue;
      std::printf("%-44.44s %7.1f %-5s", Short(p.path).c_str(), static_cast<double>(p.bytes.size()) / 1000,
                  p.lut ? (kGroups[1].holds(p) ? "large" : "lut") : "small");
      for (size_t id = 0; id < std::size(kMeasurements); ++id) {
        const double* t = Time(static_cast<Id>(id), p);
        t == nullptr ? std::printf(" %9s", "-") : std::printf(" %9.2f", *t);
      }
      for (const RatioRow* row : {&kRows[0], &kRows[2], &kRows[4], &kRows[5]}) {
        const double* n = Time(row->numerator, p);
        const double* d = Time(row->denominator, p);
        n == nullptr || d == nullptr ? std::printf(" %7s", "-") : std::printf(" %7.2f", *n / *d);
      }
      std::printf("\n");
    }
  }

  void PrintMedianTimes() const {
    std::printf("\n== Median CPU time per file in microseconds, per group ==\n%-18s", "measurement");
    for (const Group& g : kGroups) std::printf(" %9s", g.name);
    std::printf("\n");
    for (size_t id = 0; id < std::size(kMeasurements); ++id) {
      std::printf("%-18s", kMeasurements[id].name);
      for (const Group& g : kGroups) {
        std::vector<double> times;
        for (const Profile& p : profiles_) {
          const double* t = Time(static_cast<Id>(id), p);
          if (g.holds(p) && t != nullptr) times.push_back(*t);
        }
        times.empty() ? std::printf(" %9s", "-") : std::printf(" %9.2f", tonix_bench::Median(times));
      }
      std::printf("\n");
    }
  }

  void PrintRatioHeader() const {
    std::printf("\n== Ratios: medians over the profiles of each group of the per-profile ratios ==\n");
    std::printf("%-34s %-5s %8s %8s %8s %-7s  %s\n", "ratio", "group", "profiles", "median", "target", "",
                "worst profile");
  }

  void PrintRatios() {
    for (const RatioRow& row : kRows) {
      for (size_t g = 0; g < kGroupCount; ++g) {
        std::vector<double> ratios;
        const Profile* worst = nullptr;
        double highest = 0;
        for (const Profile& p : profiles_) {
          const double* n = Time(row.numerator, p);
          const double* d = Time(row.denominator, p);
          if (!kGroups[g].holds(p) || n == nullptr || d == nullptr) continue;
          ratios.push_back(*n / *d);
          if (worst == nullptr || ratios.back() > highest) {
            worst = &p;
            highest = ratios.back();
          }
        }
        if (ratios.empty()) {
          std::printf("%-34s %-5s %8d %8s\n", row.label, kGroups[g].name, 0, "-");
          continue;
        }
        const double median = tonix_bench::Median(ratios);
        char what[128];
        std::snprintf(what, sizeof what, "%s, %s: %.3g (target <= %g)", row.label, kGroups[g].name, median,
                      row.target[g]);
        char bound[512];
        std::snprintf(bound, sizeof bound, "%s: %.3g (%.2f us against %.2f us)", Short(worst->path).c_str(), highest,
                      *Time(row.numerator, *worst), *Time(row.denominator, *worst));
        PrintRow(row.label, kGroups[g].name, ratios.size(), median, row.target[g], what,
                 Short(worst->path) + " " + Format(highest), bound);
      }
    }
  }

  // The memory rows: Tonix on the largest profile and on the large ones (`peaks`: bytes above
  // the baseline, negative when not measured), Little CMS on the largest.
  void PrintMemory(const Profile& largest, const std::vector<std::pair<const Profile*, double>>& peaks, double lcms) {
    constexpr const char* kLabel = "memory: Tonix peak / file size";
    const double size = static_cast<double>(largest.bytes.size());
    std::vector<double> ratios;
    const Profile* worst = nullptr;
    double highest = 0;
    for (const auto& [p, peak] : peaks) {
      const double ratio = peak / static_cast<double>(p->bytes.size());
      if (p == &largest) {
        if (peak < 0) {
          std::printf("%-34s %-5s %8d %8s  not measured (the peak cannot be reset, or the open failed)\n", kLabel,
                      "max", 1, "-");
          continue;
        }
        char what[128];
        std::snprintf(what, sizeof what, "%s, largest profile: %.3g (target <= %g)", kLabel, ratio, kMemoryTarget);
        char bound[512];
        std::snprintf(bound, sizeof bound, "%s: %.0f KB above the baseline for a file of %.0f KB",
                      Short(largest.path).c_str(), peak / 1000, size / 1000);
        PrintRow(kLabel, "max", 1, ratio, kMemoryTarget, what, Short(largest.path), bound);
      }
      if (peak < 0 || !kGroups[1].holds(*p)) continue;
      ratios.push_back(ratio);
      if (worst == nullptr || ratio > highest) {
        worst = p;
        highest = ratio;
      }
    }
    if (worst != nullptr) {
      const double median = tonix_bench::Median(ratios);
      char what[128];
      std::snprintf(what, sizeof what, "%s, large: %.3g (target <= %g)", kLabel, median, kMemoryTarget);
      char bound[512];
      std::snprintf(bound, sizeof bound, "%s: %.3g", Short(worst->path).c_str(), highest);
      PrintRow(kLabel, "large", ratios.size(), median, kMemoryTarget, what, Short(worst->path) + " " + Format(highest),
               bound);
    }
    constexpr const char* kLcmsLabel = "memory: Little CMS peak / size";
    lcms < 0 ? std::printf("%-34s %-5s %8d %8s  not measured\n", kLcmsLabel, "max", 1, "-")
             : std::printf("%-34s %-5s %8d %8.3g %8s %-7s  %s\n", kLcmsLabel, "max", 1, lcms / size, "", "",
                           Short(largest.path).c_str());
    std::printf(
        "(memory: peak resident set above the baseline with the file read; max: the largest profile, %.1f KB)\n",
        size / 1000);
  }

  // Lists the profiles each measurement could not do; they are out of every ratio that needs
  // that measurement.
  void PrintLeftOut() const {
    bool any = false;
    for (size_t id = 0; id < std::size(kMeasurements); ++id) {
      std::string list;
      size_t count = 0;
      for (const Profile& p : profiles_) {
        if (Failed().count(BenchmarkName(static_cast<Id>(id), p)) != 0) {
          list += (count++ % 3 == 0 ? "\n    " : ", ") + Short(p.path);
        }
      }
      if (count == 0) continue;
      if (!any) std::printf("\nLeft out of the ratios that need the measurement:\n");
      any = true;
      std::printf("  %s (%zu):%s\n", kMeasurements[id].failure, count, list.c_str());
    }
  }

  const std::vector<Miss>& misses() const { return misses_; }

 private:
  static std::string Format(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", v);
    return text;
  }

  void PrintRow(const char* label, const char* group, size_t count, double value, double target, const char* what,
                const std::string& worst, const char* bound) {
    const bool has_target = target > 0;
    const bool met = !has_target || value <= target;
    char target_text[16] = "";
    if (has_target) std::snprintf(target_text, sizeof target_text, "<= %g", target);
    std::printf("%-34s %-5s %8zu %8.3g %8s %-7s  %s\n", label, group, count, value, target_text,
                has_target ? (met ? "met" : "MISSED") : "", worst.c_str());
    if (!met) misses_.push_back({what, bound});
  }

  const tonix_bench::RatioReporter& reporter_;
  const std::vector<Profile>& profiles_;
  std::vector<Miss> misses_;
};

// Defaults that keep a full run of about 65 profiles under three minutes on two cores.
std::vector<std::string> SuiteFlags() {
  return {"--benchmark_repetitions=5", "--benchmark_min_time=0.02", "--benchmark_enable_random_interleaving=true",
          "--benchmark_display_aggregates_only=true"};
}

}  // namespace

int main(int argc, char** argv) {
  bool enforce = false;
  bool verbose = false;
  const std::vector<char*> args =
      tonix_bench::TakeSwitches(argc, argv, {{"--enforce", &enforce}, {"--verbose", &verbose}});
  const std::vector<std::string> roots = tonix_bench::InitializeWithDefaults(args, SuiteFlags());

  std::vector<Profile> profiles;
  for (const std::string& path : tonix_bench::FindProfiles(roots)) {
    Profile p;
    p.path = path;
    p.bytes = tonix_bench::ReadFile(path);
    p.lut = tonix_bench::HoldsLookupTable(p.bytes);
    profiles.push_back(std::move(p));
  }
  if (profiles.empty()) {
    std::fprintf(stderr, "no profiles found\n");
    return 1;
  }
  size_t counts[kGroupCount] = {};
  for (const Profile& p : profiles) {
    for (size_t g = 0; g < kGroupCount; ++g) counts[g] += kGroups[g].holds(p) ? 1 : 0;
  }
  std::printf("%zu profiles: %zu small (no lookup table), %zu large (lookup tables, %zu KB and more), %zu other\n",
              counts[2], counts[0], counts[1], kLargeSize / 1000, counts[2] - counts[0] - counts[1]);

  // Memory first, while this process is small: the largest profile, and every large one.
  const Profile* largest = &*std::max_element(profiles.begin(), profiles.end(), [](const Profile& a, const Profile& b) {
    return a.bytes.size() < b.bytes.size();
  });
  std::vector<std::pair<const Profile*, double>> peaks;
  for (const Profile& p : profiles) {
    if (&p == largest || kGroups[1].holds(p)) {
      peaks.emplace_back(&p, PeakBytesOfOpening(p, TonixOpenImage, TonixCloseImage));
    }
  }
  const double lcms_peak = PeakBytesOfOpening(*largest, LcmsOpenImage, LcmsCloseImage);

  TmpfsCopies copies;
  if (!copies.Make(profiles)) {
    std::fprintf(stderr, "cannot copy the profiles into a folder under /dev/shm\n");
    return 1;
  }

  RegisterAll(profiles, std::make_index_sequence<std::size(kMeasurements)>());
  std::printf("measuring %zu profiles x %zu measurements...\n", profiles.size(), std::size(kMeasurements));
  std::fflush(stdout);
  tonix_bench::RatioReporter reporter(!verbose);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  Report report(reporter, profiles);
  if (verbose) report.PrintProfiles();
  report.PrintMedianTimes();
  report.PrintRatioHeader();
  report.PrintRatios();
  report.PrintMemory(*largest, peaks, lcms_peak);
  report.PrintLeftOut();

  if (report.misses().empty()) {
    std::printf("\nEvery target met.\n");
  } else {
    std::printf("\nTargets missed, with the profile that bounds each (the highest ratio in its group):\n");
    for (const Miss& m : report.misses()) std::printf("  %s\n    worst: %s\n", m.what.c_str(), m.worst.c_str());
  }
  if (!enforce && !report.misses().empty()) std::printf("(not enforced; --enforce makes a miss fail the run)\n");
  return enforce && !report.misses().empty() ? 1 : 0;
}
