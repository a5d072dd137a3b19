#include "quillon/intraday/ChartAxis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A plot of the given width at x = 100, 60 pixels high, bars of 5 with a
// gap of 1 and the default right margin of 12.
CChartAxis AxisOfWidth(int width) {
  CChartAxis axis;
  axis.outer = RECT{100, 0, 100 + width, 60};
  axis.barWidth = 5;
  axis.barGap = 1;
  EXPECT_EQ(axis.UpdateLayout(), 1);
  return axis;
}

TEST(ChartAxis, BarPositionsFitThePlot) {
  const CChartAxis axis = AxisOfWidth(92);
  ASSERT_EQ(axis.GetBarCount(), 13);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(axis.GetBarX(i), 100 + 2 + 6 * i) << i;
  EXPECT_EQ(axis.GetBarX(13), -1);
  EXPECT_EQ(axis.GetBarX(-1), -1);
}

TEST(ChartAxis, NeverMoreBarsThanStoredPositions) {
  CChartAxis axis;
  axis.outer = RECT{0, 0, 20000, 60};
  axis.barWidth = 1;
  ASSERT_EQ(axis.UpdateLayout(), 1);
  EXPECT_EQ(axis.GetBarCount(), CChartAxis::kMaxBars);
  EXPECT_GE(axis.GetBarX(CChartAxis::kMaxBars - 1), 0);
  EXPECT_EQ(axis.GetBarX(CChartAxis::kMaxBars), -1);
}

TEST(ChartAxis, SmallOrUnchangedPlotsKeepTheirPositions) {
  CChartAxis axis = AxisOfWidth(92);
  // Narrower than the right margin: the old positions stay.
  axis.outer = RECT{100, 0, 110, 60};
  EXPECT_EQ(axis.UpdateLayout(), 0);
  axis.CalcBarPositions();
  EXPECT_EQ(axis.GetBarCount(), 13);
  // Too low for positions, then an empty outer rectangle.
  axis.outer = RECT{100, 0, 300, 10};
  EXPECT_EQ(axis.UpdateLayout(), 0);
  axis.outer = RECT{};
  EXPECT_EQ(axis.UpdateLayout(), 0);
  // A scale on the left takes its width out of the plot.
  axis.outer = RECT{100, 0, 300, 60};
  axis.scaleShown = 1;
  axis.scaleWidth = 50;
  EXPECT_EQ(axis.UpdateLayout(), 1);
  EXPECT_EQ(axis.GetPlotRect().left, 150);
  EXPECT_EQ(axis.GetAxisX(), 150);
  EXPECT_EQ(axis.UpdateLayout(), 1);  // nothing changed
}

TEST(ChartAxis, ValuesAndPixels) {
  CChartAxis axis = AxisOfWidth(200);
  axis.maxValue = 20;
  axis.minValue = 10;
  struct Case {
    double value;
    int y;
  };
  for (const Case& c : {Case{10, 60}, Case{20, 0}, Case{15, 30}, Case{10.1, 59}, Case{25, -30}})
    EXPECT_EQ(axis.ValueToY(c.value), c.y) << c.value;
  EXPECT_FLOAT_EQ(axis.YToValue(30), 15);
  EXPECT_FLOAT_EQ(axis.YToValue(0), 20);
  // An empty range puts every value on the plot's bottom.
  axis.maxValue = axis.minValue = 12;
  EXPECT_EQ(axis.ValueToY(12), 60);
  EXPECT_EQ(axis.ValueToY(100), 60);
}

TEST(ChartAxis, BarsAndDates) {
  CChartAxis axis = AxisOfWidth(92);  // 13 positions
  const std::vector<std::int32_t> dates = {20090101, 20090102, 20090105, 20090106, 20090107};
  ASSERT_EQ(axis.SetBarDates(dates.data(), 5), 1);
  struct Case {
    int x;
    int index;
  };
  // Left of the plot gives 0; an index equal to the date count is lowered
  // by one, one further right only by one.
  for (const Case& c : {Case{50, 0}, Case{100, 0}, Case{107, 1}, Case{100 + 6 * 5, 4}, Case{100 + 6 * 6, 5}})
    EXPECT_EQ(axis.GetBarIndexFromX(c.x), c.index) << c.x;
  EXPECT_EQ(axis.GetDateFromX(100 + 6 * 5), 20090107);
  EXPECT_EQ(axis.GetDateFromX(100 + 6 * 6), 0);

  int x = -1;
  EXPECT_EQ(axis.GetXFromDate(20090105, x), 1);
  EXPECT_EQ(x, 100 + 2 + 12);
  for (std::int32_t date : {20090103, 20081231, 20090108}) EXPECT_EQ(axis.GetXFromDate(date, x), 0) << date;
  EXPECT_EQ(axis.IndexOfDate(20090106), 3);
  EXPECT_EQ(axis.FindDate(20090106, 3, 2), -1);
  EXPECT_EQ(axis.GetBarDate(4), 20090107);
  EXPECT_EQ(axis.GetBarDate(5), -1);

  // No dates given keeps the old ones.
  EXPECT_EQ(axis.SetBarDates(nullptr, 0), 1);
  EXPECT_EQ(axis.GetDateCount(), 5);
  axis.Clear();
  EXPECT_EQ(axis.GetDateCount(), 0);
  EXPECT_EQ(axis.GetBarCount(), 0);
  EXPECT_EQ(axis.GetBarDate(0), -1);
}

TEST(ChartAxis, DatesCompareAsUnsignedNumbers) {
  CChartAxis axis;
  const std::vector<std::int32_t> dates = {1, 2, -5};  // -5 is above 2 as an unsigned number
  axis.SetBarDates(dates.data(), 3);
  EXPECT_EQ(axis.IndexOfDate(-5), 2);
  EXPECT_EQ(axis.IndexOfDate(3), -1);
}

TEST(ChartAxis, ScaleValuesOfAnIndicatorRecord) {
  CChartAxis axis;
  IndicatorRecord234 record{};
  record.scaleCount = 3;
  record.scaleValues[0] = 20;
  record.scaleValues[1] = 50;
  record.scaleValues[2] = 80;
  EXPECT_EQ(axis.SetScaleValues(record), 3);
  EXPECT_EQ(axis.GetScaleValues(), (std::vector<float>{20, 50, 80}));
  record.scaleCount = 0;
  EXPECT_EQ(axis.SetScaleValues(record), CChartAxis::kAutoGridLines);
  EXPECT_TRUE(axis.GetScaleValues().empty());
  // A count beyond the record's room reads only what the record holds.
  record.scaleCount = 1000;
  EXPECT_EQ(axis.SetScaleValues(record), 7);
  EXPECT_EQ(axis.GetScaleValues().size(), 7u);
}

}  // namespace
