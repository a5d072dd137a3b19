/*
 * Checks the cell and shape drawing by painting into small black images and reading the pixels
 * back. Render draws a value through DrawSignedValue, Cell supplies the prepared Dc, and Colours
 * reduces an image to the set of its colours other than black. Some tests compare such sets,
 * others compare a whole image with one drawn by hand, and the last one counts filled pixels near
 * opposite edges of a shape.
 */
#include "quillon/uikit/DrawHelpers.h"

#include "platform/qt/FontFaces.h"
#include "quillon/uikit/FontColor.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>

using platform::Dc;

namespace {

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRise = qRgb(255, 0, 0);   // scheme colour 22 of the built-in scheme
// A COLORREF has blue in the high byte and red in the low one, so the scheme's 0xFFFF00 is red 0,
// green 255, blue 255 here.
const QRgb kFall = qRgb(0, 255, 255);  // colour 23
const QRgb kFlat = qRgb(192, 192, 192);
const QRgb kWhite = qRgb(255, 255, 255);
const QRect kCell(0, 0, 120, 20);

constexpr unsigned kOneLine = platform::DT_SINGLELINE | platform::DT_VCENTER;

// Paints one cell on black, the font Arial 12 and the text colour white on
// entry.
template <typename Paint>
QImage Cell(Paint paint) {
  QImage image(kCell.size(), QImage::Format_RGB32);
  image.fill(kBlack);
  QPainter painter(&image);
  Dc dc(painter);
  dc.SelectFont(platform::MakeFont("Arial", -12));
  // White is none of the three sign colours, so a cell that comes out white shows that
  // DrawSignedValue left the text colour alone.
  dc.SetTextColor(RGB(255, 255, 255));
  paint(dc, RECT{0, 0, kCell.width(), kCell.height()});
  return image;
}

QImage Render(const std::string& text, unsigned format, unsigned flags) {
  // The built-in scheme's sign colours, as an object outside any window takes them.
  const SignColours colours = GetSignColours(nullptr);
  return Cell([&](Dc& dc, RECT cell) { DrawSignedValue(dc, cell, format | kOneLine, text, flags, colours); });
}

std::set<QRgb> Colours(const QImage& image, QRect area = kCell) {
  std::set<QRgb> colours;
  // The alpha byte is forced to 255 because qRgb sets it so in the constants compared with.
  // Blended edge pixels would count as further colours, so the tests need text drawn without
  // smoothing.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) colours.insert(image.pixel(x, y) | 0xFF000000);
  colours.erase(kBlack);
  return colours;
}

class DrawHelpersTest : public ::testing::Test {};

}  // namespace

TEST_F(DrawHelpersTest, SignedValuesTakeTheColourOfTheirSign) {
  const struct {
    const char* text;
    unsigned format;
    unsigned flags;
    QRgb colour;
  } cases[] = {
      {"+1.23", platform::DT_LEFT, 0, kRise},
      {"-0.50", platform::DT_RIGHT, 0, kFall},
      {" 1.00", platform::DT_RIGHT, 0, kFlat},
      {"+1.23", platform::DT_LEFT, kSignedDropSign, kRise},
      {"+1.23", platform::DT_RIGHT, kSignedArrow, kRise},
      {"-1.23", platform::DT_LEFT, kSignedArrow | kSignedUnderline, kFall},
      {"+5", platform::DT_LEFT, kSignedPlain, kWhite},  // unchanged colour
      {"0", platform::DT_LEFT, kSignedArrow, kWhite},
  };
  // The set must hold exactly one colour: a missing drawing gives an empty set, and an arrow or
  // underline in another colour than the number gives two.
  for (const auto& c : cases)
    EXPECT_EQ(Colours(Render(c.text, c.format, c.flags)), std::set<QRgb>{c.colour}) << c.text << " " << c.flags;
}

