// Interval statistics: scaled numbers, the range found from entered
// values, the sums with their guarded ratios, stepping a range value, and
// the dialog's table of a fixture range.
#include "quillon/selection/AreaStat.h"

#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/selection/AreaStatDlg.h"
#include "testing/DemoDirectory.h"
#include "testing/ImageProbe.h"
#include "testing/TestSupport.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using selection::AreaStatResult;
using selection::AreaStatTexts;

TEST(AreaStat, FormatScaled) {
  const struct {
    double value, divisor;
    int decimals;
    const char* text;
  } cases[] = {{1234.5678, 1, 2, "1234.57"}, {1500, 10, 0, "150"}, {7, 1, -3, "007"}, {10.1234, 1, 3, "10.123"},
               {5, 0, 2, ""}};
  for (const auto& c : cases) EXPECT_EQ(selection::FormatScaled(c.value, c.divisor, c.decimals), c.text) << c.text;
}

std::vector<KLineBar> DayBars() {
  // Two weeks of a stock: opens 10, 11, ..., closes open + 0.5.
  const uint32_t days[] = {20240102, 20240103, 20240104, 20240105, 20240108, 20240109};
  std::vector<KLineBar> bars;
  float price = 10;
  for (uint32_t day : days) {
    bars.push_back({day, price, price + 1, price - 1, price + 0.5f, 1000, 20000});
    price += 1;
  }
  return bars;
}

TEST(AreaStat, FindRangeTakesTheBarsInside) {
  const std::vector<KLineBar> bars = DayBars();
  const struct {
    uint32_t start, end;
    bool found;
    int first, last;
  } cases[] = {
      {20240102, 20240109, true, 0, 5},
      {20240106, 20240106, false, 4, 3},  // a weekend holds no bar
      {20240103, 20240107, true, 1, 3},   // ends between two bars: the earlier
      {20240106, 20240120, true, 4, 5},   // starts between two bars: the later
      {20240105, 20240104, false, -1, -1},
      {20240201, 20240301, false, -1, 5},
  };
  for (const auto& c : cases) {
    int first = 0, last = 0;
    EXPECT_EQ(selection::FindAreaRange(bars.data(), 6, c.start, c.end, first, last), c.found) << c.start;
    EXPECT_EQ(first, c.first) << c.start;
    EXPECT_EQ(last, c.last) << c.start;
  }
}

TEST(AreaStat, SumsARangeAndGuardsItsDivisors) {
  const std::vector<KLineBar> bars = DayBars();
  FinanceRecord120 finance{};
  finance.tradableShares = 100;  // 10^6 shares
  AreaStatTexts texts;
  // From bar 1: the previous close is bar 0's; a unit of 0 counts as 1.
  ASSERT_EQ(selection::CalculateAreaStat(bars.data(), 6, 1, 3, &finance, 2, 0, texts), AreaStatResult::kDone);
  EXPECT_EQ(texts.count, "共3组数据");
  EXPECT_EQ(texts.prevClose, "10.50");
  EXPECT_EQ(texts.open, "11.00");
  EXPECT_EQ(texts.high, "14.00");
  EXPECT_EQ(texts.low, "10.00");
  EXPECT_EQ(texts.close, "13.50");
  EXPECT_EQ(texts.change, "3.00");
  EXPECT_EQ(texts.changePercent, "28.57%");
  EXPECT_EQ(texts.amplitude, "40.00%");
  EXPECT_EQ(texts.volume, "3000");
  EXPECT_EQ(texts.amount, "60000");
  EXPECT_EQ(texts.turnover, "0.30%");
  // From bar 0 the previous close is its open; 100 shares a hand.
  ASSERT_EQ(selection::CalculateAreaStat(bars.data(), 6, 0, 0, &finance, 2, 100, texts), AreaStatResult::kDone);
  EXPECT_EQ(texts.prevClose, "10.00");
  EXPECT_EQ(texts.turnover, "10.00%");

  // Zero prices divide nothing; no share capital leaves the rate empty.
  std::vector<KLineBar> zero = bars;
  zero[0].open = zero[0].low = 0;
  finance.tradableShares = 0;
  ASSERT_EQ(selection::CalculateAreaStat(zero.data(), 6, 0, 1, &finance, 2, 1, texts), AreaStatResult::kDone);
  EXPECT_EQ(texts.changePercent, "0.00%");
  EXPECT_EQ(texts.amplitude, "0.00%");
  EXPECT_FALSE(texts.turnoverEnabled);
  EXPECT_EQ(texts.turnover, "");

  // Without a finance record the bars' figures are all there; only the
  // turnover rate waits for the shares.
  AreaStatTexts partial;
  partial.turnover = "1.00%";
  EXPECT_EQ(selection::CalculateAreaStat(bars.data(), 6, 0, 1, nullptr, 2, 1, partial), AreaStatResult::kNoFinance);
  EXPECT_EQ(partial.count, "共2组数据");
  EXPECT_EQ(partial.open, "10.00");
  EXPECT_EQ(partial.close, "11.50");
  EXPECT_EQ(partial.volume, "2000");
  EXPECT_FALSE(partial.turnoverEnabled);
  EXPECT_EQ(partial.turnover, "");
}

