// The listening side shared by the test peers: a loopback listener and the
// pipe that wakes the peer's thread when it is told to stop.
#pragma once

namespace sim {

// Listens on 127.0.0.1:port (0 picks a free port) and opens the wake pipe.
// Returns the bound port, or -1 with nothing left open.
int OpenLoopbackListener(int port, int& listenFd, int (&wakePipe)[2]);

// Wakes the peer's thread so it leaves its poll loop; false when the pipe
// could not be written.
bool WakePeerThread(const int (&wakePipe)[2]);

// Closes the listener and the wake pipe and marks them closed.
void CloseLoopbackListener(int& listenFd, int (&wakePipe)[2]);

}  // namespace sim