TEST_F(DrawHelpersTest, SignColoursAreThoseOfTheSchemeHandedIn) {
  CFontColor scheme;
  // The defaults come first because SetColor refuses an index that the scheme does not hold yet.
  // Colour 23 is left alone to show that it passes through unchanged.
  scheme.SetDefaults();
  scheme.SetColor(22, RGB(1, 2, 3));
  scheme.SetColor(24, RGB(7, 8, 9));
  const SignColours colours = GetSignColours(&scheme);
  EXPECT_EQ(colours, (SignColours{RGB(1, 2, 3), GetBuiltinSchemeColor(23), RGB(7, 8, 9)}));
}

TEST_F(DrawHelpersTest, ZeroIsTheEmptyMarkWithoutArrow) {
  const QImage zero = Render("0", platform::DT_RIGHT, kSignedArrow);
  const QImage mark = Cell([](Dc& dc, RECT cell) {
    dc.DrawText(QString::fromUtf8("  －  "), cell, platform::DT_RIGHT | kOneLine);
  });
  // Comparing whole images covers position and colour as well as the missing arrow.
  EXPECT_EQ(zero, mark);
}

TEST_F(DrawHelpersTest, UnderlinedDecimalsReplaceThePoint) {
  const QImage drawn = Render("+1.23", platform::DT_LEFT, kSignedUnderline);
  // The same text drawn by hand: "1", then "23" underlined right after it.
  const QImage expected = Cell([](Dc& dc, RECT cell) {
    dc.SetTextColor(RGB(255, 0, 0));
    dc.DrawText(QStringLiteral("1"), cell, kOneLine);
    // The second piece starts where the extent of "1" ends, as DrawPiece's returned width makes it
    // do; the sign and the point take no room.
    cell.left = dc.GetTextExtent(QStringLiteral("1")).width();
    QFont font = dc.GetFont();
    font.setUnderline(true);
    dc.SelectFont(font);
    dc.DrawText(QStringLiteral("23"), cell, kOneLine);
  });
  EXPECT_EQ(drawn, expected);
}

TEST_F(DrawHelpersTest, RightArrowSitsAtTheRightEdge) {
  // The same sum as in DrawSignedValue: (20 - 4) * 2 / 5 = 6, so the area is columns 114 to 119.
  const int width = (kCell.height() - 4) * 2 / 5;
  const QRect arrowArea(kCell.width() - width, 0, width, kCell.height());
  EXPECT_EQ(Colours(Render("+1.5", platform::DT_RIGHT, kSignedArrow), arrowArea), std::set<QRgb>{kRise});
  EXPECT_EQ(Colours(Render("-1.5", platform::DT_RIGHT, kSignedArrow), arrowArea), std::set<QRgb>{kFall});
}

TEST_F(DrawHelpersTest, TrianglesPointWhereTheFlagSays) {
  // Filled pixels in the first and last row (or column) of a 21 x 21 box.
  auto edges = [](auto draw, bool flag, bool rows) {
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(kBlack);
    {
      // The inner block ends the painter before the pixels are read.
      QPainter painter(&image);
      Dc dc(painter);
      dc.SelectPen(QPen(Qt::white));
      dc.SelectBrush(QBrush(Qt::white));
      draw(dc, RECT{2, 2, 22, 22}, flag);
    }
    int first = 0, last = 0;
    for (int i = 0; i < 30; ++i) {
      first += (rows ? image.pixel(i, 3) : image.pixel(3, i)) != kBlack;
      last += (rows ? image.pixel(i, 21) : image.pixel(21, i)) != kBlack;
    }
    return first < last ? +1 : first > last ? -1 : 0;  // +1: wide at the far end
  };
  EXPECT_EQ(edges(DrawDownTriangle, true, true), +1);   // up: base at the bottom
  EXPECT_EQ(edges(DrawDownTriangle, false, true), -1);  // down: base at the top
  EXPECT_EQ(edges(DrawUpTriangle, true, false), +1);    // left: base on the right
  EXPECT_EQ(edges(DrawUpTriangle, false, false), -1);   // right: base on the left
  // The 20-pixel box gives a margin of 7 and so a shaft 6 pixels wide, still wider than the apex
  // on the opposite line.
  EXPECT_EQ(edges(DrawArrow, true, true), +1);  // up: apex on top, shaft below
  EXPECT_EQ(edges(DrawArrow, false, true), -1);
}
