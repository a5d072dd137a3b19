/*
 * Runs the block-wrapping table without a real window. TickTable fills itself with made-up rows,
 * and Paint draws it into an image, which is also what gives it a layout. The tests therefore
 * paint first, then send keys, clicks and scroll ratios and read back the top row, the selection
 * and single pixels. MenuView plays the owner view for the context menu and notes what reaches it.
 */
#include "quillon/objects/MultiTable.h"

#include "platform/qt/Gdi.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/market/settings/SharedHelpers.h"
#include "quillon/objects/BaseView.h"
#include "quillon/objects/ScrollObj.h"
#include "testing/FakeFrame.h"
#include "testing/ImageProbe.h"

#include <QImage>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hollis::test::CountPixels;
using hollis::test::FakeFrame;
using hollis::test::kTextTolerance;
using hollis::test::PixelAt;
using hollis::test::SaveScreenshot;

// A table of no window: it draws with the built-in scheme.
class TickTable : public CMultiTable {
 public:
  // Two columns of 50 pixels make a block 100 wide, the figure that the widths and click positions
  // in the tests rely on. The body runs after section_ is set, so GetCellSection can already be
  // asked from here.
  explicit TickTable(unsigned style, const char* section = "")
      : CMultiTable(nullptr, StockEntry31()), section_(section) {
    Create(style);
    ReloadColors();
    AddColumn("时间", 50, RGB(200, 200, 200), kCellLeft, kColShown);
    AddNumberColumn("价格", 50, kNumberPlain, RGB(255, 255, 0), kCellRight, kColShown);
  }
  // Times count up from 930 and name the row, while prices repeat every seven rows from 10.00 to
  // 16.00, so a sort by price really reorders the rows.
  void Fill(int rows) {
    for (int i = 0; i < rows; ++i) {
      const std::string time = std::to_string(930 + i), price = std::to_string(10 + i % 7) + ".00";
      AddRow({time, price});
    }
  }
  // Lays out at the given size, as a paint does.
  QImage Paint(const RECT& rect) {
    SetRect(&rect);
    // The image is sized from right and bottom, not from width and height, so rectangles are
    // expected to start at 0,0. The 20 extra pixels leave room below the table.
    QImage image(rect.right + 1, rect.bottom + 1 + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::Dc dc(painter);
    Draw(&dc, &rect);
    return image;
  }
  // Measures on a separate table, so this one keeps its state. The probe is not given this table's
  // section, which makes the result the plain row height even when a setting enlarges the rows
  // here.
  int Measured() {
    TickTable probe(kTableHeader);
    probe.Paint(RECT{0, 0, 100, 200});
    return probe.GetRowHeight();
  }
  using CMultiTable::m_nCurSel;

 protected:
  const char* GetCellSection() const override { return section_; }

 private:
  const char* section_;
};

// Blocks 100 wide, ten rows a block, room for two whole blocks (and a
// part of a third when wider than 200).
struct TwoBlocks {
  // The header and ten rows fit into 11.5 row heights; the half row left over is too little for an
  // eleventh, so rounding cannot change the count.
  explicit TwoBlocks(int rows, int width = 200) : table(kTableHeader | kTableSelect | kTableHLines | kTableVLines) {
    table.Fill(rows);
    rh = table.Measured();
    table.Paint(RECT{0, 0, width, 11 * rh + rh / 2});
  }
  TickTable table;
  int rh = 0;
};

// Worked through for 41 rows: (41 + 9) / 10 gives 5 blocks, two are shown, so the last screen
// starts at block 3, row 30, and shows 41 - 30 = 11 rows.
TEST(MultiTable, BlockArithmetic) {
  struct Case {
    int rows;
    int largestTop;
    int blocksAtEnd;
  } cases[] = {{25, 10, 2}, {30, 10, 2}, {41, 30, 2}, {15, 0, 2}};
  for (const Case& c : cases) {
    TwoBlocks t(c.rows);
    ASSERT_EQ(t.table.GetRowsPerBlock(), 10);
    EXPECT_EQ(t.table.GetTotalBlocks(), (c.rows + 9) / 10) << c.rows;
    // A page is two whole blocks, 20 rows: with 41 rows the top goes from 0 to 20 and is then held
    // at 30. Three presses are thus more than any case needs.
    for (int i = 0; i < 3; ++i) t.table.OnKeyDown(VK_NEXT, 0);
    EXPECT_EQ(t.table.GetTopRow(), c.largestTop) << "Page Right stops at the last screen, " << c.rows;
    EXPECT_EQ(t.table.GetBlocksShown(), c.blocksAtEnd) << c.rows;
    EXPECT_EQ(t.table.GetVisibleRows(), c.rows - c.largestTop) << c.rows;
    t.table.ScrollByRatio(0, -1.0, 0);  // the thumb dragged back a whole track
    EXPECT_EQ(t.table.GetTopRow(), 0) << c.rows;
  }
}

// Fifteen rows take two blocks and both are on screen, so neither a drag nor a page key has
// anywhere to go.
TEST(MultiTable, EveryRowFittingLeavesScrollingAlone) {
  TwoBlocks t(15);
  t.table.ScrollByRatio(0, -0.9, 0);
  t.table.OnKeyDown(VK_NEXT, 0);
  EXPECT_EQ(t.table.GetTopRow(), 0);
}

// The selection counts from the top row, not from the first row of the table: with top row 10, a
// selection of 10 means row 20. The expected numbers below make sense only when both values are
// read together.
TEST(MultiTable, SelectionCrossesBlocks) {
  TwoBlocks t(30);
  t.table.m_nCurSel = 9;
  t.table.OnKeyDown(VK_DOWN, 0);
  EXPECT_EQ(t.table.GetCurSel(), 10) << "first row of the next block";
  t.table.m_nCurSel = 19;
  t.table.OnKeyDown(VK_DOWN, 0);
  EXPECT_EQ(t.table.GetTopRow(), 10);
  EXPECT_EQ(t.table.GetCurSel(), 10) << "one block forward, the first row of the last whole block";
  // Right moves one block, 10 + 10 = 20, which is past the 20 rows on screen, so the selection
  // stops at 19, row 29 of the table. Left then takes it back by ten.
  t.table.OnKeyDown(VK_RIGHT, 0);
  EXPECT_EQ(t.table.GetCurSel(), 19) << "past the last row: the end, the last row selected";
  EXPECT_EQ(t.table.GetTopRow(), 10);
  t.table.OnKeyDown(VK_LEFT, 0);
  EXPECT_EQ(t.table.GetCurSel(), 9);
  t.table.m_nCurSel = 0;
  t.table.OnKeyDown(VK_UP, 0);
  EXPECT_EQ(t.table.GetTopRow(), 0);
  EXPECT_EQ(t.table.GetCurSel(), 9) << "one block back";
  t.table.m_nCurSel = 0;
  t.table.OnKeyDown(VK_UP, 0);
  EXPECT_EQ(t.table.GetCurSel(), 0) << "before the first row with the top row 0: nothing";
}

// With 14 rows, the first block is full and the second holds rows 10 to 13; a strip 30 pixels wide
// is left for an empty third. A click in that strip counts for the second block: 10 + 2 = 12. The
// click on its seventh line would be row 16, which does not exist, so the selection stays.
TEST(MultiTable, ClicksPickTheBlockUnderThePoint) {
  TwoBlocks t(14, 230);
  const RECT cells = t.table.GetCellRect();
  t.table.OnLButtonDown(MK_LBUTTON, 225, cells.top + 2 * t.rh + 1);  // right of the last filled block
  EXPECT_EQ(t.table.GetCurSel(), 12);
  t.table.OnLButtonDown(MK_LBUTTON, 150, cells.top + 6 * t.rh + 1);  // below the last row
  EXPECT_EQ(t.table.GetCurSel(), 12);
  t.table.OnLButtonDown(MK_LBUTTON, 30, cells.top + 1);
  EXPECT_EQ(t.table.GetCurSel(), 0);
}

TEST(MultiTable, CellSettingsAndTheScrollBarStrip) {
  MakeFolderPath("\\config\\");
  // The value has to be in config.ini before the tables below are laid out. The checks show that
  // 100 doubles the plain row height.
  EXPECT_TRUE(CIniFile(GetConfigIniPath()).WriteInt(100, "CellHeight", kTraceDetailSection));
  TickTable tall(kTableHeader | kTableHScroll, kTraceDetailSection);
  const int rh = tall.Measured();
  tall.Fill(50);
  tall.Paint(RECT{0, 0, 230, 300});
  EXPECT_EQ(tall.GetRowHeight(), 2 * rh);
  // The scroll bar takes its 20 pixels from the table's own rectangle: 300 becomes 280, and the
  // bar fills the strip below.
  EXPECT_EQ(tall.GetRect().bottom, 280);
  EXPECT_EQ(tall.GetHScroll()->GetRect(), (RECT{0, 280, 230, 300}));
  EXPECT_EQ(tall.GetHScroll()->GetMax(), tall.GetBlockExtent().right);

  TickTable low(0, kTraceDetailSection);  // one row high, the setting doubles it
  low.Fill(5);
  low.Paint(RECT{0, 0, 230, rh + rh / 2});
  // A row of 2 * rh does not fit into 1.5 * rh, and still a block never has fewer than one row.
  EXPECT_EQ(low.GetRowsPerBlock(), 1);
}

class MenuView : public CBaseView {
 public:
  using CBaseView::CBaseView;
  // Shows nothing: it lists each entry as text and command id, then answers as if the user had
  // picked the export.
  unsigned TrackPopupMenu(QMenu& menu, const QPoint&) override {
    for (QAction* action : menu.actions())
      items.push_back(action->text().toStdString() + " " + action->data().toString().toStdString());
    return kCmdTableExport;
  }
  bool OnCommand(unsigned id) override {
    command = id;
    return true;
  }
  std::vector<std::string> items;
  unsigned command = 0;
};

// The result is 1 when a view takes the click and 0 without an owner, where there is nobody to
// show the menu or receive the command.
TEST(MultiTable, RightClickMenuGoesToTheView) {
  FakeFrame frame;
  MenuView view(frame);
  CMultiTable table(&view, StockEntry31());
  EXPECT_EQ(table.OnRButtonDown(MK_RBUTTON, 5, 5), 1);
  EXPECT_EQ(view.items, (std::vector<std::string>{"属性 32939", "导出到 Excel 表... 32947"}));
  EXPECT_EQ(view.command, unsigned{kCmdTableExport});
  CMultiTable orphan(nullptr, StockEntry31());
  EXPECT_EQ(orphan.OnRButtonDown(MK_RBUTTON, 5, 5), 0);
}

TEST(MultiTable, Screenshot) {
  // The 26 rows fill two blocks and put six rows into the third, of which 30 pixels are visible.
  TwoBlocks t(26, 230);
  t.table.SortByColumn(t.table.GetColumn(1));
  t.table.m_nCurSel = 13;  // the fourth row of the second block
  const QImage image = t.table.Paint(RECT{0, 0, 230, 11 * t.rh + t.rh / 2 + 1});
  EXPECT_TRUE(SaveScreenshot(image, "multitable.png"));

  RECT block;
  t.table.GetBlockRect(block);
  const int width = block.Width();
  const int rows = t.table.GetRowsPerBlock();
  ASSERT_EQ(rows, 10);
  // These rectangles belong to the first block; adding width once or twice gives the same column
  // in the second or third. The fill is probed 3 pixels from the edge opposite the text, right for
  // the left-aligned times and left for the right-aligned prices, so that no glyph is hit.
  const RECT time = t.table.GetColumn(0)->m_rect, price = t.table.GetColumn(1)->m_rect;
  auto rowTop = [&](int row) { return t.table.GetCellRect().top + row * t.rh; };
  const int selectedY = rowTop(13 % rows) + t.rh / 2;
  // The selection fills its row of the second block only; the sorted price
  // column is filled in every block.
  EXPECT_EQ(PixelAt(image, time.right - 3 + width, selectedY), GetBuiltinSchemeColor(CTable::kColourSelect));
  EXPECT_EQ(PixelAt(image, time.right - 3, selectedY), GetBuiltinSchemeColor(CTable::kColourBack));
  EXPECT_EQ(PixelAt(image, price.left + 3, selectedY), GetBuiltinSchemeColor(CTable::kColourSelect));
  // Grid lines repeat in the second block.
  EXPECT_EQ(PixelAt(image, (time.left + time.right) / 2 + width, rowTop(2)), GetBuiltinSchemeColor(CTable::kColourHLine));
  EXPECT_EQ(PixelAt(image, time.right + width, rowTop(0) + t.rh / 2), GetBuiltinSchemeColor(CTable::kColourVLine));
  // The second block begins with the eleventh row: its time in the column's colour.
  const RECT cell{time.left + width, rowTop(0), time.right + width, rowTop(1)};
  EXPECT_GT(CountPixels(image, cell, RGB(200, 200, 200), kTextTolerance), 5);
  // The third block, cut by the table's edge, holds the last six rows.
  const RECT third =
      IntersectRects(RECT{cell.left + width, rowTop(0), cell.right + width, rowTop(6)}, t.table.GetRect());
  EXPECT_GT(CountPixels(image, third, RGB(200, 200, 200), kTextTolerance), 5);
  // The strip below the sixth row must hold no text. It starts one pixel lower to stay off the
  // boundary between the rows.
  EXPECT_EQ(CountPixels(image, RECT{third.left, rowTop(6) + 1, third.right, rowTop(rows)}, RGB(200, 200, 200),
                        kTextTolerance),
            0);
}

}  // namespace
