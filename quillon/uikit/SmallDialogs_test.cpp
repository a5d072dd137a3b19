/*
 * Exercises small dialogs, controls and drawing helpers and reads back what they show or write:
 * labels found by control id, bar positions, pixels of rendered images and the bytes of a saved
 * bitmap. The tests stand alone, except that those of the text progress bar share a fixture whose
 * paint counter starts after the first paint. Pixel checks sit on both sides of an edge, so an
 * error of one pixel shows.
 */
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "quillon/uikit/AboutDlg.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/market/settings/SharedHelpers.h"
#include "quillon/uikit/InputDlg.h"
#include "quillon/uikit/MemDC.h"
#include "quillon/uikit/MyCopyWndEdit.h"
#include "quillon/uikit/Picture.h"
#include "quillon/uikit/ProgressDlg.h"
#include "quillon/uikit/TextProgressCtrl.h"
#include "testing/ImageProbe.h"
#include "testing/PaintCounter.h"
#include "testing/TestSupport.h"

#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

using hollis::test::PaintCounter;

// The dialog must have a label under this id.
QString LabelText(QWidget* dialog, int id) { return platform::FindControlAs<QLabel>(dialog, id)->text(); }

// The about box shows the upgrade list's version beside the program's
// build number, and the configured feedback address as plain text.
TEST(AboutDlg, ShowsBothVersionsAndTheFeedbackAddress) {
  const std::string folder = hollis::test::MakeTempDir("about");
  const std::string versionIni = folder + "/version.ini";
  EXPECT_EQ(CAboutDlg::VersionText(20091218, versionIni), "0 (20091218)") << "no version.ini";
  hollis::test::WriteFile(versionIni, "[Version]\r\nversion=20100105\r\n");
  // The address carries tags on purpose, to show that they are not taken as markup.
  CAboutDlg about(20091218, versionIni, "<b>help@example.com</b>");
  EXPECT_EQ(about.windowTitle().toStdString(), "关于岚曜行情");
  const auto text = [&](int id) { return platform::FindControlAs<QLabel>(&about, id)->text().toStdString(); };
  EXPECT_EQ(text(CAboutDlg::IDC_VERSION), "20100105 (20091218)");
  EXPECT_EQ(text(CAboutDlg::IDC_PRODUCT), "岚曜行情");
  EXPECT_EQ(text(CAboutDlg::IDC_DEPARTMENT), "岚曜证券信息技术部");
  EXPECT_EQ(text(CAboutDlg::IDC_FEEDBACK), "错误报告及建议反馈：<b>help@example.com</b>");
  // With its default format a QLabel would guess rich text from the tags and show the address in
  // bold.
  EXPECT_EQ(platform::FindControlAs<QLabel>(&about, CAboutDlg::IDC_FEEDBACK)->textFormat(), Qt::PlainText);
}

}  // namespace

TEST(ProgressDlg, ShowsItsTextsAndStepsRoundItsRange) {
  CProgressDlg dialog("初始化市场", "正在接收数据");
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("初始化市场"));
  EXPECT_EQ(LabelText(&dialog, CProgressDlg::IDC_STATUS), QString::fromUtf8("正在接收数据"));
  auto* bar = platform::FindControlAs<QProgressBar>(&dialog, CProgressDlg::IDC_PROGRESS);
  ASSERT_NE(bar, nullptr);

  EXPECT_EQ(dialog.GetStep(), 1);
  dialog.SetRange(0, 10);
  dialog.SetStep(3);
  EXPECT_EQ(dialog.GetStep(), 3);
  // Three steps of 3 from 0 reach 9, still inside the range of 0 to 10.
  for (int i = 0; i < 3; ++i) dialog.StepIt();
  EXPECT_EQ(bar->value(), 9);
  // 9 + 3 = 12 lies 2 past the end, so the bar goes on from 2 and not from 0.
  dialog.StepIt();
  EXPECT_EQ(bar->value(), 2);  // past the end it starts over
  dialog.SetPos(7);
  EXPECT_EQ(bar->value(), 7);
  dialog.SetStatus("完成");
  EXPECT_EQ(LabelText(&dialog, CProgressDlg::IDC_STATUS), QString::fromUtf8("完成"));

  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
}

