// The frame and the trading client: started through the bridge, its login
// reported, quick orders from the quote board, and the messaging tab's
// trading login.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <sys/stat.h>

#include "common/QmvStatic.h"
#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "quillon/intraday/PricePanel.h"
#include "quillon/intraday/RealAnaView.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/monitor/StockListDlg.h"
#include "quillon/quotes/DynamicTable.h"
#include "quillon/shell/InfoStatusBar.h"
#include "quillon/shell/ViewKinds.h"
#include "quillon/tradegw/FastOrderDialog.h"
#include "quillon/tradegw/JYLogin.h"
#include "testing/CopyDataRecorder.h"
#include "testing/MainFrameFixture.h"

using namespace frametest;

namespace {

// The trading client reports to the frame's bridge that a customer is
// logged in, from this process and with the recorder as its window.
void LogInTradingClient(shell::CMainFrame& frame, const hollis::test::CopyDataRecorder& client) {
  frame.GetTradeBridge().SetClientProcess(getpid());
  const bridge::BridgeStateRecord state{bridge::JY_STATE, bridge::kTradeLoggedIn, client.Handle()};
  frame.GetTradeBridge().OnCopyData({getpid(), getuid(), 0, bridge::BridgeBytes(state)});
}

}  // namespace

TEST_F(QuillonTest, TradeCommandStartsTheTradingClientThroughTheBridge) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  // 交易 on the menu bar with no trading client installed says so.
  const QPoint trade = MenuBarTitle(*frame, "交易").center();
  const std::string program = ProgramFile("client"), arguments = ProgramFile("client.args");
  {
    platform::ScriptedMessageBoxes boxes;
    QTest::mouseClick(frame, Qt::LeftButton, {}, trade);
    ASSERT_TRUE(platform::WaitUntil([&] { return boxes.Shown().size() == 1; }, kWaitMs));
    EXPECT_EQ(boxes.Shown()[0].text, "没有安装交易客户端，找不到交易程序:\n" + program);
  }
  // A stand-in trading client that writes down its command line.
  hollis::test::WriteFile(program, "#!/bin/sh\necho \"$@\" >> \"" + arguments + "\"\n");
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  const std::string expected = "-h" + std::to_string(frame->GetTradeBridge().GetHandle()) + "\n";

  QTest::mouseClick(frame, Qt::LeftButton, {}, trade);
  ASSERT_TRUE(platform::WaitUntil([&] { return hollis::test::ReadFile(arguments) == expected; }, kWaitMs));
  // Before the client reported, the wizard's fast trade starts it too.
  frame->OnWizardResult(6, "22");
  ASSERT_TRUE(platform::WaitUntil([&] { return hollis::test::ReadFile(arguments) == expected + expected; }, kWaitMs));
  EXPECT_EQ(frame->StartFastTrade("99"), 0);

  // Its login reaches the status bar; then "22" shows its window.
  hollis::test::CopyDataRecorder client;
  LogInTradingClient(*frame, client);
  EXPECT_EQ(frame->GetInfoBar()->GetTradeState(), " 交易已登录 ");
  EXPECT_EQ(frame->GetTradeClientState(), bridge::kTradeLoggedIn);
  frame->OnWizardResult(6, "22");
  EXPECT_EQ(client.Types(), std::vector<int32_t>{bridge::JY_SHOW});

  // The client asks to show a stock: outside the quote list it opens in
  // the analysis used last; a market the client does not know finds
  // nothing.
  ViewRequest ranking;
  ranking.kind = kIntSortView;
  ASSERT_NE(frame->OpenView(ranking), nullptr);
  const StockEntry31 stock = frame->GetMarketDirectory().GetMarketAt(0)->GetStockTableAt(0)->GetStocks().front();
  const auto showStock = [&](char market) {
    bridge::BridgeStockRecord record{bridge::JY_SHOW_STOCK, market, {}, 0};
    std::memcpy(record.securityCode, stock.key.code, sizeof record.securityCode);
    frame->GetTradeBridge().OnCopyData({getpid(), getuid(), 0, bridge::BridgeBytes(record)});
  };
  const size_t views = frame->GetViews().size();
  showStock('5');
  EXPECT_EQ(frame->GetViews().size(), views);
  showStock('1');
  CBaseView* shown = frame->GetActiveView();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shell::IsIntradayKind(shown->GetPageMain()));
  EXPECT_EQ(std::memcmp(shown->GetStockTable().GetStocks().front().key.code, stock.key.code, 6), 0);
}

