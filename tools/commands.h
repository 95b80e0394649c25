// The commands of the `tonix` tool. Each one is written once here; main() registers them in
// this order, and every command's source defines its Add<Name>Command.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/tool.h"

// X(function suffix)
#define TONIX_TOOL_COMMANDS(X) \
  X(Info)                      \
  X(Dump)                      \
  X(Check)                     \
  X(CreateDisplay)             \
  X(Plot)                      \
  X(Roundtrip)                 \
  X(Id)                        \
  X(Meta)                      \
  X(CopyTag)

namespace tonix_tool {

// Adds the command to `app`; when it runs, its callback stores the process's exit status in `*status`.
#define TONIX_TOOL_DECLARE(name) void Add##name##Command(CLI::App& app, int* status);
TONIX_TOOL_COMMANDS(TONIX_TOOL_DECLARE)
#undef TONIX_TOOL_DECLARE

}  // namespace tonix_tool
