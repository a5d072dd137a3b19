/*
 * Drives the detail views through a fake frame, which records the request a key leads to instead
 * of opening a real view. The first test covers titles, table placement and the target of each
 * function key. The second runs one template over five view types and follows the property sheet
 * through opening, reuse, deletion and a change of stock, then exports the table and reads the
 * file back.
 */
#include "quillon/techanalysis/DetailSideView.h"
#include "quillon/techanalysis/PDetailView.h"

#include "quillon/objects/SetCellRectDlg.h"
#include "testing/DemoMarket.h"
#include "testing/FakeFrame.h"
#include "testing/OpenDetailView.h"
#include "testing/SaveFileAnswers.h"
#include "testing/TestSupport.h"
#include "testing/XlsxReader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QResizeEvent>

namespace {

TEST(DetailSideViews, TablesFillTheViewAndKeysOpenTheirNeighbours) {
  DemoMarket demo;
  hollis::test::FakeFrame frame;
  const StockEntry31 stock = demo.GetStocks().GetStocks()[100];

  // A resize before the table exists does nothing; afterwards the table
  // always covers the client area.
  CTDetailView early(frame);
  early.resize(200, 100);
  EXPECT_EQ(early.GetTable(), nullptr);

  auto ticks = hollis::test::OpenDetailView<CTDetailView>(frame, stock);
  auto index = hollis::test::OpenDetailView<CIndexDetailView>(frame, stock);
  auto bars = hollis::test::OpenDetailView<CKLineTDetailView>(frame, stock);
  EXPECT_EQ(ticks->GetTitle(), "个股分时成交明细");
  EXPECT_EQ(index->GetTitle(), "大盘分时成交明细");
  EXPECT_EQ(bars->GetTitle(), "K线分价明细");
  ASSERT_NE(ticks->GetTable(), nullptr);
  // The table keeps the bottom band for its scroll bar.
  const int bar = CMultiTable::kScrollBarHeight;
  EXPECT_EQ(ticks->GetTable()->GetRect(), (RECT{0, 0, 400, 300 - bar}));
  ticks->resize(500, 250);
  // The event is sent by hand so that the table is placed before the next check, without waiting
  // for Qt to deliver one.
  QResizeEvent resize(QSize(500, 250), QSize(400, 300));
  QCoreApplication::sendEvent(ticks.get(), &resize);
  EXPECT_EQ(ticks->GetTable()->GetRect(), (RECT{0, 0, 500, 250 - bar}));

  struct Case {
    CDetailSideView* view;
    unsigned key;
    int kind;
    int sub;
  };
  // The kinds are written as plain numbers, so a changed view constant shows up here. The index
  // view appears twice because its two keys differ only in sub.
  for (const Case& c : {Case{ticks.get(), VK_F2, 4, -1}, Case{index.get(), VK_F1, 4, 0},
                        Case{index.get(), VK_F2, 4, 1}, Case{bars.get(), VK_F2, 10, -1}}) {
    // Cleared for each case, so that a key that opens nothing cannot pass on the request of the
    // case before.
    frame.lastRequest = ViewRequest{};
    c.view->KeyDown(c.key, 0);
    EXPECT_EQ(frame.lastRequest.kind, c.kind) << c.view->GetTitle();
    EXPECT_EQ(frame.lastRequest.sub, c.sub) << c.view->GetTitle();
    ASSERT_EQ(frame.lastRequest.stocks.GetCount(), 1);
    EXPECT_EQ(frame.lastRequest.pages.GetCount(), 0);
  }
  // F1 opens nothing from the tick view; the base passes it on.
  frame.lastRequest = ViewRequest{};
  ticks->KeyDown(VK_F1, 0);
  // A fresh ViewRequest has kind -1, so this shows that no request was made.
  EXPECT_EQ(frame.lastRequest.kind, -1);
}

}  // namespace

namespace {

using hollis::test::SaveFileAnswers;

// Each view type gets its own frame and view. The SaveFileAnswers wrapper supplies the file path
// from `answer` and records the proposed names and the opened files for the checks. A failed
// ASSERT leaves only this function, so the other view types still run.
template <typename View>
void CheckTableCommands(const StockEntry31& stock) {
  hollis::test::FakeFrame frame;
  auto view = hollis::test::OpenDetailView<SaveFileAnswers<View>>(frame, stock);
  CDetailTable* table = view->GetTable();
  ASSERT_NE(table, nullptr);

  // "属性": one modeless sheet with the cell-size page of the table.
  EXPECT_TRUE(view->OnCommand(kCmdTableProperties));
  COptPropSheet* sheet = view->GetTableCommands().GetSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->windowTitle(), QStringLiteral("属性设置"));
  ASSERT_EQ(sheet->GetPageCount(), 1);
  EXPECT_EQ(sheet->GetPage(0)->GetDialogId(), CSetCellRectDlg::IDD);
  EXPECT_EQ(view->GetTableCommands().GetPage()->GetTable(), table);
  view->OnCommand(kCmdTableProperties);
  EXPECT_EQ(view->GetTableCommands().GetSheet(), sheet) << "only one sheet at a time";
  // Deletes the sheet from outside the view; the commands must notice and return null instead of a
  // stale pointer.
  delete sheet;
  EXPECT_EQ(view->GetTableCommands().GetSheet(), nullptr);
  // Opened again so that the change of stock below has a sheet to close.
  view->OnCommand(kCmdTableProperties);
  // A new stock makes a new table: the sheet of the old one closes.
  StockTable stocks;
  stocks.SetStocks({stock});
  // Replaces the view's table, so `table` dangles from here on and the export checks fetch the new
  // one with GetTable.
  view->OnInitialUpdate(&stocks, nullptr);
  EXPECT_EQ(view->GetTableCommands().GetSheet(), nullptr);

  // "导出到 Excel 表...": the table's captions in the chosen file.
  view->answer = hollis::test::MakeTempDir() + "/detail.xlsx";
  EXPECT_TRUE(view->OnCommand(kCmdTableExport));
  std::string title;
  view->GetTable()->GetTitle(title);
  EXPECT_EQ(view->proposed, (std::vector<std::string>{title + ".xlsx"}));
  hollis::test::XlsxSheet written;
  ASSERT_TRUE(hollis::test::ReadXlsx(view->answer, written));
  // The captions form the first row of the sheet, so A1 holds that of column 0.
  EXPECT_EQ(written.cells["A1"], view->GetTable()->GetColumn(0)->GetCaption());
  EXPECT_EQ(view->opened.size(), 1u);
}

TEST(DetailSideViews, PropertiesOpenTheCellSizeSheetOnceAndExportWritesTheTable) {
  DemoMarket demo;
  const StockEntry31 stock = demo.GetStocks().GetStocks()[100];
  CheckTableCommands<CTDetailView>(stock);
  CheckTableCommands<CIndexDetailView>(stock);
  CheckTableCommands<CKLineTDetailView>(stock);
  CheckTableCommands<CPDetailView>(stock);
  CheckTableCommands<CKLinePDetailView>(stock);
}

}  // namespace
