/*
 * Tests the grid table from its columns up to its export: columns and cell marks, saved settings,
 * layout, keys, sorting, row updates, column resizing, drawing and the written workbook. Tests
 * that need positions paint the table into an image first, because the layout sets the rectangles
 * that clicks, drags and pixel checks then use. Results are read back from the cells, the image,
 * the settings file or the workbook. The settings tests share one file on disk, which their
 * fixture deletes before each test.
 */
#include "quillon/objects/Table.h"

#include "platform/qt/Gdi.h"
#include "testing/TestSupport.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/market/settings/SharedHelpers.h"
#include "quillon/objects/BaseView.h"
#include "testing/FakeFrame.h"
#include "testing/ObjectMouse.h"
#include "testing/RecordingHost.h"
#include "testing/ImageProbe.h"
#include "testing/SaveFileAnswers.h"
#include "testing/XlsxReader.h"
#include "platform/MessageBox.h"
#include "quillon/uikit/DrawHelpers.h"
#include "quillon/uikit/ProgressDlg.h"

#include <QApplication>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using hollis::test::CountPixels;
using hollis::test::FakeFrame;
using hollis::test::kTextTolerance;
using hollis::test::PixelAt;
using hollis::test::SaveScreenshot;

// Without an owner the table draws with the built-in scheme.
class TestTable : public CTable {
 public:
  // Create sets the style and ReloadColors follows at once, so a table without an owner can be
  // painted straight after construction.
  explicit TestTable(unsigned style, CBaseView* owner = nullptr) : CTable(owner, StockEntry31()) {
    Create(style);
    ReloadColors();
  }
  using CTable::m_Columns;
};

QImage Paint(CTable& table, const RECT& rect) { return hollis::test::PaintObject(table, rect); }

// The row height the test font gives.
int RowHeight() {
  TestTable probe(kTableHeader);
  probe.AddColumn("a", 40, 0, kCellLeft, kColShown);
  // The probe is painted before its height is read, since the row height depends on the font used
  // for drawing.
  Paint(probe, RECT{0, 0, 100, 100});
  return probe.GetRowHeight();
}

// Texts come in the current row order, so a sort shows up as a changed list. The column must
// exist: GetColumn answers nullptr outside the range.
std::vector<std::string> ColumnTexts(const CTable& table, int column) {
  std::vector<std::string> texts;
  for (const GridCell& cell : table.GetColumn(column)->m_Cells) texts.push_back(cell.text);
  return texts;
}

std::vector<std::string> Captions(const CTable& table) {
  std::vector<std::string> captions;
  for (int i = 0; i < table.GetColumnCount(); ++i) captions.push_back(table.GetColumn(i)->GetCaption());
  return captions;
}

// Row i gets the text i in the first column that takes texts; further columns stay empty.
void FillRows(CTable& table, int rows) {
  for (int i = 0; i < rows; ++i) {
    const std::string text = std::to_string(i);
    table.AddRow({text});
  }
}

TEST(GridColumns, ConstructionWidthsAndKeyColumns) {
  TestTable table(kTableHeader);
  CGridColProp* text = table.AddColumn("名称", 10, 0, kCellLeft, kColShown);
  CGridColProp* number = table.AddNumberColumn("涨幅", 10, 4, 0, kCellRight, kColShown);
  EXPECT_EQ(text->m_rect.Width(), 10);
  // A number column comes out 8 wider than the width asked for, 18 for 10, while the text column
  // above keeps its 10.
  EXPECT_EQ(number->m_rect.Width(), 18);
  EXPECT_EQ(number->m_rect.left, 10) << "each column starts at the previous one's right edge";
  EXPECT_NE(table.AddKeyColumn("代码", 50, 0, kCellLeft, kColShown), nullptr);
  // A table takes one key column. The second is refused with nullptr and not inserted, which is
  // why the count below is 3 and not 4.
  EXPECT_EQ(table.AddKeyColumn("代码2", 50, 0, kCellLeft, kColShown), nullptr);
  EXPECT_EQ(table.GetColumnCount(), 3);
  EXPECT_EQ(table.InsertColumn(nullptr), nullptr);
  EXPECT_EQ(table.FindColumn("涨幅"), number);
  EXPECT_EQ(table.GetColumn(3), nullptr);
  EXPECT_EQ(table.GetColumn(-1), nullptr);
}

