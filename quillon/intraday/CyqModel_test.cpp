// The chip distribution on a 400-pixel axis from 10 to 20: 40 pixels a
// price unit, so one 4-pixel row is 0.1 and row i stands at 10 + 0.1 i.
#include "quillon/intraday/CyqModel.h"

#include "quillon/intraday/ChartAxis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

struct CyqFixture : ::testing::Test {
  CChartAxis axis;
  CCyqModel model;
  std::vector<KLineBar> bars;

  CyqFixture() {
    axis.outer = RECT{0, 0, 300, 400};
    axis.barWidth = 5;
    axis.minValue = 10;
    axis.maxValue = 20;
    axis.UpdateLayout();
    model.Reset();
    model.SetDefaultTurnover(0);
  }
  void AddBar(std::uint32_t date, float low, float high, float volume, float average) {
    bars.push_back(KLineBar{date, low, high, low, (low + high) / 2, volume, average * volume});
  }
  ChipBars Bars() const { return ChipBars{bars.data(), static_cast<int>(bars.size()), true}; }
  bool Compute() {
    model.Accumulate(axis, Bars(), static_cast<int>(bars.size()));
    return model.Refresh(axis, Bars());
  }
  double Sum() const { return std::accumulate(model.GetRows().begin(), model.GetRows().end(), 0.0); }
};

TEST_F(CyqFixture, UniformBarSpreadsEvenlyWithItsRanges) {
  AddBar(20240102, 10, 20, 1000, 15);
  model.SetCursorPrice(15);
  ASSERT_TRUE(Compute());
  const auto& rows = model.GetRows();
  ASSERT_EQ(rows.size(), 101u);
  // 100 rows from the low's row up take 10 each; the high's own row none.
  for (int i : {0, 50, 99}) EXPECT_DOUBLE_EQ(rows[static_cast<std::size_t>(i)], 10.0);
  EXPECT_DOUBLE_EQ(rows[100], 0.0);
  EXPECT_NEAR(model.GetTotal(), 1000, 1e-9);
  // Rows k = 0..99 at 10 + k * 10 / 101, ten chips each.
  EXPECT_NEAR(model.GetAverageCost(), 10 + 10.0 / 101 * 49.5, 1e-6);
  EXPECT_NEAR(model.GetProfitAtCursor(), 50.0, 1e-9);
  // 5% and 15% from either end, reported one row behind the added row.
  EXPECT_NEAR(model.GetLower90(), 10.5, 1e-4);
  EXPECT_NEAR(model.GetLower70(), 11.5, 1e-4);
  EXPECT_NEAR(model.GetUpper90(), 19.5, 1e-4);
  EXPECT_NEAR(model.GetUpper70(), 18.5, 1e-4);
}

TEST_F(CyqFixture, TriangularBarPeaksAtItsAveragePrice) {
  AddBar(20240102, 10, 20, 1000, 15);
  model.SetShape(CCyqModel::kTriangular);
  ASSERT_TRUE(Compute());
  const auto& rows = model.GetRows();
  double expected = 0;
  for (int i = 0; i < 100; ++i) {
    const double p = 10.1 + 0.1 * i;
    const double w = p <= 15 ? 10 * (p - 10) / 5 : 10 * (20 - p) / 5;
    EXPECT_NEAR(rows[static_cast<std::size_t>(i)], w, 1e-3) << "row " << i;
    expected += w;
  }
  EXPECT_NEAR(Sum(), expected, 1e-2);
  EXPECT_NEAR(Sum(), 500, 10) << "not renormalised: about half the volume";
}

TEST_F(CyqFixture, TurnoverDecaysOlderChips) {
  struct Case {
    const char* name;
    double floatShares;
    double defaultTurnover;
    float secondVolume;
    double kept;  // share of the first bar's chips left in a row it alone fills
  };
  const Case cases[] = {
      {"default turnover", 0, 0.01, 0, 0.9999},
      {"no volume, known float", 1000, 0.01, 0, 1.0},
      {"negative volume only decays", 0, 50, -100, 0.5},
      {"turnover above 1 is clamped", 0.001, 0, 100, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bars.clear();
    model.Reset();
    model.SetFloatShares(c.floatShares);
    model.SetDefaultTurnover(c.defaultTurnover);
    AddBar(20240102, 10, 12, 1000, 11);
    AddBar(20240103, 19, 20, c.secondVolume, 19.5);
    ASSERT_TRUE(Compute());
    EXPECT_NEAR(model.GetRows()[5], 50 * c.kept, 1e-9);
    for (double row : model.GetRows()) EXPECT_GE(row, 0.0);
  }
}

TEST_F(CyqFixture, OnePriceHistoryAndShrinkingSeriesStayBounded) {
  axis.minValue = 9;
  axis.maxValue = 11;
  axis.UpdateLayout();
  for (std::uint32_t d = 1; d <= 3; ++d) AddBar(20240100 + d, 10, 10, 500, 10);
  model.SetCursorPrice(10);
  ASSERT_TRUE(Compute());
  EXPECT_EQ(model.GetRows().size(), 1u);
  EXPECT_FALSE(std::isnan(model.GetAverageCost()));

  // Ten bars accumulated, then the current date is the third: the older
  // part is spread again instead of reading past the bars shown.
  bars.clear();
  model.Reset();
  axis.minValue = 10;
  axis.maxValue = 20;
  axis.UpdateLayout();
  for (std::uint32_t d = 1; d <= 10; ++d) AddBar(20240100 + d, 10, 20, 100, 15);
  model.Accumulate(axis, Bars(), 10);
  model.SetCurrentDate(20240103);
  ASSERT_TRUE(model.Refresh(axis, Bars()));
  EXPECT_LE(model.GetPreAccumulated(), 3);
  EXPECT_NEAR(model.GetTotal(), 300, 1e-6);
}

TEST_F(CyqFixture, LayersSortedWithoutDuplicatesAndHoldTheirPeriod) {
  model.SetMode(2);
  ASSERT_TRUE(model.SetLayers({5, 10, 5, 0}));
  ASSERT_EQ(model.GetLayers().size(), 2u);
  EXPECT_EQ(model.GetLayers()[0].days, 10);
  EXPECT_EQ(model.GetLayers()[1].days, 5);
  EXPECT_FALSE(model.SetLayers({0, -3}));

  model.SetLayers({5});
  for (std::uint32_t d = 1; d <= 20; ++d) AddBar(20240100 + d, 10, 20, 100, 15);
  ASSERT_TRUE(Compute());
  // Without decay the last five bars hold a quarter of the twenty.
  EXPECT_NEAR(model.GetLayers()[0].share, 25.0, 1e-9);
}

}  // namespace
