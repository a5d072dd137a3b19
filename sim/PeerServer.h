// The serving side shared by the test peers: a loopback listener and one
// thread that accepts clients, reads what they send and writes what is
// queued for them. Sockets are non-blocking and each client's bytes wait in
// its own queue until its socket takes them, so a client that stops
// reading holds up nobody else.
#pragma once

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace sim {

// What a peer does with its clients; called on the serving thread with the
// server's lock held.
class PeerHandler {
 public:
  virtual void OnAccepted(size_t client) = 0;
  virtual void OnReceived(size_t client, const uint8_t* data, size_t size) = 0;
  // The link is gone: the peer lets go of what it held for the client.
  virtual void OnClosed(size_t client) = 0;
  // The period set by SetTickPeriod has passed.
  virtual void OnTick() {}

 protected:
  ~PeerHandler() = default;
};

class PeerServer {
 public:
  // A client whose queue of bytes to send grows past this has stopped
  // reading: its link is closed.
  static constexpr size_t kSendQueueLimit = size_t{16} << 20;
  // When accepting fails for want of descriptors or memory, the waiting
  // connection would wake the loop again at once: the listener rests this
  // long instead.
  static constexpr std::chrono::milliseconds kAcceptRest{100};

  explicit PeerServer(PeerHandler& handler) : handler_(handler) {}
  ~PeerServer();
  PeerServer(const PeerServer&) = delete;
  PeerServer& operator=(const PeerServer&) = delete;

  // Before Start: OnTick runs this often (never when zero).
  void SetTickPeriod(std::chrono::milliseconds period) { tickPeriod_ = period; }
  // Listens on 127.0.0.1:port (0 picks a free port) and starts serving.
  bool Start(int port);
  // Closes every client and stops listening.
  void Stop();
  int Port() const { return port_; }
  // The three below take the lock themselves.
  int ClientCount() const;
  bool IsConnected(int client) const;
  // Links held now: a closed link's slot and queue are given back.
  size_t OpenSlots() const;
  // How often accepting has failed for want of descriptors or memory.
  int AcceptShortages() const { return acceptShortages_; }

  // The lock over the clients and the peer's own state. The handler runs
  // under it; every call below needs it held.
  std::unique_lock<std::mutex> Lock() const { return std::unique_lock(mutex_); }

  // Clients are numbered from 0 in the order they connected; a number is
  // never given twice.
  size_t Count() const { return accepted_; }
  bool IsOpen(size_t client) const { return clients_.count(client) != 0; }
  // Queues the bytes and writes what the socket takes now; false when the
  // client is gone, or closed here for passing the queue limit.
  bool Send(size_t client, const uint8_t* data, size_t size);
  // Closes the link now and lets go of its queue.
  void Close(size_t client);
  // Ends the link as the far end of a server sees it end; the serving
  // thread then closes it.
  void Shutdown(size_t client);

 private:
  struct Client {
    int fd = -1;
    std::vector<uint8_t> out;  // bytes to send, from `sent` on
    size_t sent = 0;
  };

  void Run();
  // How long poll waits: until the listener's rest ends or the next tick,
  // or for ever.
  int PollTimeout() const;
  void TickWhenDue();
  void Accept();
  void Serve(size_t client, int fd, short events);
  void Read(size_t client);
  bool Flush(Client& client);
  void Wake();
  // With the lock held.
  bool OnServingThread() const { return std::this_thread::get_id() == servingThread_; }

  PeerHandler& handler_;
  mutable std::mutex mutex_;
  std::map<size_t, Client> clients_;  // the open links by number
  size_t accepted_ = 0;
  int listenFd_ = -1;
  int wakePipe_[2] = {-1, -1};
  int port_ = 0;
  std::chrono::steady_clock::time_point acceptRestEnd_{};  // serving thread only
  std::chrono::milliseconds tickPeriod_{0};
  std::chrono::steady_clock::time_point nextTick_{};  // serving thread only
  std::atomic<int> acceptShortages_{0};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  // Set by the serving thread itself under the lock: thread_ is still being
  // assigned while the thread starts.
  std::thread::id servingThread_;
};

// Empties a container and gives its memory back: assigning `{}` to a vector
// empties it but keeps what it held.
template <typename Container>
void Release(Container& container) {
  Container().swap(container);
}

// The body of a peer program: starts the peer on `port`, prints the port
// it listens on as the first line and serves until SIGINT or SIGTERM, which
// end the program at once, whatever its serving thread is doing.
template <typename Peer>
int ServeUntilStopped(Peer& peer, int port, const char* name) {
  // Blocked before the serving thread starts, so only sigwait sees them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  if (!peer.Start(port)) {
    std::fprintf(stderr, "%s: cannot listen on port %d\n", name, port);
    return 1;
  }
  std::printf("%d\n", peer.Port());
  std::fflush(stdout);
  int signal;
  sigwait(&stop, &signal);
  // The system closes every socket; nothing is left to write.
  std::_Exit(0);
}

}  // namespace sim