TEST(AreaStat, RangeValuesStepByPeriod) {
  const struct {
    int64_t value;
    int period, delta;
    int64_t stepped;
  } cases[] = {
      {20240129, 2, 1, 20240205},  // a week on, into the next month
      {20240315, 4, -1, 20240214},
      {12311455, 8, 1, 12311500},
      {12312359, 7, 1, 1010000},  // past midnight of the year's last day
      {3011000, 128, -6, 2292200},  // 2024 is a leap year
      {13011200, 8, 1, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(selection::StepRangeValue(c.value, c.period, c.delta, 2024), c.stepped) << c.value;
  // A minute bar's time shows as month, day, hour and minute, and back.
  const uint32_t time = PackMinuteTime(2024, 3, 1, 10, 5);
  EXPECT_EQ(selection::RangeValueOfBar(time, 8), 3011005);
  EXPECT_EQ(selection::BarTimeOfRangeValue(3011005, 8, 2024), time);
  EXPECT_EQ(selection::RangeValueOfBar(20240102, 1), 20240102);
}

TEST(AreaStat, DialogShowsTheRangeAsATable) {
  MarketDirectory directory;
  DemoMarket demo;
  StockEntry31 stock;
  ASSERT_TRUE(hollis::test::LoadDemoDirectory(directory, hollis::test::MakeTempDir("area"), demo, stock));
  FinanceRecord120 finance{};
  std::memcpy(finance.code, stock.key.code, 6);
  finance.tradableShares = 100;
  directory.GetStockTable(stock.key.market, stock.key.classCode)->SetFinanceRecords(&finance, 1);
  stock.volumeUnit = 0;
  const std::vector<KLineBar> bars = DayBars();
  KLineBarSeries series;
  series.SetPeriod(1);
  series.MergeBars(0, bars.data(), 6, 1, true);

  selection::CAreaStatDlg dialog(1, 3, stock, series, 1, directory);
  const auto text = [&](int id) { return platform::FindControlAs<QLabel>(&dialog, id)->text().toStdString(); };
  EXPECT_EQ(text(selection::CAreaStatDlg::IDC_COUNT), "共3组数据");
  EXPECT_EQ(text(selection::CAreaStatDlg::IDC_CHANGE_PERCENT), "28.57%");
  EXPECT_EQ(text(selection::CAreaStatDlg::IDC_TURNOVER), "0.30%");
  auto* start = platform::FindControlAs<QDateEdit>(&dialog, selection::CAreaStatDlg::IDC_START_DATE);
  EXPECT_EQ(start->date(), QDate(2024, 1, 3));
  dialog.resize(420, 300);
  hollis::test::SaveScreenshot(dialog.grab().toImage(), "area_statistics.png");

  // A range without bars says so and empties the results.
  start->setDate(QDate(2024, 1, 6));
  platform::FindControlAs<QDateEdit>(&dialog, selection::CAreaStatDlg::IDC_END_DATE)->setDate(QDate(2024, 1, 7));
  dialog.OnRefresh();
  EXPECT_EQ(text(selection::CAreaStatDlg::IDC_COUNT), "无此时段的数据!");
  EXPECT_EQ(text(selection::CAreaStatDlg::IDC_OPEN), "");
}

// The dialog over three of the fixture's bars, for a stock the directory
// holds no financial data of; the boxes it shows are recorded.
struct NoFinanceDialog {
  NoFinanceDialog() {
    loaded = hollis::test::LoadDemoDirectory(directory, hollis::test::MakeTempDir("area"), demo, stock);
    const std::vector<KLineBar> bars = DayBars();
    series.SetPeriod(1);
    series.MergeBars(0, bars.data(), 6, 1, true);
    if (loaded) dialog = std::make_unique<selection::CAreaStatDlg>(1, 3, stock, series, 1, directory);
  }
  std::string Text(int id) const {
    return platform::FindControlAs<QLabel>(dialog.get(), id)->text().toStdString();
  }
  QDateEdit* StartDate() const {
    return platform::FindControlAs<QDateEdit>(dialog.get(), selection::CAreaStatDlg::IDC_START_DATE);
  }
  // Shown and active, as the user meets it.
  bool Show() {
    dialog->show();
    dialog->activateWindow();
    return QTest::qWaitForWindowActive(dialog.get());
  }

  platform::ScriptedMessageBoxes boxes;
  MarketDirectory directory;
  DemoMarket demo;
  StockEntry31 stock;
  bool loaded = false;
  KLineBarSeries series;
  std::unique_ptr<selection::CAreaStatDlg> dialog;
};

// A stock without financial data still shows what its bars give: the box
// says the financial data is missing and only the turnover rate is blank.
TEST(AreaStat, DialogWithoutFinanceShowsTheBarsFigures) {
  NoFinanceDialog t;
  ASSERT_TRUE(t.loaded);
  ASSERT_EQ(t.boxes.Shown().size(), 1u);
  EXPECT_EQ(t.boxes.Shown()[0].text, "财务数据不全！");
  EXPECT_EQ(t.Text(selection::CAreaStatDlg::IDC_COUNT), "共3组数据");
  EXPECT_EQ(t.Text(selection::CAreaStatDlg::IDC_OPEN), "11.00");
  EXPECT_EQ(t.Text(selection::CAreaStatDlg::IDC_CLOSE), "13.50");
  EXPECT_EQ(t.Text(selection::CAreaStatDlg::IDC_CHANGE_PERCENT), "28.57%");
  EXPECT_EQ(t.Text(selection::CAreaStatDlg::IDC_TURNOVER), "");
  EXPECT_FALSE(platform::FindControlAs<QLabel>(t.dialog.get(), selection::CAreaStatDlg::IDC_TURNOVER)->isEnabled());
}

// Leaving asks for no figures: 退出 closes the dialog at the first click,
// also when the focus was in a date field, and the box does not come again.
TEST(AreaStat, ExitClosesAtTheFirstClickWithoutAskingAgain) {
  NoFinanceDialog t;
  ASSERT_TRUE(t.loaded);
  ASSERT_TRUE(t.Show());
  QDateEdit* start = t.StartDate();
  QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(8, start->height() / 2));
  ASSERT_TRUE(start->hasFocus());
  QTest::mouseClick(platform::FindControlAs<QPushButton>(t.dialog.get(), 2), Qt::LeftButton);
  EXPECT_FALSE(t.dialog->isVisible());
  EXPECT_EQ(t.dialog->result(), QDialog::Accepted);
  EXPECT_EQ(t.boxes.Shown().size(), 1u) << "only the box of the opening";
}

// A day picked from the start date's calendar is a new range: the figures
// follow it, and the box says again that the financial data is missing.
TEST(AreaStat, ADayPickedFromTheCalendarRefreshes) {
  NoFinanceDialog t;
  ASSERT_TRUE(t.loaded);
  ASSERT_TRUE(t.Show());
  QDateEdit* start = t.StartDate();
  QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(start->width() - 6, start->height() / 2));
  QCalendarWidget* calendar = start->calendarWidget();
  ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }, 2000));
  auto* days = calendar->findChild<QTableView*>();
  ASSERT_NE(days, nullptr);
  // The first cell of the 4th: the days of the month before end on the 31st.
  QModelIndex fourth;
  for (int row = 0; row < days->model()->rowCount() && !fourth.isValid(); ++row)
    for (int column = 0; column < days->model()->columnCount() && !fourth.isValid(); ++column)
      if (days->model()->index(row, column).data().toString() == "4") fourth = days->model()->index(row, column);
  ASSERT_TRUE(fourth.isValid());
  QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(fourth).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !calendar->isVisible(); }, 2000));
  EXPECT_EQ(start->date(), QDate(2024, 1, 4));
  EXPECT_EQ(t.Text(selection::CAreaStatDlg::IDC_COUNT), "共2组数据");
  EXPECT_EQ(t.Text(selection::CAreaStatDlg::IDC_OPEN), "12.00");
  EXPECT_EQ(t.boxes.Shown().size(), 2u);
  EXPECT_TRUE(t.dialog->isVisible());
}

}  // namespace
