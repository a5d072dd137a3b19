// The alarm pop-up: how it keeps, replaces, limits and removes its lines,
// its size and place after a check, and its picture.
#include "quillon/monitor/ShowAlarmWnd.h"

#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"
#include "testing/BuiltinScheme.h"
#include "testing/ImageProbe.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using monitor::CShowAlarmWnd;

// Builds a price line whose limit is 10.00 whatever the price: 09:30:00 and 9.50 with 低于 give a
// line ending in "= 9.50 , 低于报警值[10.00]". The texts passed to RemoveLine are pieces of exactly
// this wording.
std::string PriceLine(const char* time, const char* stock, const char* price, const char* way = "高于") {
  return std::string("[") + time + "] " + stock + " 的最新价 = " + price + " , " + way + "报警值[10.00]";
}

TEST(ShowAlarmWnd, KeepsReplacesAndLimitsItsLines) {
  QWidget owner;
  hollis::test::BuiltinScheme scheme;
  CShowAlarmWnd popup(scheme, &owner);
  // The same alarm with an unchanged price keeps its first time.
  popup.AddLine(PriceLine("09:30:00", "600001浦江银行", "10.50"));
  popup.AddLine(PriceLine("09:30:05", "600001浦江银行", "10.50"));
  ASSERT_EQ(popup.GetLines().size(), 1u);
  EXPECT_EQ(popup.GetLines()[0], PriceLine("09:30:00", "600001浦江银行", "10.50"));
  // A changed price replaces the line in place, with the new time.
  popup.AddLine(PriceLine("09:31:00", "600002东湖电力", "10.20"));
  // 600001 was added before 600002, so finding it at index 0 shows that the old line was
  // overwritten and not removed and appended.
  popup.AddLine(PriceLine("09:31:05", "600001浦江银行", "10.60"));
  ASSERT_EQ(popup.GetLines().size(), 2u);
  EXPECT_EQ(popup.GetLines()[0], PriceLine("09:31:05", "600001浦江银行", "10.60"));
  // Six stocks leave the five newest.
  for (int n = 3; n <= 8; ++n) popup.AddLine(PriceLine("09:32:00", ("60000" + std::to_string(n) + "某某股份").c_str(), "11.00"));
  // Two stocks held plus six from the loop make eight; 600001 to 600003 fall out, leaving 600004
  // at index 0 and 600008 at index 4. The check of the size has to stop the test before those
  // indexes are read.
  ASSERT_EQ(popup.GetLines().size(), CShowAlarmWnd::kMaxLines);
  EXPECT_NE(popup.GetLines()[0].find("600004"), std::string::npos);
  EXPECT_NE(popup.GetLines()[4].find("600008"), std::string::npos);
}

TEST(ShowAlarmWnd, RemovesOnlyTheLinesHoldingBothTexts) {
  QWidget owner;
  hollis::test::BuiltinScheme scheme;
  CShowAlarmWnd popup(scheme, &owner);
  popup.AddLine(PriceLine("09:30:00", "600001浦江银行", "9.50", "低于"));
  // Same stock, other measure: this is a separate alarm and does not replace the price line, which
  // the count of two below relies on.
  popup.AddLine("[09:30:00] 600001浦江银行 的涨幅 = 6.00 , 超过报警值[5.00]");
  // The first text fits the price line but 高于 does not, and the rise line holds neither text, so
  // nothing may go.
  popup.RemoveLine("600001浦江银行 的最新价", "高于报警值");
  EXPECT_EQ(popup.GetLines().size(), 2u) << "the price-below line stays";
  popup.RemoveLine("600001浦江银行 的最新价", "低于报警值");
  ASSERT_EQ(popup.GetLines().size(), 1u);
  EXPECT_NE(popup.GetLines()[0].find("涨幅"), std::string::npos);
}

