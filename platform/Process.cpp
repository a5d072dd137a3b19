#include "platform/Process.h"

#include "platform/Trace.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace platform {
namespace {

// Spawns the program; the child gets default signal handling and an empty
// signal mask, whatever this process ignores or blocks (ignored signals
// would otherwise survive exec).
std::optional<pid_t> Spawn(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) {
    Trace("cannot start %s: %s", program.c_str(), std::strerror(rc));
    return std::nullopt;
  }
  return pid;
}

std::optional<int> Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return std::nullopt;
}

}  // namespace

bool StartProgram(const std::string& program, const std::vector<std::string>& args) {
  return StartProgramWithId(program, args).has_value();
}

std::optional<int> StartProgramWithId(const std::string& program, const std::vector<std::string>& args) {
  const std::optional<pid_t> pid = Spawn(program, args);
  if (!pid) return std::nullopt;
  // Only this child is waited for, so no other part of the program loses
  // the exit status of its own children.
  std::thread([child = *pid] { Wait(child); }).detach();
  return *pid;
}

std::optional<int> RunProgram(const std::string& program, const std::vector<std::string>& args) {
  const std::optional<pid_t> pid = Spawn(program, args);
  if (!pid) return std::nullopt;
  return Wait(*pid);
}

bool OpenDocument(const std::string& pathOrUrl) { return StartProgram("xdg-open", {pathOrUrl}); }

}  // namespace platform
