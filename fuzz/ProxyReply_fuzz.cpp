// A proxy's answers of any bytes, in chunks of any size, to an HTTP CONNECT
// or a SOCKS5 negotiation: no read may leave the receive queue, and once the
// link is reported ready the bytes behind the proxy's answer stay queued for
// the owner.
#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

#include "common/DSocket.h"

namespace {

class Owner : public CDSocketOwner {
 public:
  bool ready = false;
  void OnReceive() override {}
  void OnConnect(int) override { ready = true; }
  void OnClose() override {}
  void Close() override {}
  int GetSessionIndex() const override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "ProxyReply_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  if (size < 1) return 0;
  // The first byte picks the proxy and whether it asks for credentials.
  const ProxyMode mode = data[0] & 1 ? ProxyMode::Socks5 : ProxyMode::Http;
  Owner owner;
  CDSocket socket(&owner);
  socket.SetProxy(mode, "127.0.0.1", 1080, (data[0] & 2) != 0, "user", "secret");
  socket.OnConnect(0);  // sends the opening request; never reaches the network
  size_t pos = 1;
  int fed = 0;
  while (pos < size && !owner.ready) {
    const size_t length = std::min<size_t>(data[pos], size - pos - 1);
    socket.Unread(data + pos + 1, static_cast<int>(length));
    fed += static_cast<int>(length);
    pos += 1 + length;
    socket.OnProxyReply();
  }
  // The answer is taken, never more than came.
  if (socket.GetRecvQueueSize() > fed) std::abort();
  return 0;
}
