// Opening a profile file and serialising it again, measured two ways:
//   warm  in a loop in one process, as the suite benchmark measures it: the allocator and the
//         pages it hands out are reused from one iteration to the next;
//   cold  once in a fresh process, as a program that opens one profile pays it: every buffer
//         the call uses comes as fresh pages the kernel has to fill.
// A cold run executes this program again with --cold PATH; the child times TonixOpen,
// TonixGetSize, TonixGetBytes into a buffer of that size, and TonixClose, and reports the time
// and the minor page faults the work took. Each is reported as the time of the work and the
// faults per call.
//
// The profiles: those named on the command line, else ITULab.icc and every profile of 100 KB
// and more under /usr/share/color.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tonix.h"

extern char** environ;

namespace {

constexpr uintmax_t kLargeSize = 100 * 1000;

// What one open and serialisation cost: seconds and minor page faults.
struct Cost {
  double seconds = 0;
  long faults = 0;
};

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Opens `path`, serialises it into a buffer of the size it needs, and closes it; false when
// the profile does not open or serialise.
bool OpenAndSerialise(const char* path, std::vector<unsigned char>& out) {
  int h = 0;
  if (TonixOpen(path, &h) != TONIX_OK) return false;
  int size = 0;
  bool ok = TonixGetSize(h, &size) == TONIX_OK && size > 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    ok = TonixGetBytes(h, out.data(), size) == TONIX_OK;
  }
  TonixClose(h);
  return ok;
}

// The child's side of a cold run: the work once, its cost on standard output.
int ColdChild(const char* path) {
  const long faults = MinorFaults();
  const auto start = std::chrono::steady_clock::now();
  std::vector<unsigned char> out;
  const bool ok = OpenAndSerialise(path, out);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!ok) return 1;
  std::printf("%.9f %ld\n", took.count(), MinorFaults() - faults);
  return 0;
}

std::string g_self;

// Runs this program again as a cold child on `path`; false when it fails.
bool ColdRun(const std::string& path, Cost& cost) {
  int pipe[2];
  if (::pipe(pipe) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe[0]);
  std::string flag = "--cold";
  std::vector<char*> argv = {&g_self[0], &flag[0], const_cast<char*>(path.c_str()), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, g_self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  char text[128] = {};
  size_t got = 0;
  for (ssize_t n; got + 1 < sizeof text && (n = ::read(pipe[0], text + got, sizeof text - 1 - got)) > 0;) {
    got += static_cast<size_t>(n);
  }
  ::close(pipe[0]);
  int status = 0;
  if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return false;
  }
  return std::sscanf(text, "%lf %ld", &cost.seconds, &cost.faults) == 2;
}

void Warm(benchmark::State& state, const std::string& path) {
  std::vector<unsigned char> out;
  long faults = 0;
  for (auto _ : state) {
    const long before = MinorFaults();
    if (!OpenAndSerialise(path.c_str(), out)) state.SkipWithError("the profile does not open or serialise");
    faults += MinorFaults() - before;
  }
  state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

void Cold(benchmark::State& state, const std::string& path) {
  long faults = 0;
  for (auto _ : state) {
    Cost cost;
    if (!ColdRun(path, cost)) {
      state.SkipWithError("the child failed");
      break;
    }
    state.SetIterationTime(cost.seconds);
    faults += cost.faults;
  }
  state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

std::vector<std::string> DefaultProfiles() {
  namespace fs = std::filesystem;
  std::vector<std::string> paths;
  std::error_code ec;
  for (fs::recursive_directory_iterator it("/usr/share/color", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(ec) || it->file_size(ec) < kLargeSize) continue;
    if (name.size() > 4 && (name.substr(name.size() - 4) == ".icc" || name.substr(name.size() - 4) == ".icm")) {
      if (name == "ITULab.icc") {
        paths.insert(paths.begin(), it->path().string());
      } else {
        paths.push_back(it->path().string());
      }
    }
  }
  return paths;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--cold") == 0) return ColdChild(argv[2]);
  std::error_code ec;
  g_self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) g_self = argv[0];
  benchmark::Initialize(&argc, argv);
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--", 2) != 0) paths.emplace_back(argv[i]);
  }
  if (paths.empty()) paths = DefaultProfiles();
  for (const std::string& path : paths) {
    const std::string name = std::filesystem::path(path).filename().string();
    benchmark::RegisterBenchmark(("warm/" + name).c_str(), Warm, path)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("cold/" + name).c_str(), Cold, path)
        ->UseManualTime()
        ->Iterations(40)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
