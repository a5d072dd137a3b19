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

}  // namespace
