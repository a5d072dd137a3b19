#include "client/widgets/ReportRows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "client/widgets/ReportHeaderCtrl.h"
#include "client/widgets/SortReportListCtrl.h"

namespace {

using widgets::CellKind;

TEST(ReportRowsTest, CellKindsAndComparison) {
  struct Case {
    const char* a;
    const char* b;
    CellKind kind;
    int expected;
  };
  const Case cases[] = {
      {"12.50", "12.30", CellKind::kNumber, 1},  // fractions count
      {"9", "10", CellKind::kNumber, -1},        // not byte order
      {"-3.5", "2", CellKind::kNumber, -1},
      {"", "0", CellKind::kNumber, 0},
      {"A12", "0", CellKind::kNumber, 0},  // no leading number: 0
      {"2024-01-09", "2024-01-10", CellKind::kDate, -1},
      {"abc", "abd", CellKind::kText, -1},
      {"浦发银行", "浦发银行", CellKind::kText, 0},
      {"峨眉建设", "登记指定", CellKind::kText, 1},  // pinyin order (e after deng)
  };
  for (const Case& c : cases) EXPECT_EQ(widgets::CompareCells(c.a, c.b, c.kind), c.expected) << c.a << " " << c.b;
  EXPECT_EQ(widgets::SortedOrder({"峨眉建设", "登记指定", "安徽合力"}, true), (std::vector<size_t>{2, 1, 0}));

  EXPECT_TRUE(widgets::IsDateCell("01/02/2024"));
  EXPECT_TRUE(widgets::IsDateCell("2024-01-02"));
  EXPECT_FALSE(widgets::IsDateCell("2024-1-02"));
  EXPECT_TRUE(widgets::IsNumericCell("-12.5"));
  EXPECT_TRUE(widgets::IsNumericCell(""));
  EXPECT_FALSE(widgets::IsNumericCell("12元"));
  // One kind a column: a single text cell makes the column text.
  EXPECT_EQ(widgets::ColumnKind({"10", "9", "停牌"}), CellKind::kText);
  EXPECT_EQ(widgets::ColumnKind({"10", "", "9.5"}), CellKind::kNumber);
  EXPECT_EQ(widgets::ColumnKind({"2024-01-02", "01/02/2024"}), CellKind::kDate);
}

TEST(ReportRowsTest, SortingIsNumericPerColumnAndStable) {
  const std::vector<std::vector<std::string>> rows = {
      {"a", "10.5"}, {"b", "9"}, {"c", "10.5"}, {"d", "100"}, {"e", "10.25"}};
  EXPECT_EQ(widgets::SortedRowOrder(rows, 1, true), (std::vector<size_t>{1, 4, 0, 2, 3}));
  EXPECT_EQ(widgets::SortedRowOrder(rows, 1, false), (std::vector<size_t>{3, 0, 2, 4, 1}));
  // A short row counts as empty in the column.
  EXPECT_EQ(widgets::SortedRowOrder({{"x", "5"}, {"y"}}, 1, true), (std::vector<size_t>{1, 0}));
}

TEST(ReportRowsTest, EmphasisRows) {
  const std::vector<std::string> orderTitles = {"委托方向", "成交金额"};
  const std::vector<std::string> flowTitles = {"摘要", "发生金额"};
  const std::vector<std::string> positionTitles = {"证券代码", "参考盈亏", "买卖方向"};
  struct Case {
    const std::vector<std::string>* titles;
    std::vector<std::string> cells;
    bool emphasis;
  };
  const Case cases[] = {
      {&orderTitles, {"买入", "1000"}, true},
      {&orderTitles, {"新股申购", "0"}, true},
      {&orderTitles, {"卖出", "1000"}, false},
      {&orderTitles, {"撤买", "1000"}, false},  // cancellations stay plain
      {&flowTitles, {"存入", "500.00"}, true},
      {&flowTitles, {"取出", "-500.00"}, false},
      {&flowTitles, {"取出", "0.00"}, false},
      {&positionTitles, {"600000", "12.5", "撤卖"}, false},  // a later column decides
      {&positionTitles, {"600000", "-1", "买入"}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(widgets::IsEmphasisRow(*c.titles, c.cells), c.emphasis) << c.cells[0];
}

TEST(SortReportListCtrlTest, HeaderClicksSortAndToggleTheArrow) {
  CSortReportListCtrl list;
  list.AddColumn("证券名称", Qt::AlignRight, 50);
  list.AddColumn("参考盈亏", Qt::AlignRight, 50);
  list.AddColumn("", Qt::AlignLeft, 0);
  for (const auto& row : std::vector<std::vector<std::string>>{{"甲", "-2.5"}, {"乙", "12.25"}, {"丙", "3"}}) {
    list.AddRow(row);
  }
  EXPECT_EQ(list.GetColumnCount(), 3);
  list.OnHeaderClick(1);
  EXPECT_EQ(list.CellText(0, 0), "甲");
  EXPECT_EQ(list.CellText(2, 0), "乙");
  EXPECT_TRUE(list.Header().Ascending());
  list.OnHeaderClick(1);
  EXPECT_EQ(list.CellText(0, 0), "乙");
  EXPECT_FALSE(list.Header().Ascending());
  EXPECT_EQ(list.RowTextColour(0), QColor(168, 4, 77));
  EXPECT_FALSE(list.RowTextColour(2).isValid());

  list.ResetSortArrow();
  EXPECT_EQ(list.Header().SortColumn(), 2);
  list.AutoSizeColumns();
  EXPECT_EQ(list.columnWidth(2), 0);
  EXPECT_GE(list.columnWidth(0), 15);
  list.DeleteAllRows();
  EXPECT_EQ(list.RowCount(), 0);
}

// A long list sizes each column to its widest cell wherever that row
// stands, as the view's own measure of every row does (under a thousand
// rows it measures them all); a text set on a cell later counts in place
// of the one the row was given.
TEST(ReportListWidthTest, ColumnsFitTheirWidestCellAnywhereInALongList) {
  struct Case {
    int row;
    int column;
    const char* text;
    bool setLater;
  };
  const Case cases[] = {
      {0, 0, "600000600000600000", false},   {150, 0, "600000600000600000", false},
      {299, 0, "600000600000600000", false}, {299, 1, "浦发银行浦发银行", false},
      {40, 1, "浦发银行浦发银行", true},
  };
  CSortReportListCtrl list;
  const QAbstractItemView& view = list;
  for (const char* title : {"代码", "名称", ""}) list.AddColumn(title, Qt::AlignLeft, 50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    std::vector<std::vector<std::string>> rows(300, std::vector<std::string>{"1", "甲"});
    if (!c.setLater) rows[static_cast<size_t>(c.row)][static_cast<size_t>(c.column)] = c.text;
    list.DeleteAllRows();
    list.AddRows(rows);
    if (c.setLater) list.topLevelItem(c.row)->setText(c.column, QString::fromUtf8(c.text));
    EXPECT_EQ(list.CellText(c.row, c.column), c.text);
    list.AutoSizeColumns();
    for (int column = 0; column < 2; ++column) {
      EXPECT_EQ(list.columnWidth(column),
                std::max(view.sizeHintForColumn(column), list.Header().sectionSizeHint(column)) + 5)
          << column;
    }
    EXPECT_GT(list.columnWidth(c.column), list.fontMetrics().horizontalAdvance(QString::fromUtf8(c.text)));
  }
}

// A column sized to its title keeps the whole title once a click on it
// sorts the list and the arrow takes its place at the right.
TEST(ReportRowsTest, ASortedColumnSizedToItsTitleShowsTheWholeTitle) {
  CSortReportListCtrl list;
  for (const char* title : {"成交数量", "证券名称", ""}) list.AddColumn(title, Qt::AlignLeft, 50);
  list.AddRows({{"1", "甲"}, {"3", "乙"}, {"2", "丙"}});
  list.resize(400, 200);
  list.show();
  list.AutoSizeColumns();
  CReportHeaderCtrl& header = list.Header();
  for (int column = 0; column < 2; ++column) {
    SCOPED_TRACE(column);
    const QPoint spot(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, spot);
    ASSERT_EQ(header.SortColumn(), column);
    // The title's room: the section less its margins and the arrow.
    const int room = header.sectionSize(column) - 5 * (header.height() / 4);
    EXPECT_GE(room, header.fontMetrics().horizontalAdvance(list.headerItem()->text(column)));
  }
}

}  // namespace
