// tonix: inspect, check, create and plot colour profiles from the command line. Everything it
// does goes through the library's exported interface.
#include <cstdio>

#include "tools/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Inspect, check, create and plot colour profiles.", "tonix"};
  app.require_subcommand(1);
  app.set_version_flag("--version", tonix_tool::VersionText());
  int status = tonix_tool::kExitOk;
#define TONIX_TOOL_ADD(name) tonix_tool::Add##name##Command(app, &status);
  TONIX_TOOL_COMMANDS(TONIX_TOOL_ADD)
#undef TONIX_TOOL_ADD
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and the version are printed as asked; a usage error is one line like any other.
    if (e.get_exit_code() == 0) return app.exit(e);
    std::fprintf(stderr, "tonix: %s (see tonix --help)\n", e.what());
    return tonix_tool::kExitFailure;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tonix: %s\n", e.what());
    return tonix_tool::kExitFailure;
  }
  return status;
}
