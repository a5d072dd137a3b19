// The quote session's reading without sockets: bytes put into its socket's
// receive queue as reads would, and the events its owner sees.
#include "quillon/market/link/Session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quillon/market/records/QuoteProtocol.h"

namespace {

// Gives the body as a complete frame, returned as a string so that cases can cut it at any byte
// and join the pieces.
std::string Frame(const std::string& body) {
  const std::vector<uint8_t> frame = FrameQuoteBody(body.data(), body.size());
  return std::string(frame.begin(), frame.end());
}

// Builds a header alone, so a case can announce a length that its bytes do not match. The digits
// are hexadecimal: "00000100" announces 256 bytes. The closing zero is added as a character and so
// counts: 4 + 8 + 1 = 13 bytes.
std::string Header(const char* digits) { return std::string("\xfd\xfd\xfd\xfd", 4) + digits + '\0'; }

// A session whose socket never connected: each read is put into its queue.
class QueueFedSession : public CSession, public platform::MessageWindow {
 public:
  // The session is its own owner window, so its notices come back to WindowProc below.
  QueueFedSession() {
    m_hOwner = GetHandle();
    m_ps = std::make_unique<CDSocket>(this);
  }
  // Bytes an earlier call left in the queue stay there, which is what lets a header arrive in two
  // pieces.
  void Read(const std::string& bytes) {
    m_ps->Unread(bytes.data(), static_cast<int>(bytes.size()));
    OnReceive();
  }
  int Waiting() const { return m_ps->GetRecvQueueSize(); }

  // "receiving total/received" or "body <bytes>".
  std::vector<std::string> events;

  // Each event is turned into text at once, because the progress and the body belong to the
  // session and change with later reads.
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM code, platform::LPARAM lParam) override {
    if (message != WM_SESSION_NOTIFY) return 0;
    const auto* progress = reinterpret_cast<const SessionProgress*>(lParam);
    if (code == EV_ON_RECEIVING) {
      events.push_back("receiving " + std::to_string(progress->total) + "/" + std::to_string(progress->received));
    }
    if (code == EV_ON_RECEIVE) {
      events.push_back("body " + std::string(reinterpret_cast<const char*>(GetBody()),
                                             static_cast<size_t>(GetBodyLength())));
    }
    return 0;
  }
};

// In the first case the frame is 13 + 3000 bytes, so the cut at 1013 brings 1000 body bytes and
// the next 1000 make 2000. The last read completes the body and gives a body event instead of
// progress.
TEST(Session, ReadsWhatEachReadBrings) {
  const std::string body(3000, 'x');
  const std::string frame = Frame(body);
  const struct {
    const char* name;
    std::vector<std::string> reads;
    std::vector<std::string> events;
    int waiting;  // bytes left in the queue
  } cases[] = {
      {"a body over three reads: only its new bytes are looked at",
       {frame.substr(0, 1013), frame.substr(1013, 1000), frame.substr(2013)},
       {"receiving 3000/1000", "receiving 3000/2000", "body " + body},
       0},
      {"a magic in a later read breaks the short body off",
       {Header("00000100") + "twenty bytes of body", "more" + Frame("whole")},
       {"receiving 256/20", "body whole"},
       0},
      {"a header split across reads, then two bodies in one",
       {Frame("one").substr(0, 6), Frame("one").substr(6) + Frame("two") + Frame("").substr(0, 5)},
       {"body one", "body two"},
       5},
      {"an over-long body is dropped as it comes",
       {Header("00800000") + std::string(5000, 'z'), std::string(5000, 'z') + Frame("after")},
       {"receiving 8388608/4", "body after"},
       0},
      {"an empty frame counts",
       {Frame("") + Frame("")},
       {"receiving 0/" + std::to_string(1 << 16 | 1), "receiving 0/" + std::to_string(2 << 16 | 2)},
       0},
  };
  // A new session for each case keeps queued bytes and counters from passing into the next one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QueueFedSession session;
    for (const std::string& read : c.reads) session.Read(read);
    EXPECT_EQ(session.events, c.events);
    EXPECT_EQ(session.Waiting(), c.waiting);
  }
}

}  // namespace
