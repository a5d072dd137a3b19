// A quote or information session fed a stream of any bytes, in chunks of any
// size, as its socket's receive queue would hold them: every body handed to
// the owner must be whole, below the session's limit, and read from bytes
// held.
#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/qt/MessageWindow.h"
#include "quillon/market/InfoSession.h"
#include "quillon/market/Session.h"

namespace {

// Gives the fuzzer a socket that was never connected.
template <class Base>
class UnconnectedSession : public Base {
 public:
  void Attach(platform::HWND owner) {
    this->m_hOwner = owner;
    this->m_ps = std::make_unique<CDSocket>(this);
  }
  CDSocket* Socket() { return this->m_ps.get(); }
};

class Owner : public platform::MessageWindow {
 public:
  CSession* session = nullptr;
  uint32_t limit = 0;

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM code,
                               platform::LPARAM lParam) override {
    if (message != WM_SESSION_NOTIFY) return 0;
    if (code == EV_ON_RECEIVE || code == EV_ON_INFO_RECEIVE) {
      const auto* progress = reinterpret_cast<const SessionProgress*>(lParam);
      const int length = session->GetBodyLength();
      if (progress->total != length || progress->received != length) std::abort();
      if (static_cast<uint32_t>(length) >= limit) std::abort();
      // Touch every byte, so that a sanitizer sees any read past the body.
      volatile uint8_t sum = 0;
      const uint8_t* body = session->GetBody();
      for (int i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + body[i]);
    }
    return 0;
  }
};

template <class Session>
void Feed(const uint8_t* data, size_t size, bool resync, uint32_t limit) {
  Owner owner;
  UnconnectedSession<Session> session;
  session.SetResync(resync);
  owner.session = &session;
  owner.limit = limit;
  session.Attach(owner.GetHandle());
  // Each chunk is a length byte and up to that many bytes.
  size_t pos = 0;
  while (pos < size && session.Socket()) {
    const size_t length = std::min<size_t>(data[pos], size - pos - 1);
    session.Socket()->Unread(data + pos + 1, static_cast<int>(length));
    pos += 1 + length;
    session.OnReceive();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "Session_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  if (size < 1) return 0;
  if (data[0] & 1) {
    Feed<CInfoSession>(data + 1, size - 1, false, CInfoSession::kBodyLimit);
  } else {
    Feed<CSession>(data + 1, size - 1, (data[0] & 2) != 0, CSession::kBodyLimit);
  }
  return 0;
}
