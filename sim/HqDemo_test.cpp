// A quote session against hqsim serving the demo market: login, the pushes
// after HQ_BEGIN, market initialisations and realtime quotes, read into a
// market directory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/qt/EventLoop.h"
#include "platform/testsupport/TestSupport.h"
#include "quillon/market/MarketDirectory.h"
#include "quillon/market/Session.h"
#include "sim/HqDemoReplies.h"
#include "sim/HqSim.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint16_t TypeOf(const Bytes& body) {
  uint16_t type = 0;
  if (body.size() >= 4) std::memcpy(&type, body.data() + 2, 2);
  return type;
}

// The owner window: keeps every body the session delivers.
struct Collector : platform::MessageWindow {
  CSession* session = nullptr;
  std::vector<Bytes> bodies;

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM code, platform::LPARAM) override {
    if (message == WM_SESSION_NOTIFY && code == EV_ON_RECEIVE) {
      bodies.emplace_back(session->GetBody(), session->GetBody() + session->GetBodyLength());
    }
    return 0;
  }
  const Bytes* Find(uint16_t type) const {
    for (const Bytes& body : bodies) {
      if (TypeOf(body) == type) return &body;
    }
    return nullptr;
  }
  bool WaitFor(uint16_t type) {
    return platform::WaitUntil([&] { return Find(type) != nullptr; }, 5000);
  }
};

TEST(HqDemo, SessionReceivesTheDemoMarketIntoADirectory) {
  hqsim::HqSim sim;
  sim.ServeDemo();
  ASSERT_TRUE(sim.Start());
  Collector owner;
  CSession session;
  owner.session = &session;
  ASSERT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", sim.Port(), "guest", ""), 1);
  ASSERT_TRUE(owner.WaitFor(HQ_LOGIN));
  EXPECT_EQ(owner.Find(HQ_LOGIN)->size(), 14u);

  const HqPacketHead begin{1, HQ_BEGIN};
  session.SendPacket(&begin, sizeof begin);
  ASSERT_TRUE(owner.WaitFor(HQ_BLOCK_TABLE));
  const Bytes* stamp = owner.Find(HQ_MARKET_STAMP);
  ASSERT_NE(stamp, nullptr);
  EXPECT_EQ((*stamp)[13], 1);  // a stamp with its flag set

  // Both market initialisations, each answered with the request's serial.
  const std::string folder = hollis::test::MakeTempDir();
  MarketDirectory directory;
  for (uint8_t market : {0, 1}) {
    owner.bodies.clear();
    const uint8_t request[9] = {7, 0, 0x01, 0x02, market, 0, 0, 0, 0};
    session.SendPacket(request, sizeof request);
    ASSERT_TRUE(owner.WaitFor(HQ_MARKET_INIT));
    const Bytes& image = *owner.Find(HQ_MARKET_INIT);
    EXPECT_EQ(image[0], 7);
    EXPECT_EQ(image[8], market);
    ASSERT_EQ(directory.ApplyMarketInit(image.data(), image.size(), folder), MarketInitResult::kRebuilt);
  }
  EXPECT_GT(directory.GetStockTable(0, 1)->GetCount(), 100);

  // A subscription for two stocks and one unknown key: the reply holds the
  // two known ones, and they land in the directory.
  StockEntry31 index{}, stock{};
  ASSERT_TRUE(directory.GetIndexStock(3, index));
  ASSERT_TRUE(directory.FindStockByCode(stock, "000001", 1));
  StockKey unknown = stock.key;
  std::memcpy(unknown.code, "999999", 6);
  Bytes request{1, 0, 0x01, 0x03, 3, 0};
  for (const StockKey& key : {index.key, stock.key, unknown}) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&key);
    request.insert(request.end(), bytes, bytes + sizeof key);
  }
  owner.bodies.clear();
  session.SendPacket(request.data(), static_cast<int>(request.size()));
  ASSERT_TRUE(owner.WaitFor(HQ_REALTIME));
  const Bytes& reply = *owner.Find(HQ_REALTIME);
  EXPECT_EQ(reply.size(), 6 + 2 * sizeof(QuotePushEntry));
  ASSERT_TRUE(directory.ApplyQuoteReply(reply.data(), reply.size()));
  EXPECT_GT(directory.GetQuote(index.key).last, 1000.0f);
  EXPECT_GT(directory.GetQuote(stock.key).last, 0.0f);
}

// Requests the demo market cannot answer, or that are cut short, get
// nothing rather than a reply read past their end.
TEST(HqDemo, ShortAndUnknownRequestsAreNotAnswered) {
  DemoMarket market;
  const Bytes cases[] = {
      {1, 0},                                   // no head
      {1, 0, 0x01, 0x02},                       // market init without its market
      {1, 0, 0x01, 0x02, 9, 0, 0, 0, 0},        // no such market
      {1, 0, 0x01, 0x03, 2, 0, 1, 2, 3},        // two keys announced, part of one sent
      {1, 0, 0x01, 0x0D},                       // a push type
  };
  for (const Bytes& body : cases) {
    EXPECT_TRUE(hqsim::AnswerDemoRequest(market, body.data(), body.size()).empty()) << TypeOf(body);
  }
}

}  // namespace
