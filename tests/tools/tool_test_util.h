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

// Runs `tonix` with `args` (the tool's path comes first on its own), standard input empty.
ToolRun RunTool(const std::vector<std::string>& args);

// The example calibration data in the tool's JSON form.
std::string ExampleDataPath();

}  // namespace tonix_test
