// The keyboard wizard in the running frame: keys typed in the views pick
// a stock, a ranking or one of the server's shortcuts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>

#include "platform/qt/EventLoop.h"
#include "quillon/intraday/PricePanel.h"
#include "quillon/intraday/RealAnaView.h"
#include "quillon/objects/GridColProp.h"
#include "quillon/quotes/MiniTraceDetailTable.h"
#include "quillon/shell/ViewKinds.h"
#include "quillon/techanalysis/DrawToolBar.h"
#include "quillon/techanalysis/TechAnaView.h"
#include "testing/MainFrameFixture.h"

using namespace frametest;

namespace {

// Keys typed as the user types them: the first in the quote list, which
// opens the keyboard wizard, the rest in the wizard's edit, which then has
// the focus; Enter chooses the selected row.
void TypeIntoWizard(QWidget& first, shell::CKeyDlg& wizard, const std::string& keys) {
  for (size_t n = 0; n < keys.size(); ++n) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (keys[n] - '0'), Qt::NoModifier, QString(QChar(keys[n])));
    QApplication::sendEvent(n == 0 ? &first : static_cast<QWidget*>(wizard.GetEdit()), &press);
  }
}

void PressEnter(shell::CKeyDlg& wizard) {
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(wizard.GetEdit(), &enter);
}

std::string SelectedWizardRow(shell::CKeyDlg& wizard) {
  const QListWidgetItem* item = wizard.GetList()->currentItem();
  return item ? item->text().toStdString() : std::string();
}

}  // namespace

TEST_F(QuillonTest, TypingInTheQuoteListPicksAStockThroughTheKeyboardWizard) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  shell::CKeyDlg& wizard = frame->GetKeyDlg();
  // The markets' stocks and the quote list's rankings are among the rows.
  EXPECT_TRUE(platform::WaitUntil([&] { return wizard.GetRows().Contains("000016\t上证50,沪"); }, kWaitMs));
  const std::vector<std::string>& rows = wizard.GetRows().GetRows();
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return row.rfind(".2", 0) == 0; }));
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return row.rfind("MACD\t", 0) == 0; }));
  EXPECT_FALSE(wizard.isVisible());
  ASSERT_EQ(Home()->SelectClass(0, 0), 1);  // the Shanghai indices

  // "016" stands for 000016, which the quote list shows: it selects it.
  TypeIntoWizard(*Home(), wizard, "016");
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_EQ(wizard.GetEdit()->text(), "016");
  EXPECT_EQ(SelectedWizardRow(wizard), "000016\t上证50,沪");
  // Shown the first time, it sits in the frame's bottom right corner; two
  // raised bands cross its top.
  const QPoint corner = frame->mapToGlobal(frame->rect().bottomRight());
  EXPECT_EQ(wizard.frameGeometry().bottomRight(), corner - QPoint(5, 5));
  const QImage picture = wizard.grab().toImage();
  hollis::test::SaveScreenshot(picture, "keyboard_wizard.png");
  const QColor light = wizard.palette().color(QPalette::Light), dark = wizard.palette().color(QPalette::Dark);
  for (int y : {3, 6}) EXPECT_EQ(picture.pixel(picture.width() / 2, y), light.rgb()) << y;
  for (int y : {5, 8}) EXPECT_EQ(picture.pixel(picture.width() / 2, y), dark.rgb()) << y;
  const size_t views = frame->GetViews().size();
  PressEnter(wizard);
  EXPECT_FALSE(wizard.isVisible());
  StockEntry31 selected{};
  ASSERT_TRUE(Home()->GetTable().GetSelectedStock(selected));
  EXPECT_EQ(std::string(selected.key.code, 6), "000016");
  EXPECT_EQ(frame->GetViews().size(), views);

  // "601" stands for 600001, an A share: its analysis view opens.
  TypeIntoWizard(*Home(), wizard, "601");
  EXPECT_EQ(wizard.GetEdit()->text(), "601") << "the input starts afresh";
  EXPECT_EQ(SelectedWizardRow(wizard).rfind("600001\t", 0), 0u);
  PressEnter(wizard);
  CBaseView* shown = frame->GetActiveView();
  ASSERT_NE(shown, Home());
  EXPECT_TRUE(shell::IsIntradayKind(shown->GetPageMain()) || shell::IsTechnicalKind(shown->GetPageMain()));
  EXPECT_EQ(std::string(shown->GetStockTable().GetStocks().front().key.code, 6), "600001");

  // Enter on an empty list only hides the wizard.
  wizard.TypeText("ZZZZ");
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_EQ(wizard.GetList()->count(), 0);
  PressEnter(wizard);
  EXPECT_FALSE(wizard.isVisible());
  EXPECT_TRUE(wizard.GetEdit()->text().isEmpty());
  EXPECT_EQ(frame->GetActiveView(), shown);
}

