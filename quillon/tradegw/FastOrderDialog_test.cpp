/*
 * Runs both quick order dialogs against a real CTradeBridge, with a recorder in the place of the
 * trading client and scripted message boxes in the place of the user's answers. The fixture first
 * reports a logged-in client to the bridge. The tests then set or type field texts by control id,
 * call OnOrder() or feed an answer to OnCopyData(), and check the recorded message types, the
 * boxes shown and the fields.
 */
#include "quillon/tradegw/FastOrderDialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QLineEdit>
#include <QTest>

#include <utility>

#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "testing/BridgeFakes.h"
#include "testing/CopyDataRecorder.h"

namespace {

using namespace tradegw;

class FastOrderDialogTest : public ::testing::Test {
 protected:
  // The test process poses as the trading client: its pid is set as the client's and also given as
  // the sender's. The state record then reports the login and names the recorder's handle.
  void SetUp() override {
    bridge_.SetClientProcess(getpid());
    const bridge::BridgeStateRecord state{bridge::JY_STATE, bridge::kTradeLoggedIn, client_.Handle()};
    bridge_.OnCopyData({getpid(), getuid(), 0, bridge::BridgeBytes(state)});
  }
  // setText() involves no key events and no validator, so a text such as "." gets into the field
  // as it is.
  static void Type(QDialog& dialog, int id, const char* text) {
    static_cast<QLineEdit*>(platform::FindControl(&dialog, id))->setText(text);
  }
  hollis::test::FakeAnalysisFrame frame_;
  CTradeBridge bridge_{frame_, "/nonexistent/client"};
  hollis::test::CopyDataRecorder client_;
};

// The price fields of both dialogs take typed digits, backspace and one
// decimal point; every other key is dropped.
TEST_F(FastOrderDialogTest, PriceFieldsTakeOnlyADecimalNumberFromTheKeys) {
  CFastBuyDialog buy(bridge_);
  CFastSellDialog sell(bridge_);
  for (auto [dialog, id] : {std::pair<QDialog*, int>{&buy, 1178}, {&sell, 1168}}) {
    auto* price = static_cast<QLineEdit*>(platform::FindControl(dialog, id));
    ASSERT_NE(price, nullptr) << id;
    price->clear();
    // Drops the "a", the second point and the "x", which leaves 1, 2, point and 5.
    QTest::keyClicks(price, "12a.5.x");
    EXPECT_EQ(price->text(), QStringLiteral("12.5")) << id;
    QTest::keyClick(price, Qt::Key_Backspace);
    EXPECT_EQ(price->text(), QStringLiteral("12.")) << id;
  }
}

TEST_F(FastOrderDialogTest, BadPricesAndQuantitiesNeverReachTheConfirmation) {
  CFastBuyDialog dialog(bridge_);
  dialog.Form().SetStock({0, 1, "600000", "X"});
  dialog.Form().codeText = "600000";
  dialog.show();
  // Showing the buy dialog asks for the accounts and nothing else; no price question has gone out
  // yet.
  EXPECT_EQ(client_.Types(), std::vector<int32_t>{bridge::JY_ACCOUNTS});

  platform::ScriptedMessageBoxes boxes;
  // The second pair fails on its quantity, the other three on their price.
  const std::pair<const char*, const char*> bad[] = {{"0", "100"}, {"10.5", "0"}, {"", "100"}, {".", "100"}};
  for (const auto& [price, quantity] : bad) {
    Type(dialog, 1178, price);
    Type(dialog, 1180, quantity);
    dialog.OnOrder();
    EXPECT_EQ(boxes.Shown().back().caption, "提示") << price << " " << quantity;
  }
  EXPECT_EQ(boxes.Shown().size(), 4u) << "no confirmation was asked";
  EXPECT_TRUE(dialog.isVisible());

  boxes.Answer(platform::IDYES);

  Type(dialog, 1178, "10.5");
  Type(dialog, 1180, "300");
  dialog.OnOrder();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(boxes.Shown().back().caption, "买 入 确 认");
  ASSERT_EQ(client_.Types().back(), bridge::JY_BUY);
  // Reading 300 and 10.5 back from the last message shows that the typed texts were sent and not
  // the form's starting values.
  const auto order = *bridge::ReadBridgeRecord<bridge::BridgeOrderRecord>(client_.received.back());
  EXPECT_EQ(bridge::OrderQuantity(order), 300);
  EXPECT_EQ(bridge::OrderPrice(order), 10.5);
}

TEST_F(FastOrderDialogTest, NoInTheConfirmationSendsNothing) {
  CFastSellDialog dialog(bridge_);
  dialog.Form().SetStock({1, 1, "000001", "Y"});
  dialog.show();
  EXPECT_EQ(client_.Types(), std::vector<int32_t>{bridge::JY_POSITION});
  Type(dialog, 1168, "9.99");
  Type(dialog, 1170, "100");
  platform::ScriptedMessageBoxes boxes({platform::IDNO});
  dialog.OnOrder();
  EXPECT_FALSE(dialog.isVisible());
  // The one message is still the position question sent on showing.
  EXPECT_EQ(client_.Types().size(), 1u);
}

TEST_F(FastOrderDialogTest, AnswersReachTheOpenDialogOnly) {
  auto dialog = std::make_unique<CFastBuyDialog>(bridge_);
  dialog->show();
  const bridge::BridgeOrderRecord answer = bridge::MakePriceAnswer(700);
  bridge_.OnCopyData({getpid(), getuid(), 0, bridge::BridgeBytes(answer)});
  // A new buy form has one automatic fill pending, so 700 reaches the quantity field without a
  // press of "↓".
  EXPECT_EQ(static_cast<QLineEdit*>(platform::FindControl(dialog.get(), 1180))->text(), "700");
  dialog.reset();
  bridge_.OnCopyData({getpid(), getuid(), 0, bridge::BridgeBytes(answer)});  // dropped, no dangling dialog
}

}  // namespace
