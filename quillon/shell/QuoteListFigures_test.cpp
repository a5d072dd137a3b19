// The earnings columns of the quote lists against the quote peer, whose
// earnings file holds the shares of both markets keyed by code alone: the
// Shanghai indexes share their codes with Shenzhen shares.
#include <gtest/gtest.h>

#include <QTest>

#include <string>

#include "quillon/objects/GridColProp.h"
#include "testing/ImageProbe.h"
#include "testing/MainFrameFixture.h"

using namespace frametest;

namespace {

class QuoteListFiguresTest : public QuillonTest {
 protected:
  CQuoteTable& Table() { return Home()->GetTable(); }
  // The class of the market's tab, chosen from the tab's menu.
  bool ShowClass(uint8_t market, const QString& name) {
    int tab = -1;
    return Table().GetTabs()->FindTabByKey(market, tab) && ChooseClassFromTab(*Home(), tab, name);
  }
  // The row of the code in the list shown, or -1.
  int RowOf(const std::string& code) {
    for (int row = 0; row < Table().GetRowCount(); ++row)
      if (Table().GetCodeColumn()->GetCellText(row) == code) return row;
    return -1;
  }
  // The text of the column's cell; a column that is missing has none.
  std::string Cell(const char* caption, int row) {
    const CGridColProp* column = Table().FindColumn(caption);
    return column ? column->GetCellText(row) : "no column " + std::string(caption);
  }
};

}  // namespace

// With the earnings file in, the Shenzhen share 000001 shows its P/E; the
// Shanghai composite index 000001 and the B-share index 000003 show none
// (the blank mark) rather than the figures of the Shenzhen shares 000001
// and 000003.
TEST_F(QuoteListFiguresTest, AnIndexShowsNoPriceEarningsOfTheShareOfItsCode) {
  ASSERT_TRUE(StartOnDemoSite());
  frame->KillTimer(shell::CMainFrame::kTimer1);
  ASSERT_TRUE(AskedAndAnswered("SPROFIT2.BIN"));
  frame->resize(1600, 700);

  ASSERT_TRUE(ShowClass(1, QStringLiteral("A股")));
  int row = RowOf("000001");
  ASSERT_GE(row, 0);
  EXPECT_TRUE(platform::WaitUntil([&] { return Cell("市盈率", row) != kEmptyCellMark; }, kWaitMs))
      << "the Shenzhen share keeps its own earnings";
  EXPECT_GT(std::stod(Cell("市盈率", row)), 0);

  ASSERT_TRUE(ShowClass(0, QStringLiteral("指数")));
  ASSERT_TRUE(WaitForQuotes());
  Home()->repaint();
  for (const char* code : {"000001", "000003"}) {
    row = RowOf(code);
    ASSERT_GE(row, 0) << code;
    EXPECT_EQ(Cell("市盈率", row), kEmptyCellMark) << code;
    EXPECT_EQ(Cell("市盈率(修正)", row), kEmptyCellMark) << code;
    for (const std::string& caption : Table().GetEarningsCaptions())
      EXPECT_EQ(Cell(caption.c_str(), row), kEmptyCellMark) << code << " " << caption;
  }
  EXPECT_TRUE(Table().FindColumn("市盈率")->IsDrawn()) << "the column is on screen";
  hollis::test::SaveScreenshot(frame->grab().toImage(), "index_list_no_pe.png");
}
