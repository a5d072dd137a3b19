#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/techanalysis/TechObject.h"
#include "quillon/uikit/FontColor.h"
#include "testing/ImageProbe.h"
#include "testing/TechChartFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

using hollis::test::PixelAt;

TEST(TechChartScreenshot, DailyChartWithVolumeAndMacd) {
  techtest::DemoChart chart(100, 900, 600);
  CFontColor& scheme = chart.frame.GetScheme();
  chart.Open();
  chart.view.show();
  QCoreApplication::processEvents();
  const QImage image = chart.view.grab().toImage();
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "kline_chart.png"));

  CTechPanel& panel = *chart.panel;
  CTechObject& kline = *panel.GetPane(0);
  const CChartAxis& axis = kline.Axis();
  ASSERT_EQ(kline.Layer().BodyWidth(), 5);
  // Each candle sits at its axis position: its body's middle in the brush
  // of its direction, the pixels beside the body in the pen, the column
  // just outside the body free of both.
  int probed = 0;
  for (int i = panel.GetFirstBar() + 5; i < panel.GetEndBar() - 5; ++i) {
    const KLineBar& bar = *panel.GetSeries().GetBar(i);
    const int yOpen = axis.ValueToY(bar.open), yClose = axis.ValueToY(bar.close);
    if (std::abs(yOpen - yClose) < 6) continue;
    const int x = kline.Layer().GetBarXAt(i);
    ASSERT_EQ(x, axis.GetBarX(i - panel.GetFirstBar()));
    const bool rising = bar.close >= bar.open;
    const int mid = (yOpen + yClose) / 2;
    EXPECT_EQ(PixelAt(image, x + 1, mid), scheme.GetColor(rising ? 3 : 4)) << i;
    EXPECT_EQ(PixelAt(image, x - 2, mid), scheme.GetColor(rising ? 1 : 2)) << i;
    EXPECT_EQ(PixelAt(image, x + 2, mid), scheme.GetColor(rising ? 1 : 2)) << i;
    ++probed;
  }
  EXPECT_GT(probed, 10);

  // Volume bars stand on the volume pane's plot bottom at the same x.
  CTechObject& volume = *panel.GetPane(1);
  const int x = volume.Layer().GetBarXAt(panel.GetEndBar() - 10);
  EXPECT_EQ(x, kline.Layer().GetBarXAt(panel.GetEndBar() - 10));
  const COLORREF bottom = PixelAt(image, x, volume.Axis().GetPlotRect().bottom - 2);
  EXPECT_TRUE(bottom == scheme.GetColor(3) || bottom == scheme.GetColor(4) || bottom == scheme.GetColor(1) ||
              bottom == scheme.GetColor(2));
  // The MACD sticks and the scale line of the pane are drawn.
  const RECT& macd = panel.GetPane(2)->Axis().GetPlotRect();
  EXPECT_GT(hollis::test::CountPixels(image, macd, scheme.GetColor(1)) +
                hollis::test::CountPixels(image, macd, scheme.GetColor(2)),
            50);
  EXPECT_EQ(PixelAt(image, panel.GetPane(2)->Axis().GetAxisX(), (macd.top + macd.bottom) / 2), scheme.GetColor(53));
}

// The panes draw with the scheme of the frame they are shown in, not the
// program's: its rising candles' brush and its scale line here.
TEST(TechChartScreenshot, PanesDrawWithTheFramesScheme) {
  CFontColor scheme;
  scheme.SetDefaults();
  constexpr COLORREF kRiseBrush = 0x00A0B0C0;
  constexpr COLORREF kScaleLine = 0x0010E020;
  ASSERT_TRUE(scheme.SetColor(3, kRiseBrush));
  ASSERT_TRUE(scheme.SetColor(53, kScaleLine));
  ASSERT_NE(GetBuiltinSchemeColor(3), kRiseBrush);
  techtest::DemoChart chart(100, 900, 600, &scheme);
  chart.Open();
  const QImage image = chart.Paint();
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "kline_chart_frame_scheme.png"));

  CTechPanel& panel = *chart.panel;
  CTechObject& kline = *panel.GetPane(0);
  const CChartAxis& axis = kline.Axis();
  int rising = 0;
  for (int i = panel.GetFirstBar(); i < panel.GetEndBar(); ++i) {
    const KLineBar& bar = *panel.GetSeries().GetBar(i);
    const int yOpen = axis.ValueToY(bar.open), yClose = axis.ValueToY(bar.close);
    if (bar.close < bar.open || std::abs(yOpen - yClose) < 6) continue;
    EXPECT_EQ(PixelAt(image, kline.Layer().GetBarXAt(i) + 1, (yOpen + yClose) / 2), kRiseBrush) << i;
    ++rising;
  }
  EXPECT_GT(rising, 5);
  const RECT& macd = panel.GetPane(2)->Axis().GetPlotRect();
  EXPECT_EQ(PixelAt(image, panel.GetPane(2)->Axis().GetAxisX(), (macd.top + macd.bottom) / 2), kScaleLine);
}

// Every visible bar carries an information mark, so the marks fill the
// row at the plot's top where the highest high lies: the high's label is
// written below that row, clear of the marks, and not through them.
TEST(TechChartScreenshot, HighestPriceLabelKeepsClearOfTheInformationMarks) {
  CFontColor scheme;
  scheme.SetDefaults();
  constexpr COLORREF kMarks = 0x00205080;  // the marks' colour, the title's
  ASSERT_TRUE(scheme.SetColor(11, kMarks));
  // Only the extremes' labels are white: the overlay's lines are grey.
  for (int line = 12; line < 22; ++line) ASSERT_TRUE(scheme.SetColor(line, 0x00808080));
  techtest::DemoChart chart(100, 900, 600, &scheme);
  chart.Open();
  CTechPanel& panel = *chart.panel;
  CTechObject& kline = *panel.GetPane(0);
  const std::vector<uint8_t> flags(static_cast<size_t>(panel.GetBarTotal()), KLineBarSeries::kFlagInfo);
  chart.Paint();  // lays the panes out
  kline.SetMarkerFlags(flags.data());
  const QImage image = chart.Paint();
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "kline_info_marks.png"));

  int highBar = panel.GetFirstBar();
  for (int i = panel.GetFirstBar(); i < panel.GetEndBar(); ++i)
    if (panel.GetSeries().GetBar(i)->high > panel.GetSeries().GetBar(highBar)->high) highBar = i;
  const RECT& plot = kline.Axis().GetPlotRect();
  const int x = kline.Layer().GetBarXAt(highBar);
  // The label lies on the side of the arrow away from the nearer edge,
  // beyond the arrow's tail 16 pixels from the bar.
  const bool right = highBar <= (panel.GetFirstBar() + panel.GetEndBar()) / 2;
  const int textLeft = right ? x + 19 : x - 70, textRight = right ? x + 70 : x - 19;
  const RECT markRow{textLeft, plot.top + 1, textRight, plot.top + 1 + kInfoMarkSize};
  const RECT belowRow{textLeft, markRow.bottom, textRight, markRow.bottom + 18};
  EXPECT_GT(hollis::test::CountPixels(image, markRow, kMarks), 20) << "the marks are drawn";
  EXPECT_EQ(hollis::test::CountPixels(image, markRow, 0x00FFFFFF), 0) << "the label runs through the marks";
  EXPECT_GT(hollis::test::CountPixels(image, belowRow, 0x00FFFFFF), 10) << "the label below the marks";
}

}  // namespace
