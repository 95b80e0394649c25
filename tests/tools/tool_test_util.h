// Runs the built `tonix` tool as a user would and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace tonix_test {

struct ToolRun {
  int status = -1;  // the exit status; -1 when the tool did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Bounds a run is held to, so that a tool that waits for ever or grows without bound fails its
// test instead of holding the tests or the machine.
struct RunLimits {
  unsigned long long addressSpace = 0;  // bytes the tool may map; 0: no bound (none under AddressSanitizer)
  int seconds = 0;                      // the tool is killed (status -1) after this long; 0: no bound
};

// Runs `tonix` with `args` (the tool's path comes first on its own), standard input empty.
ToolRun RunTool(const std::vector<std::string>& args, const RunLimits& limits = {});

// The example calibration data in the tool's JSON form.
std::string ExampleDataPath();

}  // namespace tonix_test