// A null caption leaves the label empty too, even when a label text is given. Only the constructor
// without arguments brings its own texts.
TEST(InputDlg, ConstructorsSetCaptionAndLabel) {
  const struct {
    const char* caption;
    const char* label;
    const char* title;
    const char* shown;
  } cases[] = {
      {"新建板块", "板块名称:", "新建板块", "板块名称:"},
      {"新建板块", nullptr, "新建板块", ""},
      {nullptr, "ignored", "", ""},
  };
  for (const auto& c : cases) {
    CInputDlg dialog(c.caption, c.label);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(LabelText(&dialog, CInputDlg::IDC_LABEL), QString::fromUtf8(c.shown));
  }
  CInputDlg plain;
  EXPECT_EQ(plain.windowTitle(), QString::fromUtf8("请输入"));
  EXPECT_EQ(LabelText(&plain, CInputDlg::IDC_LABEL), QString::fromUtf8("名称:"));
}

TEST(InputDlg, BlankInputIsRefusedAndTheDialogStaysOpen) {
  platform::ScriptedMessageBoxes boxes;
  CInputDlg dialog;
  auto* edit = platform::FindControlAs<QLineEdit>(&dialog, CInputDlg::IDC_INPUT);
  auto* ok = platform::FindControlAs<QPushButton>(&dialog, 1);
  ASSERT_TRUE(edit && ok);
  bool refusedWhileOpen = false;
  // exec() blocks, so the typing and clicking is queued first and runs once the dialog's own event
  // loop turns.
  QTimer::singleShot(0, &dialog, [&] {
    edit->setText("   ");
    ok->click();
    // Taken between the two clicks, as only then can it be seen that the blank input left the
    // dialog open.
    refusedWhileOpen = dialog.isVisible() && boxes.Shown().size() == 1;
    edit->setText("  自选一 ");
    ok->click();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(refusedWhileOpen);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "输入不能为空!");
  EXPECT_EQ(boxes.Shown()[0].flags, platform::MB_ICONERROR);
  EXPECT_EQ(dialog.GetText(), "自选一");
  // The trimmed text is written back to the field as well, not only returned.
  EXPECT_EQ(edit->text(), QString::fromUtf8("自选一"));
}

// A bar 100 pixels wide on a shown parent, its paints counted.
class TextProgressTest : public ::testing::Test {
 protected:
  // The order matters: the window is shown and its events handled, and the back colour set, before
  // the counter is attached, so those paints are not counted. At 100 pixels a pixel is one percent
  // of the range.
  TextProgressTest() {
    bar.setGeometry(0, 0, 100, 20);
    parent.show();
    QCoreApplication::processEvents();
    bar.SetBkColor(kBack);
    counter = std::make_unique<PaintCounter>(&bar);
  }
  static constexpr COLORREF kBack = RGB(10, 20, 30);
  // Declared before the bar, which takes it as its parent on construction.
  QWidget parent;
  CTextProgressCtrl bar{&parent};
  std::unique_ptr<PaintCounter> counter;
};

// With 1000 units on 100 pixels, ten units make a pixel. 500 fills 50 pixels; 504 still fills 50,
// so there is no new paint. SetPos and StepIt return the position from before the call.
TEST_F(TextProgressTest, RepaintsOnlyWhenTheFilledWidthChanges) {
  bar.SetRange(0, 1000);
  bar.SetPos(500);
  EXPECT_EQ(bar.GetPaintedWidth(), 50);
  EXPECT_EQ(counter->paints, 1);
  EXPECT_EQ(bar.SetPos(504), 500);
  EXPECT_EQ(counter->paints, 1);
  EXPECT_EQ(bar.StepIt(), 504);
  EXPECT_EQ(bar.GetPos(), 505);

  bar.SetBarColor(RGB(0, 0, 255));
  QImage image(bar.size(), QImage::Format_RGB32);
  bar.render(&image);
  EXPECT_TRUE(hollis::test::SaveScreenshot(image, "text_progress.png"));
  // The fill ends at the painted width; the rest is the background.
  const int filled = bar.GetPaintedWidth(), middle = bar.height() / 2;
  // The last filled pixel and the first one after it, so the edge is pinned exactly.
  EXPECT_EQ(hollis::test::PixelAt(image, filled - 1, middle), RGB(0, 0, 255));
  EXPECT_EQ(hollis::test::PixelAt(image, filled, middle), kBack);
  EXPECT_EQ(hollis::test::PixelAt(image, 30, 3), RGB(0, 0, 255));
  EXPECT_EQ(hollis::test::PixelAt(image, 80, 3), kBack);
}

// A range of 5 to 5 has no length to divide by, so the filled width is 0 whatever the position,
// and setting positions must not cause paint after paint.
TEST_F(TextProgressTest, EmptyRangeDrawsNothingAndSettles) {  bar.SetRange(5, 5);
  bar.SetPos(5);
  bar.SetPos(9);
  EXPECT_EQ(bar.GetPaintedWidth(), 0);
  EXPECT_LE(counter->paints, 1);
  QImage image(100, 20, QImage::Format_RGB32);
  image.fill(qRgb(1, 2, 3));
  // DrawChildren without DrawWindowBackground keeps Qt from filling the background itself, so an
  // untouched pixel shows that the bar drew nothing.
  bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(image.pixel(50, 10), qRgb(1, 2, 3));
  EXPECT_EQ(TextProgressFilledWidth(3, 9, 2, 100), 0);
}

// A number may hold one point and no sign. Backspace comes in as a character too and has to pass,
// or nothing could be deleted.
TEST(MyCopyWndEdit, TakesOnlyOneDecimalNumber) {
  const struct {
    const char* current;
    char32_t typed;
    bool accepted;
  } cases[] = {
      {"12", U'7', true}, {"12", U'.', true}, {"12.5", U'.', false},
      {"12", U'a', false}, {"12", U'-', false}, {"12.5", U'\b', true}, {"", U'中', false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AcceptDecimalChar(c.current, c.typed), c.accepted) << c.current << " " << int(c.typed);

  CMyCopyWndEdit edit;
  // The second point and the letter are dropped while typing goes on, so the 3 lands right after
  // "12.5".
  QTest::keyClicks(&edit, "12.5.a3");
  EXPECT_EQ(edit.text(), QString("12.53"));
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), QString("12.5"));
}

