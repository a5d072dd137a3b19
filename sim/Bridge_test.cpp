// Both ends of the trade bridge talking over their real sockets: the
// analysis program's bridge and the trading client's bridge window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>

#include "client/bridge/CopyDataWnd.h"
#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"
#include "common/trade/FieldText.h"
#include "platform/MessageBox.h"
#include "quillon/tradegw/TradeBridge.h"
#include "testing/BridgeFakes.h"
#include "testing/TradeAnswers.h"

namespace {

// A quick buy host without a window. The bridge works on its form directly, and the test reads
// from that form what a dialog would display.
struct BuyDialog : tradegw::CFastOrderHost {
  tradegw::CFastOrderForm& Form() override { return form; }
  void FormChanged() override { ++changes; }
  tradegw::CFastOrderForm form{tradegw::FastSide::Buy};
  int changes = 0;
};

// The last part of an answer of the function with the rows.
std::vector<uint8_t> Answer(uint8_t code, const std::vector<uint8_t>& rows, uint32_t rowCount) {
  return hollis::test::RowsAnswer(code, rows, static_cast<int32_t>(rowCount));
}

TEST(Bridge, BothProgramsTalk) {
  hollis::test::FakeAnalysisFrame analysisFrame;
  tradegw::CTradeBridge analysis(analysisFrame, "/nonexistent/client");
  hollis::test::FakeClientFrame clientFrame;
  platform::MessageWindow clientMain;
  bridge::CCopyDataWnd client(clientFrame, clientMain.GetHandle(), analysis.GetHandle());
  // Both ends live in this process, so its own id is the one the bridge has to expect. It is set
  // before the login report, since a state from any other process is refused, as the next test
  // shows.
  analysis.SetClientProcess(getpid());

  client.SendLoginState(bridge::kTradeLoggedIn, clientMain.GetHandle());
  ASSERT_EQ(analysis.TradeState(), 1);
  EXPECT_EQ(analysis.TradeWindow(), clientMain.GetHandle());

  // Heartbeat: the client echoes at once, inside the analysis side's send.
  analysis.OnTimer(tradegw::TIMER_TEST_JY);
  // KillTimer returns false when there is no such timer left to stop, so the echo must have ended
  // it before OnTimer returned.
  EXPECT_FALSE(analysis.KillTimer(tradegw::TIMER_TEST_JY_RETURN)) << "the echo stopped the return timer";

  // Quick buy: accounts, largest quantity, order, result.
  BuyDialog dialog;
  dialog.form.SetStock({0, 1, "600000", "浦发银行"});
  dialog.form.codeText = "600000";
  dialog.form.priceText = "10.00";
  analysis.RegisterFastBuy(&dialog);
  analysis.AskTradeAccounts();
  ASSERT_EQ(clientFrame.queries, std::vector<uint8_t>{kTradeFunds});
  trade::FundsRow funds{};
  funds.currency = '1';
  funds.available = 5000;
  // This one answer sets off a chain: it fills the account label and the funds, and the bridge
  // then sends the largest-quantity request, all before the call returns.
  client.OnTradeAnswer(Answer(kTradeFunds, trade::RowBytes(funds), 1));
  EXPECT_EQ(dialog.form.accountLabel, "沪A A111111111");
  EXPECT_EQ(dialog.form.funds, 5000);
  ASSERT_EQ(clientFrame.requests.size(), 1u) << "the accounts make the dialog ask the largest quantity";
  EXPECT_EQ(clientFrame.requests[0][0], 'P');

  trade::LargestQuantityRow quantity{};
  quantity.quantity = 500;
  // The answer fills the quantity as well as its limit, so the order below is for 500 although the
  // test never sets a quantity.
  client.OnTradeAnswer(Answer(kTradeMaxBuyQuantity, trade::RowBytes(quantity), 1));
  EXPECT_EQ(dialog.form.maxQuantityText, "500");
  EXPECT_EQ(dialog.form.quantityText, "500");

  std::string message;
  const auto order = dialog.form.CheckOrder(message);
  ASSERT_TRUE(order);
  analysis.SendTradeBuyOrder(dialog.form.OrderRecord(*order));
  ASSERT_EQ(clientFrame.requests.size(), 2u);
  // Entry 0 is the largest-quantity request, so the order is entry 1.
  const TradeRequest request = *bridge::ReadBridgeRecord<TradeRequest>(clientFrame.requests[1]);
  EXPECT_EQ(request.functionCode, '1');
  EXPECT_EQ(request.quantity, 500);
  EXPECT_STREQ(request.shareholderCode, "A111111111");

  // The result box opens inside OnTradeAnswer, so the script that catches it has to exist before
  // that call.
  platform::ScriptedMessageBoxes boxes;
  trade::OrderAnswerRecord taken{};
  taken.functionCode = kTradeBuy;
  trade::PutFieldText(taken.orderNumber, "0042");
  client.OnTradeAnswer(trade::RowBytes(taken));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "委托返回结果");
  EXPECT_NE(boxes.Shown()[0].text.find("0042"), std::string::npos);

  client.SendShowStock(bridge::MakeStockRecord('4', "200011"));
  // The market '4' of the record arrives as 1 on the analysis side, with the code unchanged.
  EXPECT_EQ(analysisFrame.shown.at(0), std::make_pair(1, std::string("200011")));
  // The bridge was given the address of a local that is destroyed before it, so the dialog is
  // taken out first.
  analysis.UnregisterFastOrder(&dialog);
}

// A process other than the started client cannot report a state, even
// when it is the same user's.
TEST(Bridge, AForeignProcessIsRefused) {
  hollis::test::FakeAnalysisFrame analysisFrame;
  tradegw::CTradeBridge analysis(analysisFrame, "/nonexistent/client");
  analysis.SetClientProcess(getpid());
  const platform::HWND target = analysis.GetHandle();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bridge::BridgeStateRecord state{bridge::JY_STATE, bridge::kTradeLoggedIn, 12345};
    // _exit skips the destructors and exit handlers, which would otherwise run in the child on its
    // copies of the parent's Qt and test state. The exit code carries the result of the send to
    // the parent.
    _exit(platform::SendCopyData(target, 0, bridge::BridgeBytes(state)) == 0 ? 0 : 1);
  }
  int status = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The child's send waits for this process to answer, so the parent polls and keeps its event
  // loop running; a blocking waitpid would leave both waiting. If the deadline passes, status
  // still holds -1, for which WIFEXITED is false, and the test fails.
  while (waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the message was delivered and answered";
  EXPECT_EQ(analysis.TradeState(), 0);
  EXPECT_EQ(analysis.TradeWindow(), 0);
}

}  // namespace