TEST(ShowAlarmWnd, ShowsBesideTheOwnersCornerWithoutTheFocusAndClosesWhenEmpty) {
  QWidget owner;
  owner.setGeometry(100, 100, 900, 600);
  owner.show();
  owner.activateWindow();
  hollis::test::BuiltinScheme scheme;
  CShowAlarmWnd popup(scheme, &owner);
  EXPECT_FALSE(popup.isVisible());
  EXPECT_EQ(popup.PaintLines(), QSize(15, 35));

  popup.AddLine(PriceLine("09:30:00", "600001浦江银行", "10.50"));
  const QSize size = popup.PaintLines();
  const QFontMetrics metrics(GetSchemeQFont(scheme, 3));
  // One line is held, yet the height has room for five: a font height of 16 would give 5 * 16 + 35
  // = 115. The width depends on the font, so it is only checked to exceed its margin.
  EXPECT_EQ(size.height(), 5 * metrics.height() + 35);
  EXPECT_GT(size.width(), 15);
  const QRect frame = owner.frameGeometry();
  popup.ShowLines(frame);
  EXPECT_TRUE(popup.isVisible());
  // QRect::right() is the last pixel inside, so one is added on both sides to compare true edges.
  // For a frame from 100 to 1000 across, the pop-up ends at 975; the bottom works the same way
  // with 80.
  EXPECT_EQ(popup.geometry().right() + 1, frame.right() + 1 - 25);
  EXPECT_EQ(popup.geometry().bottom() + 1, frame.bottom() + 1 - 80);
  EXPECT_NE(QApplication::activeWindow(), &popup) << "the pop-up takes no focus";

  popup.RemoveLine("600001浦江银行 的最新价", "高于报警值");
  popup.ShowLines(frame);
  EXPECT_FALSE(popup.isVisible());
  popup.AddLine(PriceLine("09:40:00", "600001浦江银行", "10.80"));
  popup.ShowLines(frame);
  EXPECT_TRUE(popup.isVisible()) << "the next line brings it back";
  popup.close();
  EXPECT_FALSE(popup.isVisible());
  EXPECT_TRUE(popup.GetLines().empty()) << "closing forgets the lines";

  // Its own close box closes it where no window frame is drawn; a click
  // beside it does not.
  popup.AddLine(PriceLine("09:41:00", "600001浦江银行", "10.90"));
  popup.ShowLines(frame);
  // The miss has to come before the hit, because the hit closes the window and empties it.
  QTest::mouseClick(&popup, Qt::LeftButton, {}, popup.CloseBoxRect().center() - QPoint(20, 0));
  EXPECT_TRUE(popup.isVisible());
  QTest::mouseClick(&popup, Qt::LeftButton, {}, popup.CloseBoxRect().center());
  EXPECT_FALSE(popup.isVisible());
  EXPECT_TRUE(popup.GetLines().empty());
}

TEST(ShowAlarmWnd, Screenshot) {
  QWidget owner;
  owner.setGeometry(0, 0, 1000, 700);
  hollis::test::BuiltinScheme scheme;
  CShowAlarmWnd popup(scheme, &owner);
  popup.AddLine(PriceLine("09:30:00", "600001浦江银行", "10.50"));
  popup.AddLine("[09:31:12] 000002东湖地产 的跌幅 = -3.01 , 超过报警值[3.00]");
  popup.AddLine("[09:32:40] 600005江南钢铁 的成交量 = 5001 , 高于报警值[5000]");
  popup.ShowLines(owner.frameGeometry());
  const QImage image = popup.grab().toImage();
  EXPECT_TRUE(hollis::test::SaveScreenshot(image, "alarm_window.png"));

  const int lineHeight = QFontMetrics(GetSchemeQFont(scheme, 3)).height();
  const COLORREF back = scheme.GetColor(0), text = scheme.GetColor(56);
  EXPECT_EQ(hollis::test::PixelAt(image, image.width() - 4, image.height() - 4), back);
  EXPECT_EQ(hollis::test::PixelAt(image, 0, 0), RGB(0, 0, 0)) << "the outline";
  const int top = CShowAlarmWnd::kLinesTop;
  for (int n = 0; n < 3; ++n) {
    // Each band is one font height tall, so with 16 the second runs from top + 16 to top + 32; two
    // pixels at either side keep the outline out.
    const RECT line{2, top + n * lineHeight, image.width() - 2, top + (n + 1) * lineHeight};
    EXPECT_GT(hollis::test::CountPixels(image, line, text, hollis::test::kTextTolerance), 10) << "line " << n;
  }
  const RECT below{2, top + 3 * lineHeight + 2, image.width() - 2, image.height() - 2};
  EXPECT_EQ(hollis::test::CountPixels(image, below, text, hollis::test::kTextTolerance), 0);
  // The close box stands clear of the text: the strip it stands in, down to
  // three pixels below it, holds nothing but the ground (the box's outline
  // covers one pixel past its right and bottom).
  const QRect box = popup.CloseBoxRect();
  EXPECT_EQ(hollis::test::PixelAt(image, box.left(), box.center().y()), text) << "the close box";
  const QRect drawn = box.adjusted(0, 0, 1, 1);
  int inStrip = 0;
  // Rows and columns start at 1 and the columns stop one short of the width, so the black outline
  // is not counted as stray pixels.
  for (int y = 1; y <= drawn.bottom() + 3; ++y) {
    for (int x = 1; x < image.width() - 1; ++x)
      inStrip += !drawn.contains(x, y) && hollis::test::PixelAt(image, x, y) != back;
  }
  EXPECT_EQ(inStrip, 0) << "text beside the close box";
}

}  // namespace
