#include "tools/tool_test_util.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

extern char** environ;

namespace tonix_test {

ToolRun RunTool(const std::vector<std::string>& args, const RunLimits& limits) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<std::string> argv{TONIX_TOOL};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  pid_t pid = 0;
  int spawned = ::posix_spawn(&pid, TONIX_TOOL, &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (spawned != 0) throw std::runtime_error("cannot run " TONIX_TOOL);
  // An instrumented tool maps terabytes of shadow memory for AddressSanitizer, so it cannot run
  // under an address-space bound: that bound is checked in the plain build only.
#if defined(__SANITIZE_ADDRESS__)
  constexpr bool kBoundable = false;
#else
  constexpr bool kBoundable = true;
#endif
  if (kBoundable && limits.addressSpace != 0) {
    // posix_spawn returns once the tool is executing; it is still starting up when the bound
    // lands, long before it reads any file.
    const rlimit bound{limits.addressSpace, limits.addressSpace};
    if (::prlimit(pid, RLIMIT_AS, &bound, nullptr) != 0) throw std::runtime_error("prlimit");
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);

  ToolRun run;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&run.out, &run.err};
  int open = 2;
  bool killed = false;
  while (open > 0) {
    int wait = -1;  // until the tool writes or ends
    if (limits.seconds > 0 && !killed) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() > 0) {
        wait = static_cast<int>(left.count());
      } else {
        ::kill(pid, SIGKILL);  // its pipes close as it dies
        killed = true;
      }
    }
    if (::poll(fds, 2, wait) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[65536];
      ssize_t got = ::read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        into[i]->append(chunk, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return run;
}

std::string ExampleDataPath() { return TONIX_EXAMPLES "/display.json"; }

}  // namespace tonix_test