TEST_F(QuillonTest, KeyboardWizardSortsByARankingAndOpensTheServersShortcuts) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  shell::CKeyDlg& wizard = frame->GetKeyDlg();

  // "." has no key code of its own in the views, yet it opens the wizard;
  // a ranking row sorts the quote list by its column.
  QKeyEvent dot(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, ".");
  QApplication::sendEvent(Home(), &dot);
  ASSERT_TRUE(wizard.isVisible());
  TypeIntoWizard(*wizard.GetEdit(), wizard, "201");
  const std::string ranking = SelectedWizardRow(wizard);
  ASSERT_EQ(ranking.rfind(".201\t", 0), 0u) << ranking;
  PressEnter(wizard);
  const auto sortedBy = [&] {
    const CGridColProp* column = Home()->GetTable().GetSortColumn();
    return column && ".201\t" + column->GetCaption() + "排名" == ranking;
  };
  EXPECT_TRUE(platform::WaitUntil(sortedBy, kWaitMs));

  // The server's shortcuts, as its list arrives: a class by change, a
  // class ranking, and the notice pages every list ends with.
  std::vector<uint8_t> list(6, 0);
  WriteAt(list.data(), kPacketTypeOffset, uint16_t{HQ_SHORTCUT_LIST});
  WriteAt(list.data(), 4, uint16_t{2});
  for (const shell::ShortcutEntry& record :
       {shell::MakeShortcut("61", 4, "深证A股", 1, 1), shell::MakeShortcut("65", 5, "深A排名", 1, 1)})
    list.insert(list.end(), reinterpret_cast<const uint8_t*>(&record), reinterpret_cast<const uint8_t*>(&record + 1));
  frame->GetDispatcher().OnResponse(list.data(), list.size(), 1);
  ASSERT_TRUE(wizard.GetRows().Contains("61\t深证A股"));
  ASSERT_TRUE(wizard.GetRows().Contains("77\t今日提示"));

  frame->OnWizardResult(shell::kWizardHotKey, "61");
  EXPECT_EQ(frame->GetActiveView(), Home());
  EXPECT_EQ(Home()->GetStockTable().GetStocks().front().key.market, 1);
  EXPECT_EQ(Home()->GetStockTable().GetStocks().front().key.classCode, 1);
  frame->OnWizardResult(shell::kWizardHotKey, "65");
  EXPECT_EQ(frame->GetActiveView()->GetPageMain(), kIntSortView);
  frame->OnWizardResult(shell::kWizardHotKey, "77");
  EXPECT_EQ(frame->GetActiveView()->GetPageMain(), kInfoBrowseView);
  EXPECT_EQ(frame->GetActiveView()->GetPageSub(), 6);
}

