// For the tests: a peer program of the build (hqsim, jysim) started beside
// the test executable, and plain clients that talk to a peer through real
// sockets without the programs' sessions.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim::test {

class PeerProgram {
 public:
  // Starts the program with the arguments and reads the port from the
  // first line of its output; null when it prints none.
  static std::unique_ptr<PeerProgram> Start(const std::string& name, const std::vector<std::string>& args);
  // Kills the program if it still runs.
  ~PeerProgram();
  PeerProgram(const PeerProgram&) = delete;
  PeerProgram& operator=(const PeerProgram&) = delete;

  int Port() const { return port_; }
  // Sends the signal and waits for the program to end: its wait status, or
  // -1 when it still runs after `timeoutMs`.
  int SignalAndWait(int signal, int timeoutMs);

 private:
  PeerProgram(pid_t pid, int port) : pid_(pid), port_(port) {}

  pid_t pid_;
  int port_;
};

// A client with the smallest receive buffer, so that what it does not read
// soon backs up into the peer.
int ConnectNonReading(int port);
// Sends every byte, waiting on the event loop for the socket to take them;
// false when the link failed or `timeoutMs` ran out first.
bool SendWithin(int fd, const std::vector<uint8_t>& bytes, int timeoutMs);
// Reads exactly `size` bytes, waiting at most `timeoutMs`; fewer when the
// link closed or the time ran out.
std::vector<uint8_t> ReadExactly(int fd, size_t size, int timeoutMs);
// Whether the peer closed the link within `timeoutMs` (what arrives
// before the end is read and dropped).
bool ClosedByPeer(int fd, int timeoutMs);

}  // namespace sim::test