// F6 in a view of one stock brings the quote list up on the user stocks;
// the quote board of the intraday view's price panel places quick orders.
TEST_F(QuillonTest, F6ShowsTheUserStocksAndTheViewsBoardOpensTheQuickDialogs) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const MarketDirectory& directory = frame->GetMarketDirectory();
  StockEntry31 stock{};
  const MarketTable* shanghai = directory.GetMarketAt(0);
  for (int t = 0; shanghai && t < shanghai->GetClassCount() && !IsStockSet(&stock); ++t)
    for (const StockEntry31& entry : shanghai->GetStockTableAt(t)->GetStocks())
      if (!directory.IsIndexStock(entry)) {
        stock = entry;
        break;
      }
  ASSERT_TRUE(IsStockSet(&stock));
  // The user keeps a list of own stocks; the quote list shows a market.
  frame->GetDesktopHooksToSet().runDialog = [](QDialog& dialog) {
    if (auto* lists = dynamic_cast<monitor::CStockListDlg*>(&dialog)) {
      lists->GetStockList()->setCurrentRow(0);
      lists->OnAdd();
      lists->OnSave();
    }
    return static_cast<int>(QDialog::Rejected);
  };
  ASSERT_TRUE(Home()->OnCommand(ID_USER_STOCK_SETTINGS));
  ASSERT_NE(directory.GetMarket(131), nullptr);
  ASSERT_EQ(Home()->SelectClass(0, 0), 1);
  auto* intraday = dynamic_cast<CRealAnaView*>(frame->OpenView(StockRequest(kRealAnaViewStock, -1, stock)));
  ASSERT_NE(intraday, nullptr);
  ASSERT_NE(Home()->GetTable().GetSelectedMarket(), 131);

  QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
  QCoreApplication::sendEvent(intraday, &f6);
  EXPECT_EQ(frame->GetActiveView(), Home());
  EXPECT_EQ(Home()->GetTable().GetSelectedMarket(), 131) << "the user stocks";

  intraday->Activate();
  ASSERT_NE(intraday->GetPricePanel(), nullptr);
  auto* board = dynamic_cast<CDynamicTableStock*>(intraday->GetPricePanel()->GetBoard());
  ASSERT_NE(board, nullptr) << "a stock gets the stock board";
  constexpr int kAsk1 = 5;
  ASSERT_TRUE(platform::WaitUntil([&] { return board->GetItem(kAsk1).m_strValue != kEmptyCellMark; }, kWaitMs))
      << "the board shows the stock's pushed quote";
  intraday->resize(900, 600);
  const QImage picture = intraday->grab().toImage();
  hollis::test::SaveScreenshot(picture, "intraday_quote_board.png");
  RECT caption, value;
  board->GetItemRects(caption, value, kAsk1);
  int priced = 0;
  CFontColor& scheme = frame->GetScheme();
  for (COLORREF colour : {scheme.RiseColor(), scheme.FallColor(), scheme.FlatColor()})
    priced += hollis::test::CountPixels(picture, value, colour, hollis::test::kTextTolerance);
  EXPECT_GT(priced, 5) << "the ask price is drawn in a price colour";

  // With the trading client logged in, a double click on the ask price
  // opens the quick buy dialog at that price; it asks the client for the
  // accounts through the frame's bridge.
  hollis::test::CopyDataRecorder client;
  LogInTradingClient(*frame, client);
  std::string price, code;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    if (auto* field = qobject_cast<QLineEdit*>(platform::FindControl(dialog, 1178))) price = field->text().toStdString();
    if (auto* field = qobject_cast<QLineEdit*>(platform::FindControl(dialog, 1176))) code = field->text().toStdString();
    static_cast<QDialog*>(dialog)->reject();
  });
  // The price at the click: pushes may change the cell while the dialog is
  // open.
  std::string shown = board->GetItem(kAsk1).m_strValue;
  if (!shown.empty() && (shown[0] == '+' || shown[0] == '-' || shown[0] == '=')) shown.erase(0, 1);
  board->OnLButtonDblClk(0, (value.left + value.right) / 2, (value.top + value.bottom) / 2);
  EXPECT_EQ(price, shown);
  EXPECT_EQ(code, std::string(stock.key.code, 6));
  EXPECT_EQ(client.Types(), std::vector<int32_t>{bridge::JY_ACCOUNTS});
}

