// The chip distribution drawn from a series of synthetic day bars beside a
// K-line pane's axis, with the "火焰山" layers, and its options dialog opened
// from the object.
#include "quillon/intraday/Cyq.h"

#include "platform/qt/Gdi.h"
#include "platform/qt/FindControl.h"
#include "quillon/intraday/ChartAxis.h"
#include "quillon/intraday/CyqOptDlg.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"
#include "testing/ImageProbe.h"
#include "testing/RecordingHost.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace {

using hollis::test::CountPixels;

std::vector<int> Days(const CCyqModel& model) {
  std::vector<int> days;
  for (const ChipLayer& layer : model.GetLayers()) days.push_back(layer.days);
  return days;
}

// Runs `act` on the options dialog once it is open and modal; a dialog
// that is not found is closed so the test cannot hang.
void WhenOptionsOpen(std::function<void(CCyqOptDlg&)> act) {
  QTimer::singleShot(0, [act] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<CCyqOptDlg*>(widget);
      if (!dialog || !dialog->isVisible()) continue;
      act(*dialog);
      if (dialog->isVisible()) dialog->reject();
      return;
    }
    ADD_FAILURE() << "no options dialog open";
  });
}

// 120 day bars of a stock that swings between 12 and 18, beside the
// K-line pane's axis (the upper 280 pixels; the statistics lines stand
// below it, as beside the indicator panes), with a program folder of its
// own.
struct ChipFixture {
  std::vector<KLineBar> bars;
  KLineBarSeries series;
  CChartAxis axis;
  const RECT area{0, 0, 300, 420};
  std::string folder = hollis::test::MakeTempDir("cyq");

  ChipFixture() {
    for (int i = 0; i < 120; ++i) {
      const float mid = 15 + 3 * std::sin(static_cast<float>(i) * 0.1f);
      bars.push_back(
          KLineBar{static_cast<std::uint32_t>(20230101 + i), mid, mid + 0.6f, mid - 0.6f, mid, 1000, mid * 1000});
    }
    series.SetPeriod(1);
    EXPECT_TRUE(series.MergeBars(0, bars.data(), static_cast<int>(bars.size()), 1, true));
    axis.outer = RECT{area.left, area.top, area.right, 280};
    axis.topMargin = 20;
    axis.barWidth = 5;
    axis.minValue = 11;
    axis.maxValue = 19;
    axis.UpdateLayout();
  }
  // The chips at the last bar in the display mode given.
  void Show(CCyq& chips, int mode) {
    chips.Attach(&axis, &series);
    chips.SetRect(&area);
    chips.SetDisplayMode(mode, false);
    chips.Accumulate(series.GetCount());
    chips.SetCursor(static_cast<std::int32_t>(bars.back().time), 200);
  }
};

TEST(Cyq, DrawsRowsLayersAndTexts) {
  ChipFixture f;
  const RECT& area = f.area;
  CCyq chips(nullptr, StockEntry31{}, f.folder);
  f.Show(chips, 1);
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

  // The profit gauge (fifth line from the bottom) runs beside its label's
  // glyphs, from just below the line's top to the baseline, and leaves the
  // descent rows next to the line below free.
  const QFontMetrics metrics(ToQFont(GetBuiltinSchemeFont(2)), &image);
  const int line = area.bottom - 5 * metrics.boundingRect(QStringLiteral("Sample")).height();
  const int baseline = line + metrics.ascent();
  const COLORREF gauge = RGB(255, 255, 0);
  EXPECT_GT(CountPixels(image, RECT{0, line + 1, 300, line + 2}, gauge), 10);
  EXPECT_GT(CountPixels(image, RECT{0, baseline, 300, baseline + 1}, gauge), 10);
  EXPECT_EQ(CountPixels(image, RECT{0, baseline + 1, 300, line + metrics.height() + 1}, gauge), 0);
}

// The options open from the settings icon and by a double click. After
// OK the layers and the spreading come from the new settings and the
// distribution is computed again and redrawn; Cancel changes nothing.
TEST(Cyq, OptionsAreReadAgainAndRecalculatedAfterOK) {
  ChipFixture f;
  std::filesystem::create_directories(f.folder + "/config");
  ASSERT_TRUE(CConfigIni(f.folder).SetCyqPeriods({10, 5}, 1));
  hollis::test::RecordingHost host;
  CCyq chips(&host, StockEntry31{}, f.folder);
  f.Show(chips, 1);
  const CCyqModel& model = chips.GetModel();
  ASSERT_EQ(Days(model), (std::vector<int>{10, 5}));
  const std::vector<double> uniform = model.GetRows();

  // In the dialog: the 5-day line out, 40 days in, triangular spreading.
  WhenOptionsOpen([](CCyqOptDlg& dialog) {
    dialog.GetList(CCyqSettings::kPastList)->setCurrentRow(1);
    dialog.OnDelete();
    platform::FindControlAs<QLineEdit>(&dialog, CCyqOptDlg::IDC_PERIOD)->setText("40");
    dialog.OnAdd();
    platform::FindControlAs<QRadioButton>(&dialog, CCyqOptDlg::IDC_TRIANGULAR)->setChecked(true);
    platform::FindControlAs<QPushButton>(&dialog, 1)->click();
  });
  host.dirty = RECT{};
  chips.OnLButtonDown(0, f.area.right - CCyq::kIconSize / 2, f.area.top + CCyq::kIconSize / 2);
  EXPECT_EQ(model.GetMode(), 1) << "the settings icon is no display mode";
  ASSERT_EQ(Days(model), (std::vector<int>{40, 10}));
  EXPECT_GT(model.GetLayers()[0].share, 0) << "the new layers are computed";
  ASSERT_EQ(model.GetRows().size(), uniform.size());
  EXPECT_NE(model.GetRows(), uniform) << "the bars are spread as triangles";
  EXPECT_FALSE(host.dirty.IsEmpty());

  ASSERT_TRUE(CConfigIni(f.folder).SetCyqPeriods({20}, 1));
  const std::vector<double> triangular = model.GetRows();
  WhenOptionsOpen([](CCyqOptDlg& dialog) { platform::FindControlAs<QPushButton>(&dialog, 2)->click(); });
  EXPECT_EQ(chips.OnLButtonDblClk(0, 10, 300), 1);
  EXPECT_EQ(Days(model), (std::vector<int>{40, 10}));
  EXPECT_EQ(model.GetRows(), triangular);
}

}  // namespace
