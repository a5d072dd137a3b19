// The grey buttons and labels of the login dialogs and the rounded frame
// both programs draw.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include "common/QmvButton.h"
#include "common/QmvStatic.h"
#include "common/RoundRectFrame.h"

namespace {

using UI::CQmvButton;
using UI::CQmvStatic;
using UI::QmvLook;

// Renders the widget into an image of one fixed format, so whole images can be compared and pixels
// match qRgb values.
QImage Grab(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(QmvFaceRows, GreysDarkenByThirdsAndWrapOnTallFaces) {
  struct Case {
    const char* name;
    int height;
    bool hover;
    int row;
    int grey;
  };
  // With 30 rows the first third is rows 0 to 9: row 9 loses 2 x 9 = 18, and row 10 already loses
  // 4 x 10 = 40. In the tall face row 69 comes to 255 - 276 = -21, whose low 8 bits are 235.
  const Case cases[] = {
      {"top row", 30, false, 0, 255},
      {"last row of the first third", 30, false, 9, 255 - 18},
      {"first third hovered", 30, true, 9, 255 - 9},
      {"second part", 30, false, 10, 255 - 40},
      {"second part hovered", 30, true, 10, 255 - 30},
      {"tall face wraps round", 70, false, 69, (255 - 4 * 69) & 0xFF},
  };
  for (const Case& c : cases) {
    const auto rows = UI::QmvFaceRows(RECT{1, 1, 81, 1 + c.height}, c.hover, false);
    // Stops the test on a wrong row count, since the checks below index into the rows.
    ASSERT_EQ(rows.size(), size_t(c.height)) << c.name;
    EXPECT_EQ(rows[size_t(c.row)].grey, c.grey) << c.name;
    EXPECT_EQ(rows[size_t(c.row)].y, 1 + c.row) << c.name;
  }
}

TEST(QmvFaceRows, OnlyTheClientFaceFollowsTheRoundedCorners) {
  const RECT face{1, 1, 81, 21};  // 20 rows
  // Row 0 is cut by 4 on each side, 1 + 4 = 5 and 81 - 4 = 77; row 19 is cut by 3, giving 4 and
  // 78. Row 10 lies between the cut parts and keeps the full width.
  const auto cut = UI::QmvFaceRows(face, false, true);
  EXPECT_EQ(cut[0].left, 5);
  EXPECT_EQ(cut[0].right, 77);
  EXPECT_EQ(cut[3].left, 2);
  EXPECT_EQ(cut[10].left, 1);
  EXPECT_EQ(cut[10].right, 81);
  EXPECT_EQ(cut[19].left, 4);
  EXPECT_EQ(cut[19].right, 78);
  const auto full = UI::QmvFaceRows(face, false, false);
  EXPECT_EQ(full[0].left, 1);
  EXPECT_EQ(full[19].right, 81);
}

TEST(QmvControls, WithoutSkinTheyDrawAsPlainButtonsAndLabels) {
  CQmvButton button(QmvLook::Standard);
  QPushButton plain;
  // Both buttons get the same text and size, so any difference in the images comes from the
  // painting.
  for (QPushButton* b : {static_cast<QPushButton*>(&button), &plain}) {
    b->setText("确定");
    b->resize(80, 24);
  }
  EXPECT_EQ(Grab(button), Grab(plain));

  CQmvStatic label(QmvLook::Standard);
  QLabel plainLabel;
  label.SetText("账号");
  plainLabel.setText("账号");
  label.resize(60, 20);
  plainLabel.resize(60, 20);
  EXPECT_EQ(Grab(label), Grab(plainLabel));
}

TEST(QmvControls, SkinnedButtonDrawsFrameFaceAndPictureFromItsFile) {
  QTemporaryDir folder;
  const QString file = folder.filePath("login");  // skin files have no extension
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  // The format is named because the file name has no extension to tell it.
  ASSERT_TRUE(red.save(file, "PNG"));

  CQmvButton button(QmvLook::Client);
  button.setText("登录");
  button.resize(100, 40);
  // The result is the length of the stored path, which equals the file name's length as long as
  // nothing is cut or changed in conversion.
  EXPECT_EQ(button.SetImage(file.toStdString(), 30, 30), file.size());
  const QImage image = Grab(button);
  EXPECT_EQ(image.pixel(50, 0), qRgb(0, 0, 0));          // the frame
  EXPECT_NE(image.pixel(0, 0), qRgb(0, 0, 0));           // its rounded corner
  EXPECT_EQ(image.pixel(50, 1), qRgb(255, 255, 255));    // the face's top row
  // The 30-pixel picture is centred in the height of 40, so it covers y 5 to 34; x 10 lies inside
  // it and x 40 to its right.
  EXPECT_EQ(image.pixel(10, 20), qRgb(255, 0, 0));       // the picture at x 4..33
  EXPECT_NE(image.pixel(40, 20), qRgb(255, 0, 0));

  // A picture that cannot be read draws nothing in its place.
  button.SetImage((file + "-missing").toStdString(), 30, 30);
  EXPECT_NE(Grab(button).pixel(10, 20), qRgb(255, 0, 0));
}

TEST(QmvControls, SkinnedLabelKeepsItsTextOnAnEmptyOneAndPaintsItsBackground) {
  CQmvStatic label(QmvLook::Analysis);
  label.SetBackColour(QColor(227, 227, 227));
  label.resize(60, 20);
  label.SetText("旧");
  // The empty text must leave the old one in place, also through the overload that takes colours.
  label.SetText(QColor(Qt::red), QColor(Qt::blue), "", 0);
  EXPECT_EQ(label.text(), "旧");
  // The bottom right pixel lies clear of the centred text, so it shows the background alone.
  EXPECT_EQ(Grab(label).pixel(59, 19), qRgb(227, 227, 227));
}

TEST(DrawRoundRectFrame, SidesStopShortOfTheCornersAndOnlyTheModesArcsAreDrawn) {
  // Each mode is drawn on a fresh white image, so black pixels come from that call alone.
  auto draw = [](int mode) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    DrawRoundRectFrame(painter, 5, 5, 30, 30, 10, 10, mode);
    return image;
  };
  const QImage all = draw(kRoundAllCorners);
  EXPECT_EQ(all.pixel(18, 5), qRgb(0, 0, 0));    // top side
  EXPECT_EQ(all.pixel(30, 18), qRgb(0, 0, 0));   // right side
  EXPECT_EQ(all.pixel(5, 5), qRgb(255, 255, 255));  // the corner itself is cut
  const QImage open = draw(kRoundTopCorners);
  // A mode that is neither of the two named ones draws no arcs at the corners checked below.
  const QImage none = draw(2);
  // The lower left arc passes through (6, 28) or its neighbours in mode 0 only.
  auto inked = [](const QImage& image, int x0, int y0) {
    // Counts black pixels in the 3 x 3 square around the point, so an arc that runs one pixel
    // beside it is still found.
    int count = 0;
    for (int y = y0 - 1; y <= y0 + 1; ++y) {
      for (int x = x0 - 1; x <= x0 + 1; ++x) count += image.pixel(x, y) == qRgb(0, 0, 0);
    }
    return count;
  };
  EXPECT_GT(inked(all, 6, 29), 0);
  EXPECT_EQ(inked(open, 6, 29), 0);
  EXPECT_GT(inked(open, 6, 6), 0);
  EXPECT_EQ(inked(none, 6, 6), 0);
}

}  // namespace