TEST(GridColumns, ChangedMarks) {
  struct Case {
    const char* before;
    const char* after;
    bool withMark;
    bool changed;
  } cases[] = {
      {"  －  ", "10.5", true, false},  // the first value after the empty mark does not flash
      {"10.5", "10.6", true, true},
      {"10.6", "10.6", true, false},
      {"10.5", "10.6", false, false},
  };
  for (const Case& c : cases) {
    CGridColProp column("价", 40, 0, kCellRight, kColShown);
    // The cell starts out marked as changed, so an expected false proves that SetCellText clears
    // an old mark and does not merely leave it alone.
    column.m_Cells.push_back(GridCell{0, c.before, true});
    column.SetCellText(0, c.after, c.withMark);
    EXPECT_EQ(column.m_Cells[0].changed, c.changed) << c.before << " -> " << c.after;
    EXPECT_EQ(column.GetCellText(0), c.after);
  }
  CGridColProp column("价", 40, 0, kCellRight, kColShown);
  column.m_Cells.assign(3, GridCell{0, "x", true});
  // The second argument is a count: two cells from index 2 would need index 3, and there are three
  // cells. The whole call is refused, so even cell 2, which exists, keeps its mark.
  column.ClearChanged(2, 2);  // reaches beyond the cells: nothing
  EXPECT_TRUE(column.m_Cells[2].changed);
  // Two cells from index 1 are cells 1 and 2, which just fits; cell 0 lies before the range and
  // keeps its mark.
  column.ClearChanged(1, 2);
  EXPECT_TRUE(column.m_Cells[0].changed);
  EXPECT_FALSE(column.m_Cells[1].changed || column.m_Cells[2].changed);
}

class TableSettings : public ::testing::Test {
 protected:
  // The file outlives a test, so it is removed here; otherwise keys left by an earlier test would
  // change the order and the flags loaded by the next.
  void SetUp() override {
    MakeFolderPath("\\config\\");
    std::remove(CTable::GetSettingsPath().c_str());
  }

  // Number, name, code, price, a column the program hides and one never saved.
  static void Build(CTable& table) {
    table.AddColumn("序", 30, 0, kCellLeft, kColShown | kColRowNumber);
    table.AddColumn("名称", 60, 0, kCellLeft, kColShown | kColMovable);
    table.AddColumn("代码", 50, 0, kCellLeft, kColShown | kColMovable);
    table.AddColumn("现价", 50, 0, kCellRight, kColMovable);
    // Shown and hidden at once: the hidden bit belongs to the program and is kept apart from the
    // shown bit the user controls.
    table.AddColumn("内部", 50, 0, kCellRight, kColShown | kColHidden);
    table.AddColumn("固定", 50, 0, kCellRight, kColShown | kColNotSaved);
  }
};

TEST_F(TableSettings, SaveWritesFlagsWithoutTheProgramsHiddenBitAndSkipsUnsavedColumns) {
  TestTable table(kTableHeader);
  Build(table);
  ASSERT_TRUE(table.SaveColumns());
  CIniFile ini(CTable::GetSettingsPath());
  std::vector<std::string> keys;
  ini.GetKeys("Table", keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"序", "名称", "代码", "现价", "内部"}));
  // 5 = 1 shown + 4 row number. The column has no movable bit, which would have added 2.
  EXPECT_EQ(ini.ReadString("序", "Table", ""), "5");
  // The hidden bit is taken off before writing, which leaves the shown bit 1.
  EXPECT_EQ(ini.ReadString("内部", "Table", ""), "1");
}

TEST_F(TableSettings, LoadReordersShowsAndHidesButOnlyClearsTheShownBit) {
  CIniFile ini(CTable::GetSettingsPath());
  // The order in which the keys are written is the column order to be loaded, so these four writes
  // must not be rearranged.
  EXPECT_TRUE(ini.WriteString("2", "代码", "Table"));        // hidden by the user
  EXPECT_TRUE(ini.WriteString("0", "序", "Table"));          // cannot lose 0x4
  EXPECT_TRUE(ini.WriteString("3", "现价", "Table"));        // shown though built hidden
  EXPECT_TRUE(ini.WriteString("1", "旧列", "Table"));        // no such column any more
  TestTable table(kTableHeader | kTableSortable);
  Build(table);
  CGridColProp* sortContent = table.FindColumn("序");
  // Sorting before the load gives LoadColumns a sort column to carry along while 序 moves from
  // place 0 to place 1.
  table.SortByColumn(sortContent);
  table.LoadColumns(-1);
  // The known names come first in key order, 代码, 序, 现价. The saved columns without a key, 名称 and
  // 内部, follow in their built order, and the unsaved 固定 keeps its last place.
  EXPECT_EQ(Captions(table), (std::vector<std::string>{"代码", "序", "现价", "名称", "内部", "固定"}));
  EXPECT_EQ(table.FindColumn("代码")->GetFlags(), unsigned{kColMovable});
  // The stored 0 takes away the shown bit but not the row number bit, so a settings file can't
  // turn a number column into an ordinary one.
  EXPECT_EQ(table.FindColumn("序")->GetFlags(), unsigned{kColRowNumber});
  EXPECT_EQ(table.FindColumn("现价")->GetFlags(), unsigned{kColShown | kColMovable});
  EXPECT_EQ(table.GetSortColumn(), table.FindColumn("序")) << "the sort column follows its content";
  // Rectangles follow the new order after a layout. 代码 and 序 are now hidden and take no width, so
  // 现价 starts at 0 and 名称 at 50, the width of 现价.
  Paint(table, RECT{0, 0, 300, 100});
  EXPECT_EQ(table.FindColumn("现价")->m_rect.left, 0) << "shown columns stand in their new order";
  EXPECT_EQ(table.FindColumn("名称")->m_rect.left, 50);
  std::vector<std::string> keys;
  ini.GetKeys("Table", keys);
  // Loading has also removed the key of the column that no longer exists. Columns without a key,
  // such as 名称, were not added.
  EXPECT_EQ(keys, (std::vector<std::string>{"代码", "序", "现价"}));
}

