// A quote or information session fed a stream of any bytes, in chunks of any
// size, as its socket's receive queue would hold them: every body handed to
// the owner must be whole, below the session's limit, and read from bytes
// held, and the bodies must be those the quote-frame reader finds in the
// whole stream at once. A stream of well-formed frames, cut anywhere, must
// give back its bodies in order.
#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/qt/MessageWindow.h"
#include "quillon/market/link/InfoSession.h"
#include "quillon/market/records/QuoteFrameReader.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/link/Session.h"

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
  std::vector<std::vector<uint8_t>> bodies;
  bool closed = false;  // the session closed the link: no more bytes come

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM code,
                               platform::LPARAM lParam) override {
    if (message != WM_SESSION_NOTIFY) return 0;
    closed |= code == EV_ON_CLOSEREMOTE || code == EV_ON_INFO_CLOSEREMOTE;
    if (code == EV_ON_RECEIVE || code == EV_ON_INFO_RECEIVE) {
      const auto* progress = reinterpret_cast<const SessionProgress*>(lParam);
      const int length = session->GetBodyLength();
      if (progress->total != length || progress->received != length) std::abort();
      if (static_cast<uint32_t>(length) >= limit) std::abort();
      // Touch every byte, so that a sanitizer sees any read past the body.
      volatile uint8_t sum = 0;
      const uint8_t* body = session->GetBody();
      for (int i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + body[i]);
      bodies.emplace_back(body, body + length);
    }
    return 0;
  }
};

// Gives the session the stream in chunks of the given sizes (the last
// chunk takes the rest) and returns the bodies it delivered.
template <class Session>
std::vector<std::vector<uint8_t>> Feed(const std::vector<uint8_t>& stream, const std::vector<size_t>& chunks,
                                       bool resync, uint32_t limit) {
  Owner owner;
  UnconnectedSession<Session> session;
  session.SetResync(resync);
  owner.session = &session;
  owner.limit = limit;
  session.Attach(owner.GetHandle());
  size_t pos = 0;
  for (size_t i = 0; pos < stream.size() && session.Socket() && !owner.closed; ++i) {
    const size_t length = i < chunks.size() ? std::min(chunks[i], stream.size() - pos) : stream.size() - pos;
    session.Socket()->Unread(stream.data() + pos, static_cast<int>(length));
    pos += length;
    session.OnReceive();
  }
  return owner.bodies;
}

// The bodies the reader finds in the whole stream, held in one buffer.
std::vector<std::vector<uint8_t>> ReadWhole(std::vector<uint8_t> stream, bool resync, uint32_t limit) {
  QuoteFrameReader reader(QuoteFrameRules{limit, resync});
  std::vector<std::vector<uint8_t>> bodies;
  ReadQuoteFrames(reader, stream, [&](const QuoteFrameStep& step, const uint8_t* at) {
    if (step.kind == QuoteFrameStep::kBody) bodies.emplace_back(at, at + step.length);
    return true;
  });
  return bodies;
}

template <class Session>
void FeedAny(const uint8_t* data, size_t size, bool resync, uint32_t limit) {
  // Each chunk is a length byte and up to that many bytes.
  std::vector<uint8_t> stream;
  std::vector<size_t> chunks;
  for (size_t pos = 0; pos < size;) {
    const size_t length = std::min<size_t>(data[pos], size - pos - 1);
    stream.insert(stream.end(), data + pos + 1, data + pos + 1 + length);
    chunks.push_back(length);
    pos += 1 + length;
  }
  if (Feed<Session>(stream, chunks, resync, limit) != ReadWhole(stream, resync, limit)) std::abort();
}

// Bodies are a length byte and up to that many bytes (0xFD bytes, which
// could make a magic, become 0xFC); an empty body is a keep-alive frame and
// delivers nothing. The bytes left over give the chunk sizes.
template <class Session>
void FeedFrames(const uint8_t* data, size_t size, bool resync, uint32_t limit) {
  const size_t half = size / 2;
  std::vector<uint8_t> stream;
  std::vector<std::vector<uint8_t>> expected;
  for (size_t pos = 0; pos < half;) {
    const size_t length = std::min<size_t>(data[pos], half - pos - 1);
    std::vector<uint8_t> body(data + pos + 1, data + pos + 1 + length);
    for (uint8_t& byte : body) byte = byte == 0xFD ? 0xFC : byte;
    const std::vector<uint8_t> frame = FrameQuoteBody(body.data(), body.size());
    stream.insert(stream.end(), frame.begin(), frame.end());
    if (!body.empty()) expected.push_back(std::move(body));
    pos += 1 + length;
  }
  std::vector<size_t> chunks(data + half, data + size);
  if (Feed<Session>(stream, chunks, resync, limit) != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "Session_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  if (size < 1) return 0;
  // The first byte picks the session, resynchronisation and the stream.
  const bool info = data[0] & 1;
  const bool resync = !info && (data[0] & 2);
  if (data[0] & 4) {
    if (info) {
      FeedFrames<CInfoSession>(data + 1, size - 1, false, CInfoSession::kBodyLimit);
    } else {
      FeedFrames<CSession>(data + 1, size - 1, resync, CSession::kBodyLimit);
    }
  } else if (info) {
    FeedAny<CInfoSession>(data + 1, size - 1, false, CInfoSession::kBodyLimit);
  } else {
    FeedAny<CSession>(data + 1, size - 1, resync, CSession::kBodyLimit);
  }
  return 0;
}
