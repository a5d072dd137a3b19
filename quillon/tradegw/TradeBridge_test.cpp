/*
 * Drives a real CTradeBridge with messages sent from the test process and watches its two ends:
 * the fake frame records the pane text, quick trades and shown stocks, and the recorder stands for
 * the trading window and keeps what the bridge sends. Tests that need an accepted state report
 * first name the test process as the started client. The timers are fired by hand through OnTimer,
 * so no test waits for a heartbeat.
 */
#include "quillon/tradegw/TradeBridge.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "platform/MessageBox.h"
#include "testing/BridgeFakes.h"
#include "testing/CopyDataRecorder.h"

namespace {

using namespace tradegw;

class TradeBridgeTest : public ::testing::Test {
 protected:
  // Goes through the bridge's message window instead of calling the bridge directly, so the check
  // of the sending process runs as well.
  void ReportState(int32_t state, platform::HWND window) {
    const bridge::BridgeStateRecord record{bridge::JY_STATE, state, window};
    platform::SendCopyData(bridge_.GetHandle(), 0, bridge::BridgeBytes(record));
  }
  // The bridge holds a reference to the frame, so the frame must stay declared before it, to be
  // built first and destroyed last.
  hollis::test::FakeAnalysisFrame frame_;
  CTradeBridge bridge_{frame_, "/nonexistent/client"};
  hollis::test::CopyDataRecorder client_;
};

TEST_F(TradeBridgeTest, StateOnlyFromTheStartedClient) {
  ASSERT_TRUE(bridge_.IsListening());
  ReportState(bridge::kTradeLoggedIn, client_.Handle());
  EXPECT_EQ(bridge_.TradeState(), 0) << "nothing started: no process may report";
  bridge_.SetClientProcess(getpid() + 1);
  ReportState(bridge::kTradeLoggedIn, client_.Handle());
  EXPECT_EQ(bridge_.TradeState(), 0) << "another process than the started client";

  bridge_.SetClientProcess(getpid());
  ReportState(bridge::kTradeLoggedIn, client_.Handle());
  EXPECT_EQ(bridge_.TradeState(), 1);
  EXPECT_EQ(frame_.pane, " 交易已登录 ");
  EXPECT_EQ(bridge_.TradeWindow(), client_.Handle());

  // Locked keeps the window and the heartbeat; logged out forgets both.
  ReportState(bridge::kTradeLocked, 0);
  EXPECT_EQ(frame_.pane, " 交易已锁定 ");
  EXPECT_EQ(bridge_.TradeWindow(), client_.Handle());
  // KillTimer returning true is the proof that the heartbeat timer was still running while locked.
  EXPECT_TRUE(bridge_.KillTimer(TIMER_TEST_JY));
  // A state number the bridge does not know is stored as 3, not as the reported 9.
  ReportState(9, 0);
  EXPECT_EQ(bridge_.TradeState(), 3);
  ReportState(bridge::kTradeLoggedOut, 0);
  EXPECT_EQ(bridge_.TradeWindow(), 0);
  EXPECT_EQ(frame_.pane, " 交易未登录 ");
}

TEST_F(TradeBridgeTest, FastTradeCodesFollowTheState) {
  bridge_.SetClientProcess(getpid());
  ReportState(bridge::kTradeLocked, client_.Handle());
  platform::ScriptedMessageBoxes boxes;
  // Locked, "22" is handled with a message to the user and sends the client nothing; "21" still
  // reaches the frame.
  EXPECT_EQ(bridge_.StartFastTrade("22"), 1);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "交易客户端已锁定");
  EXPECT_EQ(bridge_.StartFastTrade("21"), 1);
  EXPECT_EQ(frame_.quick, std::vector<std::string>{"21"});
  EXPECT_EQ(bridge_.StartFastTrade("24"), 0);

  ReportState(bridge::kTradeLoggedIn, client_.Handle());
  EXPECT_EQ(bridge_.StartFastTrade("22"), 1);
  // The whole list is compared, so this also shows that the locked "22" above sent no JY_SHOW.
  EXPECT_EQ(client_.Types(), std::vector<int32_t>{bridge::JY_SHOW});
}

TEST_F(TradeBridgeTest, MissedHeartbeatForgetsTheClient) {
  bridge_.SetClientProcess(getpid());
  ReportState(bridge::kTradeLoggedIn, client_.Handle());
  bridge_.OnTimer(TIMER_TEST_JY);
  EXPECT_EQ(client_.Types(), std::vector<int32_t>{bridge::JY_TEST});
  // The second timer firing means the JY_TEST was not answered in time.
  bridge_.OnTimer(TIMER_TEST_JY_RETURN);
  EXPECT_EQ(frame_.pane, " 交易未登录 ");
  EXPECT_EQ(bridge_.TradeWindow(), 0);
  // Only the window and the pane are reset; the last reported state stays 1.
  EXPECT_EQ(bridge_.TradeState(), 1);
  bridge_.AskTradeAccounts();
  EXPECT_EQ(client_.received.size(), 1u) << "nothing is sent without a trading window";
}

TEST_F(TradeBridgeTest, ShortAndUnterminatedAnswersAreDropped) {
  platform::ScriptedMessageBoxes boxes;
  const int32_t type = bridge::JY_BUY_RESULT;
  platform::SendCopyData(bridge_.GetHandle(), 0, bridge::BridgeBytes(type));
  bridge::BridgeTextRecord text = bridge::MakeTextRecord(bridge::JY_SELL_RESULT, "");
  // Filling the whole field leaves no terminating zero, which is what makes this answer
  // unacceptable.
  std::memset(text.text, 'x', sizeof(text.text));
  platform::SendCopyData(bridge_.GetHandle(), 0, bridge::BridgeBytes(text));
  EXPECT_TRUE(boxes.Shown().empty());
  text = bridge::MakeTextRecord(bridge::JY_SELL_RESULT, "OK");
  platform::SendCopyData(bridge_.GetHandle(), 0, bridge::BridgeBytes(text));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "委托返回结果");

  // '5' is not a market character of the client, so the frame gets 255 as the market.
  bridge::BridgeStockRecord stock{bridge::JY_SHOW_STOCK, '5', {'0', '0', '0', '0', '0', '1'}, 0};
  platform::SendCopyData(bridge_.GetHandle(), 0, bridge::BridgeBytes(stock));
  ASSERT_EQ(frame_.shown.size(), 1u);
  EXPECT_EQ(frame_.shown[0], std::make_pair(255, std::string("000001")));
}

}  // namespace
