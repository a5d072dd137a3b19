// The chip distribution drawn from a series of synthetic day bars beside a
// 400-pixel axis, with the "火焰山" layers.
#include "quillon/intraday/Cyq.h"

#include "platform/qt/Gdi.h"
#include "quillon/intraday/ChartAxis.h"
#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/uikit/FontColor.h"
#include "testing/ImageProbe.h"
#include "testing/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using hollis::test::CountPixels;

TEST(Cyq, DrawsRowsLayersAndTexts) {
  GetFontColor().LoadCurrentScheme();
  std::vector<KLineBar> bars;
  for (int i = 0; i < 120; ++i) {
    const float mid = 15 + 3 * std::sin(static_cast<float>(i) * 0.1f);
    bars.push_back(KLineBar{static_cast<std::uint32_t>(20230101 + i), mid, mid + 0.6f, mid - 0.6f, mid, 1000, mid * 1000});
  }
  KLineBarSeries series;
  series.SetPeriod(1);
  ASSERT_TRUE(series.MergeBars(0, bars.data(), static_cast<int>(bars.size()), 1, true));
  CChartAxis axis;
  axis.outer = RECT{0, 0, 300, 420};
  axis.topMargin = 20;
  axis.barWidth = 5;
  axis.minValue = 11;
  axis.maxValue = 19;
  axis.UpdateLayout();

  CCyq chips(nullptr, StockEntry31{}, hollis::test::MakeTempDir("cyq"));
  chips.Attach(&axis, &series);
  const RECT area{0, 0, 300, 420};
  chips.SetRect(&area);
  chips.SetDisplayMode(1, false);
  chips.Accumulate(series.GetCount());
  chips.SetCursor(static_cast<std::int32_t>(bars.back().time), 200);
  const CCyqModel& model = chips.GetModel();
  ASSERT_EQ(model.GetLayers().size(), 5u);
  ASSERT_GT(model.GetMaximum(), 0);
  EXPECT_GT(model.GetUpper90(), model.GetLower90());

  QImage image(300, 420, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    platform::Dc dc(painter);
    chips.Draw(&dc, &area);
  }
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "chip_distribution.png"));
  // The longest layer's colour and the rows' lines both show.
  EXPECT_GT(CountPixels(image, area, model.GetLayers().back().colour), 50);
  const int peak = model.GetBaseY() - CCyqModel::kRowPixels * (model.GetFirstVisibleRow() + 1);
  EXPECT_GT(CountPixels(image, RECT{0, 20, 300, 400}, RGB(255, 255, 255)), 100);
  EXPECT_GE(peak, 0);
}

}  // namespace
