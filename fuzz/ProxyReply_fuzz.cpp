// A proxy's answers of any bytes, in chunks of any size, to an HTTP CONNECT
// or a SOCKS5 negotiation: no read may leave the receive queue, and once the
// link is reported ready the bytes behind the proxy's answer stay queued for
// the owner. A proxy's success answer, cut anywhere, must leave exactly the
// destination's bytes behind it queued.
#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/DSocket.h"

namespace {

class Owner : public CDSocketOwner {
 public:
  virtual ~Owner() = default;
  bool ready = false;
  void OnReceive() override {}
  void OnConnect(int) override { ready = true; }
  void OnClose() override {}
  void Close() override {}
  int GetSessionIndex() const override { return 0; }
};

// An HTTP success answer with header lines of the fuzz bytes (';' ends a
// line; no blank line among them) and destination bytes behind it, given in
// chunks of 1 to 16 bytes.
void HttpSuccess(const uint8_t* data, size_t size) {
  const size_t half = size / 2;
  std::string headers;
  const auto lineOpen = [&] { return !headers.empty() && headers.back() != '\n'; };
  for (size_t i = 0; i < half; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\r' || c == '\n') continue;
    if (c != ';') {
      headers += c;
    } else if (lineOpen()) {
      headers += "\r\n";
    }
  }
  if (lineOpen()) headers += "\r\n";
  const std::string destination(reinterpret_cast<const char*>(data + half), size - half);
  const std::string stream = "HTTP/1.1 200 Connection established\r\n" + headers + "\r\n" + destination;
  Owner owner;
  CDSocket socket(&owner);
  socket.SetProxy(ProxyMode::Http, "127.0.0.1", 8080, false, "", "");
  socket.OnConnect(0);
  for (size_t pos = 0, i = 0; pos < stream.size() && !owner.ready; ++i) {
    const size_t length = std::min<size_t>(1 + (i < size ? data[i] % 16 : 15), stream.size() - pos);
    socket.Unread(stream.data() + pos, static_cast<int>(length));
    pos += length;
    if (!owner.ready) socket.OnProxyReply();
    if (owner.ready && pos < stream.size()) socket.Unread(stream.data() + pos, static_cast<int>(stream.size() - pos));
  }
  if (!owner.ready) std::abort();
  std::string left(static_cast<size_t>(socket.GetRecvQueueSize()), '\0');
  socket.PeekRecvQueue(0, left.data(), static_cast<int>(left.size()));
  if (left != destination) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "ProxyReply_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  if (size < 1) return 0;
  if (data[0] & 4) {
    HttpSuccess(data + 1, size - 1);
    return 0;
  }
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
