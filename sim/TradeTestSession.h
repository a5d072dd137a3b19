// What the page tests against jysim share: a trading client's package
// session that has exchanged keys with the gateway, the demo customer's
// login answer, and the plain requests the gateway received.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/ClientKeyContainer.h"
#include "common/LoginAnswer.h"
#include "common/PkgSession.h"
#include "common/TradeRequest.h"
#include "common/TradeRequestQueue.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/MessageWindow.h"
#include "sim/GatewayAnswers.h"
#include "sim/GatewayTestKeys.h"
#include "sim/JySim.h"

namespace jysim::test {

// A test's frame window: it routes each answer the session delivers to
// the window that asked, as the main frame does.
class AnswerRoutingWindow : public platform::MessageWindow, public TradeAnswerDelivery {
 public:
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == WM_TRADE_ANSWER) TradeRequests().RouteAnswer(wParam);
    return MessageWindow::WindowProc(message, wParam, lParam);
  }
  void Deliver(TradeWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    platform::SendMessage(window, message, wParam, lParam);
  }
};

// The opened client key container of the test keys.
inline std::vector<uint8_t> DemoClientImage() {
  ClientKeyImage image;
  EXPECT_EQ(LoadKeyContainer("pw", SealKeyContainer("pw", GatewayTestKeys().client), image), kKeyContainerOk);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&image);
  return std::vector<uint8_t>(bytes, bytes + sizeof image);
}

// Opens the session to the gateway at 127.0.0.1:port and exchanges keys;
// a step that fails within waitMs fails the test.
inline void ConnectTradeSession(JY::CPkgSession& session, const platform::MessageWindow& owner, int port,
                                int waitMs) {
  session.SetSessionId(3);
  session.SetSite("site", "127.0.0.1", port);
  session.SetSiteState(2);
  ASSERT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", port), 1);
  ASSERT_TRUE(platform::WaitUntil([&] { return session.Answered(); }, waitMs));
  ASSERT_TRUE(session.LoadClientKeys(DemoClientImage()));
  ASSERT_TRUE(session.SendClientCert());
  ASSERT_TRUE(platform::WaitUntil([&] { return session.HasServerKey(); }, waitMs));
}

// The gateway's answer to the demo customer's login with its fund account.
inline LoginAnswer DemoLoginAnswer() {
  const DemoCustomer customer;
  std::vector<uint8_t> request(sizeof(TradeRequest), 0);
  request[0] = kTradeLogin;
  request[1] = '0';
  std::memcpy(&request[3], customer.fundAccount.data(), customer.fundAccount.size());
  std::memcpy(&request[16], customer.password.data(), customer.password.size());
  return ReadLoginAnswer(LoginAnswerFor(request, customer), "");
}

// The 136-byte requests of a function code the gateway's last client sent.
inline std::vector<TradeRequest> RequestsOf(const JySim& gateway, uint8_t function) {
  std::vector<TradeRequest> found;
  for (const std::vector<uint8_t>& plain : gateway.Requests(gateway.ClientCount() - 1)) {
    if (plain.size() != sizeof(TradeRequest) || plain[0] != function) continue;
    TradeRequest request;
    std::memcpy(&request, plain.data(), sizeof request);
    found.push_back(request);
  }
  return found;
}

}  // namespace jysim::test