// The messaging tab's login runs over the server list the program read.
TEST_F(QuillonTest, TradeLoginOpensOverTheProgramsSitesAndBranches) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_FALSE(app->GetBranches().empty());
  int branches = -1;
  frame->GetDesktopHooksToSet().runDialog = [&](QDialog& dialog) {
    EXPECT_NE(dynamic_cast<tradegw::CJYLogin*>(&dialog), nullptr);
    if (auto* combo = qobject_cast<QComboBox*>(platform::FindControl(&dialog, 1003))) branches = combo->count();
    return static_cast<int>(QDialog::Rejected);
  };
  platform::ScriptedMessageBoxes boxes;
  frame->OpenTradeLogin();
  EXPECT_EQ(branches, static_cast<int>(app->GetBranches().size()));
  EXPECT_EQ(frame->GetTradeLoginContext().tradeEntries.size(), app->GetTradeEntries().size());
  EXPECT_FALSE(frame->GetTradeLoginContext().currentSession);
}

// The trading login opened from the frame: a refused login's reason is
// drawn in the skinned status line on the skin's grey, inside the skin's
// rounded outline.
TEST_F(QuillonTest, TheTradeLoginsTextsAndOutlineAreSkinned) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  QImage picture;
  QRect status;
  std::string statusText;
  frame->GetDesktopHooksToSet().runDialog = [&](QDialog& dialog) {
    dialog.resize(360, 260);
    dialog.show();
    if (auto* login = platform::FindControlAs<QPushButton>(&dialog, 1)) QTest::mouseClick(login, Qt::LeftButton);
    auto* line = dynamic_cast<UI::CQmvStatic*>(platform::FindControl(&dialog, 1191));
    if (line) {
      statusText = line->text().toStdString();
      status = QRect(line->mapTo(&dialog, QPoint(0, 0)), line->size());
    }
    picture = dialog.grab().toImage();
    return static_cast<int>(QDialog::Rejected);
  };
  platform::ScriptedMessageBoxes boxes;
  frame->OpenTradeLogin();
  EXPECT_EQ(statusText, "请选择营业部");
  ASSERT_FALSE(picture.isNull());
  hollis::test::SaveScreenshot(picture, "quillon_trade_login.png");
  EXPECT_EQ(QColor(picture.pixel(status.right() - 1, status.bottom() - 1)), QColor(194, 194, 194));
  EXPECT_GT(hollis::test::CountPixels(picture, RECT{status.left(), status.top(), status.right(), status.bottom()},
                                      RGB(0, 0, 0), hollis::test::kTextTolerance),
            0)
      << "the status text is drawn";
  // The frame's left side, half-way down the fill, in the frame's grey.
  EXPECT_EQ(QColor(picture.pixel(0, picture.height() / 2)), QColor(100, 100, 100));
}