TEST_F(TableSettings, MoreNamesThanSavedColumnsStopAtTheListsEnd) {
  CIniFile ini(CTable::GetSettingsPath());
  for (const char* key : {"现价", "代码", "名称"}) EXPECT_TRUE(ini.WriteString("3", key, "Table"));
  TestTable table(kTableHeader);
  table.AddColumn("代码", 50, 0, kCellLeft, kColShown);
  table.AddColumn("现价", 50, 0, kCellLeft, kColShown);
  table.AddColumn("名称", 50, 0, kCellLeft, kColShown | kColNotSaved);
  // Three names meet two saved columns: 现价 takes place 0 and 代码 place 1. 名称 has a key but is an
  // unsaved column, so it gets no place from the list and stays at 2.
  table.LoadColumns(-1);
  EXPECT_EQ(Captions(table), (std::vector<std::string>{"现价", "代码", "名称"}));
}

TEST_F(TableSettings, GridLinesAreKeptInTheStyleSection) {
  TestTable table(kTableHeader);
  // The table was created without either line, so both bits seen below come from the defaults used
  // when there is no file.
  table.LoadStyle();  // missing file: both lines on
  EXPECT_EQ(table.GetStyle() & (kTableHLines | kTableVLines), unsigned{kTableHLines | kTableVLines});
  ASSERT_TRUE(table.SetGridLines(false, true, false));
  CIniFile ini(CTable::GetSettingsPath());
  EXPECT_EQ(ini.ReadString("显示横线", "Table_Style", ""), "0");
  EXPECT_EQ(ini.ReadString("显示纵线", "Table_Style", ""), "4");
  // Starts with the horizontal line on, which the stored 0 must switch off: loading clears bits as
  // well as setting them.
  TestTable other(kTableHeader | kTableHLines);
  other.LoadStyle();
  EXPECT_EQ(other.GetStyle() & (kTableHLines | kTableVLines), unsigned{kTableVLines});
}

TEST(TableLayout, Bands) {
  // The cases give heights in row heights, so they hold for whatever size the test font has.
  const int rh = RowHeight();
  // Title, header and statistics row take one row height each before the cells get the rest. With
  // all three, 3 rows of height leave nothing for cells, while 5 rows and 3 pixels leave 2 rows
  // and 3 pixels; the cut-off third row does not count as visible.
  struct Case {
    unsigned style;
    int height;
    int headerHeight, statHeight, cellHeight, visible;
  } cases[] = {
      {kTableTitle | kTableHeader, rh - 1, 0, 0, 0, 0},                    // lower than one row
      {kTableTitle | kTableHeader, 2 * rh - 1, 0, 0, 0, 0},                // title and less than a row
      {kTableTitle | kTableHeader | kTableStatRow, 3 * rh, rh, rh, 0, 0},  // statistics row not counted
      {kTableTitle | kTableHeader | kTableStatRow, 5 * rh + 3, rh, rh, 2 * rh + 3, 2},
      {kTableHeader, 4 * rh, rh, 0, 3 * rh, 3},
  };
  for (const Case& c : cases) {
    TestTable table(c.style);
    table.AddColumn("a", 40, 0, kCellLeft, kColShown);
    FillRows(table, 10);
    Paint(table, RECT{0, 0, 100, c.height});
    EXPECT_EQ(table.GetHeaderRect().Height(), c.headerHeight) << c.height;
    EXPECT_EQ(table.GetStatRect().Height(), c.statHeight) << c.height;
    // When the bands do not fit, the cell area may come out with a negative height, which counts
    // here as no area.
    EXPECT_EQ(std::max(0, table.GetCellRect().Height()), c.cellHeight) << c.height;
    EXPECT_EQ(table.GetVisibleRows(), c.visible) << c.height;
  }
}

// A selectable table with a cell area of exactly five rows.
struct FiveRowTable {
  explicit FiveRowTable(int rows) : table(kTableHeader | kTableSelect) {
    table.AddColumn("a", 40, 0, kCellLeft, kColShown);
    FillRows(table, rows);
    rh = table.GetRowHeight();
    // Six row heights less one for the header leave the five rows.
    Paint(table, RECT{0, 0, 100, 6 * RowHeight()});
  }
  TestTable table;
  int rh = 0;
};

