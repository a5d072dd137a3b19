/*
 * Starts child programs with posix_spawnp and collects their exit status by process id. The public
 * calls share Spawn and Wait: some block in Wait, the others leave it to a detached thread so that
 * the ended child does not remain a zombie. Program output and secrets travel through pipes, where
 * the order in which the ends are closed decides when a reader sees the end of the data.
 */
#include "platform/Process.h"

#include "platform/Trace.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

// Spawns the program; the child gets default signal handling and an empty
// signal mask, whatever this process ignores or blocks (ignored signals
// would otherwise survive exec).
std::optional<pid_t> Spawn(const std::string& program, const std::vector<std::string>& args,
                           const std::string& extraVariable = {}, int outputFd = -1) {
  // The array borrows the strings of program and args, which must stay unchanged until the spawn
  // returns. The closing null pointer marks its end for exec.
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
  // Without these flags the two signal sets above would be ignored.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> environment;
  for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
  if (!extraVariable.empty()) environment.push_back(const_cast<char*>(extraVariable.c_str()));
  environment.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate made by dup2 does not inherit close-on-exec, so standard output stays open in
  // the child although the pipe's own descriptors close.
  if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns its error number directly, so errno is not consulted.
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
  // Follows the shell's convention: a child ended by SIGTERM (15) gives 143.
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

std::optional<std::string> RunProgramForOutput(const std::string& program, const std::vector<std::string>& args) {
  int fds[2];
  // Close-on-exec keeps the original pipe ends out of started programs; a stray copy of the
  // writing end would delay the end of file that the loop below waits for.
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  const std::optional<pid_t> pid = Spawn(program, args, {}, fds[1]);
  // The parent must drop its writing end before it reads, or read would never report the end of
  // the output.
  close(fds[1]);
  std::string output;
  char buffer[4096];
  while (pid) {
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // Read to the end, so that the child never blocks on a full pipe.
    if (output.size() < kMaxProgramOutput) output.append(buffer, static_cast<size_t>(got));
  }
  close(fds[0]);
  if (!pid) return std::nullopt;
  const std::optional<int> code = Wait(*pid);
  // An empty optional also differs from 0, so a failed wait gives no output either.
  if (code != 0) return std::nullopt;
  // The limit is tested before each block is appended, so the text can be up to 4095 bytes over it
  // here.
  output.resize(std::min(output.size(), kMaxProgramOutput));
  return output;
}

bool StartProgramWithSecret(const std::string& program, const std::vector<std::string>& args,
                            const std::string& variable, const std::string& secret) {
  int fds[2];
  // Unlike the output pipe, this one is made without close-on-exec, because the child must inherit
  // the reading end under the same number.
  if (pipe(fds) != 0) return false;
  // The pipe holds the few bytes before the child reads them.
  const bool written = write(fds[1], secret.data(), secret.size()) == ssize_t(secret.size());
  // Closing the writing end before the spawn keeps it out of the child, which therefore meets the
  // end of file right after the secret.
  close(fds[1]);
  std::optional<pid_t> pid;
  // The environment carries only the descriptor number: for descriptor 5 the entry is the
  // variable's name followed by "=5".
  if (written) pid = Spawn(program, args, variable + "=" + std::to_string(fds[0]));
  close(fds[0]);
  if (!pid) return false;
  std::thread([child = *pid] { Wait(child); }).detach();
  return true;
}

bool OpenDocument(const std::string& pathOrUrl) { return StartProgram("xdg-open", {pathOrUrl}); }

}  // namespace platform
