// A quick buy of the analysis program through the trading client to the
// gateway peer and its answer back, each program in its own process.
//
// The analysis side takes a login state only from the process it started
// itself, so the test never tells it a process id: its own start step
// starts the trading client's end (clientpeer, the client's login dialog
// and main frame with its bridge window) with "-h<window>", as it starts
// the trading client, and that child reports its login from its own
// process. The child finds the gateway's port in the environment it
// inherits, and the key container and its password where the client
// looks for them: the program folder and the registry store it shares
// with the test.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/session/KeyContainer.h"
#include "common/TradeRequest.h"
#include "platform/CodePage.h"
#include "platform/FolderNames.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "quillon/tradegw/FastOrderDialog.h"
#include "sim/GatewayTestKeys.h"
#include "sim/JySim.h"
#include "sim/TradingClientPeer.h"
#include "testing/BridgeFakes.h"
#include "testing/TestSupport.h"

namespace {

// Generous: two cores may be shared by many test processes.
constexpr int kWaitMs = 20000;
constexpr char kKeyPassword[] = "135790";
// The quick buy dialog's price, largest-quantity and quantity fields.
constexpr int kPriceField = 1178;
constexpr int kMaxQuantityField = 1179;
constexpr int kQuantityField = 1180;

// The installation's key container and its password, where the trading
// client opens them.
void InstallClientKeys() {
  const std::vector<uint8_t> sealed = SealKeyContainer(kKeyPassword, jysim::test::GatewayTestKeys().client);
  ASSERT_FALSE(sealed.empty());
  hollis::test::WriteFile(platform::ProgramFolder() + "/" + platform::kConfigFolderName + "/" + kKeyContainerFile,
                          std::string(sealed.begin(), sealed.end()));
  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, kLoginSettingsKey), platform::kRegSuccess);
  ASSERT_EQ(key.SetStringValue(kKeyPasswordValue, kKeyPassword), platform::kRegSuccess);
}

// The buy requests the gateway opened from any of its clients.
std::vector<TradeRequest> BuysReceived(const jysim::JySim& sim) {
  std::vector<TradeRequest> buys;
  for (int client = 0; client < sim.ClientCount(); ++client) {
    for (const std::vector<uint8_t>& request : sim.Requests(client)) {
      if (request.size() < sizeof(TradeRequest) || request[0] != kTradeBuy) continue;
      TradeRequest buy;
      std::memcpy(&buy, request.data(), sizeof buy);
      buys.push_back(buy);
    }
  }
  return buys;
}

template <size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

QString FieldText(QWidget& dialog, int id) { return platform::FindControlAs<QLineEdit>(&dialog, id)->text(); }

TEST(BridgeEndToEnd, AQuickBuyReachesTheGatewayThroughTheStartedClientAndItsAnswerReturns) {
  InstallClientKeys();
  const jysim::DemoCustomer demo{};
  jysim::JySim sim(jysim::test::GatewayTestKeys().gateway);
  sim.KeepBodies();
  ASSERT_TRUE(sim.Start());
  setenv(sim::kGatewayPortVariable, std::to_string(sim.Port()).c_str(), 1);

  hollis::test::FakeAnalysisFrame analysisFrame;
  tradegw::CTradeBridge analysis(analysisFrame, CLIENT_PEER_PROGRAM);
  analysis.OnTrade();
  ASSERT_TRUE(platform::WaitUntil([&] { return analysis.TradeState() == bridge::kTradeLoggedIn; }, kWaitMs))
      << "the started client did not report its login";
  EXPECT_EQ(analysisFrame.pane, " 交易已登录 ");
  EXPECT_NE(analysis.TradeWindow(), 0);

  // The dialog asks the accounts on showing; their funds make it ask the
  // largest quantity at the price, which fills the quantity too.
  tradegw::CFastBuyDialog dialog(analysis);
  const auto quoted = jysim::DemoMarketPrice('1', "600001");
  ASSERT_TRUE(quoted.has_value());
  dialog.Form().SetStock({0, 1, "600001", quoted->name});
  dialog.Form().codeText = "600001";
  dialog.Form().priceText = "8.20";
  dialog.show();
  ASSERT_TRUE(platform::WaitUntil([&] { return !FieldText(dialog, kMaxQuantityField).isEmpty(); }, kWaitMs));
  EXPECT_EQ(dialog.Form().accountLabel, "沪A " + demo.shanghaiCode);
  EXPECT_EQ(FieldText(dialog, kMaxQuantityField).toInt(), jysim::LargestBuy(sim.Ledger().Available(), 8.2, true))
      << "the available funds at 8.20 in whole lots, fees included";
  EXPECT_EQ(FieldText(dialog, kPriceField), "8.20");

  platform::FindControlAs<QLineEdit>(&dialog, kQuantityField)->setText("300");
  platform::ScriptedMessageBoxes boxes({platform::IDYES});
  dialog.OnOrder();
  ASSERT_GE(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "买 入 确 认");

  ASSERT_TRUE(platform::WaitUntil([&] { return boxes.Shown().size() == 2; }, kWaitMs)) << "no order result came back";
  const platform::MessageBoxRequest& result = boxes.Shown()[1];
  EXPECT_EQ(result.caption, "委托返回结果");
  EXPECT_NE(result.text.find("1001"), std::string::npos) << result.text;  // the gateway's first order number
  EXPECT_NE(result.text.find("600001"), std::string::npos) << result.text;
  EXPECT_NE(result.text.find("300 股"), std::string::npos) << result.text;

  const std::vector<TradeRequest> buys = BuysReceived(sim);
  ASSERT_EQ(buys.size(), 1u);
  EXPECT_EQ(Text(buys[0].securityCode), "600001");
  EXPECT_EQ(buys[0].quantity, 300);
  EXPECT_DOUBLE_EQ(buys[0].price, 8.2);
  EXPECT_EQ(Text(buys[0].fundAccount), demo.fundAccount);
  EXPECT_EQ(Text(buys[0].shareholderCode), demo.shanghaiCode);
}

}  // namespace