TEST(TableScrolling, KeysWrapAndKeepTheSelectionInside) {
  {
    FiveRowTable t(10);
    // Ten rows with five to a page: the last page starts at row 5, so one Page Down reaches it and
    // the next one wraps to 0.
    EXPECT_EQ(t.table.OnKeyDown(VK_NEXT, 0), 1);
    EXPECT_EQ(t.table.GetTopRow(), 5);
    t.table.OnKeyDown(VK_NEXT, 0);
    EXPECT_EQ(t.table.GetTopRow(), 0) << "Page Down on the last page returns to the first";
    // With Control held the key is not taken, which the answer 0 tells the caller.
    EXPECT_EQ(t.table.OnKeyDown(VK_NEXT, kKeyControl), 0);
    t.table.OnKeyDown(VK_END, 0);
    EXPECT_EQ(t.table.GetTopRow(), 5);
    // The selection is a place on the screen, not a row number. With top row 5, place 4 shows row
    // 9, the last one, so Down has no further row and wraps to the first page while the selection
    // stays at place 4.
    t.table.SetCurSel(4);
    t.table.OnKeyDown(VK_DOWN, 0);
    EXPECT_EQ(t.table.GetTopRow(), 0);
    EXPECT_EQ(t.table.GetCurSel(), 4);
    t.table.SetCurSel(0);
    t.table.OnKeyDown(VK_UP, 0);
    EXPECT_EQ(t.table.GetTopRow(), 5) << "Up from the top jumps to the last page";
    EXPECT_EQ(t.table.GetCurSel(), 0);
    t.table.OnKeyDown(VK_HOME, 0);
    EXPECT_EQ(t.table.GetTopRow(), 0);
    EXPECT_EQ(t.table.OnKeyDown('A', 0), 0);
  }
  {
    FiveRowTable t(3);  // rows do not fill the cell area
    t.table.SetCurSel(2);
    // All three rows are on screen and the last is selected. There is no other page to wrap to, so
    // neither the selection nor the top row moves.
    t.table.OnKeyDown(VK_DOWN, 0);
    EXPECT_EQ(t.table.GetCurSel(), 2);
    EXPECT_EQ(t.table.GetTopRow(), 0);
    EXPECT_EQ(t.table.SetCurSel(-1), -1);
    // The answer is the index that was passed in, even when it is refused, so whether a selection
    // took effect has to be read from GetCurSel.
    EXPECT_EQ(t.table.SetCurSel(3), 3);
    EXPECT_EQ(t.table.GetCurSel(), 2) << "out-of-range indexes are refused";
  }
  {
    FiveRowTable t(12);
    t.table.OnKeyDown(VK_DOWN, 0);
    t.table.OnKeyDown(VK_DOWN, 0);
    EXPECT_EQ(t.table.GetCurSel(), 2);
    // Half of 12 rows makes row 6 the top one, still within the last possible top row, 12 - 5 = 7.
    t.table.ScrollByRatio(1, 0.5, 1);
    EXPECT_EQ(t.table.GetTopRow(), 6);
    // One pixel below the top of the fourth row on screen. The selection becomes 3, the place on
    // the screen, although the row shown there is 6 + 3 = 9.
    t.table.OnLButtonDown(MK_LBUTTON, 5, t.table.GetCellRect().top + 3 * t.table.GetRowHeight() + 1);
    EXPECT_EQ(t.table.GetCurSel(), 3);
  }
}

TEST(TableSorting, HeaderClicksCycleAndNumberColumnsBehave) {
  TestTable table(kTableHeader | kTableSortable);
  table.AddColumn("序", 30, 0, kCellLeft, kColShown | kColRowNumber);
  table.AddColumn("位", 30, 0, kCellLeft, kColShown | kColPosNumber);
  table.AddColumn("名称", 60, 0, kCellLeft, kColShown);
  table.AddNumberColumn("涨幅", 60, 4, 0, kCellRight, kColShown);
  table.AddNumberColumn("量", 60, kNumberPlain, 0, kCellRight, kColShown);
  // The two number columns fill themselves, so the three texts go to 名称, 涨幅 and 量.
  table.AddRow({"乙", "+1.5", "9"});
  table.AddRow({"甲", "-2.0", "10"});
  table.AddRow({"丙", "+0.5", "100"});
  // The clicks below need the caption rectangles, which the layout made by this paint provides.
  Paint(table, RECT{0, 0, 300, 200});
  const RECT header = table.GetHeaderRect();
  const auto click = [&](const char* caption) {
    table.OnLButtonDown(MK_LBUTTON, table.FindColumn(caption)->m_rect.left + 5, header.top + 2);
  };
  // Marked texts compare by the number after their mark (prices marked by
  // their side of the previous close).
  click("涨幅");
  // The first click sorts downwards by the number behind the mark: 2.0, 1.5, 0.5. With the mark
  // read as a sign, -2.0 would come last.
  EXPECT_EQ(ColumnTexts(table, 3), (std::vector<std::string>{"-2.0", "+1.5", "+0.5"}));
  // Row numbers travel with their rows, so the second row added now leads with 2. Position numbers
  // in column 1 count the places and stay 1, 2, 3.
  EXPECT_EQ(ColumnTexts(table, 0), (std::vector<std::string>{"2", "1", "3"}));
  EXPECT_EQ(ColumnTexts(table, 1), (std::vector<std::string>{"1", "2", "3"}));
  click("涨幅");
  EXPECT_EQ(ColumnTexts(table, 3), (std::vector<std::string>{"+0.5", "+1.5", "-2.0"}));
  click("涨幅");
  // The third click ends the sorting but does not restore the order of insertion; the rows stay as
  // the second click left them.
  EXPECT_EQ(table.GetSortColumn(), nullptr);
  EXPECT_EQ(ColumnTexts(table, 3), (std::vector<std::string>{"+0.5", "+1.5", "-2.0"}));
  click("位");
  EXPECT_EQ(table.GetSortColumn(), nullptr) << "a position column's caption does not sort";
  click("量");
  // Compared as numbers. As texts, 9 would come before 100 and 10 in a downward sort.
  EXPECT_EQ(ColumnTexts(table, 4), (std::vector<std::string>{"100", "10", "9"}));
  // The encoding matters: by Unicode code point 乙 (U+4E59) would come before 甲 (U+7532).
  table.SortRows(table.FindColumn("名称"), true);  // GB2312 order: 丙 甲 乙
  EXPECT_EQ(ColumnTexts(table, 2), (std::vector<std::string>{"丙", "甲", "乙"}));
}