// Every open of a stock's intraday view fills its tick list: a stock typed
// in the quote list, again and after another, the stock Page Down moves
// to, and the view again after the stock's K-line view.
TEST_F(QuillonTest, EveryOpenOfAStocksIntradayViewFillsItsTickList) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->resize(1200, 860);  // room for the tick list below the board
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  shell::CKeyDlg& wizard = frame->GetKeyDlg();
  ASSERT_TRUE(platform::WaitUntil(
      [&] {
        const std::vector<std::string>& rows = wizard.GetRows().GetRows();
        return std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return row.rfind("600001\t", 0) == 0; });
      },
      kWaitMs));
  // The tick list of the active view, filled for the stock it shows.
  const auto ticksShown = [&](const std::string& why) {
    auto* view = qobject_cast<CRealAnaView*>(frame->GetActiveView());
    if (!view || view->GetPageMain() != kRealAnaViewStock)
      return ::testing::AssertionFailure() << why << ": no stock intraday view";
    CMiniTraceDetailTable* ticks = view->GetPricePanel()->GetTickList();
    // Drawn, the list shows the stock's trades down to the newest, as many
    // as fit.
    int fit = 0;
    const auto shown = [&] {
      view->grab();
      fit = ticks->GetRowHeight() > 0 ? ticks->GetCellRect().Height() / ticks->GetRowHeight() : 0;
      return StockKey::IsEqual(ticks->GetStock().key, view->GetChart().GetStock().key) && fit > 0 &&
             ticks->GetRowCount() >= 2 && ticks->GetTopRow() + ticks->GetVisibleRows() == ticks->GetRowCount() &&
             ticks->GetVisibleRows() == std::min(fit, ticks->GetRowCount());
    };
    if (!platform::WaitUntil(shown, kWaitMs))
      return ::testing::AssertionFailure() << why << ": " << ticks->GetVisibleRows() << " of "
                                           << ticks->GetRowCount() << " rows shown from row "
                                           << ticks->GetTopRow() << ", room for " << fit << " ("
                                           << std::string(view->GetChart().GetStock().key.code, 6) << ")";
    return ::testing::AssertionSuccess();
  };
  const auto press = [&](Qt::Key key) { QTest::keyClick(frame->GetActiveView(), key); };
  for (const char* typed : {"601", "601", "602", "601"}) {
    SCOPED_TRACE(typed);
    Home()->Activate();
    TypeIntoWizard(*Home(), wizard, typed);
    PressEnter(wizard);
    EXPECT_TRUE(ticksShown("typed in the quote list"));
    press(Qt::Key_PageDown);
    EXPECT_TRUE(ticksShown("paged to the next stock"));
    press(Qt::Key_Return);  // the K-line view
    press(Qt::Key_Return);  // and back
    EXPECT_TRUE(ticksShown("back from the K-line view"));
  }
}

// The K-line view keeps the key-downs of J and Z for Ctrl+J and Ctrl+Z,
// yet the letters typed still reach the keyboard wizard; with Ctrl held
// the key is the view's command and types nothing.
TEST_F(QuillonTest, LettersTypedInTheKLineViewReachTheKeyboardWizard) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const StockEntry31 stock = Home()->GetStockTable().GetStocks().front();
  auto* view = dynamic_cast<CTechAnaView*>(frame->OpenView(StockRequest(kTechAnaViewStock, -1, stock)));
  ASSERT_NE(view, nullptr);
  shell::CKeyDlg& wizard = frame->GetKeyDlg();

  QTest::keyClicks(view, "zjs");
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_EQ(wizard.GetEdit()->text(), "zjs");

  const bool boardShown = view->IsQuoteBoardShown();
  QTest::keyClick(view, Qt::Key_J, Qt::ControlModifier);
  EXPECT_NE(view->IsQuoteBoardShown(), boardShown);
  EXPECT_EQ(wizard.GetEdit()->text(), "zjs");
}

// Enter or Esc closes the keyboard wizard that typing in the K-line view
// opened: the keys go back to the view, and with them the frame's Ctrl+X,
// which answers only while the frame is the active window.
TEST_F(QuillonTest, TheKeyboardWizardHandsTheKeysBackToTheKLineView) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const StockEntry31 stock = Home()->GetStockTable().GetStocks()[2];
  CTechAnaView* view = OpenKLineView(*frame, stock);
  ASSERT_NE(view, nullptr);
  view->grab();  // painting lays the panes out
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  ASSERT_EQ(QApplication::focusWidget(), view);
  shell::CKeyDlg& wizard = frame->GetKeyDlg();
  CDrawToolBar& bar = *frame->GetDrawToolBar();

  struct Case {
    std::vector<Qt::Key> typed;
    Qt::Key closing;
  };
  const Case cases[] = {
      {{Qt::Key_6, Qt::Key_0, Qt::Key_1}, Qt::Key_Return},  // 600001: the view shows it
      {{Qt::Key_Z, Qt::Key_J, Qt::Key_S}, Qt::Key_Escape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closing == Qt::Key_Return ? "Enter" : "Esc");
    for (Qt::Key key : c.typed) PressKey(*frame, key);
    ASSERT_TRUE(wizard.isVisible());
    EXPECT_EQ(wizard.GetEdit()->text().size(), 3);
    PressKey(*frame, c.closing);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_TRUE(platform::WaitUntil([&] { return QApplication::focusWidget() == view; }, 2000));
    PressKey(*frame, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(bar.IsShown()) << "Ctrl+X opened no drawing-tool bar";
    PressKey(*frame, Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(bar.IsShown());
  }
  EXPECT_EQ(std::string(view->GetStockTable().GetStocks().front().key.code, 6), "600001");
}
