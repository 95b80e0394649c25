// Replays every saved fuzzer finding and every hand-made seed through the fuzz targets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// This pairs a folder name with the fuzz entry point that its inputs are replayed through.
struct Target {
  const char* name;
  int (*run)(const uint8_t*, size_t);
};

const Target kTargets[] = {{"profile", TonixFuzzProfile}, {"edit", TonixFuzzEdit}, {"summary", TonixFuzzSummary},
                           {"transform", TonixFuzzTransform}};

// Returns 0 when the folder does not exist. It skips anything that is not a regular file and any
// name starting with a dot, and each input must make the target return 0.
size_t ReplayFolder(const fs::path& folder, const Target& target) {
  size_t replayed = 0;
  if (!fs::is_directory(folder)) return 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
    std::vector<unsigned char> input = tonix_test::ReadFile(entry.path().string());
    SCOPED_TRACE(entry.path().string());
    EXPECT_EQ(target.run(input.data(), input.size()), 0);
    ++replayed;
  }
  return replayed;
}

TEST(FuzzReplay, SavedFindingsAndSeedsRunClean) {
  size_t total = 0;
  for (const Target& target : kTargets) {
    // Findings live in a subfolder for each target, while the shared seed folder is replayed
    // through every target.
    total += ReplayFolder(fs::path(TONIX_REGRESSIONS) / target.name, target);
    total += ReplayFolder(TONIX_SEEDS, target);
  }
  // This catches a wrong folder path, which would otherwise pass with nothing replayed.
  EXPECT_GT(total, 0u);
}

}  // namespace