TEST(TableRows, KeysRowTextsAndShortTextLists) {
  TestTable table(kTableHeader);
  table.AddColumn("序", 30, 0, kCellLeft, kColShown | kColRowNumber);
  table.AddKeyColumn("代码", 50, 0, kCellLeft, kColShown);
  table.AddColumn("价", 50, 0, kCellLeft, kColShown);
  // An unknown key appends a row and a known one overwrites its row; the answer is the row's index
  // either way. Hence three calls leave two rows.
  EXPECT_EQ(table.SetRowByKey("600000", {"600000", "10.1"}), 0);
  EXPECT_EQ(table.SetRowByKey("600001", {"600001", "5.0"}), 1);
  EXPECT_EQ(table.SetRowByKey("600000", {"600000", "10.2"}), 0);
  EXPECT_EQ(table.GetRowCount(), 2);
  std::vector<std::string> texts;
  EXPECT_EQ(table.GetRowText(0, texts), 0);
  // The row number column is left out, so the texts read back have the same shape as those passed
  // in.
  EXPECT_EQ(texts, (std::vector<std::string>{"600000", "10.2"}));
  EXPECT_EQ(table.GetRowText(2, texts), -1);
  // Setting a row does not create it: with two rows, index 5 is refused.
  EXPECT_EQ(table.SetRow(5, {"x", "y"}), -1);
  table.AddRow({"600002"});  // a short list leaves the rest empty
  EXPECT_EQ(ColumnTexts(table, 2).back(), "");
  EXPECT_EQ(table.FindRow("600002", "x"), -1) << "no second key column";
}

class ResizeView : public CBaseView {
 public:
  // The view is shown and its pending events are handled before a test starts, so that the mouse
  // events posted later meet a window that is already set up.
  explicit ResizeView(MainFrameServices& frame) : CBaseView(frame) {
    resize(300, 200);
    show();
    QCoreApplication::processEvents();
  }
};

using hollis::test::PostMouse;

// A table of right-aligned number columns (the ones drawn from the cell
// cache) and a text column, in a window that keeps what it marks.
struct PushedTable {
  explicit PushedTable(int rows) : table(kTableHeader | kTableHLines | kTableVLines | kTableSelect) {
    table.SetOwner(&host);
    table.AddColumn("名称", 60, 0, kCellLeft, kColShown);
    table.AddNumberColumn("涨幅", 60, 4, 0, kCellRight, kColShown);
    table.AddNumberColumn("现价", 60, kNumberPlain, 0, kCellRight, kColShown);
    for (int r = 0; r < rows; ++r) Set(r, r, true);
  }
  // The texts are derived from the value, so equal values give equal texts: row 6 with 77 becomes
  // 股6, +77 and 77.50. An odd value gets a plus mark, an even one a minus.
  void Set(int row, int value, bool add) {
    const std::string name = "股" + std::to_string(row), change = (value % 2 ? "+" : "-") + std::to_string(value),
                      price = std::to_string(value) + ".50";
    if (add)
      table.AddRow({name, change, price});
    else
      table.SetRow(row, {name, change, price});
  }
  // The band is counted from the first row on screen, not from row 0. Its one extra pixel takes in
  // the grid line at the top of the next row.
  RECT RowBand(int screenRow) const {
    const RECT& cells = table.GetCellRect();
    const int top = cells.top + screenRow * table.GetRowHeight();
    return RECT{cells.left, top, cells.right, top + table.GetRowHeight() + 1};
  }
  // Declared before the table, which holds its address, so that it is destroyed after it.
  hollis::test::RecordingHost host;
  TestTable table;
};

