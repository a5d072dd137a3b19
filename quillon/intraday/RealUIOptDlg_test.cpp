// The intraday options page over a stock's chart: widths written and drawn,
// a font row made into the scheme font, and widths the page cannot show.
#include "quillon/intraday/RealUIOptDlg.h"

#include "quillon/intraday/IntradayView.h"
#include "platform/qt/FindControl.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/uikit/ColorButton.h"
#include "quillon/uikit/ButtonEx.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/FontPreviewCombo.h"
#include "testing/DemoDirectory.h"
#include "testing/FakeFrame.h"
#include "testing/ImageProbe.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using hollis::test::CountPixels;
using hollis::test::FakeFrame;

// The view is given the frame and a pointer to the stock, so it is declared last: members are
// destroyed in reverse order and the view goes first.
struct PageFixture {
  DemoMarket demo;
  FakeFrame frame;
  StockEntry31 stock;
  std::unique_ptr<CIntradayView> view;

  PageFixture() {
    EXPECT_TRUE(hollis::test::LoadDemoDirectory(frame.directory, frame.programFolder, demo, stock));
    stock.prevClose = 10;
    std::filesystem::create_directories(frame.programFolder + "/config");
  }
  // A view with 120 minutes of a stock that rises and falls.
  void OpenView() {
    // A second call replaces the view and its chart, so a page made for the earlier view must not
    // be used to apply anything afterwards.
    view = std::make_unique<CIntradayView>(frame);
    view->resize(800, 600);
    view->ShowStock(&stock);
    std::vector<std::uint8_t> reply;
    // The reply is assembled by hand in wire order, and the 120 before the loop must equal the
    // number of records appended.
    AppendValue(reply, std::uint16_t{1});
    AppendValue(reply, HQ_MINUTE);
    AppendValue(reply, stock.key);
    AppendValue(reply, std::int16_t{0});
    AppendValue(reply, std::int16_t{120});
    for (int i = 0; i < 120; ++i) {
      MinuteRecord28 r{};
      // A triangle wave: the price climbs from 10.0 to 10.2 over 20 minutes, falls back over the
      // next 20 and does so three times in all.
      r.price = 10.0f + 0.2f * static_cast<float>(i % 40 < 20 ? i % 40 : 40 - i % 40) / 20;
      // Volumes are running totals, so each minute trades 100.
      r.volume = 100.0f * (i + 1);
      // Amount over volume is the mean price, which creeps from 10.0 to just under 10.1. The
      // average line is therefore a gentle slope, distinct from the price wave.
      r.amount = r.volume * (10.0f + 0.1f * static_cast<float>(i) / 120);
      AppendValue(reply, r);
    }
    view->OnReply(reply.data(), reply.size());
  }
  // Pixels of the average line's colour in the price pane.
  int AveragePixels() {
    view->show();
    QCoreApplication::processEvents();
    view->grab();
    const QImage image = view->grab().toImage();
    return CountPixels(image, view->GetChart().GetPricePane()->GetPlotRect(),
                       frame.GetScheme().GetColor(CChartTrace::kColourAverage));
  }
};

TEST(RealUIOptDlg, AverageWidthIsWrittenAndDrawn) {
  PageFixture f;
  // Stored before the view opens, because the chart takes its width from config.ini when it is
  // made.
  EXPECT_TRUE(CConfigIni(f.frame.programFolder).SetAvgLineWidth(1));
  f.OpenView();
  const int thin = f.AveragePixels();
  // Guards the later comparison: with no pixels found here, any count would satisfy the ratio.
  ASSERT_GT(thin, 100);

  CRealUIOptDlg page(f.frame.GetScheme(), &f.view->GetChart(), f.view.get(), f.frame.programFolder);
  page.OnInitDialog();
  EXPECT_EQ(page.GetWidthCombo(CRealUIOptDlg::kAverageWidth)->currentIndex(), 0);
  page.GetWidthCombo(CRealUIOptDlg::kAverageWidth)->setCurrentIndex(1);
  // Setting the index from code does not emit activated, so the handler is called by hand.
  page.OnWidthChanged(CRealUIOptDlg::kAverageWidth);
  EXPECT_EQ(CConfigIni(f.frame.programFolder).GetAvgLineWidth(), 2);
  // Asks for 1.7 times the pixels, leaving slack below a full doubling: 200 thin pixels need at
  // least 340.
  EXPECT_GE(f.AveragePixels(), thin * 17 / 10) << "the line is drawn two pixels wide";

  // A new chart reads the stored width.
  f.OpenView();
  // The cast is to a reference, so a pane of another type throws and fails the test.
  EXPECT_EQ(dynamic_cast<CChartStockTrace&>(*f.view->GetChart().GetPricePane()).GetAverageLineWidth(), 2);
}

