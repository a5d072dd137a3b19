#include "client/queries/ModifyCostDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstring>
#include <functional>
#include <vector>

#include "client/widgets/RequestWaitDlg.h"
#include "common/TradeRequestQueue.h"
#include "platform/MessageBox.h"
#include "platform/qt/EventLoop.h"
#include "testing/FakePageServices.h"
#include "testing/PasteRoads.h"
#include "testing/TradeAnswers.h"
#include "testing/WaitStretch.h"

namespace {

constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;

// Keeps what the dialog sends; the test plays the frame that forwards the
// answer.
using FakeOwner = hollis::test::FakePageServices;

std::vector<uint8_t> Answer(uint8_t code, uint16_t status, const char* message = "") {
  return hollis::test::RefusalAnswer(code, message, status);
}

queries::CostChangeTarget Target() {
  queries::CostChangeTarget target;
  target.market = '1';
  target.account = "A100000001";
  target.code = "600001";
  target.presentCost = "9.500";
  target.fundAccount = "800100000001";
  target.reference = "TAG600001";
  return target;
}

class ModifyCostDlgTest : public ::testing::Test {
 protected:
  // Runs `whileWaiting` once the wait dialog is up, presses OK and returns
  // whether a wait dialog ran.
  bool PressOkAndAnswer(const std::function<void()>& whileWaiting) {
    bool waited = false;
    QTimer::singleShot(0, [&] {
      if (!platform::WaitUntil([] { return dynamic_cast<CRequestWaitDlg*>(QApplication::activeModalWidget()); },
                               kWaitMs)) {
        return;
      }
      waited = true;
      whileWaiting();
    });
    dialog.OnOK();
    return waited;
  }
  void Deliver(std::vector<uint8_t> answer) { owner.Deliver(dialog, std::move(answer)); }

  FakeOwner owner;
  CModifyCostDlg dialog{owner, Target()};
};

TEST_F(ModifyCostDlgTest, RefusedInputIsNeverSent) {
  platform::ScriptedMessageBoxes boxes({platform::IDNO});
  dialog.NewCostEdit().setText("   ");
  dialog.OnOK();
  dialog.NewCostEdit().setText("-1");
  dialog.OnOK();
  EXPECT_EQ(dialog.NewCostEdit().text(), "");  // a negative price is wiped
  // Declining the question keeps the typed price for another go.
  dialog.NewCostEdit().setText(" 8 ");
  dialog.OnOK();
  EXPECT_EQ(dialog.NewCostEdit().text(), " 8 ");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "修 改 成 本");
  EXPECT_TRUE(owner.sent.empty());
}

// The new cost box takes only what its keys could have typed: a paste of
// anything else leaves it as it was.
TEST_F(ModifyCostDlgTest, APasteItsKeysCouldNotTypeIsRefused) {
  dialog.show();
  QLineEdit& cost = dialog.NewCostEdit();
  hollis::test::ExpectNoFigureGetsIn(cost, "8.5");
  cost.clear();
  QTest::keyClicks(&cost, "-7.1234");
  EXPECT_EQ(cost.text(), "7.123");
}

TEST_F(ModifyCostDlgTest, SuccessAsksThePositionsAgainAndCloses) {
  platform::ScriptedMessageBoxes boxes({platform::IDYES, platform::IDOK});
  dialog.show();
  dialog.NewCostEdit().setText("0");
  ASSERT_TRUE(PressOkAndAnswer([&] {
    Deliver(Answer(kTradePositions, 0));  // another request's answer: not ours
    Deliver(Answer(kTradeReferenceCost, 0));
  }));
  ASSERT_EQ(owner.sent.size(), 1u);
  EXPECT_EQ(owner.sent[0].functionCode, kTradeReferenceCost);
  EXPECT_EQ(owner.sent[0].price, 0.0);  // zero is a price like any other
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, "修改成功");
  EXPECT_EQ(owner.positionRequests, 1);
  EXPECT_TRUE(platform::WaitUntil([&] { return !dialog.isVisible(); }, kWaitMs));
  // A success that comes once nothing waits for it changes nothing.
  Deliver(Answer(kTradeReferenceCost, 0));
  EXPECT_EQ(owner.positionRequests, 1);
}

TEST_F(ModifyCostDlgTest, RefusalShowsTheServersTextAndStaysOpen) {
  platform::ScriptedMessageBoxes boxes({platform::IDYES, platform::IDOK});
  dialog.show();
  dialog.NewCostEdit().setText("12.5");
  ASSERT_TRUE(PressOkAndAnswer([&] { Deliver(Answer(kTradeReferenceCost, 1, "没有该证券的持仓!")); }));
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, "没有该证券的持仓!");
  EXPECT_EQ(boxes.Shown()[1].caption, "业务处理结果");
  EXPECT_EQ(owner.positionRequests, 0);
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ModifyCostDlgTest, NothingWaitsWhenTheRequestDidNotGoOut) {
  platform::ScriptedMessageBoxes boxes({platform::IDYES});
  owner.sendResult = kSubmitFailed;
  // Ends any wait dialog that comes up, so that a wrong wait fails fast.
  bool waited = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto* wait = dynamic_cast<CRequestWaitDlg*>(QApplication::activeModalWidget())) {
      waited = true;
      wait->accept();
    }
  });
  watch.start(10);
  dialog.NewCostEdit().setText("8");
  dialog.OnOK();
  EXPECT_FALSE(waited);
  EXPECT_EQ(owner.sent.size(), 1u);
  EXPECT_EQ(dialog.NewCostEdit().text(), "8");  // kept for another try
}

}  // namespace