TEST(TableRows, APushRepaintsOnlyTheRowItChangedAndTheCachedCellsShowItsTexts) {
  RowHeight();  // the test font is loaded before the first table measures its rows
  PushedTable pushed(30);
  const RECT rect{0, 0, 240, 200};
  QImage image = Paint(pushed.table, rect);
  // Scrolling to row 4 puts rows on both sides of the screen: row 1 is above it, row 29 below it,
  // and row 6 stands at screen row 2.
  pushed.table.SetTopRow(4);
  image = Paint(pushed.table, rect);
  ASSERT_GT(pushed.table.GetVisibleRows(), 4);

  struct Case {
    const char* what;
    int row;
    int value;
    bool marks;
  };
  // The order counts: the second case repeats the texts the first one stored, and so must mark
  // nothing.
  const Case cases[] = {
      {"a row on screen", 6, 77, true},
      {"the same texts again", 6, 77, false},
      {"a row above the screen", 1, 55, false},
      {"a row below the screen", 29, 66, false},
  };
  for (const Case& c : cases) {
    // Emptied before each push, so that a mark left by the previous case can't pass for a new one.
    pushed.host.dirty = RECT{};
    pushed.Set(c.row, c.value, false);
    EXPECT_EQ(pushed.host.dirty, c.marks ? pushed.RowBand(c.row - 4) : RECT{}) << c.what;
    if (pushed.host.dirty.IsEmpty()) continue;
    // Repainting just the band gives the picture a table drawn afresh shows.
    QPainter painter(&image);
    platform::Dc dc(painter);
    pushed.table.Draw(&dc, &pushed.host.dirty);
  }
  PushedTable fresh(30);
  // The comparison table gets the final texts of all the cases before it is first painted, so none
  // of its cells can show an outdated text.
  fresh.Set(6, 77, false);
  fresh.Set(1, 55, false);
  fresh.Set(29, 66, false);
  Paint(fresh.table, rect);
  fresh.table.SetTopRow(4);
  // The whole picture is compared, so a stale cell inside the band and a stray change outside it
  // would both fail.
  EXPECT_EQ(image, Paint(fresh.table, rect));
}

TEST(TableResize, DraggingAnEdgeWidensTheColumnAndMovesTheRest) {
  FakeFrame frame;
  ResizeView view(frame);
  TestTable table(kTableHeader, &view);
  table.AddColumn("名称", 60, 0, kCellLeft, kColShown);
  table.AddColumn("代码", 50, 0, kCellLeft, kColShown);
  table.AddColumn("价", 50, 0, kCellLeft, kColShown);
  Paint(table, RECT{0, 0, 300, 200});
  const int y = table.GetHeaderRect().top + 3;
  // Both rounds widen the column by 20, from 60 to 80 and then to 100. Cancelling ends the drag
  // but does not take back the width already reached.
  for (bool commit : {true, false}) {
    const int edge = table.GetColumn(0)->m_rect.right;
    // One pixel to the right of the edge still counts as the edge. This call picks the column to
    // resize, so it has to come before the button goes down.
    ASSERT_TRUE(table.OnSetCursor(edge + 1, y));
    ASSERT_EQ(table.GetResizeColumn(), table.GetColumn(0));
    // The moves and the event that ends the drag are queued beforehand, because OnLButtonDown
    // handles them itself and returns when the drag is over.
    PostMouse(&view, QEvent::MouseMove, edge + 10, y);
    PostMouse(&view, QEvent::MouseMove, edge + 20, y);
    if (commit)
      PostMouse(&view, QEvent::MouseButtonRelease, edge + 20, y, Qt::LeftButton);
    else
      PostMouse(&view, QEvent::MouseButtonPress, edge + 20, y, Qt::RightButton);  // cancel keeps the width
    EXPECT_EQ(table.OnLButtonDown(MK_LBUTTON, edge + 1, y), 1);
    EXPECT_EQ(table.GetColumn(0)->m_rect.right, edge + 20);
    EXPECT_EQ(table.GetColumn(1)->m_rect.left, edge + 20);
    EXPECT_EQ(table.GetColumn(2)->m_rect.Width(), 50);
  }
  Paint(table, RECT{0, 0, 300, 200});
  EXPECT_EQ(table.GetColumn(0)->m_rect.Width(), 100) << "the next layout keeps the width";
  // x = 30 lies well inside the first column, now 100 wide, so no edge is found and the column
  // picked earlier is dropped.
  EXPECT_FALSE(table.OnSetCursor(30, y));
  EXPECT_EQ(table.GetResizeColumn(), nullptr);
}

