/*
 * Exercises a chart pane without a window. The tests for ranges and drawing feed generated bars
 * through Show, which sets a formula on a curve, calculates it, hands its last bars to the pane
 * and lays the pane out; they then read back the axis, layer and title. The tests for body width
 * and small plots change the axis geometry set by SetUp directly and need no curve.
 */
#include "quillon/techanalysis/TechObject.h"

#include "platform/qt/Gdi.h"

#include "quillon/techanalysis/TechAnalysisCurve.h"
#include "testing/TechChartFixture.h"

#include <gtest/gtest.h>

namespace {

using techtest::MakeBars;

// A pane of 600 by 300 pixels showing one curve over the last bars.
class PaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(techtest::LoadDefaultFormulas(engine));
    CChartAxis& axis = pane.Axis();
    axis.outer = RECT{0, 0, 600, 300};
    axis.barWidth = 5;
    axis.barGap = 1;
    // Runs after the size, bar width and gap are set, because the bar positions are worked out
    // from them.
    axis.UpdateLayout();
  }

  void Show(CTechAnalysisCurve& curve, const char* name, const std::vector<KLineBar>& bars) {
    IndicatorRecord234 record = EmptyIndicatorRecord();
    if (std::string(name) == "KLINE") {
      // KLINE is not built by the engine like the other names; its record is filled in by hand.
      record.lineKinds[0] = kLineKindKLine;
      record.lineCount = 4;
    } else {
      ASSERT_TRUE(BuildIndicatorRecord(engine, name, record));
    }
    curve.SetFormula(name, 1, &record);
    // The size is in bytes, not in bars.
    curve.SetBarData(bars.data(), static_cast<int32_t>(bars.size() * sizeof(KLineBar)));
    curve.Calculate(0, static_cast<int>(bars.size()), 0);
    const int n = static_cast<int>(bars.size());
    pane.SetBarCount(n);
    // Needs at least 50 bars, or the first index goes negative. With 120 bars the range is 70 up
    // to, but not including, 120.
    pane.SetMainSource(&curve, n - 50, n);
    pane.CalcLayout(nullptr);
  }

  CFormuEngine engine;
  CTechObject pane;  // no window: the built-in colours and fonts
};

TEST_F(PaneTest, BodyWidthIsAlwaysOdd) {
  // An even width gives the next lower odd body, so 6 gives 5.
  const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {6, 5}, {51, 51}};
  for (const auto& [width, body] : cases) {
    pane.Axis().barWidth = width;
    EXPECT_EQ(pane.Layer().BodyWidth(), body) << width;
  }
}

// A pane narrowed below the smallest plot keeps the bar positions of its
// last layout; the layer must not draw over them.
TEST_F(PaneTest, PlotTooSmallForBarsIsNotDrawn) {
  CChartAxis& axis = pane.Axis();
  EXPECT_TRUE(pane.Layer().Prepare(&axis));
  axis.outer = RECT{0, 0, 70, 300};
  EXPECT_FALSE(pane.Layer().Prepare(&axis));
  axis.outer = RECT{0, 0, 600, 300};
  EXPECT_TRUE(pane.Layer().Prepare(&axis));
}

TEST_F(PaneTest, VolumeScaleStartsAtZero) {
  const std::vector<KLineBar> bars = MakeBars(120);
  CTechAnalysisCurve curve(engine);
  Show(curve, "VOL", bars);
  EXPECT_EQ(pane.Axis().minValue, 0.0f);
  EXPECT_GT(pane.Axis().maxValue, 1000.0f);
  // Counts the bars on screen, not the 120 loaded.
  EXPECT_EQ(pane.Axis().GetDateCount(), 50);
}

TEST_F(PaneTest, KLineRangeAndDates) {
  const std::vector<KLineBar> bars = MakeBars(120);
  CTechAnalysisCurve curve(engine);
  Show(curve, "KLINE", bars);
  float high = 0, low = 1e9f;
  // Show puts the last 50 of 120 bars on screen, so axis index 0 is bar 70 and index 49 is bar
  // 119.
  for (int i = 70; i < 120; ++i) {
    high = std::max(high, bars[i].high);
    low = std::min(low, bars[i].low);
  }
  EXPECT_EQ(pane.Axis().maxValue, high);
  EXPECT_EQ(pane.Axis().minValue, low);
  EXPECT_EQ(pane.Axis().GetBarDate(0), static_cast<int32_t>(bars[70].time));
  EXPECT_EQ(pane.Axis().GetBarDate(49), static_cast<int32_t>(bars[119].time));
}

TEST_F(PaneTest, AllZeroLinesDrawNothing) {
  // Values that are zero over the range leave the range empty: no grid,
  // no curves, no title.
  ASSERT_TRUE(techtest::AddFormula(engine, kFormuIndicator, "ZERO", "Z=CLOSE*0;"));
  const std::vector<KLineBar> bars = MakeBars(80);
  CTechAnalysisCurve curve(engine);
  Show(curve, "ZERO", bars);
  EXPECT_FALSE(pane.Layer().HasRange());
  QImage image(600, 300, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    platform::Dc dc(painter);
    pane.Draw(&dc, &pane.GetRect());
  }
  EXPECT_TRUE(pane.Title().text.empty());
  // Counts the pixels that differ from the black fill.
  int drawn = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 600; ++x) drawn += image.pixel(x, y) != qRgb(0, 0, 0);
  EXPECT_EQ(drawn, 0);
}

}  // namespace
