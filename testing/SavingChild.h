// A child process that saves two versions of something in turn, without
// end, for tests that kill a save at a random moment or read beside it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <random>
#include <string>

namespace hollis::test {

// Forks; the child calls save(0), save(1), save(0) ... and writes a byte to
// a pipe as each save begins. It uses nothing of the test framework and
// ends only when killed (or when the parent is gone).
class SavingChild {
 public:
  explicit SavingChild(const std::function<bool(int version)>& save) {
    if (pipe2(fds_, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds_[0]);
      for (int version = 0;; version ^= 1) {
        if (write(fds_[1], "s", 1) != 1) _exit(1);
        save(version);
      }
    }
    close(fds_[1]);
  }
  ~SavingChild() {
    Kill();
    if (fds_[0] >= 0) close(fds_[0]);
  }
  SavingChild(const SavingChild&) = delete;
  SavingChild& operator=(const SavingChild&) = delete;

  // True once `count` further saves have begun.
  bool AwaitSaves(size_t count) {
    pollfd waiting{fds_[0], POLLIN, 0};
    char byte = 0;
    while (count > 0 && poll(&waiting, 1, 20000) == 1 && read(fds_[0], &byte, 1) == 1) --count;
    return count == 0;
  }

  // Kills the child after `spin` microseconds of busy work, so that the
  // kill lands anywhere in a save rather than just as one begins.
  void Kill(int spin = 0) {
    if (pid_ <= 0) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(spin);
    while (std::chrono::steady_clock::now() < until) {
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  int fds_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// Kills a child that saves versions 0 and 1 in turn at `rounds` moments
// drawn from a fixed seed, and reads the store after each kill: empty when
// every reading was versions[0] or versions[1], else what went wrong first.
inline std::string ReadingsAfterKills(const std::function<bool(int version)>& save,
                                      const std::function<std::string()>& read, const std::array<std::string, 2>& versions,
                                      int rounds = 25) {
  std::mt19937 random(20261218);
  std::uniform_int_distribution<size_t> saves(1, 6);
  std::uniform_int_distribution<int> spin(0, 400);
  for (int round = 0; round < rounds; ++round) {
    SavingChild child(save);
    if (!child.AwaitSaves(saves(random))) return "round " + std::to_string(round) + ": the child stopped saving";
    child.Kill(spin(random));
    const std::string stored = read();
    if (stored != versions[0] && stored != versions[1]) return "round " + std::to_string(round) + ": " + stored;
  }
  return "";
}

}  // namespace hollis::test