TEST(TableScreenshot, FilledTable) {
  TestTable table(kTableTitle | kTableHeader | kTableVLines | kTableHLines | kTableOutline | kTableSelect |
                  kTableSortable | kTableStatRow);
  table.SetTitle("分价表");
  table.AddColumn("序", 30, RGB(200, 200, 200), kCellCentre, kColShown | kColPosNumber);
  table.AddKeyColumn("代码", 70, RGB(255, 255, 0), kCellLeft, kColShown);
  table.AddColumn("名称", 80, RGB(255, 255, 0), kCellLeft, kColShown);
  table.AddNumberColumn("涨幅", 70, 4, RGB(255, 255, 255), kCellRight, kColShown);
  table.AddNumberColumn("成交量", 80, kNumberPlain, RGB(255, 255, 0), kCellRight, kColShown);
  const char* names[] = {"浦发银行", "邯郸钢铁", "东风汽车", "中国国贸", "首创股份", "上海机场"};
  for (int i = 0; i < 30; ++i) {
    const std::string code = std::to_string(600000 + i);
    // The mark goes by i modulo 3 and the number by i modulo 7: row 4 gets +4.25 and row 20 gets
    // =6.25.
    const std::string change = (i % 3 == 0 ? "-" : i % 3 == 1 ? "+" : "=") + std::to_string(i % 7) + ".25";
    const std::string volume = std::to_string(1000 + 37 * i);
    table.AddRow({code, names[i % 6], change, i == 4 ? std::string(kEmptyCellMark) : volume});
  }
  table.GetColumn(3)->SetCellText(1, "+9.99", true);
  table.SortByColumn(table.FindColumn("成交量"));
  const QImage image = Paint(table, RECT{0, 0, 360, 400});
  EXPECT_TRUE(SaveScreenshot(image, "table.png"));

  const RECT& cells = table.GetCellRect();
  const int rowHeight = table.GetRowHeight();
  const RECT name = table.FindColumn("名称")->m_rect;
  const RECT code = table.FindColumn("代码")->m_rect;
  auto rowTop = [&](int visibleRow) { return cells.top + visibleRow * rowHeight; };
  // Grid lines: across the cells at each row's top, down each column's right edge.
  const int middle = (name.left + name.right) / 2;
  EXPECT_EQ(PixelAt(image, middle, rowTop(2)), GetBuiltinSchemeColor(CTable::kColourHLine));
  EXPECT_EQ(PixelAt(image, name.right, rowTop(2) + rowHeight / 2), GetBuiltinSchemeColor(CTable::kColourVLine));
  // The selected row is filled behind its short name; the next row is not.
  const int selected = rowTop(table.GetCurSel()) + rowHeight / 2;
  EXPECT_EQ(PixelAt(image, name.right - 3, selected), GetBuiltinSchemeColor(CTable::kColourSelect));
  EXPECT_EQ(PixelAt(image, name.right - 3, selected + rowHeight), GetBuiltinSchemeColor(CTable::kColourBack));
  // The code of a known row in its column's colour, inside its cell and not the next.
  const int row = table.FindRow("600020") - table.GetTopRow();
  // At least 1 keeps the row off the first place, which is selected at the start and has another
  // background.
  ASSERT_GE(row, 1);
  const COLORREF yellow = RGB(255, 255, 0);
  EXPECT_GT(CountPixels(image, RECT{code.left, rowTop(row), code.right, rowTop(row + 1)}, yellow, kTextTolerance), 10);
  const RECT change = table.FindColumn("涨幅")->m_rect;
  EXPECT_EQ(CountPixels(image, RECT{change.left, rowTop(row), change.right, rowTop(row + 1)}, yellow, 0), 0);
  // The caption of the code column and the title in their scheme colours.
  const RECT& header = table.GetHeaderRect();
  // The rectangles are drawn in by a pixel so that lines along their borders are not counted as
  // text.
  EXPECT_GT(CountPixels(image, RECT{code.left + 1, header.top + 1, code.right, header.bottom - 1},
                        GetBuiltinSchemeColor(CTable::kColourHeader), kTextTolerance),
            10);
  const RECT& title = table.GetTitleRect();
  EXPECT_GT(CountPixels(image, RECT{title.left + 1, title.top + 1, title.right - 1, title.bottom - 1},
                        GetBuiltinSchemeColor(CTable::kColourTitle), kTextTolerance),
            10);
}

}  // namespace

namespace {

using hollis::test::MakeTempDir;
using hollis::test::ReadXlsx;
using hollis::test::SaveFileAnswers;
using hollis::test::XlsxSheet;

using ExportView = SaveFileAnswers<CBaseView>;

// Looks through all top-level windows, hidden ones too, so a dialog that was closed but not
// deleted is still found.
bool ProgressDialogLeft() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<CProgressDlg*>(widget)) return true;
  return false;
}

TEST(GridColumns, ExportTextsDropTheSignOfSignedColumnsOnly) {
  struct Case {
    // With kSignedMark the first character is a mark and is cut off: --0.50 becomes -0.50, whose
    // own sign stays. The exact text 0 becomes the empty mark, but 00 does not. Formats without a
    // mark pass the text through.
    int numberFormat;
    const char* text;
    const char* exported;
  } cases[] = {
      {0, "+12.30", "+12.30"},       {0, "0", "0"},           {kNumberPlain, "-1.5", "-1.5"},
      {kSignedMark, "+12.30", "12.30"}, {kSignedMark, "--0.50", "-0.50"}, {kSignedMark, "=9.00", "9.00"},
      {kSignedMark, "0", "  －  "},   {kSignedMark, "00", "00"}, {kSignedDropSign, "12.30", "12.30"},
      {kSignedDropSign, "", ""},
  };
  for (const Case& c : cases) {
    CGridColProp column("涨幅", 40, c.numberFormat, 0, kCellRight, kColShown);
    column.m_Cells.push_back(GridCell{0, c.text, false});
    EXPECT_EQ(column.FormatCellForExport(0), c.exported) << c.numberFormat << " " << c.text;
  }
}