TEST(RealUIOptDlg, WidthsTheComboCannotShowAreNotChosen) {
  PageFixture f;
  CConfigIni config(f.frame.programFolder);
  // A width of 3 lies just past the combo's two choices, while 2 is the last one it can show.
  EXPECT_TRUE(config.SetVolumeLineWidth(3));
  EXPECT_TRUE(config.SetPriceDistLineWidth(2));
  f.OpenView();
  CRealUIOptDlg page(f.frame.GetScheme(), &f.view->GetChart(), f.view.get(), f.frame.programFolder);
  page.OnInitDialog();
  EXPECT_EQ(page.GetWidthCombo(CRealUIOptDlg::kVolumeWidth)->currentIndex(), -1);
  EXPECT_EQ(page.GetWidthCombo(CRealUIOptDlg::kPriceWidth)->currentIndex(), 1);
  // Choosing the first entry replaces the stored 3 with 1.
  page.GetWidthCombo(CRealUIOptDlg::kVolumeWidth)->setCurrentIndex(0);
  page.OnWidthChanged(CRealUIOptDlg::kVolumeWidth);
  EXPECT_EQ(CConfigIni(f.frame.programFolder).GetVolumeLineWidth(), 1);
}

TEST(RealUIOptDlg, FontRowBecomesTheSchemeFont) {
  PageFixture f;
  f.OpenView();
  CRealUIOptDlg page(f.frame.GetScheme(), &f.view->GetChart(), f.view.get(), f.frame.programFolder);
  page.OnInitDialog();
  const int row = CRealUIOptDlg::kScaleRow;
  ASSERT_GT(page.GetFaceCombo(row)->count(), 0);
  // Loading is over by now, so each change of index applies the whole page at once.
  page.GetFaceCombo(row)->setCurrentIndex(0);
  const std::string face = page.GetFaceCombo(row)->currentText().toStdString();
  page.GetSizeCombo(row)->setCurrentIndex(page.GetSizeCombo(row)->findText("12"));
  for (int style : {0, 1}) {
    // The click toggles the button, so it is released first; otherwise a style already set in the
    // loaded font would be switched off.
    page.GetStyleButton(row, style)->SetPushed(false);
    page.GetStyleButton(row, style)->click();  // each click latches it and applies
  }
  EXPECT_TRUE(page.IsModified());
  // Font 1 is the scheme slot that the scale row edits.
  const LOGFONT* font = f.frame.GetScheme().GetFont(1);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->lfHeight, -12);
  EXPECT_EQ(font->lfWeight, 700);
  EXPECT_EQ(font->lfUnderline, 1);
  // Italic was not clicked, so it keeps the state loaded from the scheme.
  EXPECT_EQ(font->lfItalic, 0);
  EXPECT_EQ(GetFaceName(*font), face);

  // The page shows what the scheme holds.
  page.LoadSettings();
  // Bold was read back from the weight of 700 in the scheme, not left over from the click.
  EXPECT_TRUE(page.GetStyleButton(row, 0)->IsPushed());
  EXPECT_EQ(page.GetSizeCombo(row)->currentText(), "12");
}

// In its sheet the page offers the named schemes, and a colour chosen on
// the built-in scheme goes into the scheme and makes a temporary one.
TEST(RealUIOptDlg, ColourChoiceWritesThroughTheSchemePage) {
  PageFixture f;
  f.OpenView();
  COptPropSheet sheet("分时走势画面设置", f.view.get());
  auto* page = new CRealUIOptDlg(f.frame.GetScheme(), &f.view->GetChart(), f.view.get(), f.frame.programFolder);
  // OnInitDialog is not called by hand here, unlike in the other tests; the page is reached
  // through its sheet.
  sheet.AddPage(page, "界面设置");
  auto* schemes = qobject_cast<QComboBox*>(platform::FindControl(page, CBaseUIOptDlg::IDC_SCHEME));
  ASSERT_NE(schemes, nullptr);
  // Starts from the built-in scheme so that the switch to the temporary name can be seen at the
  // end.
  schemes->setCurrentIndex(schemes->findText(QString::fromUtf8(kBuiltinSchemeName)));
  ASSERT_GE(schemes->currentIndex(), 0);
  ASSERT_NE(platform::FindControl(page, CBaseUIOptDlg::IDC_SAVE_AS), nullptr);
  ASSERT_NE(platform::FindControl(page, CBaseUIOptDlg::IDC_DELETE), nullptr);
  EXPECT_EQ(qobject_cast<QComboBox*>(platform::FindControl(page, 1004)), page->GetWidthCombo(CRealUIOptDlg::kAverageWidth));

  auto* priceLine = qobject_cast<CColorButton*>(platform::FindControl(page, 1067));
  // Control 1067 is the eighth entry of the colour table, hence index 7, and edits scheme colour
  // 50.
  ASSERT_EQ(priceLine, page->GetColourButton(7));
  // Goes through the button's own handler, so the connection to ApplyChanges is tested as well.
  priceLine->OnPopupSelEndOk(0x123456);
  EXPECT_EQ(f.frame.GetScheme().GetColor(50), 0x123456u);
  EXPECT_TRUE(page->IsModified());
  EXPECT_EQ(schemes->currentText().toStdString(), kTemporarySchemeName);
  EXPECT_TRUE(f.view->IsSchemeChanged());
}

}  // namespace