// Drawing goes to a buffer that reaches the target only when the CMemDC is destroyed at the end of
// the block.
TEST(MemDC, DrawsOffScreenInTargetCoordinatesWithinTheClip) {
  QImage image(50, 50, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    painter.setClipRect(10, 10, 20, 20);
    // Declared after the painter, so it is destroyed first, while the painter it copies to still
    // exists.
    CMemDC memDc(painter);
    EXPECT_TRUE(memDc.IsOffScreen());
    EXPECT_EQ(memDc.GetClipBox(), QRect(10, 10, 20, 20));
    memDc.GetDc().FillSolidRect(RECT{0, 0, 50, 50}, RGB(255, 255, 255));
    memDc.GetDc().FillSolidRect(RECT{12, 12, 14, 14}, RGB(255, 0, 0));
    EXPECT_EQ(image.pixel(15, 15), qRgb(0, 0, 0));  // nothing on the target yet
  }
  EXPECT_EQ(image.pixel(15, 15), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(12, 12), qRgb(255, 0, 0));
  // The white fill covered 0 to 50, but this point lies outside the clip and stays black.
  EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
}

// Checks the saved file twice: byte by byte against the bitmap layout, then through Qt's own
// reader.
TEST(Picture, WindowIsSavedAsA24BitBitmap) {
  QWidget view;
  view.resize(5, 3);
  view.setAutoFillBackground(true);
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(200, 10, 20));
  view.setPalette(palette);
  const std::string path = GetProgramFolder() + "/view.bmp";
  ASSERT_EQ(CPicture::SaveWindowImage(&view, path), 1);

  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t rowBytes = 16;  // 5 pixels of 3 bytes, padded to 4
  // 54 bytes of headers and three rows of 16 make 102, small enough that the low byte of the size
  // field at offset 2 holds it all.
  ASSERT_EQ(bytes.size(), 54 + 3 * rowBytes);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 54 + 3 * rowBytes);
  // Offset 10 holds where the pixels begin, offset 28 the bits per pixel.
  EXPECT_EQ(bytes[10], 54);
  EXPECT_EQ(bytes[28], 24);
  EXPECT_EQ(static_cast<unsigned char>(bytes[54]), 20);  // blue first
  EXPECT_EQ(static_cast<unsigned char>(bytes[56]), 200);

  QImageReader reader(QString::fromStdString(path));
  const QImage back = reader.read();
  ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
  EXPECT_EQ(back.size(), QSize(5, 3));
  // The last pixel of the last row comes out right only if the row padding was written as the
  // reader expects.
  EXPECT_EQ(back.pixel(4, 2), qRgb(200, 10, 20));

  // The folder is missing, so the file cannot be created and the result is 0.
  EXPECT_EQ(CPicture::SaveBitmapFile(back, GetProgramFolder() + "/no/such/folder/x.bmp"), 0);
}