class TableExport : public ::testing::Test {
 protected:
  // A row number, a code, a name, a signed change, a column the program
  // hides and one the user switched off.
  void Build(int rows) {
    table.AddColumn("序", 30, 0, kCellLeft, kColShown | kColPosNumber);
    table.AddColumn("代码", 50, 0, kCellLeft, kColShown | kColMovable);
    table.AddColumn("名称", 60, 0, kCellLeft, kColShown | kColMovable);
    table.AddNumberColumn("涨幅", 50, kSignedMark, 0, kCellRight, kColShown | kColMovable);
    table.AddColumn("内部", 50, 0, kCellRight, kColShown | kColHidden);
    table.AddColumn("现价", 50, 0, kCellRight, kColMovable);
    const char* data[][5] = {
        {"000001", "平安银行", "+1.25", "a", "10.50"},
        {"600000", "浦发银行", "0", "b", "8.01"},
    };
    // The data has two rows, so rows may be 0, 1 or 2. Each has five texts for six columns because
    // the position number fills itself.
    for (int i = 0; i < rows; ++i) table.AddRow({data[i][0], data[i][1], data[i][2], data[i][3], data[i][4]});
  }

  // The frame, the view and the table are declared in this order because each is built with the
  // one before it.
  FakeFrame frame;
  ExportView view{frame};
  TestTable table{kTableHeader, &view};
  platform::ScriptedMessageBoxes boxes;
};

TEST_F(TableExport, ShownColumnsAndHiddenOnesReadBackFromTheChosenFile) {
  Build(2);
  // Set before the export, this is the path the view gives when asked where to save.
  view.answer = MakeTempDir() + "/chosen.xlsx";
  EXPECT_EQ(table.ExportToExcel(), 0);
  EXPECT_EQ(view.proposed, (std::vector<std::string>{"Table.xlsx"}));
  EXPECT_EQ(view.opened, (std::vector<std::string>{view.answer})) << "the written file is shown";
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_FALSE(ProgressDialogLeft());

  XlsxSheet sheet;
  ASSERT_TRUE(ReadXlsx(view.answer, sheet));
  EXPECT_EQ(sheet.name, "Table");
  // The column switched off (现价) is left out; the program's hidden one is not.
  EXPECT_EQ(sheet.cells, (std::map<std::string, std::string>{
                             {"A1", "序"}, {"B1", "代码"}, {"C1", "名称"}, {"D1", "涨幅"}, {"E1", "内部"},
                             {"A2", "1"}, {"B2", "000001"}, {"C2", "平安银行"}, {"D2", "1.25"}, {"E2", "a"},
                             {"A3", "2"}, {"B3", "600000"}, {"C3", "浦发银行"}, {"D3", "  －  "}, {"E3", "b"},
                         }));
  // These are the code column's cells, caption included. As a number 000001 would turn into 1.
  EXPECT_EQ(sheet.textCells, (std::set<std::string>{"B1", "B2", "B3"}));
  // The row numbers and the change are numbers a sheet can sum; codes,
  // names and the empty mark stay texts.
  EXPECT_EQ(sheet.numbers, (std::map<std::string, double>{{"A2", 1}, {"A3", 2}, {"D2", 1.25}}));
  EXPECT_EQ(sheet.formats["D2"], "0.00");
  EXPECT_EQ(sheet.widths.size(), 5u) << "every exported column is fitted";
}

TEST_F(TableExport, AnEmptyTableWritesItsCaptionsAndACancelWritesNothing) {
  Build(0);
  const std::string folder = MakeTempDir();
  // No answer has been set yet, so the question for a file name counts as cancelled. It was still
  // asked once, as the next check shows.
  table.ExportToExcel();  // cancelled
  EXPECT_EQ(view.proposed.size(), 1u);
  EXPECT_TRUE(view.opened.empty());
  EXPECT_TRUE(hollis::test::FolderEntries(folder).empty());
  EXPECT_FALSE(ProgressDialogLeft());

  view.answer = folder + "/empty.xlsx";
  table.ExportToExcel();
  XlsxSheet sheet;
  ASSERT_TRUE(ReadXlsx(view.answer, sheet));
  // Five captions and no rows: 现价, which is switched off, is left out here too.
  EXPECT_EQ(sheet.cells.size(), 5u);
  EXPECT_EQ(sheet.cells["E1"], "内部");
  EXPECT_EQ(sheet.textCells, (std::set<std::string>{"B1"}));
}

TEST_F(TableExport, AFailedSaveIsShownAndNothingIsOpened) {
  Build(1);
  // The folder in the path does not exist, so the file can't be created and the save fails after
  // the name was chosen.
  view.answer = MakeTempDir() + "/no such folder/x.xlsx";
  table.ExportToExcel();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const platform::MessageBoxRequest& box = boxes.Shown().front();
  EXPECT_EQ(box.caption, "COleDispatchException");
  // Searching backwards from position 0 can match just at the start, so this checks how the text
  // begins and leaves the rest open.
  EXPECT_EQ(box.text.rfind("COleDispatchException. SCODE: 0000000", 0), 0u) << box.text;
  EXPECT_NE(box.text.find("Description: \""), std::string::npos);
  EXPECT_EQ(box.owner, nullptr);
  EXPECT_TRUE(box.flags & platform::MB_SETFOREGROUND);
  EXPECT_TRUE(view.opened.empty());
  // The progress dialog has to be gone after a failure as well, not just after a finished or
  // cancelled export.
  EXPECT_FALSE(ProgressDialogLeft());
}

}  // namespace
