/*
 * Draws through a Dc into small black images and judges the result by the pixels left behind. The
 * text cases use white, so that the glyphs' bounds can be found as the non-black pixels, while the
 * raster cases compare single pixels or whole images. Painting ends before an image's final
 * checks, mostly by closing an inner scope. The last test draws nothing and checks which font a
 * face name and height resolve to.
 */
#include "platform/qt/Gdi.h"

#include "platform/qt/FontFaces.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The bounding box of the non-black pixels of an image.
QRect Inked(const QImage& image) {
  // Starts as a null rectangle, which a union ignores, so an image without ink gives an empty box.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0) box |= QRect(x, y, 1, 1);
  return box;
}

QImage Black(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  // A new QImage has uninitialised pixels, so without the fill stray values would count as ink.
  image.fill(Qt::black);
  return image;
}

}  // namespace

TEST(Gdi, DrawTextPlacesSingleLinesByItsFlags) {
  const struct {
    unsigned format;
    bool right, bottom, centred;
  } cases[] = {
      {DT_LEFT | DT_SINGLELINE, false, false, false},
      {DT_RIGHT | DT_SINGLELINE | DT_BOTTOM, true, true, false},
      {DT_CENTER | DT_SINGLELINE | DT_VCENTER, false, false, true},
  };
  for (const auto& c : cases) {
    QImage image = Black(200, 60);
    {
      QPainter painter(&image);
      Dc dc(painter);
      dc.SelectFont(MakeFont("Arial", -12));
      dc.SetTextColor(RGB(255, 255, 255));
      RECT rect{10, 5, 190, 55};
      dc.DrawText(QStringLiteral("HH"), rect, c.format);
    }
    const QRect ink = Inked(image);
    ASSERT_FALSE(ink.isEmpty()) << c.format;
    // The same area as the RECT above, given as a width and height: 190 - 10 = 180 and 55 - 5 =
    // 50.
    EXPECT_TRUE(QRect(10, 5, 180, 50).contains(ink)) << c.format;
    if (c.right) {
      EXPECT_GT(ink.left(), 150) << c.format;
    } else if (!c.centred) {
      EXPECT_LT(ink.left(), 14) << c.format;
    }
    if (c.bottom) {
      EXPECT_GT(ink.top(), 35) << c.format;
    }
    if (c.centred) {
      // The rectangle's middle is ((10 + 190) / 2, (5 + 55) / 2) = (100, 30); the tolerances leave
      // room for the space around the glyphs.
      EXPECT_NEAR(ink.center().x(), 100, 3);
      EXPECT_NEAR(ink.center().y(), 30, 4);
    }
  }
}

TEST(Gdi, DrawTextClipsToItsRectangleAndMeasures) {
  QImage image = Black(100, 30);
  QPainter painter(&image);
  Dc dc(painter);
  dc.SelectFont(MakeFont("Arial", -12));
  dc.SetTextColor(RGB(255, 255, 255));
  RECT narrow{0, 0, 10, 30};
  dc.DrawText(QStringLiteral("WWWWWW"), narrow, DT_SINGLELINE);
  RECT measured{0, 0, 0, 0};
  dc.DrawText(QStringLiteral("WWWWWW"), measured, DT_SINGLELINE | DT_CALCRECT);
  painter.end();
  // QRect::right() is the last inked column, so ink may reach column 9 but not the rectangle's
  // outer edge at 10.
  EXPECT_LT(Inked(image).right(), 10);
  EXPECT_EQ(measured.Width(), dc.GetTextExtent(QStringLiteral("WWWWWW")).width());
  EXPECT_GT(measured.Height(), 10);
}

TEST(Gdi, XorAndInvertUndoThemselves) {
  QImage image = Black(40, 40);
  // This pixel lies both on the line and in the inverted square, so the undo is also tested on a
  // colour: XOR with white turns (10, 200, 30) into (245, 55, 225) and back.
  image.setPixel(5, 5, qRgb(10, 200, 30));
  const QImage before = image;
  {
    QPainter painter(&image);
    Dc dc(painter);
    dc.SelectPen(QPen(QColor(255, 255, 255)));
    dc.SetROP2(R2_XORPEN);
    for (int pass = 0; pass < 2; ++pass) {
      dc.MoveTo(0, 5);
      dc.LineTo(40, 5);
    }
    dc.InvertRect(RECT{0, 0, 20, 20});
    // The last pixel inside the square, since its right and bottom edges at 20 are left out.
    EXPECT_EQ(image.pixel(19, 19) & 0xFFFFFF, 0xFFFFFFu);
    dc.InvertRect(RECT{0, 0, 20, 20});
  }
  EXPECT_EQ(image, before);
}

TEST(Gdi, XorLineInvertsWhatItCrosses) {
  QImage image = Black(20, 20);
  {
    QPainter painter(&image);
    Dc dc(painter);
    dc.SelectPen(QPen(QColor(255, 255, 255)));
    dc.SetROP2(R2_XORPEN);
    dc.MoveTo(0, 3);
    dc.LineTo(10, 3);
  }
  EXPECT_EQ(image.pixel(0, 3) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(image.pixel(9, 3) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(image.pixel(10, 3) & 0xFFFFFF, 0u);  // the end point is left out
}

TEST(Gdi, TextOutReferencePoints) {
  const struct {
    unsigned align;
    bool leftOfX, aboveY;
  } cases[] = {
      {TA_LEFT | TA_TOP, false, false},
      {TA_RIGHT | TA_BOTTOM, true, true},
      {TA_RIGHT | TA_BASELINE, true, true},
  };
  for (const auto& c : cases) {
    QImage image = Black(100, 60);
    {
      QPainter painter(&image);
      Dc dc(painter);
      dc.SelectFont(MakeFont("Arial", -12));
      dc.SetTextColor(RGB(255, 255, 255));
      dc.SetTextAlign(c.align);
      dc.TextOut(50, 30, QStringLiteral("H"));
    }
    const QRect ink = Inked(image);
    EXPECT_EQ(ink.right() < 50, c.leftOfX) << c.align;
    // The H has no descender, so with TA_BASELINE too its ink ends above y = 30.
    EXPECT_EQ(ink.bottom() < 30, c.aboveY) << c.align;
  }
}

TEST(FontFaces, WindowsFacesMapToInstalledFamilies) {
  for (const char* face : {"宋体", "楷体_GB2312", "黑体", "System", "Arial", "Times New Roman", "unknown face"}) {
    const QFont font = MakeFont(face, -14);
    const QFontInfo info(font);
    // QFontInfo reports the font actually matched, so this fails if the mapped family is not
    // installed.
    EXPECT_EQ(info.family(), MapFaceName(face)) << face;
    EXPECT_EQ(info.pixelSize(), 14) << face;
  }
  EXPECT_EQ(MapFaceName("宋体"), "WenQuanYi Micro Hei");
  EXPECT_EQ(MapFaceName("arial"), MapFaceName("Arial"));
  const QFont bold = MakeFont("Arial", 16, 700, true, true);
  EXPECT_EQ(bold.weight(), QFont::Bold);
  EXPECT_TRUE(bold.italic() && bold.underline());
  EXPECT_LE(QFontMetrics(bold).height(), 17);  // a positive height is the cell height
}
